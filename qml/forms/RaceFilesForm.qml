import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The race files of the database folder: Enter opens the chosen one, F1
// makes a new race (name, then configuration), F2 closes the open race, F3
// exports the chosen file, F4 imports a file, Delete removes a file after
// the PIN.
PageBase {
    id: raceFilesForm
    objectName: "raceFilesForm"

    title: qsTr("Race files")
    keyHints: qsTr("Enter: open  F1: new  F2: close  F3: export  F4: import  Del: delete")

    // The step of a new race or of a transfer that waits for the operator.
    property string step: ""

    function notify(ok, done, failed) {
        infoBarMessage.showInfoMessage(ok ? done : failed, 2000, ok ? Style.confirmation : Style.error)
    }

    function rowValue(row, role) {
        var entry = RacesFileSystemListModel.get(row, {})
        return entry ? entry[role] : undefined
    }

    function refresh() {
        RacesFileSystemListModel.refresh()
    }

    function openRow(row) {
        if (row < 0)
            return
        var ok = application.loadDatabase(rowValue(row, "Path")) && RacesModel.loadFromIdRace(rowValue(row, "idRace"))
        notify(ok, qsTr("Race opened"), qsTr("The race could not be opened"))
        if (ok)
            goBack()
    }

    function startNew() {
        step = "name"
        nameField.text = ""
        nameField.focusEntry()
    }

    function chooseConfiguration() {
        if (nameField.text.trim().length === 0)
            return
        application.newDatabase()
        if (typeof ConfigurationsModel === "undefined" || !ConfigurationsModel) {
            notify(false, "", qsTr("No new race file"))
            cancelStep()
            return
        }
        step = "configuration"
        configurationList.currentIndex = 0
        configurationList.forceActiveFocus()
    }

    function createRace(row) {
        var id = ConfigurationsModel.data(ConfigurationsModel.index(row, 0), 257)
        var ok = RacesModel.addQmlObject({"idRace": application.generateGUID(), "RaceName": nameField.text.trim(),
                                          "idConfiguration": id}, true)
        step = ""
        notify(ok, qsTr("Race created"), qsTr("The race could not be created"))
        refresh()
        if (ok)
            goBack()
        else
            table.forceActiveFocus()
    }

    function cancelStep() {
        // A new file without its race is not kept.
        if (step === "configuration")
            application.deleteDatabase()
        step = ""
        refresh()
        table.forceActiveFocus()
    }

    function askPath(kind) {
        step = kind
        var folder = application.databaseExportDirectory
        var row = table.currentIndex
        if (kind === "export" && row >= 0) {
            var path = String(rowValue(row, "Path"))
            pathField.text = (folder.length > 0 ? folder : path.substring(0, path.lastIndexOf("/"))) + "/export_"
                    + path.substring(path.lastIndexOf("/") + 1)
        } else {
            pathField.text = folder.length > 0 ? folder + "/" : ""
        }
        pathField.focusEntry()
    }

    function transfer() {
        var ok
        if (step === "export")
            ok = application.exportDB(rowValue(table.currentIndex, "Path"), pathField.text)
        else
            ok = application.importDB(pathField.text)
        notify(ok, step === "export" ? qsTr("Race file exported") : qsTr("Race file imported"),
               step === "export" ? qsTr("Export failed") : qsTr("Import failed"))
        step = ""
        refresh()
        table.forceActiveFocus()
    }

    function deleteChosen() {
        var row = table.currentIndex
        if (row < 0)
            return
        if (String(rowValue(row, "Path")) === application.databaseFileName && application.isRaceExist) {
            notify(false, "", qsTr("Close the race first"))
            return
        }
        pinPanel.ask(qsTr("Delete the race file \"%1\"?").arg(String(rowValue(row, "RaceName"))))
    }

    Component.onCompleted: refresh()

    ModelTable {
        id: table
        objectName: "raceFilesTable"
        anchors.fill: parent
        focus: true
        enabled: raceFilesForm.step === ""
        editable: false
        model: RacesFileSystemListModel
        columns: [{"role": "RaceName", "title": qsTr("Race"), "width": 3},
            {"role": "ProgramName", "title": qsTr("Program"), "width": 2},
            {"role": "RaceDate", "title": qsTr("Date"), "width": 1.5}]
        onAddRequested: raceFilesForm.startNew()
        onRemoveRequested: raceFilesForm.deleteChosen()
        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                raceFilesForm.openRow(currentIndex)
            } else if (event.key === Qt.Key_F2) {
                application.closeRace(false)
                raceFilesForm.refresh()
            } else if (event.key === Qt.Key_F3) {
                if (currentIndex >= 0)
                    raceFilesForm.askPath("export")
            } else if (event.key === Qt.Key_F4) {
                raceFilesForm.askPath("import")
            } else {
                return
            }
            event.accepted = true
        }
    }

    Rectangle {
        id: stepPanel
        anchors.centerIn: parent
        width: Math.min(parent.width, 560)
        height: Math.min(parent.height, stepColumn.implicitHeight + 2 * Style.margin)
        visible: raceFilesForm.step !== ""
        color: Style.panel
        border.color: Style.focusFrame
        border.width: 2
        z: 2

        Keys.onEscapePressed: raceFilesForm.cancelStep()

        Column {
            id: stepColumn
            anchors.fill: parent
            anchors.margins: Style.margin
            spacing: Style.spacing

            FormField {
                id: nameField
                objectName: "newRaceName"
                width: parent.width
                visible: raceFilesForm.step === "name" || raceFilesForm.step === "configuration"
                caption: qsTr("Race name")
                onEntered: raceFilesForm.chooseConfiguration()
            }

            ListView {
                id: configurationList
                objectName: "configurationList"
                width: parent.width
                height: Math.min(5, count) * Style.rowHeight
                visible: raceFilesForm.step === "configuration"
                clip: true
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                model: raceFilesForm.step === "configuration" && typeof ConfigurationsModel !== "undefined" ? ConfigurationsModel : null
                Keys.onReturnPressed: raceFilesForm.createRace(currentIndex)
                Keys.onEnterPressed: raceFilesForm.createRace(currentIndex)
                delegate: Label {
                    width: configurationList.width
                    height: Style.rowHeight
                    leftPadding: Style.spacing
                    verticalAlignment: Text.AlignVCenter
                    text: ConfigurationName || idConfiguration
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Style.text
                    font.pixelSize: Style.fontSize
                    background: Rectangle {
                        color: parent.ListView.isCurrentItem ? Style.highlight : "transparent"
                        border.color: Style.focusFrame
                        border.width: parent.ListView.isCurrentItem && configurationList.activeFocus ? 2 : 0
                    }
                }
            }

            FormField {
                id: pathField
                objectName: "transferPath"
                width: parent.width
                visible: raceFilesForm.step === "export" || raceFilesForm.step === "import"
                caption: raceFilesForm.step === "export" ? qsTr("Export to") : qsTr("Import from")
                onEntered: raceFilesForm.transfer()
            }
        }
    }

    PinPanel {
        id: pinPanel
        onAccepted: {
            var row = table.currentIndex
            var ok = RacesFileSystemListModel.remove(raceFilesForm.rowValue(row, "idRace"), raceFilesForm.rowValue(row, "Path"))
            raceFilesForm.notify(ok, qsTr("Race file deleted"), qsTr("The race file could not be deleted"))
            raceFilesForm.refresh()
            table.forceActiveFocus()
        }
        onRejected: table.forceActiveFocus()
    }
}
