import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The race files of the database folder: Enter opens the chosen one, F1
// makes a new race (name, then configuration: grouped by program; Home, End,
// PgUp, PgDn and typed letters move through it; then, when the configuration
// left the lines without channels, the usual ones are offered), F2 closes the
// open race, F3
// exports the chosen file, F4 imports a file, Delete removes a file after
// the PIN.
PageBase {
    id: raceFilesForm
    objectName: "raceFilesForm"

    title: qsTr("Race files")
    keyHints: step === "configuration"
              ? qsTr("Letters: find  Home/End PgUp/PgDn: move  Enter: create  Esc: cancel")
              : step === "lines" ? (unassignedLineCount() > 0 ? qsTr("Enter: assign the usual lines  Esc: leave them unassigned")
                                                              : qsTr("Enter/Esc: back to the menu"))
              : qsTr("Enter: open  F1: new  F2: close  F3: export  F4: import  Del: delete")

    // The step of a new race or of a transfer that waits for the operator.
    property string step: ""

    function notify(ok, done, failed) {
        infoBarMessage.showInfoMessage(ok ? done : failed, 2000, ok ? Style.confirmation : Style.error)
    }

    function rowValue(row, role) {
        var entry = RacesFileSystemListModel.get(row, {})
        return entry ? entry[role] : undefined
    }

    // The open race's file, read as the list is: the table marks its row.
    property string openRacePath: ""

    function refresh() {
        openRacePath = application.isRaceExist ? application.databaseFileName : ""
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
        configurationChoices.clear()
        var choices = ConfigurationsModel.choices()
        for (var i = 0; i < choices.length; ++i)
            configurationChoices.append(choices[i])
        step = "configuration"
        configurationList.typed = ""
        configurationList.currentIndex = 0
        configurationList.forceActiveFocus()
    }

    function createRace(row) {
        if (row < 0 || row >= configurationChoices.count)
            return
        var id = configurationChoices.get(row).idConfiguration
        // A new race is dated the day it is made.
        var ok = RacesModel.addQmlObject({"idRace": application.generateGUID(), "RaceName": nameField.text.trim(),
                                          "idConfiguration": id, "RaceDate": new Date()}, true)
        step = ""
        notify(ok, qsTr("Race created"), qsTr("The race could not be created"))
        refresh()
        if (!ok) {
            table.forceActiveFocus()
            return
        }
        // Every new race shows its lines, so the key that answers is the
        // same whatever the configuration brought: a line without a channel
        // times nothing, and Enter gives it its usual one.
        newRaceLines = typeof ProgramPages !== "undefined" ? ProgramPages.timingLines() : []
        step = "lines"
        linesOffer.forceActiveFocus()
    }

    // The new race's lines as ProgramPages gives them.
    property var newRaceLines: []

    function unassignedLineCount() {
        var count = 0
        for (var i = 0; i < newRaceLines.length; ++i) {
            if (newRaceLines[i].channel === Vek3Enum.QNOT_ASSIGNED)
                ++count
        }
        return count
    }

    // "Line Start (start): Start, ..." of each line, the usual channel for
    // those without one.
    function linesText() {
        var parts = []
        for (var i = 0; i < newRaceLines.length; ++i) {
            var line = newRaceLines[i]
            parts.push(line.input + " (" + line.name + "): "
                       + (line.channel === Vek3Enum.QNOT_ASSIGNED ? line.logicalName : line.channelName))
        }
        return parts.join(", ")
    }

    function assignUsualLines() {
        if (ProgramPages.assignUsualLines() > 0)
            notify(true, qsTr("Lines assigned"), "")
        step = ""
        goBack()
    }

    function cancelStep() {
        // The race is made: its lines wait for the race parameters.
        if (step === "lines") {
            step = ""
            goBack()
            return
        }
        // A new file without its race is not kept.
        if (step === "configuration")
            application.deleteDatabase()
        step = ""
        refresh()
        table.forceActiveFocus()
    }

    function askPath(kind) {
        step = kind
        var row = table.currentIndex
        if (kind === "export" && row >= 0) {
            var path = String(rowValue(row, "Path"))
            pathField.ask(path.substring(0, path.lastIndexOf("/")), "export_" + path.substring(path.lastIndexOf("/") + 1))
        } else {
            pathField.ask("", "")
        }
    }

    function transfer(path) {
        var ok
        if (step === "export")
            ok = application.exportDB(rowValue(table.currentIndex, "Path"), path)
        else
            ok = application.importDB(path)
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
        // The open race's row says so.
        columns: [{"role": "Path", "title": "", "width": 0.6, "shown": function (values) {
                       return raceFilesForm.openRacePath !== "" && String(values.Path) === raceFilesForm.openRacePath
                               ? qsTr("OPEN") : "" }},
            {"role": "RaceName", "title": qsTr("Race"), "width": 3},
            {"role": "ProgramName", "title": qsTr("Program"), "width": 2},
            {"role": "RaceDate", "title": qsTr("Date"), "width": 1.5, "date": true}]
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
                // As many rows as the page has room for.
                height: Math.min(contentHeight, Math.max(3 * Style.rowHeight,
                                 stepPanel.parent.height - nameField.height - 2 * Style.margin - stepColumn.spacing - 4))
                visible: raceFilesForm.step === "configuration"
                clip: true
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                model: ListModel { id: configurationChoices }
                section.property: "ProgramName"
                section.criteria: ViewSection.FullString
                section.delegate: Label {
                    width: configurationList.width
                    height: Style.rowHeight
                    leftPadding: Style.spacing
                    verticalAlignment: Text.AlignVCenter
                    text: section
                    textFormat: Text.PlainText
                    font.pixelSize: Style.fontSize
                    font.bold: true
                    color: Style.text
                }

                // The chosen row's configuration and program.
                readonly property string currentConfiguration:
                    currentIndex >= 0 && currentIndex < count ? configurationChoices.get(currentIndex).idConfiguration : ""
                readonly property string currentProgram:
                    currentIndex >= 0 && currentIndex < count ? configurationChoices.get(currentIndex).ProgramName : ""

                // Typed letters find a configuration by its name, else by its
                // program; a pause starts a new search.
                property string typed: ""
                Timer {
                    id: typedPause
                    objectName: "typedPause"
                    interval: 1000
                    onTriggered: configurationList.typed = ""
                }

                function pageRows() {
                    return Math.max(1, Math.floor(height / Style.rowHeight) - 1)
                }
                // The first row from row "from" on (round the end) whose name,
                // else whose program, starts with text; -1 for none.
                function find(text, from) {
                    var wanted = text.toLowerCase()
                    for (var field = 0; field < 2; ++field) {
                        var role = field === 0 ? "ConfigurationName" : "ProgramName"
                        for (var i = 0; i < count; ++i) {
                            var row = (from + i) % count
                            if (String(configurationChoices.get(row)[role]).toLowerCase().indexOf(wanted) === 0)
                                return row
                        }
                    }
                    return -1
                }
                // One letter typed again moves on to its next match.
                function findTyped(letter) {
                    var text = typed + letter
                    var row = find(text, currentIndex)
                    if (row < 0 && typed.length > 0) {
                        text = letter
                        var again = typed.toLowerCase() === letter.toLowerCase().repeat(typed.length)
                        row = find(letter, again ? currentIndex + 1 : currentIndex)
                    }
                    typed = row < 0 ? "" : text
                    return row
                }

                Keys.onReturnPressed: raceFilesForm.createRace(currentIndex)
                Keys.onEnterPressed: raceFilesForm.createRace(currentIndex)
                Keys.onPressed: {
                    if (event.key === Qt.Key_Home) {
                        currentIndex = 0
                    } else if (event.key === Qt.Key_End) {
                        currentIndex = count - 1
                    } else if (event.key === Qt.Key_PageDown) {
                        currentIndex = Math.min(count - 1, currentIndex + pageRows())
                    } else if (event.key === Qt.Key_PageUp) {
                        currentIndex = Math.max(0, currentIndex - pageRows())
                    } else if (event.text.length === 1 && (event.text > " " || (event.text === " " && typed.length > 0))
                               && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
                        var row = findTyped(event.text)
                        if (row >= 0)
                            currentIndex = row
                        typedPause.restart()
                    } else {
                        return
                    }
                    positionViewAtIndex(currentIndex, ListView.Contain)
                    event.accepted = true
                }

                delegate: Label {
                    width: configurationList.width
                    height: Style.rowHeight
                    leftPadding: 3 * Style.spacing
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

            Label {
                id: linesOffer
                objectName: "linesOffer"
                width: parent.width
                visible: raceFilesForm.step === "lines"
                wrapMode: Text.WordWrap
                color: Style.text
                font.pixelSize: Style.fontSize
                text: raceFilesForm.unassignedLineCount() > 0
                      ? qsTr("Some lines of this race have no channel yet. Enter assigns the usual ones: %1. Escape leaves them unassigned. Race parameters change them.").arg(raceFilesForm.linesText())
                      : qsTr("The lines of this race: %1. Enter or Escape: back to the menu. Race parameters change them.").arg(raceFilesForm.linesText())
                Keys.onReturnPressed: raceFilesForm.assignUsualLines()
                Keys.onEnterPressed: raceFilesForm.assignUsualLines()
            }

            FilePathField {
                id: pathField
                objectName: "transferPath"
                width: parent.width
                visible: raceFilesForm.step === "export" || raceFilesForm.step === "import"
                caption: raceFilesForm.step === "export" ? qsTr("Export to") : qsTr("Import from")
                onPathEntered: raceFilesForm.transfer(path)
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
