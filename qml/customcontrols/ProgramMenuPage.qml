import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// A program's own menu page over its menu model (entryName, title, page):
// Up and Down choose, Enter opens, an entry's F-key opens it at once, S
// opens the program's settings, M its memo page where it has one, Escape
// goes back. "timing" opens the open program's timing page.
PageBase {
    id: programMenu

    // The program's menu model.
    property ListModel entries: ListModel {}
    property string settingsPage: ""
    property string memoPage: ""
    // The object names of the list and, before each entryName, its rows.
    property string listName: "programMenuList"
    property string entryPrefix: "programEntry_"

    keyHints: memoPage !== "" ? qsTr("Enter: open   F1-F%1: entry   S: settings   M: memo   Esc: back").arg(entries.count)
                              : qsTr("Enter: open   F1-F%1: entry   S: settings   Esc: back").arg(entries.count)

    function openTiming() {
        var url = ProgramPages.timingPage()
        if (url !== "" && typeof mainForm !== "undefined" && mainForm)
            return mainForm.openTimingPage(url)
        return null
    }

    function activate(row) {
        if (row < 0 || row >= entries.count)
            return
        entryList.currentIndex = row
        var entry = entries.get(row)
        if (entry.entryName === "timing") {
            openTiming()
            return
        }
        if (entry.page === "") {
            infoBarMessage.showInfoMessage(qsTr("This page is not available yet"), 3000, Style.warning)
            return
        }
        pushPage(entry.page)
    }

    ListView {
        id: entryList
        objectName: programMenu.listName
        anchors.fill: parent
        focus: true
        clip: true
        model: entries
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                programMenu.activate(currentIndex)
                event.accepted = true
            } else if (event.key === Qt.Key_S) {
                if (programMenu.settingsPage !== "")
                    programMenu.pushPage(programMenu.settingsPage)
                event.accepted = true
            } else if (event.key === Qt.Key_M && programMenu.memoPage !== "") {
                programMenu.pushPage(programMenu.memoPage)
                event.accepted = true
            } else if (event.key >= Qt.Key_F1 && event.key < Qt.Key_F1 + entries.count) {
                programMenu.activate(event.key - Qt.Key_F1)
                event.accepted = true
            }
        }

        delegate: Rectangle {
            objectName: programMenu.entryPrefix + entryName
            width: entryList.width
            height: Style.rowHeight + 4
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && entryList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: "F" + (index + 1) + "   " + qsTr(title)
                elide: Text.ElideRight
                color: Style.text
                opacity: entryName === "timing" || page !== "" ? 1 : 0.45
                font.pixelSize: Style.fontSize
            }
        }
    }
}
