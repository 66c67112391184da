import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The PC-online settings: Up/Down or Tab go from row to row, Left/Right
// choose, Space or Enter switch, Enter stores a number. Every change is saved
// with the race parameters. The two race hold-offs are set for the tube or
// manual inputs of the race at once. In the vintage-car configuration the
// stage's tubes number is asked too (0 several tubes, -1 a single tube).
// Escape goes back.
PageBase {
    id: settingsPcOnline
    objectName: "settingsPcOnline"

    title: qsTr("General Settings")
    keyHints: qsTr("Up/Down, Tab: row  Left/Right: choose  Space/Enter: switch, store  Esc: back")

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property var program: typeof prgPcOnline !== "undefined" ? prgPcOnline : null
    readonly property bool isVintageCars: program ? program.configuration === POEnum.AUTOSTORICHE : false

    function changed() {
        if (race)
            race.saveRaceParameters("")
    }

    // A typed whole number (at least lowest, 0 when not given) handed to
    // set; false for none.
    function storeNumber(field, set, lowest) {
        var value = parseInt(field.text, 10)
        if (isNaN(value) || value < (lowest === undefined ? 0 : lowest))
            return false
        set(value)
        changed()
        return true
    }

    // Read once: some of these settings do not signal their changes.
    Component.onCompleted: {
        if (!program)
            return
        fastTubeField.text = String(program.holdHoffTimeFastTube)
        confirmField.text = String(program.timeToConfirm)
        tubesCountField.text = String(program.tubesCount)
        insertNumberField.text = String(program.timeToInsertNumber)
        printSkippedToggle.checked = program.isPrintSkippedEvents
        resendField.text = String(program.resendDataCount)
        checkEventsToggle.checked = program.checkEventExist
        sendOnlyToggle.checked = program.sendOnlyEventsWithBibNumber
        alwaysInEditToggle.checked = program.isAlwaysInEdit
        printImmediatelyToggle.checked = program.isPrintTimeImmediately
        bibModeChoice.currentIndex = program.bibMode
    }

    Column {
        id: rows
        objectName: "pcOnlineSettingsRows"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 4

        readonly property var order: [holdoffTubeField, holdoffManualField, fastTubeField, confirmField].concat(
            settingsPcOnline.isVintageCars ? [tubesCountField] : [],
            [insertNumberField, printSkippedToggle, resendField, checkEventsToggle, sendOnlyToggle,
             alwaysInEditToggle, printImmediatelyToggle, bibModeChoice])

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
            if (holdoffTubeField.activeFocus)
                return qsTr("Holdoff time of tube event")
            if (holdoffManualField.activeFocus)
                return qsTr("Holdoff time of manual event")
            if (fastTubeField.activeFocus)
                return qsTr("Holdoff time of tube event with Fast Tube enabled")
            if (confirmField.activeFocus)
                return settingsPcOnline.isVintageCars ? qsTr("Maximum time of the vehicle passage")
                                                      : qsTr("Time to confirm the event")
            if (insertNumberField.activeFocus)
                return qsTr("Time to insert number if doesn't exist the number (0 = disabled)")
            if (resendField.activeFocus)
                return qsTr("(0 = All)")
            if (checkEventsToggle.activeFocus)
                return qsTr("Check if event already exist")
            if (sendOnlyToggle.activeFocus)
                return qsTr("Send only events with valid bib number")
            if (bibModeChoice.activeFocus)
                return qsTr("Set the bib after an event")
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

        FormField {
            id: holdoffTubeField
            objectName: "holdoffTubeField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            focus: true
            caption: qsTr("Holdoff Time Tube [ms]")
            validator: IntValidator { bottom: 0; top: 999999 }
            onEntered: settingsPcOnline.storeNumber(holdoffTubeField, function (ms) {
                if (race)
                    race.setHoldoffTimesTubes(ms)
            })
        }
        FormField {
            id: holdoffManualField
            objectName: "holdoffManualField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Holdoff Time Manual [ms]")
            validator: IntValidator { bottom: 0; top: 999999 }
            onEntered: settingsPcOnline.storeNumber(holdoffManualField, function (ms) {
                if (race)
                    race.setHoldoffTimesManuals(ms)
            })
        }
        FormField {
            id: fastTubeField
            objectName: "fastTubeField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Holdoff Time Fast Tube [ms]")
            validator: IntValidator { bottom: 0; top: 999999 }
            onEntered: settingsPcOnline.storeNumber(fastTubeField, function (ms) {
                if (program)
                    program.holdHoffTimeFastTube = ms
            })
        }
        FormField {
            id: confirmField
            objectName: "confirmField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: settingsPcOnline.isVintageCars ? qsTr("Max passage time [s]") : qsTr("Confirm time [s]")
            validator: IntValidator { bottom: 0; top: 99999 }
            onEntered: settingsPcOnline.storeNumber(confirmField, function (seconds) {
                if (program)
                    program.timeToConfirm = seconds
            })
        }
        FormField {
            id: tubesCountField
            objectName: "tubesCountField"
            visible: settingsPcOnline.isVintageCars
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Insert the tubes number")
            validator: IntValidator { bottom: -1; top: 999 }
            onEntered: settingsPcOnline.storeNumber(tubesCountField, function (count) {
                if (program)
                    program.tubesCount = count
            }, -1)
        }
        FormField {
            id: insertNumberField
            objectName: "insertNumberField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Time to insert number [s]")
            validator: IntValidator { bottom: 0; top: 99999 }
            onEntered: settingsPcOnline.storeNumber(insertNumberField, function (seconds) {
                if (program)
                    program.timeToInsertNumber = seconds
            })
        }
        ToggleRow {
            id: printSkippedToggle
            objectName: "printSkippedToggle"
            caption: qsTr("Print skipped events")
            onToggled: {
                if (!program)
                    return
                program.isPrintSkippedEvents = checked
                settingsPcOnline.changed()
            }
        }
        FormField {
            id: resendField
            objectName: "resendField"
            width: Math.min(parent.width, 640)
            captionWidth: 320
            caption: qsTr("Number of events to resend")
            validator: IntValidator { bottom: 0; top: 99999 }
            onEntered: settingsPcOnline.storeNumber(resendField, function (count) {
                if (program)
                    program.resendDataCount = count
            })
        }
        ToggleRow {
            id: checkEventsToggle
            objectName: "checkEventsToggle"
            caption: qsTr("Check events")
            onToggled: {
                if (!program)
                    return
                program.checkEventExist = checked
                settingsPcOnline.changed()
            }
        }
        ToggleRow {
            id: sendOnlyToggle
            objectName: "sendOnlyToggle"
            caption: qsTr("Send only events with number")
            onToggled: {
                if (!program)
                    return
                program.sendOnlyEventsWithBibNumber = checked
                settingsPcOnline.changed()
            }
        }
        ToggleRow {
            id: alwaysInEditToggle
            objectName: "alwaysInEditToggle"
            caption: qsTr("Always in edit")
            onToggled: {
                if (!program)
                    return
                program.isAlwaysInEdit = checked
                settingsPcOnline.changed()
            }
        }
        ToggleRow {
            id: printImmediatelyToggle
            objectName: "printImmediatelyToggle"
            caption: qsTr("Print time immediately")
            onToggled: {
                if (!program)
                    return
                program.isPrintTimeImmediately = checked
                settingsPcOnline.changed()
            }
        }
        ChoiceRow {
            id: bibModeChoice
            objectName: "bibModeChoice"
            width: Math.min(parent.width, 640)
            caption: qsTr("Bibs mode")
            model: [qsTr("Clear bib"), qsTr("Maintain bib"), qsTr("Increase bib"), qsTr("Decrease bib")]
            onChosen: {
                if (!program)
                    return
                program.bibMode = index
                settingsPcOnline.changed()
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
