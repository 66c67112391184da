import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The settings of the selected Mirvel or Tarlo device: group, mode and
// types, the lines, the Orlem trigger, GPS, external power and PIN. Each
// row sends its setting when it is set (Enter on a field, a switch, a
// choice); F1 asks the device for what it holds and the rows show the
// answers.
BTPage {
    id: settingsPage
    objectName: "btDeviceSettingsPage"

    title: qsTr("Bluetooth device settings") + (devices ? " - " + devices.selectedDeviceModel : "")
    keyHints: qsTr("Up/Down: row  Enter: set  Space: switch  Left/Right: choose  F1: read  Esc: back")

    readonly property bool isMirvel: devices ? devices.selectedDevice === "MRV" : false
    readonly property bool isTarlo: devices ? devices.selectedDevice === "TLR" : false

    function readDevice() {
        if (!devices)
            return
        devices.sendGetDeviceSettings()
        devices.sendGetLinesSettings()
        devices.sendGetOrlemTrackingSettings()
        devices.sendGetGPSInfo()
        devices.sendGetBatteryInfo()
    }
    // Sends a number field's value through the command; nothing for no number.
    function sendNumber(field, command) {
        var value = number(field.text)
        if (devices && value !== null)
            command(value)
    }
    function sendExtPower() {
        if (devices)
            devices.sendSetExtPowerMode(extPowerOnRow.checked, extPowerOffRow.checked)
    }
    function sendTypes() {
        var red = number(typeRedField.text)
        var green = number(typeGreenField.text)
        if (devices && red !== null && green !== null)
            devices.sendSetRadioTypeTLR(red, green)
    }
    function sendDeadTimes() {
        var first = number(deadTime1Field.text)
        var second = number(deadTime2Field.text)
        if (devices && first !== null && second !== null)
            devices.sendSetDeadTimeTLR(first, second)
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
        id: groupIdField
        objectName: "btGroupIdField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Group")
        validator: IntValidator { bottom: 0; top: 255 }
        onEntered: settingsPage.sendNumber(groupIdField, function (v) { settingsPage.devices.sendSetRadioGroupId(v) })
    }
    FormField {
        id: deviceModeField
        objectName: "btDeviceModeField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Mode")
        validator: IntValidator { bottom: 0; top: 255 }
        onEntered: settingsPage.sendNumber(deviceModeField, function (v) { settingsPage.devices.sendSetRadioDeviceMode(v) })
    }
    FormField {
        id: typeField
        objectName: "btTypeField"
        visible: settingsPage.isMirvel
        width: parent.width
        captionWidth: 300
        caption: qsTr("Type")
        validator: IntValidator { bottom: 0; top: 15 }
        onEntered: settingsPage.sendNumber(typeField, function (v) { settingsPage.devices.sendSetRadioTypeMRV(v) })
    }
    FormField {
        id: typeRedField
        objectName: "btTypeRedField"
        visible: settingsPage.isTarlo
        width: parent.width
        captionWidth: 300
        caption: qsTr("Type red")
        validator: IntValidator { bottom: 0; top: 15 }
        onEntered: settingsPage.sendTypes()
    }
    FormField {
        id: typeGreenField
        objectName: "btTypeGreenField"
        visible: settingsPage.isTarlo
        width: parent.width
        captionWidth: 300
        caption: qsTr("Type green")
        validator: IntValidator { bottom: 0; top: 15 }
        onEntered: settingsPage.sendTypes()
    }
    ToggleRow {
        id: statusTxRow
        objectName: "btStatusTxRow"
        visible: settingsPage.isMirvel
        caption: qsTr("Send status")
        onToggled: if (settingsPage.devices) settingsPage.devices.sendSetRadioDeviceStatusTxMRV(checked ? 1 : 0)
    }
    ToggleRow {
        id: eventTxRow
        objectName: "btEventTxRow"
        visible: settingsPage.isMirvel
        caption: qsTr("Send events")
        onToggled: if (settingsPage.devices) settingsPage.devices.sendSetRadioDeviceEventTxMRV(checked ? 1 : 0)
    }
    ToggleRow {
        id: typeReceiverRow
        objectName: "btTypeReceiverRow"
        visible: settingsPage.isTarlo
        caption: qsTr("Receiver")
        onToggled: if (settingsPage.devices) settingsPage.devices.sendSetTypeReceiver(checked ? 1 : 0)
    }
    ToggleRow {
        id: buzzerRow
        objectName: "btBuzzerRow"
        caption: qsTr("Buzzer")
        onToggled: if (settingsPage.devices) settingsPage.devices.sendSetBuzzerMode(checked)
    }
    ToggleRow {
        id: line0Row
        objectName: "btLine0Row"
        caption: qsTr("Line 1 normally open")
        onToggled: if (settingsPage.devices) settingsPage.devices.sendSetLineSettings(0, checked)
    }
    ToggleRow {
        id: line1Row
        objectName: "btLine1Row"
        visible: settingsPage.isTarlo
        caption: qsTr("Line 2 normally open")
        onToggled: if (settingsPage.devices) settingsPage.devices.sendSetLineSettings(1, checked)
    }
    ToggleRow {
        id: monostableRow
        objectName: "btMonostableRow"
        visible: settingsPage.isMirvel
        caption: qsTr("Monostable")
        onToggled: if (settingsPage.devices) settingsPage.devices.sendSetIsMonostableMRV(checked)
    }
    FormField {
        id: deadTimeField
        objectName: "btDeadTimeField"
        visible: settingsPage.isMirvel
        width: parent.width
        captionWidth: 300
        caption: qsTr("Dead time [ms]")
        validator: IntValidator { bottom: 0; top: 65535 }
        onEntered: settingsPage.sendNumber(deadTimeField, function (v) { settingsPage.devices.sendSetDeadTimeMRV(v) })
    }
    FormField {
        id: deadTime1Field
        objectName: "btDeadTime1Field"
        visible: settingsPage.isTarlo
        width: parent.width
        captionWidth: 300
        caption: qsTr("Dead time line 1 [ms]")
        validator: IntValidator { bottom: 0; top: 65535 }
        onEntered: settingsPage.sendDeadTimes()
    }
    FormField {
        id: deadTime2Field
        objectName: "btDeadTime2Field"
        visible: settingsPage.isTarlo
        width: parent.width
        captionWidth: 300
        caption: qsTr("Dead time line 2 [ms]")
        validator: IntValidator { bottom: 0; top: 65535 }
        onEntered: settingsPage.sendDeadTimes()
    }
    ChoiceRow {
        id: orlemTriggerRow
        objectName: "btOrlemTriggerRow"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Orlem trigger")
        // Vek3Enum.OrlemTrigger in its order.
        model: [qsTr("Disabled"), qsTr("Immediate"), qsTr("Near"), qsTr("Far"), qsTr("Very far")]
        onChosen: if (settingsPage.devices) settingsPage.devices.sendSetOrlemTrigger(index)
    }
    ChoiceRow {
        id: gpsSyncModeRow
        objectName: "btGpsSyncModeRow"
        width: parent.width
        captionWidth: 300
        caption: qsTr("GPS Sync Mode")
        readonly property var modes: [BTDevicesEnum.GPS_SYNC_NONE, BTDevicesEnum.GPS_SYNC_CONTINUOUS,
                                      BTDevicesEnum.GPS_SYNC_ONE_TIME, BTDevicesEnum.GPS_SYNC_OFF]
        model: [qsTr("None"), qsTr("Continuous"), qsTr("One Time"), qsTr("Off")]
        onChosen: if (settingsPage.devices) settingsPage.devices.sendSetGPSSyncMode(modes[index])
    }
    FormField {
        id: timeZoneField
        objectName: "btTimeZoneField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("Time zone")
        validator: IntValidator { bottom: -128; top: 127 }
        onEntered: settingsPage.sendNumber(timeZoneField, function (v) { settingsPage.devices.sendSetGPSTimeZone(v) })
    }
    Label {
        id: gpsStatusLabel
        objectName: "btGpsStatusLabel"
        color: Style.text
        font.pixelSize: Style.fontSize
    }
    ToggleRow {
        id: extPowerOnRow
        objectName: "btExtPowerOnRow"
        caption: qsTr("External power switches on")
        onToggled: settingsPage.sendExtPower()
    }
    ToggleRow {
        id: extPowerOffRow
        objectName: "btExtPowerOffRow"
        caption: qsTr("External power switches off")
        onToggled: settingsPage.sendExtPower()
    }
    FormField {
        id: pinField
        objectName: "btPinField"
        width: parent.width
        captionWidth: 300
        caption: qsTr("New PIN")
        echoMode: TextInput.Password
        validator: IntValidator {}
        onEntered: {
            settingsPage.sendNumber(pinField, function (v) { settingsPage.devices.sendSetPIN(v) })
            pinField.text = ""
        }
    }

    Connections {
        target: settingsPage.devices
        ignoreUnknownSignals: true
        function onReceivedDeviceSettingsMirvel(groupId, type, mode, statusTx, eventTx, buzzerMode) {
            groupIdField.text = settingsPage.shown(groupId)
            typeField.text = settingsPage.shown(type)
            deviceModeField.text = settingsPage.shown(mode)
            statusTxRow.checked = statusTx === true
            eventTxRow.checked = eventTx === true
            buzzerRow.checked = buzzerMode !== undefined && buzzerMode !== 0
        }
        function onReceivedDeviceSettingsTarlo(groupId, mode, typeRed, typeGreen, typeReceiver) {
            groupIdField.text = settingsPage.shown(groupId)
            deviceModeField.text = settingsPage.shown(mode)
            typeRedField.text = settingsPage.shown(typeRed)
            typeGreenField.text = settingsPage.shown(typeGreen)
            typeReceiverRow.checked = typeReceiver === 1
        }
        function onReceivedLineSettings(lineNumber, isNormallyOpen, deadTime, isMonostable) {
            if (lineNumber === 0) {
                line0Row.checked = isNormallyOpen
                deadTimeField.text = String(deadTime)
                deadTime1Field.text = String(deadTime)
                monostableRow.checked = isMonostable
            } else if (lineNumber === 1) {
                line1Row.checked = isNormallyOpen
                deadTime2Field.text = String(deadTime)
            }
        }
        function onReceivedOrlemTrackingSettingsOmbrel(orlemTrigger) {
            if (orlemTrigger !== undefined)
                orlemTriggerRow.currentIndex = orlemTrigger
        }
        function onReceivedGPSInfo(status, syncStatus, syncMode, timeZone, validPosition, validTime, numberOfSatellites) {
            var mode = gpsSyncModeRow.modes.indexOf(syncMode)
            if (mode >= 0)
                gpsSyncModeRow.currentIndex = mode
            timeZoneField.text = settingsPage.shown(timeZone)
            gpsStatusLabel.text = qsTr("GPS sync status: %1   Satellites: %2")
                .arg(settingsPage.shown(syncStatus)).arg(settingsPage.shown(numberOfSatellites))
        }
        function onReceivedBatteryInfo(batteryPerc, isConnectedPowerSupply, extPowerOnMode, extPowerOffMode) {
            extPowerOnRow.checked = extPowerOnMode === 1
            extPowerOffRow.checked = extPowerOffMode === 1
        }
        function onReceivedSetPINOk() {
            infoBarMessage.showInfoMessage(qsTr("PIN changed"), 2000, Style.confirmation)
        }
    }
}
