import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../menudata/PrgTrainingLight"
import "../../styles"

// The training-light program's menu page: Up and Down choose, Enter opens,
// an entry's F-key opens it at once, S opens the program's settings, Escape
// goes back.
PageBase {
    id: menuTrainingLight
    objectName: "menuTrainingLight"

    title: qsTr("Training light")
    keyHints: qsTr("Enter: open   F1-F%1: entry   S: settings   Esc: back").arg(entries.count)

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

    MenuTrainingLightModel {
        id: entries
    }

    ListView {
        id: entryList
        objectName: "trainingLightMenuList"
        anchors.fill: parent
        focus: true
        clip: true
        model: entries
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                menuTrainingLight.activate(currentIndex)
                event.accepted = true
            } else if (event.key === Qt.Key_S) {
                menuTrainingLight.pushPage("qrc:/prgs/PrgTrainingLight/SettingsTrainingLight.qml")
                event.accepted = true
            } else if (event.key >= Qt.Key_F1 && event.key < Qt.Key_F1 + entries.count) {
                menuTrainingLight.activate(event.key - Qt.Key_F1)
                event.accepted = true
            }
        }

        delegate: Rectangle {
            objectName: "trainingLightEntry_" + entryName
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
