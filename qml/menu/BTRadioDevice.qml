import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The radio of the selected device: frequency, packets, power, listen
// before talk and the infrared mode. Each row sends its setting when it is
// set; F1 asks the device for what it holds and the rows show the answers.
BTPage {
    id: radioPage
    objectName: "btRadioDevicePage"

    title: qsTr("Bluetooth device radio") + (devices ? " - " + devices.selectedDeviceModel : "")
    keyHints: qsTr("Up/Down: row  Enter: set  Space: switch  F1: read  Esc: back")

    function readDevice() {
        if (!devices)
            return
        devices.sendGetRadioSettings()
        devices.sendGetPHTCBRD()
    }
    function sendNumber(field, command) {
        var value = number(field.text)
        if (devices && value !== null)
            command(value)
    }
    function shown(value) {
        return value === undefined ? "" : String(value)
    }

    onPageKeyPressed: {
        if (event.key !== Qt.Key_F1)
            return
        readDevice()
        event.accepted = true
    }

    FormField {
        id: frequencyField
        objectName: "btRadioFrequencyField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Radio frequency")
        validator: IntValidator { bottom: 0; top: 255 }
        onEntered: radioPage.sendNumber(frequencyField, function (v) { radioPage.devices.sendSetRadioFrequency(v) })
    }
    FormField {
        id: txPacketsField
        objectName: "btTxPacketsField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Packets sent")
        validator: IntValidator { bottom: 0; top: 255 }
        onEntered: radioPage.sendNumber(txPacketsField, function (v) { radioPage.devices.sendSetRadioTxPackets(v) })
    }
    ToggleRow {
        id: power500mWRow
        objectName: "btPower500mWRow"
        caption: qsTr("500 mW")
        onToggled: if (radioPage.devices) radioPage.devices.sendSetRadioIsEnabled500mW(checked)
    }
    ToggleRow {
        id: lbtRow
        objectName: "btLbtRow"
        caption: qsTr("Listen before talk")
        onToggled: if (radioPage.devices) radioPage.devices.sendSetRadioLBT(checked)
    }
    FormField {
        id: irModeField
        objectName: "btIrModeField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Infrared mode")
        validator: IntValidator { bottom: 0; top: 255 }
        onEntered: radioPage.sendNumber(irModeField, function (v) { radioPage.devices.sendSetPHTCBRD(v) })
    }
    Label {
        id: radioStateLabel
        objectName: "btRadioStateLabel"
        color: Style.text
        font.pixelSize: Style.fontSize
    }

    Connections {
        target: radioPage.devices
        ignoreUnknownSignals: true
        function onReceivedRadioSettings(radioFrequency, radioMode, txPackets, lbt, isEnabled500mW, isRadioEnabled) {
            frequencyField.text = radioPage.shown(radioFrequency)
            txPacketsField.text = radioPage.shown(txPackets)
            lbtRow.checked = lbt === true
            power500mWRow.checked = isEnabled500mW === true
            radioStateLabel.text = qsTr("Radio mode: %1   Radio: %2").arg(radioPage.shown(radioMode) || "-")
                .arg(isRadioEnabled === undefined ? "-" : (isRadioEnabled ? qsTr("On") : qsTr("Off")))
        }
        function onReceivedPHTCBRD(irMode) {
            irModeField.text = String(irMode)
        }
    }
}
