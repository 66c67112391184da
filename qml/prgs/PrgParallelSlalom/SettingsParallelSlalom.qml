import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The parallel-slalom settings: Up/Down or Tab go from row to row, Left/Right
// choose, Space or Enter switch, Enter stores a number. Leaving the page
// after a change applies the runs for the total, stores the race parameters,
// sends them to the peers when the race shares its configuration and works
// out the real-time ranking again. Escape goes back.
PageBase {
    id: settingsParallelSlalom
    objectName: "settingsParallelSlalom"

    title: qsTr("General Settings")
    keyHints: qsTr("Up/Down, Tab: row  Left/Right: choose  Space/Enter: switch, store  Esc: back")

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property var program: typeof prgParallelSlalom !== "undefined" ? prgParallelSlalom : null
    readonly property var realTimeRanking: typeof RealTimeRankingModel !== "undefined" ? RealTimeRankingModel : null
    readonly property var thePrinter: typeof printer !== "undefined" ? printer : null
    readonly property int ticksPerTenth: 5000
    readonly property int redTrack: 0x20000000
    readonly property int blueTrack: 0x40000000
    property bool isChanged: false

    function changed() {
        isChanged = true
    }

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

    // A typed whole number (at least 0, at most top) into set; false for none.
    function storeNumber(field, top, set) {
        var value = parseInt(field.text, 10)
        if (isNaN(value) || value < 0 || value > top)
            return false
        set(value)
        changed()
        return true
    }

    StackView.onRemoved: leave()

    // Read once: most of these settings do not signal their changes.
    Component.onCompleted: {
        if (program) {
            startModeChoice.currentIndex = program.startMode
            maxGapField.text = String(Math.floor(program.maxGap / ticksPerTenth))
            autoMaxGapToggle.checked = program.isAutoMaxGap
            leftSideChoice.currentIndex = program.leftTrackSide === redTrack ? 0 : 1
            leftSideBoardChoice.currentIndex = program.leftTrackSideDisplayboard === redTrack ? 0 : 1
            breakLineToggle.checked = program.isBreakLineAfterEvent
            phaseToggle.checked = program.isUsePhaseBracket
            challengesToggle.checked = program.isRankingByChallenges
            printAllToggle.checked = program.isPrintAllNetTimesAtStop
            startLikeStopToggle.checked = program.isStartLikeStop
        }
        if (race) {
            displayModeChoice.currentIndex = race.displayMode === Vek3Enum.SHOW_TOTAL ? 1 : 0
            lapToBeStopField.text = String(race.lapToBeStop)
            bestRunsField.text = String(race.bestTimeOfRuns)
            tieModeChoice.currentIndex = race.rankType
            lockedPopupToggle.checked = race.isDisplayEventLockedWithPopup
        }
        printCronoToggle.checked = thePrinter ? thePrinter.isPrintCrono : false
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.bottomMargin: descriptionLine.height
        contentHeight: rows.height
        clip: true

        Column {
            id: rows
            objectName: "parallelSlalomSettingsRows"
            width: flick.width
            spacing: 4

            readonly property var order: [startModeChoice, displayModeChoice, maxGapField, autoMaxGapToggle,
                leftSideChoice, leftSideBoardChoice, breakLineToggle, lapToBeStopField, phaseToggle,
                challengesToggle, printAllToggle, printCronoToggle, startLikeStopToggle, bestRunsField,
                tieModeChoice, lockedPopupToggle]

            function focusRow(item) {
                if (item.field)
                    item.field.forceActiveFocus()
                else
                    item.forceActiveFocus()
                flick.contentY = Math.max(0, Math.min(item.y, flick.contentHeight - flick.height))
            }
            // A form field's entry takes the focus, not the field.
            function hasFocus(item) {
                return item.activeFocus || (item.field !== undefined && item.field.activeFocus)
            }
            function move(by) {
                for (var i = 0; i < order.length; ++i) {
                    if (hasFocus(order[i])) {
                        focusRow(order[Math.max(0, Math.min(order.length - 1, i + by))])
                        return
                    }
                }
                focusRow(order[0])
            }
            // The description of the row with the focus.
            function description() {
                if (breakLineToggle.activeFocus)
                    return qsTr("Set automatically LCK after every event")
                if (hasFocus(lapToBeStopField))
                    return qsTr("Set the Number of events (Lap >> Stop)")
                if (printAllToggle.activeFocus)
                    return qsTr("Print all net times at stop")
                if (hasFocus(bestRunsField))
                    return qsTr("Set the number of run for best time")
                if (tieModeChoice.activeFocus)
                    return qsTr("Set the visualization mode when have same time")
                if (lockedPopupToggle.activeFocus)
                    return qsTr("Display locked event windows after opening the line")
                return ""
            }
            Keys.onPressed: {
                if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
                    move(1)
                } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Backtab) {
                    move(-1)
                } else {
                    return
                }
                event.accepted = true
            }

            ChoiceRow {
                id: startModeChoice
                objectName: "startModeChoice"
                width: Math.min(parent.width, 640)
                focus: true
                caption: qsTr("Start mode")
                model: [qsTr("Divided"), qsTr("Unique"), qsTr("Not present")]
                onChosen: {
                    if (!program)
                        return
                    program.startMode = index
                    settingsParallelSlalom.changed()
                }
            }
            ChoiceRow {
                id: displayModeChoice
                objectName: "displayModeChoice"
                width: Math.min(parent.width, 640)
                caption: qsTr("Display mode")
                model: [qsTr("Run"), qsTr("Total")]
                onChosen: {
                    if (!race)
                        return
                    race.displayMode = index === 1 ? Vek3Enum.SHOW_TOTAL : Vek3Enum.SHOW_MANCHE
                    settingsParallelSlalom.changed()
                }
            }
            FormField {
                id: maxGapField
                objectName: "maxGapField"
                width: Math.min(parent.width, 640)
                captionWidth: 320
                caption: qsTr("Max Gap [1/10s]")
                validator: IntValidator { bottom: 0; top: 999999 }
                onEntered: settingsParallelSlalom.storeNumber(maxGapField, 999999, function(tenths) {
                    program.maxGap = tenths * settingsParallelSlalom.ticksPerTenth
                })
            }
            ToggleRow {
                id: autoMaxGapToggle
                objectName: "autoMaxGapToggle"
                caption: qsTr("Auto Max Gap")
                onToggled: {
                    if (!program)
                        return
                    program.isAutoMaxGap = checked
                    settingsParallelSlalom.changed()
                }
            }
            ChoiceRow {
                id: leftSideChoice
                objectName: "leftSideChoice"
                width: Math.min(parent.width, 640)
                caption: qsTr("Color on Left")
                model: [qsTr("Red"), qsTr("Blue")]
                onChosen: {
                    if (!program)
                        return
                    program.leftTrackSide = index === 0 ? redTrack : blueTrack
                    settingsParallelSlalom.changed()
                }
            }
            ChoiceRow {
                id: leftSideBoardChoice
                objectName: "leftSideBoardChoice"
                width: Math.min(parent.width, 640)
                caption: qsTr("Color on Left on Displayboard")
                model: [qsTr("Red"), qsTr("Blue")]
                onChosen: {
                    if (!program)
                        return
                    program.leftTrackSideDisplayboard = index === 0 ? redTrack : blueTrack
                    settingsParallelSlalom.changed()
                }
            }
            ToggleRow {
                id: breakLineToggle
                objectName: "breakLineToggle"
                caption: qsTr("Break line after event")
                onToggled: {
                    if (!program)
                        return
                    program.isBreakLineAfterEvent = checked
                    settingsParallelSlalom.changed()
                }
            }
            FormField {
                id: lapToBeStopField
                objectName: "lapToBeStopField"
                width: Math.min(parent.width, 640)
                captionWidth: 320
                caption: qsTr("Number of events (Lap>>Stop)")
                validator: IntValidator { bottom: 0; top: Vek3Enum.QMAX_LAP_NUMBER }
                onEntered: settingsParallelSlalom.storeNumber(lapToBeStopField, Vek3Enum.QMAX_LAP_NUMBER,
                                                              function(laps) { race.lapToBeStop = laps })
            }
            ToggleRow {
                id: phaseToggle
                objectName: "phaseToggle"
                caption: qsTr("Use Phase Bracket")
                onToggled: {
                    if (!program)
                        return
                    program.isUsePhaseBracket = checked
                    settingsParallelSlalom.changed()
                }
            }
            ToggleRow {
                id: challengesToggle
                objectName: "challengesToggle"
                caption: qsTr("Ranking by Challenges")
                onToggled: {
                    if (!program)
                        return
                    program.isRankingByChallenges = checked
                    settingsParallelSlalom.changed()
                }
            }
            ToggleRow {
                id: printAllToggle
                objectName: "printAllToggle"
                caption: qsTr("Print times at stop")
                onToggled: {
                    if (!program)
                        return
                    program.isPrintAllNetTimesAtStop = checked
                    settingsParallelSlalom.changed()
                }
            }
            ToggleRow {
                id: printCronoToggle
                objectName: "printCronoToggle"
                caption: qsTr("Print Time of Day")
                onToggled: {
                    if (!thePrinter)
                        return
                    thePrinter.isPrintCrono = checked
                    settingsParallelSlalom.changed()
                }
            }
            ToggleRow {
                id: startLikeStopToggle
                objectName: "startLikeStopToggle"
                caption: qsTr("START like STOP event")
                onToggled: {
                    if (!program)
                        return
                    program.isStartLikeStop = checked
                    settingsParallelSlalom.changed()
                }
            }
            FormField {
                id: bestRunsField
                objectName: "bestRunsField"
                width: Math.min(parent.width, 640)
                captionWidth: 320
                caption: qsTr("Ranking N best run")
                validator: IntValidator { bottom: 0; top: 999 }
                onEntered: settingsParallelSlalom.storeNumber(bestRunsField, 999,
                                                              function(runs) { race.bestTimeOfRuns = runs })
            }
            ChoiceRow {
                id: tieModeChoice
                objectName: "tieModeChoice"
                width: Math.min(parent.width, 640)
                caption: qsTr("Tie mode")
                model: [qsTr("Different rank"), qsTr("Same rank"), qsTr("Same rank contiguous")]
                onChosen: {
                    if (!race)
                        return
                    race.rankType = index
                    settingsParallelSlalom.changed()
                }
            }
            ToggleRow {
                id: lockedPopupToggle
                objectName: "lockedPopupToggle"
                caption: qsTr("Display Locked menu")
                onToggled: {
                    if (!race)
                        return
                    race.isDisplayEventLockedWithPopup = checked
                    settingsParallelSlalom.changed()
                }
            }
        }
    }

    Label {
        id: descriptionLine
        objectName: "settingDescription"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        text: rows.description()
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
        elide: Text.ElideRight
    }
}
