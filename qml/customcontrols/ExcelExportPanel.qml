import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// Asks where to write a list as a spreadsheet (the shared file-path field,
// ".xlsx" files unless suffix says otherwise; proposed in the folder of the
// last export, else in Dravo's documents folder), then runs the export that
// ask was given and tells in the info bar the outcome and the file written.
// Escape drops the export; either way the focus goes back to returnItem.
Rectangle {
    id: excelExportPanel

    property Item returnItem: null
    // function (path) -> bool, the export of this request.
    property var exporter: null
    property string suffix: ".xlsx"
    property string doneText: qsTr("Export excel file done")
    property string failText: qsTr("Error to export excel file")
    property string caption: qsTr("Export to")

    function ask(fileName, exportFunction) {
        exporter = exportFunction
        visible = true
        pathField.ask(typeof WorkFolders !== "undefined" ? WorkFolders.documents() : "", fileName)
    }

    function close() {
        visible = false
        exporter = null
        if (returnItem)
            returnItem.forceActiveFocus()
    }

    function run(path) {
        var exportFunction = exporter
        close()
        if (!exportFunction || path.length === 0)
            return
        var ok = exportFunction(path)
        if (ok && typeof application !== "undefined" && application)
            application.databaseExportDirectory = path.substring(0, path.lastIndexOf("/"))
        infoBarMessage.showInfoMessage(ok ? doneText + ": " + path : failText, ok ? 5000 : 2000,
                                       ok ? Style.confirmation : Style.error)
    }

    anchors.centerIn: parent
    width: Math.min(parent.width, 560)
    height: pathField.height + 2 * Style.margin
    visible: false
    color: Style.panel
    border.color: Style.focusFrame
    border.width: 2
    z: 3

    Keys.onEscapePressed: close()

    FilePathField {
        id: pathField
        objectName: excelExportPanel.objectName + "Path"
        x: Style.margin
        y: Style.margin
        width: parent.width - 2 * Style.margin
        caption: excelExportPanel.caption
        suffix: excelExportPanel.suffix
        onPathEntered: excelExportPanel.run(path)
    }
}
