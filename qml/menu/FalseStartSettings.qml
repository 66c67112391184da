import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0

// The false-start limits of the open race's start light alone, with the
// second track's channel in two-lane races; leaving the page saves them with
// the race.
FalseStartSettingsForm {
    id: falseStartSettings

    readonly property var light: typeof sema !== "undefined" ? sema : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property bool twoLanes: race ? race.isParallelOrDualTimer() : false

    StackView.onRemoved: {
        if (race)
            race.saveSemaParameters()
    }

    settingsList.target: light
    settingsList.rows: [
        {"id": "setTimeFalseStart", "title": qsTr("False start from(0=disabled): -"), "type": "number",
            "group": qsTr("Signal Lights"), "description": qsTr("[ms]")},
        {"id": "legalTimeFalseStart", "title": qsTr("False start to(0=disabled): +"), "type": "number",
            "group": qsTr("Signal Lights"), "description": qsTr("[ms]")},
        {"id": "logicalChannelFalseStart", "title": qsTr("Logic Channel"), "type": "number",
            "group": qsTr("Signal Lights")},
        {"id": "logicalChannelBlueFalseStart", "title": qsTr("Logic Channel for Track 2"), "type": "number",
            "group": qsTr("Signal Lights"), "shown": function() { return twoLanes }}
    ]

    Component.onCompleted: settingsList.focusFirst()
}
