import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The run definitions of the open race: Insert adds the next run, Enter
// edits its fields in place, Delete removes it.
PageBase {
    id: runDefinitionsForm
    objectName: "runDefinitionsForm"

    title: qsTr("Run definitions")
    keyHints: qsTr("Ins: add run  Enter: edit  Tab: next field  Del: remove  Esc: back")

    function addRun() {
        var highest = 0
        for (var row = 0; row < table.count; ++row)
            highest = Math.max(highest, Number(table.valueAt(row, "Run")) || 0)
        if (!RunDefinitionsListModel.addQmlObject({"idRunDefinition": application.generateGUID(), "idRace": application.idRace, "Run": highest + 1})) {
            infoBarMessage.showInfoMessage(qsTr("The run could not be added"), 2000, Style.error)
            return
        }
        table.currentIndex = table.findRow("Run", highest + 1)
        table.beginEdit(1)
    }

    ModelTable {
        id: table
        objectName: "runDefinitionsTable"
        anchors.fill: parent
        focus: true
        model: typeof RunDefinitionsListModel !== "undefined" ? RunDefinitionsListModel : null
        columns: [{"role": "Run", "title": qsTr("Run"), "width": 0.6},
            {"role": "EventName", "title": qsTr("Event"), "width": 2.5, "editable": true},
            {"role": "Category", "title": qsTr("Category"), "width": 1.5, "editable": true},
            {"role": "Sex", "title": qsTr("Sex"), "width": 0.7, "editable": true},
            {"role": "RaceLength", "title": qsTr("Length"), "width": 1, "editable": true},
            {"role": "StartTime", "title": qsTr("Start"), "width": 1.2, "editable": true}]
        onAddRequested: runDefinitionsForm.addRun()
        onRemoveRequested: RunDefinitionsListModel.removeRows(row, 1)
        onEditRefused: infoBarMessage.showInfoMessage(qsTr("Value refused"), 2000, Style.error)
    }
}
