import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A list of entries to choose from (a ListModel whose rows have entryName
// and title): Up and Down choose, Enter or an entry's F-key (F1 the first,
// up to F12) or a click activates it. Each row is named entryPrefix and its
// entryName, and shows its F-key and the text rowText gives.
ListView {
    id: entryList

    property string entryPrefix: "entry_"
    // (row's values) -> the row's text; the translated title by default.
    property var rowText: function (values) { return qsTr(values.title) }
    // (row's values) -> false greys the row out (it still activates).
    property var rowActive: function (values) { return true }

    signal activated(int row)

    function activate(row) {
        if (row < 0 || row >= count)
            return
        currentIndex = row
        activated(row)
    }

    // Entries filled in after the list was made start at the first one.
    onCountChanged: {
        if (currentIndex < 0 && count > 0)
            currentIndex = 0
    }

    focus: true
    clip: true
    keyNavigationEnabled: true
    highlightMoveDuration: 0
    boundsBehavior: Flickable.StopAtBounds

    Keys.onPressed: {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            activate(currentIndex)
            event.accepted = true
        } else if (event.key >= Qt.Key_F1 && event.key <= Qt.Key_F12 && event.key < Qt.Key_F1 + count
                   && event.modifiers === Qt.NoModifier) {
            activate(event.key - Qt.Key_F1)
            event.accepted = true
        }
    }

    delegate: Rectangle {
        objectName: entryList.entryPrefix + model.entryName
        width: entryList.width
        height: Style.rowHeight + 4
        color: ListView.isCurrentItem ? Style.highlight : Style.background
        border.width: ListView.isCurrentItem && entryList.activeFocus ? 2 : 0
        border.color: Style.focusFrame

        Label {
            anchors.fill: parent
            leftPadding: Style.margin
            verticalAlignment: Text.AlignVCenter
            text: (index < 12 ? "F" + (index + 1) + "   " : "") + entryList.rowText(model)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Style.text
            opacity: entryList.rowActive(model) ? 1 : 0.45
            font.pixelSize: Style.fontSize
        }

        MouseArea {
            anchors.fill: parent
            onClicked: {
                entryList.forceActiveFocus()
                entryList.activate(index)
            }
        }
    }
}
