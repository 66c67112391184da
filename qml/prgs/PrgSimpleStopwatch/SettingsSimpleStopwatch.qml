import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The simple stopwatch's settings ("General Settings"): Up and Down choose an
// entry, Space or Enter switches one, a number is typed and confirmed with
// Enter, Left and Right choose the tie mode. Leaving the page with a change
// stores the race parameters, sends them to the peers when the race does so,
// and refreshes the results and the real-time ranking.
PageBase {
    id: settings
    objectName: "settingsSimpleStopwatch"

    readonly property var program: typeof prgSimpleStopwatch !== "undefined" ? prgSimpleStopwatch : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property bool isCountdown: program !== null && program.configuration === SSEnum.COUNTDOWN
    readonly property bool handlesBibs: program !== null && program.isHandleBibNumber
    property bool changed: false

    title: qsTr("General Settings")
    keyHints: qsTr("Up/Down: entry   Space: switch   Enter: confirm number   Left/Right: choose   Esc: back")

    function entries() {
        var all = [newRaceAfterStop, lapHoldoff, stopImpulses, printOnlySplit, startLikeStop, printStartTime,
                   groupsGap, printAllNetTimes, alwaysInEdit, refreshTime, tieMode, displayLocked]
        var shown = []
        for (var i = 0; i < all.length; ++i) {
            if (all[i].visible)
                shown.push(all[i])
        }
        return shown
    }

    function focusEntry(item) {
        if (item.focusEntry)
            item.focusEntry()
        else
            item.forceActiveFocus()
    }

    function moveFocus(step) {
        var shown = entries()
        var at = -1
        for (var i = 0; i < shown.length; ++i) {
            if (shown[i].activeFocus)
                at = i
        }
        var next = Math.max(0, Math.min(shown.length - 1, at + step))
        if (shown.length > 0)
            focusEntry(shown[next])
    }

    function numberOf(text, fallback) {
        var value = parseFloat(text)
        return isNaN(value) || value < 0 ? fallback : value
    }

    function markChanged() {
        changed = true
    }

    function store() {
        if (!changed || !race)
            return
        changed = false
        race.saveRaceParameters("")
        if (race.isSendConfigurationFromNet)
            race.sendNetData(false, false)
        if (typeof ResultsListModel !== "undefined" && ResultsListModel)
            ResultsListModel.refresh()
        if (typeof RealTimeRankingModel !== "undefined" && RealTimeRankingModel)
            RealTimeRankingModel.redoRanking(false, false)
        if (program)
            program.onQuitFromSettings()
    }

    // The values as they are when the page opens (the program's settings
    // announce no changes); lap hold-off kept in hundredths of a second, the
    // groups gap in ticks of 20 microseconds.
    function load() {
        if (program) {
            newRaceAfterStop.checked = program.isNewRaceAfterStop
            lapHoldoff.text = String(program.timeLapBlocked / 100)
            stopImpulses.text = String(program.stopTimeAfterArrival)
            printOnlySplit.checked = program.isPrintOnlySplit
            startLikeStop.checked = program.isStartLikeStop
            printStartTime.checked = program.isPrintStartTime
            groupsGap.text = String(program.holdoffTime / 50000)
            printAllNetTimes.checked = program.isPrintAllNetTimesAtStop
            alwaysInEdit.checked = program.isAlwaysInEdit
        }
        if (race) {
            refreshTime.text = String(race.timeToRefreshListView)
            tieMode.currentIndex = race.rankType
            displayLocked.checked = race.isDisplayEventLockedWithPopup
        }
    }

    Component.onCompleted: {
        load()
        focusEntry(entries()[0])
    }
    StackView.onDeactivating: store()

    Keys.onUpPressed: moveFocus(-1)
    Keys.onDownPressed: moveFocus(1)

    Flickable {
        anchors.fill: parent
        contentHeight: column.height
        clip: true

        Column {
            id: column
            width: parent.width
            spacing: 2

            ToggleRow {
                id: newRaceAfterStop
                objectName: "newRaceAfterStop"
                caption: qsTr("New race after STOP")
                visible: !settings.isCountdown
                onToggled: { settings.program.isNewRaceAfterStop = checked; settings.markChanged() }
            }
            FormField {
                id: lapHoldoff
                objectName: "lapHoldoff"
                width: column.width
                captionWidth: 320
                caption: qsTr("LAP holdoff time [s]")
                visible: !settings.isCountdown
                validator: DoubleValidator { bottom: 0; top: 21474836; decimals: 2 }
                onEntered: {
                    settings.program.timeLapBlocked = Math.round(settings.numberOf(text, 0) * 100)
                    settings.markChanged()
                }
            }
            FormField {
                id: stopImpulses
                objectName: "stopImpulses"
                width: column.width
                captionWidth: 320
                caption: qsTr("Stop impulses after arrival")
                visible: !settings.isCountdown
                validator: IntValidator { bottom: 0; top: 9999 }
                onEntered: {
                    settings.program.stopTimeAfterArrival = Math.round(settings.numberOf(text, 0))
                    settings.markChanged()
                }
            }
            ToggleRow {
                id: printOnlySplit
                objectName: "printOnlySplit"
                caption: qsTr("Print only split time")
                visible: !settings.isCountdown
                onToggled: { settings.program.isPrintOnlySplit = checked; settings.markChanged() }
            }
            ToggleRow {
                id: startLikeStop
                objectName: "startLikeStop"
                caption: qsTr("START like STOP event")
                visible: !settings.isCountdown
                onToggled: { settings.program.isStartLikeStop = checked; settings.markChanged() }
            }
            ToggleRow {
                id: printStartTime
                objectName: "printStartTime"
                caption: qsTr("Print START time")
                onToggled: { settings.program.isPrintStartTime = checked; settings.markChanged() }
            }
            FormField {
                id: groupsGap
                objectName: "groupsGap"
                width: column.width
                captionWidth: 320
                caption: qsTr("Groups gap [s]")
                visible: !settings.isCountdown
                validator: DoubleValidator { bottom: 0; top: 86400; decimals: 2 }
                onEntered: {
                    settings.program.holdoffTime = Math.round(settings.numberOf(text, 0) * 50000)
                    settings.markChanged()
                }
            }
            ToggleRow {
                id: printAllNetTimes
                objectName: "printAllNetTimes"
                caption: qsTr("Print times at new race")
                visible: !settings.isCountdown
                onToggled: { settings.program.isPrintAllNetTimesAtStop = checked; settings.markChanged() }
            }
            ToggleRow {
                id: alwaysInEdit
                objectName: "alwaysInEdit"
                caption: qsTr("Always in edit")
                visible: settings.handlesBibs
                onToggled: { settings.program.isAlwaysInEdit = checked; settings.markChanged() }
            }
            FormField {
                id: refreshTime
                objectName: "refreshTime"
                width: column.width
                captionWidth: 320
                caption: qsTr("Time to refresh list view [s]")
                validator: IntValidator { bottom: 0; top: 3600 }
                onEntered: {
                    settings.race.timeToRefreshListView = Math.round(settings.numberOf(text, 0))
                    settings.markChanged()
                }
            }
            ChoiceRow {
                id: tieMode
                objectName: "tieMode"
                captionWidth: 320
                caption: qsTr("Tie mode")
                model: [qsTr("Different rank"), qsTr("Same rank"), qsTr("Same rank contiguous")]
                onChosen: { settings.race.rankType = index; settings.markChanged() }
            }
            ToggleRow {
                id: displayLocked
                objectName: "displayLocked"
                caption: qsTr("Display Locked menu")
                onToggled: { settings.race.isDisplayEventLockedWithPopup = checked; settings.markChanged() }
            }
        }
    }
}
