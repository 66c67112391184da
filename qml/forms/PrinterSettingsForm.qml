import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The printer's options. Each change is set on the printer at once and, with
// a race open, saved with the race's parameters (the race keeps all but the
// configuration and logo switches, which the operator settings keep).
PageBase {
    id: printerSettingsForm
    objectName: "printerSettingsForm"

    title: qsTr("Printer settings")
    keyHints: qsTr("Up/Down, Tab: option  Space/Enter: switch  Left/Right: choose  Esc: back")

    readonly property var thePrinter: typeof printer !== "undefined" ? printer : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null

    // Most options announce no change: they are read once, when the page opens.
    readonly property var options: [
        {"name": "isPrintCrono", "label": qsTr("Times of day Printout")},
        {"name": "isNamePrintoutEnabled", "label": qsTr("Name Printout")},
        {"name": "isNationPrintoutEnabled", "label": qsTr("Nation Printout")},
        {"name": "isReducedPrintout", "label": qsTr("Reduced Printout")},
        {"name": "isTotalPrintingEnabled", "label": qsTr("Total printing")},
        {"name": "isPrintGap", "label": qsTr("Print gap on ranking")},
        {"name": "isPrintConfiguration", "label": qsTr("Print configuration")},
        {"name": "isPrintLogo", "label": qsTr("Print logo")}
    ]
    // The serial channels the printout may go to, as a mask.
    readonly property var serialMasks: [0, 1, 2, 4, 8, 16, 31]

    function store(name, value) {
        if (!thePrinter)
            return
        thePrinter[name] = value
        if (race)
            race.savePrinterParameters()
    }

    Column {
        id: optionList
        objectName: "printerOptionList"
        anchors.fill: parent
        spacing: 4

        function rows() {
            var list = []
            for (var i = 0; i < optionRepeater.count; ++i)
                list.push(optionRepeater.itemAt(i))
            list.push(serialChoice)
            return list
        }

        // Up/Down and Tab/Shift+Tab go from row to row.
        function move(by) {
            var list = rows()
            for (var i = 0; i < list.length; ++i) {
                if (list[i].activeFocus) {
                    list[Math.max(0, Math.min(list.length - 1, i + by))].forceActiveFocus()
                    return
                }
            }
            list[0].forceActiveFocus()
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

        Repeater {
            id: optionRepeater
            model: printerSettingsForm.options
            ToggleRow {
                objectName: "printerOption_" + modelData.name
                width: Math.min(optionList.width, 640)
                focus: index === 0
                caption: modelData.label
                Component.onCompleted: checked = printerSettingsForm.thePrinter
                                       ? printerSettingsForm.thePrinter[modelData.name] === true : false
                onToggled: printerSettingsForm.store(modelData.name, checked)
            }
        }

        ChoiceRow {
            id: serialChoice
            objectName: "printerOption_sendPrintoutToSerial"
            width: Math.min(optionList.width, 640)
            captionWidth: 320
            caption: qsTr("Printout on Serial port")
            model: [qsTr("None"), qsTr("Computer A"), qsTr("Computer B"), qsTr("Computer USB"), qsTr("Server TCP"),
                qsTr("Bluetooth"), qsTr("All")]
            Component.onCompleted: currentIndex = printerSettingsForm.thePrinter
                                   ? Math.max(0, printerSettingsForm.serialMasks.indexOf(
                                                  printerSettingsForm.thePrinter.sendPrintoutToSerial)) : 0
            onChosen: printerSettingsForm.store("sendPrintoutToSerial", printerSettingsForm.serialMasks[index])
        }
    }
}
