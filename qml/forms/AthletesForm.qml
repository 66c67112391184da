import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The athletes of the open race: Insert adds one with the next free bib and
// edits its surname, Enter edits a row in place, Delete removes it; F6
// exports the list as a spreadsheet, F8 adds the athletes of one.
PageBase {
    id: athletesForm
    objectName: "athletesForm"

    title: qsTr("Athletes")
    keyHints: qsTr("Ins/F1: add  Enter: edit  Tab: next field  Del: remove  F6: export Excel  F8: import Excel  Esc: back")

    function nextBib() {
        var highest = 0
        for (var row = 0; row < table.count; ++row)
            highest = Math.max(highest, Number(table.valueAt(row, "BibNumber")) || 0)
        return highest + 1
    }

    function addAthlete() {
        var bib = nextBib()
        if (!AthletesModel.addQmlObject({"idAthlete": application.generateGUID(), "idRace": application.idRace, "BibNumber": bib})) {
            infoBarMessage.showInfoMessage(qsTr("The athlete could not be added"), 2000, Style.error)
            return
        }
        table.currentIndex = table.findRow("BibNumber", bib)
        table.beginEdit(1)
    }

    // The list in the table's order, as the spreadsheet takes it.
    AthletesListsProxyModel {
        id: exportedAthletes
        objectName: "exportedAthletes"
        source: typeof AthletesModel !== "undefined" ? AthletesModel : null
    }

    // The columns of the athletes workbook, as the export writes them and
    // the import reads them.
    QtObject {
        id: sheetColumns
        objectName: "athletesSheetColumns"
        property var columns: [{"role": "BibNumber", "title": qsTr("Bib")},
            {"role": "Surname", "title": qsTr("Surname")}, {"role": "Name", "title": qsTr("Name")},
            {"role": "Aux", "title": qsTr("Aux. name")}, {"role": "Nation", "title": qsTr("Nation")}]
    }

    function exportExcel() {
        exportPanel.ask("athletes.xlsx", function (path) {
            return excel.exportToExcelAthlete(sheetColumns.columns.map(function (column) { return column.title }),
                                              exportedAthletes, path)
        })
    }

    function importExcel() {
        importPanel.ask("athletes.xlsx", function (path) {
            return excel.importAthletesFromExcel(athletesForm, "athletesSheetColumns", path)
        })
    }

    ModelTable {
        id: table
        objectName: "athletesTable"
        anchors.fill: parent
        focus: true
        model: typeof AthletesModel !== "undefined" ? AthletesModel : null
        columns: [{"role": "BibNumber", "title": qsTr("Bib"), "width": 1, "editable": true},
            {"role": "Surname", "title": qsTr("Surname"), "width": 2.5, "editable": true},
            {"role": "Name", "title": qsTr("Name"), "width": 2, "editable": true},
            {"role": "Nation", "title": qsTr("Nation"), "width": 1, "editable": true},
            {"role": "Category", "title": qsTr("Category"), "width": 1.5, "editable": true},
            {"role": "Club", "title": qsTr("Club"), "width": 2, "editable": true}]
        onAddRequested: athletesForm.addAthlete()
        onRemoveRequested: AthletesModel.removeRows(row, 1)
        onEditRefused: infoBarMessage.showInfoMessage(qsTr("Value refused"), 2000, Style.error)
        Keys.onPressed: {
            if (event.key === Qt.Key_F6) {
                athletesForm.exportExcel()
                event.accepted = true
            } else if (event.key === Qt.Key_F8) {
                athletesForm.importExcel()
                event.accepted = true
            }
        }
    }

    ExcelExportPanel {
        id: exportPanel
        objectName: "athletesExport"
        returnItem: table
    }

    ExcelExportPanel {
        id: importPanel
        objectName: "athletesImport"
        returnItem: table
        caption: qsTr("Import from")
        doneText: qsTr("Import excel file done")
        failText: qsTr("Error to import excel file")
    }
}
