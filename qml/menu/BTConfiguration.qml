import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The Bluetooth device to talk to (its kind, model and address) with its
// hardware and battery as it last answered; the setting pages of the device
// open from here.
BTPage {
    id: configurationPage
    objectName: "btConfigurationPage"

    title: qsTr("Bluetooth devices")
    keyHints: qsTr("Up/Down: row  Left/Right: choose  Enter: set  F1: read  F2: orange LED  F3: device  F4: radio  F5: Pennet  Esc: back")

    readonly property var kinds: ["MRV", "TLR", "PNR"]

    function readDevice() {
        if (!devices)
            return
        devices.sendGetHwInfo()
        devices.sendGetBatteryInfo()
    }

    onPageKeyPressed: {
        if (event.key === Qt.Key_F1)
            readDevice()
        else if (event.key === Qt.Key_F2 && devices)
            devices.sendSetOrangeLed(devices.selectedDeviceModel)
        else if (event.key === Qt.Key_F3)
            pushPage("qrc:/menu/BTDeviceSettings.qml")
        else if (event.key === Qt.Key_F4)
            pushPage("qrc:/menu/BTRadioDevice.qml")
        else if (event.key === Qt.Key_F5)
            pushPage("qrc:/menu/BTPennetDevice.qml")
        else
            return
        event.accepted = true
    }

    ChoiceRow {
        id: kindRow
        objectName: "btKindRow"
        width: parent.width
        caption: qsTr("Device kind")
        model: configurationPage.kinds
        currentIndex: configurationPage.devices
                      ? Math.max(0, configurationPage.kinds.indexOf(configurationPage.devices.selectedDevice)) : 0
        onChosen: if (configurationPage.devices) configurationPage.devices.selectedDevice = configurationPage.kinds[index]
    }
    FormField {
        id: modelField
        objectName: "btModelField"
        width: parent.width
        captionWidth: 260
        caption: qsTr("Model")
        text: configurationPage.devices ? configurationPage.devices.selectedDeviceModel : ""
        onEntered: if (configurationPage.devices) configurationPage.devices.selectedDeviceModel = text.trim()
    }
    FormField {
        id: addressField
        objectName: "btAddressField"
        width: parent.width
        captionWidth: 260
        caption: qsTr("Address")
        text: configurationPage.devices ? configurationPage.devices.selectedDeviceAddress : ""
        onEntered: if (configurationPage.devices) configurationPage.devices.selectedDeviceAddress = text.trim()
    }
    Label {
        id: hardwareLabel
        objectName: "btHardwareLabel"
        color: Style.text
        font.pixelSize: Style.fontSize
        text: qsTr("Serial number: %1   Version: %2   Product: %3").arg("-").arg("-").arg("-")
    }
    Label {
        id: batteryLabel
        objectName: "btBatteryLabel"
        color: Style.text
        font.pixelSize: Style.fontSize
        text: qsTr("Battery: %1   Power supply: %2").arg("-").arg("-")
    }

    Connections {
        target: configurationPage.devices
        ignoreUnknownSignals: true
        function onReceivedHwInfo(serialNumber, versionNumber, productType) {
            hardwareLabel.text = qsTr("Serial number: %1   Version: %2   Product: %3")
                .arg(serialNumber || "-").arg(versionNumber || "-").arg(productType || "-")
        }
        function onReceivedBatteryInfo(batteryPerc, isConnectedPowerSupply, extPowerOnMode, extPowerOffMode) {
            batteryLabel.text = qsTr("Battery: %1   Power supply: %2")
                .arg(batteryPerc === undefined ? "-" : batteryPerc + "%")
                .arg(isConnectedPowerSupply === undefined ? "-" : (isConnectedPowerSupply ? qsTr("Yes") : qsTr("No")))
        }
    }
}
