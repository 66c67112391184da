import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// The settings page of a training program (its object in program): Up/Down
// or Tab go from row to row, Left/Right choose, Space or Enter switch, Enter
// stores a confirm time (seconds). Every change is saved with the race
// parameters and the real-time ranking is worked out again. Escape goes back.
// The "Show info" row is there only when the program has that setting, the
// penalty rows only when the program ranks by penalties.
PageBase {
    id: settingsPage

    title: qsTr("General Settings")
    keyHints: qsTr("Up/Down, Tab: row  Left/Right: choose  Space/Enter: switch, store  Esc: back")

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    property var program: null
    property bool hasShowInfo: true
    property bool hasPenaltySettings: false
    // The race's penalty precisions, in the order of the choices.
    readonly property var penaltyPrecisions: [Vek3Enum.POINT_PRECISION_UNIT, Vek3Enum.POINT_PRECISION_DEC,
        Vek3Enum.POINT_PRECISION_CEN, Vek3Enum.POINT_PRECISION_MIL]
    readonly property var realTimeRanking: typeof RealTimeRankingModel !== "undefined" ? RealTimeRankingModel : null
    readonly property int ticksPerSecond: 50000

    // After every change: the race parameters stored, the ranking redone.
    function changed() {
        if (race)
            race.saveRaceParameters("")
        if (realTimeRanking)
            realTimeRanking.redoRanking(false, false)
    }

    function seconds(ticks) {
        return String(Math.floor(ticks / ticksPerSecond))
    }

    // A typed number of seconds into the program's setting; false for none.
    function storeConfirmTime(field, name) {
        var value = parseInt(field.text, 10)
        if (!program || isNaN(value) || value < 0)
            return false
        program[name] = value * ticksPerSecond
        changed()
        return true
    }

    // Read once: these settings do not signal their changes.
    Component.onCompleted: {
        displayModeChoice.currentIndex = race && race.displayMode === Vek3Enum.SHOW_TOTAL ? 1 : 0
        showInfoToggle.checked = program && hasShowInfo ? program.isShowInfo : false
        penaltyAccuracyChoice.currentIndex = race ? Math.max(0, penaltyPrecisions.indexOf(race.pointPrecision)) : 0
        averagePenaltyToggle.checked = race && hasPenaltySettings ? race.useAveragePenalty : false
        printCronoToggle.checked = typeof printer !== "undefined" && printer ? printer.isPrintCrono : false
        printAllToggle.checked = program ? program.isPrintAllNetTimesAtStop : false
        startField.text = program ? seconds(program.confirmTimeStart) : ""
        lapField.text = program ? seconds(program.confirmTimeLap) : ""
        stopField.text = program ? seconds(program.confirmTimeStop) : ""
        lockedPopupToggle.checked = race ? race.isDisplayEventLockedWithPopup : false
        orlemToggle.checked = race ? race.isOrlemFilterEnabled : false
    }

    Column {
        id: rows
        objectName: "trainingSettingsRows"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 4

        readonly property var order: [displayModeChoice].concat(
            settingsPage.hasShowInfo ? [showInfoToggle] : [],
            settingsPage.hasPenaltySettings ? [penaltyAccuracyChoice, averagePenaltyToggle] : [],
            [printCronoToggle, printAllToggle, startField, lapField, stopField, lockedPopupToggle, orlemToggle])

        function focusRow(item) {
            if (item.field)
                item.focusEntry()
            else
                item.forceActiveFocus()
        }
        function move(by) {
            for (var i = 0; i < order.length; ++i) {
                if (order[i].activeFocus) {
                    focusRow(order[Math.max(0, Math.min(order.length - 1, i + by))])
                    return
                }
            }
            focusRow(order[0])
        }
        // The description of the row with the focus.
        function description() {
            if (penaltyAccuracyChoice.activeFocus)
                return qsTr("Set the precision of Penalties")
            if (averagePenaltyToggle.activeFocus)
                return qsTr("Use the average penalty for the ranking calculation")
            if (printAllToggle.activeFocus)
                return qsTr("Print all net times at stop")
            if (lockedPopupToggle.activeFocus)
                return qsTr("Display locked event windows after opening the line")
            if (orlemToggle.activeFocus)
                return qsTr("Handle Tarlo events only from Orlem")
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
            id: displayModeChoice
            objectName: "displayModeChoice"
            width: Math.min(parent.width, 640)
            focus: true
            caption: qsTr("Display mode")
            model: [qsTr("Run"), qsTr("Total")]
            onChosen: {
                if (!race)
                    return
                race.displayMode = index === 1 ? Vek3Enum.SHOW_TOTAL : Vek3Enum.SHOW_MANCHE
                settingsPage.changed()
            }
        }
        ToggleRow {
            id: showInfoToggle
            objectName: "showInfoToggle"
            visible: settingsPage.hasShowInfo
            caption: qsTr("Show info")
            onToggled: {
                if (!program)
                    return
                program.isShowInfo = checked
                settingsPage.changed()
            }
        }
        ChoiceRow {
            id: penaltyAccuracyChoice
            objectName: "penaltyAccuracyChoice"
            visible: settingsPage.hasPenaltySettings
            width: Math.min(parent.width, 640)
            caption: qsTr("Penalty accuracy")
            model: [qsTr("1s"), qsTr("1/10s"), qsTr("1/100s"), qsTr("1/1000s")]
            onChosen: {
                if (!race)
                    return
                race.pointPrecision = settingsPage.penaltyPrecisions[index]
                settingsPage.changed()
            }
        }
        ToggleRow {
            id: averagePenaltyToggle
            objectName: "averagePenaltyToggle"
            visible: settingsPage.hasPenaltySettings
            caption: qsTr("Use Average Penalty")
            onToggled: {
                if (!race)
                    return
                race.useAveragePenalty = checked
                settingsPage.changed()
            }
        }
        ToggleRow {
            id: printCronoToggle
            objectName: "printCronoToggle"
            caption: qsTr("Print Time of Day")
            onToggled: {
                if (typeof printer === "undefined" || !printer)
                    return
                printer.isPrintCrono = checked
                settingsPage.changed()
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
                settingsPage.changed()
            }
        }
        FormField {
            id: startField
            objectName: "startConfirmField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Start Confirm Time [s]")
            validator: IntValidator { bottom: 0; top: 42949 }
            onEntered: settingsPage.storeConfirmTime(startField, "confirmTimeStart")
        }
        FormField {
            id: lapField
            objectName: "lapConfirmField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Lap Confirm Time [s]")
            validator: IntValidator { bottom: 0; top: 42949 }
            onEntered: settingsPage.storeConfirmTime(lapField, "confirmTimeLap")
        }
        FormField {
            id: stopField
            objectName: "stopConfirmField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Stop Confirm Time [s]")
            validator: IntValidator { bottom: 0; top: 42949 }
            onEntered: settingsPage.storeConfirmTime(stopField, "confirmTimeStop")
        }
        ToggleRow {
            id: lockedPopupToggle
            objectName: "lockedPopupToggle"
            caption: qsTr("Display Locked menu")
            onToggled: {
                if (!race)
                    return
                race.isDisplayEventLockedWithPopup = checked
                settingsPage.changed()
            }
        }
        ToggleRow {
            id: orlemToggle
            objectName: "orlemToggle"
            caption: qsTr("Orlem filter")
            onToggled: {
                if (!race)
                    return
                race.isOrlemFilterEnabled = checked
                settingsPage.changed()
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
