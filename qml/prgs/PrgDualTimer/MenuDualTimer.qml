import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../menudata/PrgDualTimer"
import "../../styles"

// The dual timer's menu page: Up and Down choose, Enter opens, an entry's
// F-key opens it at once, Escape goes back. A preset entry sets the race up
// for its discipline.
PageBase {
    id: menuDualTimer
    objectName: "menuDualTimer"

    readonly property var program: typeof prgDualTimer !== "undefined" ? prgDualTimer : null

    title: qsTr("Dual timer")
    keyHints: qsTr("Enter: open   F1-F%1: entry   Esc: back").arg(entries.count)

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
        if (entry.preset !== "") {
            if (program)
                program[entry.preset]()
            infoBarMessage.showInfoMessage(qsTr(entry.title), 2000, Style.confirmation)
            return
        }
        if (entry.page === "") {
            infoBarMessage.showInfoMessage(qsTr("This page is not available yet"), 3000, Style.warning)
            return
        }
        pushPage(entry.page)
    }

    MenuDualTimerModel {
        id: entries
    }

    ListView {
        id: entryList
        objectName: "dualTimerMenuList"
        anchors.fill: parent
        focus: true
        clip: true
        model: entries
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                menuDualTimer.activate(currentIndex)
                event.accepted = true
            } else if (event.key >= Qt.Key_F1 && event.key < Qt.Key_F1 + entries.count) {
                menuDualTimer.activate(event.key - Qt.Key_F1)
                event.accepted = true
            }
        }

        delegate: Rectangle {
            objectName: "dualTimerEntry_" + entryName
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
                opacity: entryName === "timing" || page !== "" || preset !== "" ? 1 : 0.45
                font.pixelSize: Style.fontSize
            }
        }
    }
}
