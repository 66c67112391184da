import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The selected start clock's settings, its GPS and its repetition times, as
// the clock last reported them: F1 asks the clock for them (and for its
// version and serial number), F2 sends the rows shown. Up/Down or Tab go
// from row to row, Left/Right choose, Space switches, Enter stores a typed
// value. The settings the page does not show are sent as the clock
// reported them. Escape goes back.
PageBase {
    id: startClockSettings
    objectName: "startClockSettingsPage"

    readonly property var device: typeof tavixDevice !== "undefined" ? tavixDevice : null
    // What the page sends: the 19 settings, then the GPS and the repetition times.
    property var values: ({
        language: 0, dateFormat: 0, timeFormat: 0, visualizationMode: 0, isHighContrast: false,
        isTapHandlerEnabled: false, isShowTimeOfDay: false, isCheckFalseStart: false, isGenerateStart: false,
        offMode: 0, isSkipOutOfWindow: false, isRestartWithNextMinute: false, delayFalseStart: 0,
        outputSoundVolume: 0, displayboardMode: 0, powerSaveTime: 0, brightnessMode: 0, brightness: 0,
        displayboardTimeColor: 0, gpsEnabled: false, gpsSyncMode: 0, gpsTimeZoneShift: 0,
        repetitionTime1: "", repetitionTime2: "", repetitionTime3: "", repetitionTimeIndex: 0
    })
    property string identity: ""
    property string lastError: ""

    title: qsTr("Start clock settings")
    keyHints: qsTr("Up/Down, Tab: row   Left/Right: choose   Space: switch   Enter: store   F1: read   F2: send   Esc: back")

    // Takes the reported values (names and values in step); an absent one
    // (undefined) leaves the value as it was.
    function take(names, reported) {
        for (var i = 0; i < names.length; ++i) {
            if (reported[i] !== undefined && reported[i] !== null)
                values[names[i]] = reported[i]
        }
        settingsList.refresh()
    }

    function read() {
        if (!device)
            return
        device.getSettings()
        device.getGPSEnabled()
        device.getGPSSyncMode()
        device.getGPSTimeZoneShift()
        device.getRepetitionTimes()
        device.getVersionNumber()
        device.getSerialNumber()
    }

    function send() {
        if (!device)
            return
        var v = values
        device.setSettings(v.language, v.dateFormat, v.timeFormat, v.visualizationMode, v.isHighContrast,
                           v.isTapHandlerEnabled, v.isShowTimeOfDay, v.isCheckFalseStart, v.isGenerateStart,
                           v.offMode, v.isSkipOutOfWindow, v.isRestartWithNextMinute, v.delayFalseStart,
                           v.outputSoundVolume, v.displayboardMode, v.powerSaveTime, v.brightnessMode, v.brightness,
                           v.displayboardTimeColor)
        device.setGPSEnabled(v.gpsEnabled)
        device.setGPSSyncMode(v.gpsSyncMode)
        device.setGPSTimeZoneShift(v.gpsTimeZoneShift)
        device.setRepetitionTimes(v.repetitionTime1, v.repetitionTime2, v.repetitionTime3,
                                  String(v.repetitionTimeIndex))
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F1)
            read()
        else if (event.key === Qt.Key_F2)
            send()
        else
            return
        event.accepted = true
    }

    Component.onCompleted: settingsList.focusFirst()

    Connections {
        target: startClockSettings.device
        function onSettings1Received(language, dateFormat, timeFormat, visualizationMode, isHighContrast,
                                     isTapHandlerEnabled, isShowTimeOfDay, isCheckFalseStart) {
            startClockSettings.take(["language", "dateFormat", "timeFormat", "visualizationMode", "isHighContrast",
                                     "isTapHandlerEnabled", "isShowTimeOfDay", "isCheckFalseStart"],
                                    [language, dateFormat, timeFormat, visualizationMode, isHighContrast,
                                     isTapHandlerEnabled, isShowTimeOfDay, isCheckFalseStart])
        }
        function onSettings2Received(isGenerateStart, offMode, isSkipOutOfWindow, isRestartWithNextMinute,
                                     delayFalseStart) {
            startClockSettings.take(["isGenerateStart", "offMode", "isSkipOutOfWindow", "isRestartWithNextMinute",
                                     "delayFalseStart"],
                                    [isGenerateStart, offMode, isSkipOutOfWindow, isRestartWithNextMinute,
                                     delayFalseStart])
        }
        function onSettings3Received(outputSoundVolume, displayboardMode, powerSaveTime, brightnessMode, brightness,
                                     displayboardTimeColor) {
            startClockSettings.take(["outputSoundVolume", "displayboardMode", "powerSaveTime", "brightnessMode",
                                     "brightness", "displayboardTimeColor"],
                                    [outputSoundVolume, displayboardMode, powerSaveTime, brightnessMode, brightness,
                                     displayboardTimeColor])
        }
        function onGpsIsEnabled(enabled) { startClockSettings.take(["gpsEnabled"], [enabled]) }
        function onGpsSyncMode(syncMode) { startClockSettings.take(["gpsSyncMode"], [syncMode]) }
        function onGpsTimeZoneShift(timeZoneShift) { startClockSettings.take(["gpsTimeZoneShift"], [timeZoneShift]) }
        function onRepetitionTimesReceived(repetitionTime1, repetitionTime2, repetitionTime3, repetitionTimeIndex) {
            startClockSettings.take(["repetitionTime1", "repetitionTime2", "repetitionTime3", "repetitionTimeIndex"],
                                    [repetitionTime1, repetitionTime2, repetitionTime3,
                                     parseInt(repetitionTimeIndex, 10) || 0])
        }
        function onVersionNumber(version) { startClockSettings.identity = qsTr("Version %1").arg(version) }
        function onSerialNumber(serialNumber) { startClockSettings.identity = qsTr("Serial number %1").arg(serialNumber) }
        function onSomeError(err) { startClockSettings.lastError = err }
    }

    Flickable {
        id: settingsView
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        contentHeight: settingsList.height
        clip: true

        SettingsList {
            id: settingsList
            objectName: "startClockSettingsList"
            width: settingsView.width
            flickable: settingsView
            objectPrefix: "startClockRow_"
            target: startClockSettings.values
            rows: [
                {id: "visualizationMode", title: qsTr("Visualization mode"), type: "list", group: qsTr("Settings"),
                 values: [0, 1, 2, 3, 4, 5, 6], texts: ["1", "2", "3", "4", "5", "6", "7"]},
                {id: "isShowTimeOfDay", title: qsTr("Show time of day during sequence"), type: "bool",
                 group: qsTr("Settings")},
                {id: "isCheckFalseStart", title: qsTr("Advise false start"), type: "bool", group: qsTr("Settings")},
                {id: "isGenerateStart", title: qsTr("Auto create start"), type: "bool", group: qsTr("Settings")},
                {id: "offMode", title: qsTr("Visual. with disabled seq."), type: "list", group: qsTr("Settings"),
                 values: [SemaEnum.SEMA_OFF_MODE_OFF, SemaEnum.SEMA_OFF_MODE_ONLY_RED,
                          SemaEnum.SEMA_OFF_MODE_BLINKING_RED, SemaEnum.SEMA_OFF_MODE_ON],
                 texts: [qsTr("All off"), qsTr("Only red"), qsTr("Blinking red"), qsTr("All on")]},
                {id: "isSkipOutOfWindow", title: qsTr("Skip event if light is off"), type: "bool",
                 group: qsTr("Settings")},
                {id: "isRestartWithNextMinute", title: qsTr("Restart on next full minute"), type: "bool",
                 group: qsTr("Settings")},
                {id: "delayFalseStart", title: qsTr("Delay show false start"), type: "number", group: qsTr("Settings")},
                {id: "outputSoundVolume", title: qsTr("Loudspeaker volume"), type: "number", group: qsTr("Settings")},
                {id: "displayboardMode", title: qsTr("Displayboard Mode"), type: "list", group: qsTr("Settings"),
                 values: [SemaEnum.COUNTDOWN_MODE, SemaEnum.DISPLAYBOARD_MODE],
                 texts: [qsTr("Countdown"), qsTr("Displayboard")]},
                {id: "brightnessMode", title: qsTr("Brightness Mode"), type: "list", group: qsTr("Settings"),
                 values: [SemaEnum.AUTO_BRIGHTNESS, SemaEnum.MANUAL_BRIGHTNESS],
                 texts: [qsTr("Automatic"), qsTr("Manual")]},
                {id: "brightness", title: qsTr("Brightness"), type: "number", group: qsTr("Settings")},
                {id: "displayboardTimeColor", title: qsTr("Time Color"), type: "list", group: qsTr("Settings"),
                 values: [SemaEnum.DISP_COLOR_OFF, SemaEnum.DISP_COLOR_RED, SemaEnum.DISP_COLOR_GREEN,
                          SemaEnum.DISP_COLOR_BLUE, SemaEnum.DISP_COLOR_YELLOW, SemaEnum.DISP_COLOR_WHITE],
                 texts: [qsTr("Off"), qsTr("Red"), qsTr("Green"), qsTr("Blue"), qsTr("Yellow"), qsTr("White")]},
                {id: "gpsEnabled", title: qsTr("GPS enabled"), type: "bool", group: qsTr("GPS")},
                {id: "gpsSyncMode", title: qsTr("GPS synchronization"), type: "list", group: qsTr("GPS"),
                 values: [BTDevicesEnum.GPS_SYNC_NONE, BTDevicesEnum.GPS_SYNC_CONTINUOUS, BTDevicesEnum.GPS_SYNC_ONE_TIME],
                 texts: [qsTr("None"), qsTr("Continuous"), qsTr("One time")]},
                {id: "gpsTimeZoneShift", title: qsTr("Time zone shift"), type: "signed", group: qsTr("GPS")},
                {id: "repetitionTime1", title: qsTr("Repetition time 1"), type: "text", group: qsTr("Repetition times")},
                {id: "repetitionTime2", title: qsTr("Repetition time 2"), type: "text", group: qsTr("Repetition times")},
                {id: "repetitionTime3", title: qsTr("Repetition time 3"), type: "text", group: qsTr("Repetition times")},
                {id: "repetitionTimeIndex", title: qsTr("Repetition time in use"), type: "list",
                 group: qsTr("Repetition times"), values: [1, 2, 3], texts: ["1", "2", "3"]}
            ]
        }
    }

    Column {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Label {
            objectName: "startClockIdentity"
            width: parent.width
            text: startClockSettings.identity
            textFormat: Text.PlainText
            color: Style.dimText
            font.pixelSize: Style.smallFontSize
        }
        Label {
            objectName: "startClockSettingsError"
            width: parent.width
            text: startClockSettings.lastError
            textFormat: Text.PlainText
            color: Style.error
            font.pixelSize: Style.smallFontSize
            elide: Text.ElideRight
        }
    }
}
