import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The starting lists of the open race: Insert adds a row, Enter edits in
// place, Delete removes; F2 fills a run automatically (bibs from..to, with
// start times from a first time and an interval), F3 empties a run, F4
// prints the automatic start sequences, F5 prints the run's starting list,
// F6 exports it as a spreadsheet, F7 hands it to the start clock through
// the start light, F8 replaces the run's list by the rows of a spreadsheet.
PageBase {
    id: startingListForm
    objectName: "startingListForm"

    title: qsTr("Starting lists")
    keyHints: qsTr("Ins: add  Enter: edit  Del: remove  F2: automatic  F3: clear run  F4: print automatic  F5: print list  F6: export Excel  F7: to start clock  F8: import Excel  Esc: back")

    function currentRun() {
        var run = Number(runField.text)
        return run > 0 ? run : 1
    }

    function addRow() {
        var run = currentRun()
        var index = StartingListModel.maxStartListIndex(run) + 1
        if (!StartingListModel.addQmlObject({"idStartingList": application.generateGUID(), "idRace": application.idRace, "Run": run, "RowIndex": index})) {
            infoBarMessage.showInfoMessage(qsTr("The row could not be added"), 2000, Style.error)
            return
        }
        table.currentIndex = table.count - 1
        table.beginEdit(0)
    }

    function printList() {
        if (typeof printer !== "undefined" && printer)
            printer.printStartingList(printedList, printer.isPrintGap)
    }

    // The rows of the run in their running order, as the printout takes them.
    StartingListsProxyModel {
        id: printedList
        objectName: "printedStartingList"
        source: typeof StartingListModel !== "undefined" ? StartingListModel : null
        run: startingListForm.currentRun()
        sortRole: "RowIndex"
        sortOrder: Qt.AscendingOrder
    }

    function exportExcel() {
        exportPanel.ask("startinglist_" + currentRun() + ".xlsx", function (path) {
            return excel.exportToExcelStartingList(startingListForm, "startingListTable", printedList, path)
        })
    }

    // The columns of the starting-list workbook as the export writes them:
    // the import reads them by these places.
    QtObject {
        objectName: "startingListSheetColumns"
        property var columns: [{"role": "RowIndex", "title": "#"}, {"role": "BibNumber", "title": qsTr("Bib")},
            {"role": "StartTime", "title": qsTr("Start time")}, {"role": "StartDate", "title": qsTr("Date")},
            {"role": "Run", "title": qsTr("Run")}]
    }

    function importExcel() {
        var run = currentRun()
        importPanel.ask("startinglist_" + run + ".xlsx", function (path) {
            return excel.importStartingListFromExcel(startingListForm, "startingListSheetColumns", run, path)
        })
    }

    // The run's rows as the start clock takes them: bib, start time and date.
    function sendToStartClock() {
        if (typeof sema === "undefined" || !sema)
            return
        var list = []
        for (var i = 0; i < printedList.count; ++i) {
            var row = printedList.get(i)
            // The row's start as text: "yyyy-MM-ddThh:mm:ss..." when it has one.
            var start = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2})/.exec(String(row.StartTime))
            list.push({"bibNumber": Number(row.BibNumber), "time": start ? start[2] : "",
                       "date": start ? start[1] : ""})
        }
        sema.tavixDownloadStartingList(list)
    }

    function showAuto() {
        autoPanel.visible = true
        fromField.focusEntry()
    }

    function closeAuto() {
        autoPanel.visible = false
        table.forceActiveFocus()
    }

    function insertAuto() {
        var from = parseInt(fromField.text, 10)
        var to = parseInt(toField.text, 10)
        var step = parseInt(incrementField.text, 10)
        if (isNaN(from) || isNaN(to) || isNaN(step)) {
            infoBarMessage.showInfoMessage(qsTr("Give the first and last bib and the step"), 2000, Style.warning)
            return
        }
        var interval = intervalField.text.length > 0 ? parseInt(intervalField.text, 10) : undefined
        var ok = StartingListModel.insertAutoStart(from, to, currentRun(), step, interval, startTimeField.text,
                                                   startTimeField.text.length > 0 ? startDateField.text : "")
        infoBarMessage.showInfoMessage(ok ? qsTr("Starting list made") : qsTr("The starting list was not made"), 2000,
                                       ok ? Style.confirmation : Style.error)
        closeAuto()
    }

    FormField {
        id: runField
        objectName: "startingListRun"
        anchors.top: parent.top
        width: 260
        captionWidth: 80
        caption: qsTr("Run")
        text: "1"
        validator: IntValidator { bottom: 1; top: 99 }
        downItem: table
    }

    ModelTable {
        id: table
        objectName: "startingListTable"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: runField.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        focus: true
        KeyNavigation.up: runField.field
        model: typeof StartingListModel !== "undefined" ? StartingListModel : null
        columns: [{"role": "BibNumber", "title": qsTr("Bib"), "width": 1, "editable": true},
            {"role": "Run", "title": qsTr("Run"), "width": 0.7},
            {"role": "RowIndex", "title": qsTr("Order"), "width": 0.8, "editable": true},
            {"role": "StartTime", "title": qsTr("Start time"), "width": 1.5},
            {"role": "Notes", "title": qsTr("Notes"), "width": 2, "editable": true}]
        onAddRequested: startingListForm.addRow()
        onRemoveRequested: StartingListModel.removeRows(row, 1)
        onEditRefused: infoBarMessage.showInfoMessage(qsTr("Value refused"), 2000, Style.error)
        Keys.onPressed: {
            if (event.key === Qt.Key_F2) {
                startingListForm.showAuto()
                event.accepted = true
            } else if (event.key === Qt.Key_F3) {
                StartingListModel.clearStartingLists(startingListForm.currentRun())
                event.accepted = true
            } else if (event.key === Qt.Key_F4 && typeof printer !== "undefined") {
                printer.printAutostart()
                event.accepted = true
            } else if (event.key === Qt.Key_F5) {
                startingListForm.printList()
                event.accepted = true
            } else if (event.key === Qt.Key_F6) {
                startingListForm.exportExcel()
                event.accepted = true
            } else if (event.key === Qt.Key_F7) {
                startingListForm.sendToStartClock()
                event.accepted = true
            } else if (event.key === Qt.Key_F8) {
                startingListForm.importExcel()
                event.accepted = true
            }
        }
    }

    Rectangle {
        id: autoPanel
        objectName: "autoStartPanel"
        anchors.centerIn: parent
        width: Math.min(parent.width, 520)
        height: Math.min(parent.height, autoColumn.implicitHeight + 2 * Style.margin)
        visible: false
        color: Style.panel
        border.color: Style.focusFrame
        border.width: 2
        z: 2

        Keys.onEscapePressed: startingListForm.closeAuto()
        Keys.onReturnPressed: startingListForm.insertAuto()
        Keys.onEnterPressed: startingListForm.insertAuto()

        Column {
            id: autoColumn
            anchors.fill: parent
            anchors.margins: Style.margin
            spacing: 4

            FormField {
                id: fromField
                objectName: "autoFrom"
                width: parent.width
                caption: qsTr("First bib")
                validator: IntValidator { bottom: 1; top: 59999 }
                nextField: toField
            }
            FormField {
                id: toField
                objectName: "autoTo"
                width: parent.width
                caption: qsTr("Last bib")
                validator: IntValidator { bottom: 1; top: 59999 }
                nextField: incrementField
            }
            FormField {
                id: incrementField
                objectName: "autoIncrement"
                width: parent.width
                caption: qsTr("Step")
                text: "1"
                validator: IntValidator { bottom: 1 }
                nextField: intervalField
            }
            FormField {
                id: intervalField
                objectName: "autoInterval"
                width: parent.width
                caption: qsTr("Interval (s)")
                validator: IntValidator { bottom: 0 }
                nextField: startTimeField
            }
            FormField {
                id: startTimeField
                objectName: "autoStartTime"
                width: parent.width
                caption: qsTr("First start")
                field.placeholderText: "hh:mm:ss"
                nextField: startDateField
            }
            FormField {
                id: startDateField
                objectName: "autoStartDate"
                width: parent.width
                caption: qsTr("Date")
                text: Qt.formatDate(new Date(), "dd/MM/yyyy")
                nextField: fromField
            }
        }
    }

    ExcelExportPanel {
        id: exportPanel
        objectName: "startingListExport"
        returnItem: table
    }

    ExcelExportPanel {
        id: importPanel
        objectName: "startingListImport"
        returnItem: table
        caption: qsTr("Import from")
        doneText: qsTr("Import excel file done")
        failText: qsTr("Error to import excel file")
    }
}
