import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A keyboard table over a list model: Up and Down choose a row, Enter edits
// the row's first editable cell in place (Tab goes to the next one, Enter
// stores, Escape drops the edit), Insert or F1 asks for a new row, Delete
// asks to remove the current one. A cell is stored through the model's own
// setData, so its checks decide; the page is told of a refusal.
// columns: [{role, title, width (share of the row), editable, date, shown}]; a
// date column shows the day in the application's date order, others a time
// of day; shown, a function of the row's values, gives a cell's text itself.
FocusScope {
    id: modelTable

    property var model: null
    property var columns: []
    property alias currentIndex: listView.currentIndex
    property alias count: listView.count
    property alias listView: listView
    // False: Enter is left to the page (nothing is edited in place).
    property bool editable: true
    // The column being edited; -1 while no edit runs.
    property int editColumn: -1

    signal addRequested
    signal removeRequested(int row)
    signal editRefused(int row, string role)

    // A role's value in any row, shown or not.
    function valueAt(row, role) {
        var entry = rowReader.objectAt(row)
        return entry ? entry.values[role] : undefined
    }

    // The first row whose role has that value; -1 for none.
    function findRow(role, value) {
        for (var row = 0; row < rowReader.count; ++row) {
            if (String(valueAt(row, role)) === String(value))
                return row
        }
        return -1
    }

    Instantiator {
        id: rowReader
        model: modelTable.model
        delegate: QtObject {
            property var values: model
        }
    }

    function totalShare() {
        var total = 0
        for (var i = 0; i < columns.length; ++i)
            total += columns[i].width || 1
        return total
    }

    function columnWidth(column) {
        return listView.width * (columns[column].width || 1) / totalShare()
    }

    function nextEditable(from) {
        for (var i = from; i < columns.length; ++i) {
            if (columns[i].editable)
                return i
        }
        return -1
    }

    function beginEdit(column) {
        if (listView.currentIndex < 0 || column < 0)
            return
        // The row's delegate exists before its cell turns into an editor.
        listView.forceLayout()
        listView.positionViewAtIndex(listView.currentIndex, ListView.Contain)
        editColumn = column
    }

    function endEdit() {
        editColumn = -1
        // The row takes the focus back from its hidden editor.
        if (listView.currentItem)
            listView.currentItem.forceActiveFocus()
        else
            listView.forceActiveFocus()
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function displayOf(value, column) {
        if (value instanceof Date) {
            if (isNaN(value.getTime()))
                return ""
            if (!column || !column.date)
                return Qt.formatTime(value, "hh:mm:ss")
            // Always with '/', in the order of the application's date format.
            var order = application ? application.dateFormat : 0
            return Qt.formatDate(value, order === 1 ? "MM/dd/yyyy" : "dd/MM/yyyy")
        }
        return text(value)
    }

    Rectangle {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Style.rowHeight
        color: Style.panel

        Row {
            anchors.fill: parent
            Repeater {
                model: modelTable.columns
                delegate: Label {
                    width: modelTable.columnWidth(index)
                    height: header.height
                    leftPadding: Style.spacing
                    verticalAlignment: Text.AlignVCenter
                    text: modelData.title
                    elide: Text.ElideRight
                    color: Style.dimText
                    font.pixelSize: Style.smallFontSize
                }
            }
        }
    }

    ListView {
        id: listView
        objectName: "tableList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        clip: true
        focus: true
        model: modelTable.model
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Keys.onPressed: {
            if (event.key === Qt.Key_Insert || event.key === Qt.Key_F1) {
                modelTable.addRequested()
                event.accepted = true
            } else if (event.key === Qt.Key_Delete) {
                if (listView.currentIndex >= 0)
                    modelTable.removeRequested(listView.currentIndex)
                event.accepted = true
            } else if (modelTable.editable && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                modelTable.beginEdit(modelTable.nextEditable(0))
                event.accepted = true
            }
        }

        delegate: Rectangle {
            id: row
            property var rowModel: model
            property bool isCurrent: ListView.isCurrentItem
            width: listView.width
            height: Style.rowHeight
            color: isCurrent ? Style.highlight : (index % 2 ? Style.background : Style.panel)
            border.width: isCurrent && listView.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Row {
                anchors.fill: parent
                Repeater {
                    model: modelTable.columns
                    delegate: Item {
                        id: cell
                        property string role: modelData.role
                        property bool editing: row.isCurrent && modelTable.editColumn === index
                        width: modelTable.columnWidth(index)
                        height: row.height

                        Label {
                            anchors.fill: parent
                            leftPadding: Style.spacing
                            verticalAlignment: Text.AlignVCenter
                            visible: !cell.editing
                            // The column itself: a repeater's modelData keeps no function.
                            readonly property var shown: modelTable.columns[index].shown
                            text: shown ? shown(row.rowModel) : modelTable.displayOf(row.rowModel[cell.role], modelData)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Style.text
                            font.pixelSize: Style.fontSize
                        }

                        TextField {
                            id: editor
                            objectName: "cellEditor"
                            anchors.fill: parent
                            visible: cell.editing
                            font.pixelSize: Style.fontSize
                            color: Style.text
                            background: Rectangle {
                                color: Style.background
                                border.color: Style.focusFrame
                                border.width: 2
                            }
                            function begin() {
                                text = modelTable.text(row.rowModel[cell.role])
                                selectAll()
                                forceActiveFocus()
                            }
                            onVisibleChanged: if (visible) begin()
                            Component.onCompleted: if (visible) begin()
                            function store() {
                                var value = text.length > 0 ? text : null
                                if (String(modelTable.text(row.rowModel[cell.role])) === text)
                                    return
                                row.rowModel[cell.role] = value
                                if (modelTable.text(row.rowModel[cell.role]) !== text)
                                    modelTable.editRefused(index, cell.role)
                            }
                            Keys.onPressed: {
                                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                    store()
                                    modelTable.endEdit()
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Tab) {
                                    store()
                                    var next = modelTable.nextEditable(modelTable.editColumn + 1)
                                    if (next < 0)
                                        modelTable.endEdit()
                                    else
                                        modelTable.editColumn = next
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Escape) {
                                    modelTable.endEdit()
                                    event.accepted = true
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Label {
        anchors.centerIn: listView
        visible: listView.count === 0
        text: qsTr("No rows: Insert adds one")
        color: Style.dimText
        font.pixelSize: Style.fontSize
    }
}
