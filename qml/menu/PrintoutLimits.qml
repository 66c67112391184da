import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The events of the open race within limits: the last N (0: all) and those
// from a time and date to a time and date (an empty time: no limit). Tab
// goes from field to field, Enter shows the events the limits keep, F1
// prints them, F2 writes them as a spreadsheet. Escape goes back.
PageBase {
    id: printoutLimitsPage
    objectName: "printoutLimitsPage"

    readonly property var thePrinter: typeof printer !== "undefined" ? printer : null
    readonly property var theExcel: typeof excel !== "undefined" ? excel : null

    title: qsTr("Printout limits")
    keyHints: qsTr("Tab: field   Enter: show   F1: print   F2: Export Excel   Esc: back")

    DateTimeUtil {
        id: dateTimeUtil
    }

    // The limit of a time and a date field in ticks; undefined for none
    // (an empty or unreadable time).
    function limitOf(timeField, dateField) {
        if (timeField.text.trim() === "" || !dateTimeUtil.checkTime(timeField.text.trim())
                || !dateTimeUtil.checkDate(dateField.text.trim()))
            return undefined
        return dateTimeUtil.stringToDateWithPointQML(dateField.text.trim())
                + dateTimeUtil.stringToTimeWithPointQML(timeField.text.trim())
    }

    function lastCount() {
        var count = parseInt(lastField.text, 10)
        return isNaN(count) || count < 0 ? 0 : count
    }

    function applyLimits() {
        limitedEvents.lastEvents = lastCount() > 0 ? lastCount() : undefined
        limitedEvents.fromTicks = limitOf(fromTimeField, fromDateField)
        limitedEvents.toTicks = limitOf(toTimeField, toDateField)
        limitedEvents.refreshFilter()
    }

    function printEvents() {
        applyLimits()
        if (!thePrinter)
            return
        thePrinter.printLastEventsWithTimeLimits(lastCount(), fromTimeField.text.trim(), fromDateField.text.trim(),
                                                 toTimeField.text.trim(), toDateField.text.trim())
        infoBarMessage.showInfoMessage(qsTr("Printout limits"), 2000, Style.confirmation)
    }

    function exportEvents() {
        applyLimits()
        if (!theExcel)
            return
        exportPanel.ask(qsTr("Events"), function(path) { return theExcel.exportToExcelPrintoutLimits(limitedEvents, path) })
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F1) {
            printEvents()
        } else if (event.key === Qt.Key_F2) {
            exportEvents()
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            applyLimits()
        } else {
            return
        }
        event.accepted = true
    }

    Component.onCompleted: {
        var today = dateTimeUtil.displayDate(dateTimeUtil.getDateTime())
        fromDateField.text = today
        toDateField.text = today
        lastField.focusEntry()
        applyLimits()
    }

    EventsListsProxyModel {
        id: limitedEvents
        objectName: "limitedEvents"
        source: typeof EventsModel !== "undefined" ? EventsModel : null
    }

    Column {
        id: fields
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 4

        FormField {
            id: lastField
            objectName: "lastEventsField"
            width: Math.min(parent.width, 520)
            captionWidth: 260
            caption: qsTr("Last events (0: all)")
            text: "0"
            validator: IntValidator { bottom: 0; top: 999999 }
            nextField: fromTimeField
        }
        FormField {
            id: fromTimeField
            objectName: "fromTimeField"
            width: Math.min(parent.width, 520)
            captionWidth: 260
            caption: qsTr("From time")
            nextField: fromDateField
        }
        FormField {
            id: fromDateField
            objectName: "fromDateField"
            width: Math.min(parent.width, 520)
            captionWidth: 260
            caption: qsTr("From date")
            nextField: toTimeField
        }
        FormField {
            id: toTimeField
            objectName: "toTimeField"
            width: Math.min(parent.width, 520)
            captionWidth: 260
            caption: qsTr("To time")
            nextField: toDateField
        }
        FormField {
            id: toDateField
            objectName: "toDateField"
            width: Math.min(parent.width, 520)
            captionWidth: 260
            caption: qsTr("To date")
            nextField: lastField
        }
    }

    EventLines {
        id: eventList
        objectName: "limitedEventList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: fields.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        model: limitedEvents
    }

    ExcelExportPanel {
        id: exportPanel
        objectName: "printoutLimitsExport"
        returnItem: lastField.field
    }
}
