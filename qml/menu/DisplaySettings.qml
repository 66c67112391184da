import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// Brightness, power save, key beep, on-screen keyboard and ambient light of
// the timer; each change is set on the hardware object at once, which stores
// it.
PageBase {
    id: displaySettings
    objectName: "displaySettings"

    title: qsTr("Display and keys")
    keyHints: qsTr("Up/Down, Tab: option  Left/Right: change  Space/Enter: switch  Esc: back")

    readonly property var hardware: typeof systemHw !== "undefined" ? systemHw : null
    // Minutes; 0 never.
    readonly property var powerSaveTimes: [0, 1, 2, 5, 10, 30]

    Column {
        id: optionList
        objectName: "displayOptionList"
        anchors.fill: parent
        spacing: 4

        function rows() {
            return [brightnessRow, powerSaveRow, keyBeepRow, keyboardRow, ambientRow]
        }
        function move(by) {
            var list = rows()
            for (var i = 0; i < list.length; ++i) {
                if (list[i].activeFocus) {
                    list[Math.max(0, Math.min(list.length - 1, i + by))].forceActiveFocus()
                    return
                }
            }
            list[0].forceActiveFocus()
        }
        Keys.onPressed: {
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab)
                move(1)
            else if (event.key === Qt.Key_Up || event.key === Qt.Key_Backtab)
                move(-1)
            else
                return
            event.accepted = true
        }

        Row {
            id: brightnessRow
            objectName: "brightnessRow"
            focus: true
            spacing: Style.spacing
            height: Style.rowHeight + 6
            enabled: displaySettings.hardware ? !displaySettings.hardware.ambientLightEnabled : false
            Keys.onLeftPressed: brightnessSlider.decrease()
            Keys.onRightPressed: brightnessSlider.increase()

            Label {
                width: 320
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Brightness")
                color: brightnessRow.activeFocus ? Style.text : Style.dimText
                font.pixelSize: Style.fontSize
                font.bold: brightnessRow.activeFocus
            }
            Slider {
                id: brightnessSlider
                objectName: "brightnessSlider"
                width: 240
                from: 1
                to: displaySettings.hardware ? displaySettings.hardware.getMaxBrightness() : 10
                stepSize: 1
                focusPolicy: Qt.NoFocus
                value: displaySettings.hardware ? displaySettings.hardware.brightness : 1
                onValueChanged: {
                    if (displaySettings.hardware && displaySettings.hardware.brightness !== value)
                        displaySettings.hardware.brightness = value
                }
            }
            Label {
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: String(brightnessSlider.value)
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }

        ChoiceRow {
            id: powerSaveRow
            objectName: "powerSaveRow"
            captionWidth: 320
            caption: qsTr("Power save")
            model: [qsTr("Never"), qsTr("1 minute"), qsTr("2 minutes"), qsTr("5 minutes"), qsTr("10 minutes"),
                qsTr("30 minutes")]
            Component.onCompleted: currentIndex = displaySettings.hardware
                                   ? Math.max(0, displaySettings.powerSaveTimes.indexOf(
                                                  displaySettings.hardware.powerSaveTime)) : 0
            onChosen: if (displaySettings.hardware)
                          displaySettings.hardware.powerSaveTime = displaySettings.powerSaveTimes[index]
        }

        ToggleRow {
            id: keyBeepRow
            objectName: "keyBeepRow"
            caption: qsTr("Key beep")
            checked: displaySettings.hardware ? displaySettings.hardware.isKeyBeepOn : false
            onToggled: if (displaySettings.hardware) displaySettings.hardware.isKeyBeepOn = checked
        }

        ToggleRow {
            id: keyboardRow
            objectName: "keyboardRow"
            caption: qsTr("On-screen keyboard")
            checked: displaySettings.hardware ? displaySettings.hardware.virtualKeyboardEnabled : false
            onToggled: if (displaySettings.hardware) displaySettings.hardware.virtualKeyboardEnabled = checked
        }

        ToggleRow {
            id: ambientRow
            objectName: "ambientRow"
            caption: qsTr("Ambient light")
            checked: displaySettings.hardware ? displaySettings.hardware.ambientLightEnabled : false
            onToggled: if (displaySettings.hardware) displaySettings.hardware.ambientLightEnabled = checked
        }
    }
}
