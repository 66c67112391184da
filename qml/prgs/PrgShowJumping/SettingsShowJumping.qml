import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../customcontrols"
import "../../styles"

// The show-jumping settings of the current run: one entry per setting of the
// program, Up and Down choose an entry, Space switches a switch, a number or
// a table letter is typed and confirmed with Enter. Leaving the page with a
// change stores the run's settings (sent to the peers) and the race
// parameters, and tells the worker.
PageBase {
    id: settings
    objectName: "settingsShowJumping"

    readonly property var program: typeof prgShowJumping !== "undefined" ? prgShowJumping : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    property bool changed: false

    title: qsTr("Show jumping settings")
    keyHints: qsTr("Up/Down: entry   Space: switch   Enter: confirm   Esc: back")

    readonly property var names: [
        "concourseType", "phaseRankType", "tableFISE", "tableFISE2", "startTime", "startTime2", "maxTime",
        "timeLimit", "maxTime2", "timeLimit2", "coeffMaxTime", "coeffMaxTime2", "typeOfStop", "typeOfStop1",
        "typeOfStart2", "isBreakLineAfterEvent", "isTakeDelayAfterCountdown", "isDeletedAfterPhase1",
        "isNoWaitCountdown", "addPreviousRuns", "isTakeDisqualified", "isSubtractPenaltyIfMaxTime",
        "isTakePointForPhase2", "isEqualPenaltyEqualRank", "isEqualPenaltyEqualRankFirstPhase", "isClockAdvise",
        "maxNumberInRank", "isShowPenaltyOnDisplayboard", "secondsForPoint", "secondsForPoint2",
        "isAddTimeCorrectionAtEnd", "isShowCountdownOnDisplayboard", "addPenaltyTableC", "isPenaltyFromRezidive",
        "isNewRaceAfterStop", "availablePenalty1", "availablePenalty2", "availablePenalty3",
        "availableTimeCorrection1", "availableTimeCorrection2", "availableTimeCorrection3", "rightMenuMode",
        "optimalTime", "delayRadioBEvent"]

    function valueOf(name) {
        return program ? program[name] : undefined
    }

    // A typed text as the setting's own type; undefined when it does not fit.
    function typed(name, text) {
        var current = valueOf(name)
        if (typeof current === "string")
            return text.trim().toUpperCase()
        var value = Number(text)
        return text.trim().length === 0 || isNaN(value) ? undefined : value
    }

    function write(name, value) {
        if (!program || value === undefined || program[name] === value)
            return
        program[name] = value
        changed = true
    }

    function store() {
        if (!changed || !program)
            return
        changed = false
        program.saveRunSettings(race ? race.currentRun : 0, true)
        if (race)
            race.saveRaceParameters("")
        program.onQuitFromSettings()
    }

    function moveFocus(step) {
        var next = Math.max(0, Math.min(entries.count - 1, entries.currentIndex + step))
        entries.currentIndex = next
        entries.positionViewAtIndex(next, ListView.Contain)
        if (entries.currentItem)
            entries.currentItem.forceActiveFocus()
    }

    Component.onCompleted: moveFocus(0)
    StackView.onDeactivating: store()

    Keys.onUpPressed: moveFocus(-1)
    Keys.onDownPressed: moveFocus(1)
    Keys.onEscapePressed: {
        store()
        if (settings.StackView.view)
            settings.StackView.view.pop()
    }

    ListView {
        id: entries
        objectName: "settingsList"
        anchors.fill: parent
        clip: true
        model: settings.names
        delegate: FocusScope {
            id: entry
            objectName: modelData
            width: entries.width
            height: 32
            // Read when shown and after each write: the settings announce no changes.
            property var value
            readonly property bool isSwitch: typeof value === "boolean"
            Component.onCompleted: value = settings.valueOf(modelData)

            function commit(newValue) {
                settings.write(modelData, newValue)
                value = settings.valueOf(modelData)
            }

            Keys.onUpPressed: settings.moveFocus(-1)
            Keys.onDownPressed: settings.moveFocus(1)
            Keys.onSpacePressed: if (isSwitch) commit(!value)

            Rectangle {
                anchors.fill: parent
                color: entry.activeFocus ? Style.highlight : "transparent"
            }
            Label {
                id: caption
                text: modelData
                width: 320
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                visible: entry.isSwitch
                anchors.left: caption.right
                anchors.verticalCenter: parent.verticalCenter
                text: entry.value ? qsTr("Yes") : qsTr("No")
            }
            TextField {
                id: field
                visible: !entry.isSwitch
                focus: !entry.isSwitch
                anchors.left: caption.right
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                text: String(entry.value)
                onAccepted: entry.commit(settings.typed(modelData, text))
                Keys.onUpPressed: settings.moveFocus(-1)
                Keys.onDownPressed: settings.moveFocus(1)
            }
        }
    }
}
