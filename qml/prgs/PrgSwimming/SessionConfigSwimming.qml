import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The session menu of a swimming race: which lanes are in use. Up and Down
// go from lane to lane, Space or Enter switches the lane with the focus, a
// digit switches its lane at once (0 is lane 10); F3, Escape or Menu close
// the menu. The program reads what changed once it
// pops.
AppStackItem {
    id: menu

    readonly property var program: typeof prgSwimming !== "undefined" ? prgSwimming : null

    signal popping

    textF3: qsTr("Close")

    function openMenu(title, text) {
        headerText = textOf(title)
        visible = true
        disablePageStack()
        setFocus()
    }

    function setFocus() {
        laneRows.itemAt(0).forceActiveFocus()
    }

    function closeMenu() {
        if (isClosing)
            return
        isClosing = true
        visible = false
        popping()
        handBackFocus()
    }

    function switchLane(lane) {
        var row = laneRows.itemAt(lane - 1)
        row.forceActiveFocus()
        row.toggle()
    }

    function focusedLane() {
        for (var i = 0; i < laneRows.count; ++i) {
            if (laneRows.itemAt(i).activeFocus)
                return i + 1
        }
        return 0
    }

    onFunctionButtonPressed: {
        var key = event.key
        if (key === Vek3Enum.QKEY_F3 || isEscapeOrMenu(key)) {
            closeMenu()
        } else if (key >= Qt.Key_0 && key <= Qt.Key_9) {
            switchLane(key === Qt.Key_0 ? 10 : key - Qt.Key_0)
        } else if (key === Qt.Key_Down || key === Qt.Key_Up) {
            var lane = focusedLane() + (key === Qt.Key_Down ? 1 : -1)
            laneRows.itemAt(Math.max(0, Math.min(laneRows.count - 1, lane - 1))).forceActiveFocus()
        } else {
            return
        }
        event.accepted = true
    }

    BoxPanel {
        headerText: menu.headerText

        Grid {
            objectName: "sessionLanes"
            columns: 2
            flow: Grid.TopToBottom
            rows: 5
            spacing: 4

            Repeater {
                id: laneRows
                model: 10

                delegate: ToggleRow {
                    objectName: "laneToggle" + (index + 1)
                    captionWidth: 140
                    caption: qsTr("Lane %1").arg(menu.program ? menu.program.getStringFromLaneNumber(index + 1, false)
                                                              : index + 1)
                    checked: menu.program ? menu.program.isLaneEnable(index + 1) : false
                    onToggled: {
                        if (menu.program)
                            menu.program.enableDisableLane(index + 1, checked)
                    }
                }
            }
        }
    }
}
