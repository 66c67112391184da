import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The selected Pennet device: its radio address, its twelve lines and its
// external power. Each row sends its setting when it is set; F1 asks the
// device for what it holds and the rows show the answers.
BTPage {
    id: pennetPage
    objectName: "btPennetDevicePage"

    title: qsTr("Pennet device") + (devices ? " - " + devices.selectedDeviceModel : "")
    keyHints: qsTr("Up/Down: row  Enter: set  Space: switch  F1: read  F2: orange LED  Esc: back")

    readonly property int lineCount: 12

    function readDevice() {
        if (!devices)
            return
        devices.sendGetDeviceSettings()
        devices.sendGetLinesSettings()
        devices.sendGetBatteryInfo()
    }
    function sendExtPower() {
        if (devices)
            devices.sendSetExtPowerMode(extPowerOnRow.checked, extPowerOffRow.checked)
    }

    onPageKeyPressed: {
        if (event.key === Qt.Key_F1)
            readDevice()
        else if (event.key === Qt.Key_F2 && devices)
            devices.sendSetOrangeLed("PNR")
        else
            return
        event.accepted = true
    }

    FormField {
        id: addressField
        objectName: "btPennetAddressField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Radio address")
        validator: IntValidator { bottom: 0; top: 255 }
        onEntered: {
            var value = pennetPage.number(text)
            if (pennetPage.devices && value !== null)
                pennetPage.devices.sendSetPennetAddress(value)
        }
    }
    Repeater {
        id: lines
        model: pennetPage.lineCount
        ToggleRow {
            objectName: "btPennetLine" + index + "Row"
            caption: qsTr("Line %1 normally open").arg(index + 1)
            onToggled: if (pennetPage.devices) pennetPage.devices.sendSetLineSettings(index, checked)
        }
    }
    ToggleRow {
        id: extPowerOnRow
        objectName: "btPennetExtPowerOnRow"
        caption: qsTr("External power switches on")
        onToggled: pennetPage.sendExtPower()
    }
    ToggleRow {
        id: extPowerOffRow
        objectName: "btPennetExtPowerOffRow"
        caption: qsTr("External power switches off")
        onToggled: pennetPage.sendExtPower()
    }

    Connections {
        target: pennetPage.devices
        ignoreUnknownSignals: true
        function onReceivedDeviceSettingsPennetRadio(address) {
            addressField.text = address === undefined ? "" : String(address)
        }
        function onReceivedLineSettings(lineNumber, isNormallyOpen, deadTime, isMonostable) {
            var row = lines.itemAt(lineNumber)
            if (row)
                row.checked = isNormallyOpen
        }
        function onReceivedBatteryInfo(batteryPerc, isConnectedPowerSupply, extPowerOnMode, extPowerOffMode) {
            extPowerOnRow.checked = extPowerOnMode === 1
            extPowerOffRow.checked = extPowerOffMode === 1
        }
    }
}
