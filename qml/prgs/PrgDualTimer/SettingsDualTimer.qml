import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The dual timer's settings: Up/Down or Tab go from row to row, Left/Right
// choose, Space or Enter switch, Enter stores a number. Leaving the page
// after a change applies the runs for the total, stores the race parameters,
// sends them to the peers when the race shares its configuration and works
// out the real-time ranking again. Escape goes back.
PageBase {
    id: settingsDualTimer
    objectName: "settingsDualTimer"

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property var program: typeof prgDualTimer !== "undefined" ? prgDualTimer : null
    readonly property var realTimeRanking: typeof RealTimeRankingModel !== "undefined" ? RealTimeRankingModel : null
    readonly property int ticksPerTenth: 5000
    readonly property var sides: [0x20000000, 0x40000000]
    // DTEnum::Color, none first.
    readonly property var colors: [0, 1, 2, 3, 4, 5]
    property bool isChanged: false

    title: qsTr("General Settings")
    keyHints: qsTr("Up/Down, Tab: row  Left/Right: choose  Space/Enter: switch, store  Esc: back")

    function leave() {
        if (!isChanged || !race || !program)
            return
        isChanged = false
        program.setRunsForTotal()
        race.saveRaceParameters("")
        if (race.isSendConfigurationFromNet)
            race.sendNetData(true, false)
        if (realTimeRanking)
            realTimeRanking.redoRanking(false, false)
    }

    // The colour row of a track (0 to 3).
    function colorRow(track) {
        return {id: "trackColor" + track, title: qsTr("Color of track %1").arg(track + 1), type: "list",
                group: qsTr("Tracks"), values: colors,
                texts: [qsTr("None"), qsTr("Red"), qsTr("Blue"), qsTr("White"), qsTr("Green"), qsTr("Yellow")],
                read: function () { return Number(program.trackColor[String(track)]) || 0 },
                write: function (value) {
                    var map = program.trackColor
                    map[String(track)] = value
                    program.trackColor = map
                }}
    }

    StackView.onRemoved: leave()
    Component.onCompleted: settingsList.focusFirst()

    Flickable {
        id: settingsView
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: descriptionLine.top
        contentHeight: settingsList.height
        clip: true

        SettingsList {
            id: settingsList
            objectName: "dualTimerSettingsList"
            width: settingsView.width
            flickable: settingsView
            objectPrefix: "dualTimerRow_"
            target: settingsDualTimer.program
            rows: [
                {id: "timeLapBlocked", title: qsTr("Lap hold time"), type: "number", group: qsTr("Timing"),
                 description: qsTr("How long a track's next passage is held back after one")},
                {id: "maxGap", title: qsTr("Max Gap [1/10s]"), type: "number", group: qsTr("Timing"),
                 read: function () { return Math.floor(program.maxGap / settingsDualTimer.ticksPerTenth) },
                 write: function (tenths) { program.maxGap = tenths * settingsDualTimer.ticksPerTenth }},
                {id: "isAutoMaxGap", title: qsTr("Auto Max Gap"), type: "bool", group: qsTr("Timing")},
                {id: "isHandleHalfTurn", title: qsTr("Half turn"), type: "bool", group: qsTr("Timing")},
                {id: "isChangeTrackAfterStart", title: qsTr("Change track after start"), type: "bool",
                 group: qsTr("Timing")},
                {id: "isUseBibNumberInFlag", title: qsTr("Bib number in the flag"), type: "bool", group: qsTr("Timing")},
                {id: "isReverseTrack", title: qsTr("Reverse tracks"), type: "bool", group: qsTr("Tracks")},
                {id: "leftTrackSide", title: qsTr("Track on Left"), type: "list", group: qsTr("Tracks"),
                 values: sides, texts: [qsTr("Track A"), qsTr("Track B")]},
                {id: "leftTrackSideDisplayboard", title: qsTr("Track on Left on Displayboard"), type: "list",
                 group: qsTr("Tracks"), values: sides, texts: [qsTr("Track A"), qsTr("Track B")]},
                colorRow(0), colorRow(1), colorRow(2), colorRow(3),
                {id: "isUsePhaseBracket", title: qsTr("Use Phase Bracket"), type: "bool", group: qsTr("Ranking")},
                {id: "isRankingByChallenges", title: qsTr("Ranking by Challenges"), type: "bool", group: qsTr("Ranking")},
                {id: "isPrintAllNetTimesAtStop", title: qsTr("Print times at stop"), type: "bool",
                 group: qsTr("Printout"), description: qsTr("Print all net times at stop")},
                {id: "isBreakLineAfterEvent", title: qsTr("Break line after event"), type: "bool",
                 group: qsTr("Printout"), description: qsTr("Set automatically LCK after every event")}
            ]
            onChanged: settingsDualTimer.isChanged = true
        }
    }

    Label {
        id: descriptionLine
        objectName: "settingDescription"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Style.rowHeight
        verticalAlignment: Text.AlignVCenter
        text: settingsList.description
        textFormat: Text.PlainText
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
        elide: Text.ElideRight
    }
}
