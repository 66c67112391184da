import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The PC-online race's passages as the program's pages count them, newest
// last: Up and Down scroll, F2 writes them as a spreadsheet (newest first).
// Escape goes back.
PageBase {
    id: passagesPage
    objectName: "pcOnlinePassages"

    readonly property var theExcel: typeof excel !== "undefined" ? excel : null

    title: qsTr("Passages")
    keyHints: qsTr("Up/Down: scroll   F2: Export Excel   Esc: back")

    function exportPassages() {
        if (theExcel)
            exportPanel.ask(qsTr("Passages"), function(path) { return theExcel.exportToExcelPcOnline(passages, path) })
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F2) {
            exportPassages()
            event.accepted = true
        }
    }

    Component.onCompleted: {
        passageList.positionViewAtEnd()
        passageList.forceActiveFocus()
    }

    EventsListsProxyModel {
        id: passages
        objectName: "pcOnlinePassageEvents"
        source: typeof EventsModel !== "undefined" ? EventsModel : null
    }

    EventLines {
        id: passageList
        objectName: "pcOnlinePassageList"
        anchors.fill: parent
        model: passages
    }

    ExcelExportPanel {
        id: exportPanel
        objectName: "pcOnlineExport"
        returnItem: passageList
    }
}
