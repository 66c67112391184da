import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The frame of the Bluetooth device pages: their rows one under the other,
// Up/Down (and Tab/Backtab) move between them and the list scrolls to the
// row with the focus. A row is a ChoiceRow, a ToggleRow or a FormField; what
// it sends is the page's.
PageBase {
    id: btPage

    // The application's device object; null where there is none.
    readonly property var devices: typeof btDevices !== "undefined" ? btDevices : null
    default property alias rows: rowsColumn.data

    // The rows that take the focus, in order: the visible ones.
    function focusRows() {
        var list = []
        for (var i = 0; i < rowsColumn.children.length; ++i) {
            var row = rowsColumn.children[i]
            if (row.visible && row.enabled && (row.focusEntry !== undefined || row.caption !== undefined))
                list.push(row)
        }
        return list
    }
    function focusRow(row) {
        if (row.focusEntry !== undefined)
            row.focusEntry()
        else
            row.forceActiveFocus()
        var bottom = row.y + row.height
        if (row.y < flick.contentY)
            flick.contentY = row.y
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = bottom - flick.height
    }
    function move(by) {
        var list = focusRows()
        if (list.length === 0)
            return
        for (var i = 0; i < list.length; ++i) {
            // A field's row is no focus scope: its entry holds the focus.
            if (list[i].activeFocus || (list[i].field !== undefined && list[i].field.activeFocus)) {
                focusRow(list[Math.max(0, Math.min(list.length - 1, i + by))])
                return
            }
        }
        focusRow(list[0])
    }
    // Every key the rows leave but Up and Down: a page takes its own (its
    // F-keys) by accepting the event.
    signal pageKeyPressed(var event)

    // A whole number from a field's text, or null when it holds none.
    function number(text) {
        var value = parseInt(text, 10)
        return isNaN(value) ? null : value
    }

    Component.onCompleted: move(0)

    Keys.onPressed: {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab)
            move(1)
        else if (event.key === Qt.Key_Up || event.key === Qt.Key_Backtab)
            move(-1)
        else
            return btPage.pageKeyPressed(event)
        event.accepted = true
    }

    // The page frame's content; the pages' rows go into the column.
    content: Flickable {
        id: flick
        objectName: "btRows"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: rowsColumn.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: rowsColumn
            width: flick.width
            spacing: 4
        }
    }
}
