import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0

// The "Signal Lights" settings of the open race's start light. The rows the
// race can use are shown: the start time, date and repetition rows in the
// automatic mode only; "Auto Start" and the generated starts where starts
// come from a starting list; the false-start channels in two-lane and
// swimming races. F1 opens the steps of the type chosen in "Sequence";
// leaving the page saves the settings with the race.
SemaSettingsForm {
    id: semaSettings

    readonly property var light: typeof sema !== "undefined" ? sema : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property bool twoLanes: race ? race.isParallelOrDualTimer() : false
    readonly property bool swimming: race ? race.isSwimming() : false
    readonly property bool startsFromList: race ? race.isSingleGroupStart() : false
    readonly property bool generatesStarts: race ? race.isSingleGroupStart() || race.isPcOnline() : false
    // The types in the order the operator meets them.
    readonly property var sequenceTypes: [SemaEnum.SEMA_SEQUENCE_ALPINE_SKI, SemaEnum.SEMA_SEQUENCE_NORDIC_SKI,
        SemaEnum.SEMA_SEQUENCE_RALLY, SemaEnum.SEMA_SEQUENCE_SHAKEDOWN, SemaEnum.SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN,
        SemaEnum.SEMA_SEQUENCE_UPHILL_COUNTDOWN, SemaEnum.SEMA_SEQUENCE_PERSONAL_1,
        SemaEnum.SEMA_SEQUENCE_PERSONAL_2, SemaEnum.SEMA_SEQUENCE_PERSONAL_3]

    function isAuto() {
        return light !== null && light.sequenceMode === SemaEnum.SEQUENCE_MODE_AUTO
    }

    function typeTexts() {
        var texts = []
        for (var i = 0; i < sequenceTypes.length; ++i)
            texts.push(light ? light.getStringSequenceType(sequenceTypes[i]) : "")
        return texts
    }

    function openSteps() {
        if (!light || !StackView.view)
            return
        var component = Qt.createComponent("qrc:/menu/SemaSequence.qml")
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return
        }
        var page = StackView.view.push(component, {"editedType": light.getSequenceType(0)})
        if (page)
            page.forceActiveFocus()
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F1) {
            openSteps()
            event.accepted = true
        }
    }

    StackView.onActivated: settingsList.refresh()
    StackView.onRemoved: {
        if (race)
            race.saveSemaParameters()
    }

    settingsList.target: light
    settingsList.rows: [
        {"id": "sequenceStatus", "title": qsTr("Active Sequence"), "type": "bool", "group": qsTr("Signal Lights")},
        {"id": "sequenceMode", "title": qsTr("Sequence mode"), "type": "list", "group": qsTr("Signal Lights"),
            "values": startsFromList ? [SemaEnum.SEQUENCE_MODE_MANUAL, SemaEnum.SEQUENCE_MODE_AUTO,
                                        SemaEnum.SEQUENCE_MODE_AUTOSTART]
                                     : [SemaEnum.SEQUENCE_MODE_MANUAL, SemaEnum.SEQUENCE_MODE_AUTO],
            "texts": startsFromList ? [qsTr("Manual"), qsTr("Auto"), qsTr("Auto Start")]
                                    : [qsTr("Manual"), qsTr("Auto")]},
        {"id": "sequence", "title": qsTr("Sequence"), "type": "list", "group": qsTr("Signal Lights"),
            "values": sequenceTypes, "texts": typeTexts(),
            "read": function() { return light ? light.getSequenceType(0) : SemaEnum.SEMA_SEQUENCE_ALPINE_SKI },
            "write": function(value) { light.setSequenceType(0, value) }},
        {"id": "isCheckFalseStart", "title": qsTr("Advise false start"), "type": "bool",
            "group": qsTr("Signal Lights")},
        {"id": "isGenerateStart", "title": qsTr("Auto create start"), "type": "bool", "group": qsTr("Signal Lights"),
            "shown": function() { return generatesStarts }},
        {"id": "startTime", "title": qsTr("Start Time"), "type": "time", "group": qsTr("Signal Lights"),
            "shown": isAuto},
        {"id": "startDate", "title": qsTr("Start Date"), "type": "date", "group": qsTr("Signal Lights"),
            "shown": isAuto,
            "write": function(value) {
                if (!light.checkStartDate(value))
                    return false
                light.startDate = value
                return true
            }},
        {"id": "repetitionTime", "title": qsTr("Repetition Time"), "type": "time", "group": qsTr("Signal Lights"),
            "shown": isAuto},
        {"id": "isRestartWithNextMinute", "title": qsTr("Restart with next minute"), "type": "bool",
            "group": qsTr("Signal Lights"), "description": qsTr("Restart with next full minute after a pause"),
            "shown": isAuto},
        {"id": "isSkipOutOfWindow", "title": qsTr("Skip event if light is off"), "type": "bool",
            "group": qsTr("Signal Lights")},
        {"id": "isInternalSound", "title": qsTr("Internal sound"), "type": "bool", "group": qsTr("Signal Lights")},
        {"id": "offMode", "title": qsTr("Visual. with disabled seq."), "type": "list", "group": qsTr("Signal Lights"),
            "values": [SemaEnum.SEMA_OFF_MODE_OFF, SemaEnum.SEMA_OFF_MODE_ONLY_RED,
                SemaEnum.SEMA_OFF_MODE_BLINKING_RED, SemaEnum.SEMA_OFF_MODE_ON],
            "texts": [qsTr("All off"), qsTr("Only red"), qsTr("Blinking red"), qsTr("All on")]},
        {"id": "semaTabType", "title": qsTr("Displayboard type"), "type": "list", "group": qsTr("Signal Lights"),
            "values": [SemaEnum.TAB_BEEPER_NO_TAB, SemaEnum.TAB_BEEPER_VNIX_2, SemaEnum.TAB_BEEPER_VNIX_4,
                SemaEnum.TAB_BEEPER_VCRAND, SemaEnum.TAB_BEEPER_VCRANDLED],
            "texts": [qsTr("No displayboard"), qsTr("2 Nixel"), qsTr("4 Nixel"), qsTr("Crandel"),
                qsTr("Crandel LED")]},
        {"id": "setTimeFalseStart", "title": qsTr("False start from(0=disabled): -"), "type": "number",
            "group": qsTr("False start"), "description": qsTr("[ms]")},
        {"id": "legalTimeFalseStart", "title": qsTr("False start to(0=disabled): +"), "type": "number",
            "group": qsTr("False start"), "description": qsTr("[ms]")},
        {"id": "logicalChannelFalseStart",
            "title": twoLanes ? qsTr("Logic Channel for Track 1") : qsTr("Logic Channel"), "type": "number",
            "group": qsTr("False start"), "shown": function() { return twoLanes || swimming }},
        {"id": "logicalChannelBlueFalseStart", "title": qsTr("Logic Channel for Track 2"), "type": "number",
            "group": qsTr("False start"), "shown": function() { return twoLanes }}
    ]

    // A change of mode brings rows in or out, and a reset of the light
    // changes others.
    Connections {
        target: semaSettings.settingsList
        function onChanged(id) {
            semaSettings.settingsList.refresh()
        }
    }

    Component.onCompleted: settingsList.focusFirst()
}
