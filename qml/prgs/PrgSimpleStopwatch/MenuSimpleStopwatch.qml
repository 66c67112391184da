import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../menudata/PrgSimpleStopwatch"
import "../../styles"

// The simple stopwatch's own menu: Up and Down choose, Enter opens, an
// entry's F-key opens it at once, Escape goes back.
PageBase {
    id: menuPage
    objectName: "menuSimpleStopwatch"

    readonly property var program: typeof prgSimpleStopwatch !== "undefined" ? prgSimpleStopwatch : null
    readonly property bool isHippodrome: program !== null && program.configuration === SSEnum.CRONO_IPPODROMI

    title: qsTr("Stopwatch menu")
    keyHints: qsTr("Enter: open   F1-F12: entry   Esc: back")

    MenuSimpleStopwatchModel {
        id: fullModel
    }

    // The entries shown: the hippodrome sequences only in a hippodrome race.
    ListModel {
        id: shownModel
    }

    function fill() {
        shownModel.clear()
        for (var i = 0; i < fullModel.count; ++i) {
            var entry = fullModel.get(i)
            if (entry.entryName === "hippodromeSequences" && !isHippodrome)
                continue
            shownModel.append({ entryName: entry.entryName, title: entry.title, page: entry.page })
        }
    }

    function activate(row) {
        if (row < 0 || row >= shownModel.count)
            return
        menuList.currentIndex = row
        var entry = shownModel.get(row)
        if (entry.entryName === "timing") {
            var url = ProgramPages.timingPage()
            var window = ApplicationWindow.window
            if (url !== "" && window && window.openTimingPage)
                window.openTimingPage(url)
            return
        }
        if (entry.page === "") {
            infoBarMessage.showInfoMessage(qsTr("Not available yet"), 2000, Style.warning)
            return
        }
        pushPage(entry.page)
    }

    Component.onCompleted: {
        fill()
        menuList.forceActiveFocus()
    }

    ListView {
        id: menuList
        objectName: "menuList"
        anchors.fill: parent
        focus: true
        clip: true
        model: shownModel
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                menuPage.activate(currentIndex)
                event.accepted = true
            } else if (event.key >= Qt.Key_F1 && event.key < Qt.Key_F1 + shownModel.count) {
                menuPage.activate(event.key - Qt.Key_F1)
                event.accepted = true
            }
        }

        delegate: Rectangle {
            objectName: "menuEntry_" + entryName
            width: menuList.width
            height: Style.rowHeight + 4
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && menuList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: "F" + (index + 1) + "   " + qsTr(title)
                elide: Text.ElideRight
                color: Style.text
                opacity: page !== "" || entryName === "timing" ? 1 : 0.45
                font.pixelSize: Style.fontSize
            }

            MouseArea {
                anchors.fill: parent
                onClicked: menuPage.activate(index)
            }
        }
    }
}
