import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../menudata"
import "../styles"

// The parameters of the open race an operator sets before timing: Tab goes
// from field to field, F2 stores them (the race's name and place in the race
// row, the rest in the race's parameters), F5 opens the runs counting for
// the total time, F1 and F3 the start light's settings pages, Escape leaves
// without storing.
PageBase {
    id: raceParametersForm
    objectName: "raceParametersForm"

    title: qsTr("Race parameters")
    keyHints: qsTr("Tab: next field  Left/Right: choose  F2: store  F4: print lines  F5: runs for total  Esc: back")
              + raceSettingsHints()

    // The start light's settings pages, each opened by its key.
    MenuRaceSettingsModel {
        id: raceSettingsMenu
    }

    function raceSettingsKey(entry) {
        return entry.key === "F1" ? Qt.Key_F1 : entry.key === "F3" ? Qt.Key_F3 : 0
    }

    function raceSettingsHints() {
        var hints = ""
        for (var i = 0; i < raceSettingsMenu.count; ++i) {
            var entry = raceSettingsMenu.get(i)
            hints += "  " + entry.key + ": " + qsTranslate("MenuRaceSettingsModel", entry.title)
        }
        return hints
    }

    // Whether key opened one of them.
    function openRaceSettings(key) {
        for (var i = 0; i < raceSettingsMenu.count; ++i) {
            var entry = raceSettingsMenu.get(i)
            if (raceSettingsKey(entry) === key) {
                pushPage(entry.page)
                return true
            }
        }
        return false
    }

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    // The race's precision codes, coarsest first.
    readonly property var precisionCodes: [Vek3Enum.TIME_PRECISION_SEC, Vek3Enum.TIME_PRECISION_DEC,
        Vek3Enum.TIME_PRECISION_CEN, Vek3Enum.TIME_PRECISION_MIL, Vek3Enum.TIME_PRECISION_DMIL]

    function store() {
        if (!race)
            return
        var ok = RacesModel.updateQmlObject({"idRace": application.idRace, "RaceName": nameField.text, "Place": placeField.text})
        var run = parseInt(runField.text, 10)
        if (!isNaN(run))
            race.currentRun = run
        var best = parseInt(bestField.text, 10)
        if (!isNaN(best))
            race.bestTimeOfRuns = best
        race.timePrecision = precisionCodes[precisionBox.currentIndex]
        for (var i = 0; i < inputs.length; ++i)
            race.setPhysic2Logic(inputs[i].physical, channels[lineRepeater.itemAt(i).currentIndex])
        race.saveLinesAssignment()
        race.saveRunningRaceParameters(false)
        infoBarMessage.showInfoMessage(ok ? qsTr("Race parameters stored") : qsTr("The race row was not stored"), 2000,
                                       ok ? Style.confirmation : Style.error)
    }

    // The inputs of the timing unit: its lines and keys, and every further
    // input the race's program times (ProgramPages.timingLines), each named
    // with what the program calls it.
    readonly property var programLines: typeof ProgramPages !== "undefined" ? ProgramPages.timingLines() : []
    readonly property var unitInputs: [{"physical": Vek3Enum.QSTART_LINE, "name": qsTr("Start line")},
        {"physical": Vek3Enum.QLAP_LINE, "name": qsTr("Intermediate line")},
        {"physical": Vek3Enum.QSTOP_LINE, "name": qsTr("Finish line")},
        {"physical": Vek3Enum.QAUX_LINE, "name": qsTr("Aux line")},
        {"physical": Vek3Enum.QSTART_KEY, "name": qsTr("Start key")},
        {"physical": Vek3Enum.QLAP_KEY, "name": qsTr("Intermediate key")},
        {"physical": Vek3Enum.QSTOP_KEY, "name": qsTr("Finish key")},
        {"physical": Vek3Enum.QAUX_KEY, "name": qsTr("Aux key")}]

    function programLineOf(physical) {
        for (var i = 0; i < programLines.length; ++i) {
            if (programLines[i].physical === physical)
                return programLines[i]
        }
        return null
    }

    readonly property var inputs: {
        var list = []
        var i
        for (i = 0; i < unitInputs.length; ++i) {
            var line = programLineOf(unitInputs[i].physical)
            list.push({"physical": unitInputs[i].physical,
                       "name": line ? unitInputs[i].name + " (" + line.name + ")" : unitInputs[i].name})
        }
        for (i = 0; i < programLines.length; ++i) {
            if (programLines[i].physical > Vek3Enum.QAUX_KEY)
                list.push({"physical": programLines[i].physical, "name": programLines[i].input + " (" + programLines[i].name + ")"})
        }
        return list
    }

    // The channels an input may time: none, the start, the first
    // intermediate, the finish, the other intermediates, and every channel
    // the program's lines time or an input times now.
    readonly property var channels: {
        var list = [Vek3Enum.QNOT_ASSIGNED, Vek3Enum.QSTART, 1, Vek3Enum.QSTOP]
        for (var lap = 2; lap <= 8; ++lap)
            list.push(lap)
        var i
        for (i = 0; i < programLines.length; ++i) {
            if (list.indexOf(programLines[i].logical) < 0)
                list.push(programLines[i].logical)
        }
        for (i = 0; i < inputs.length; ++i) {
            var now = race ? race.getPhysic2Logic(inputs[i].physical) : Vek3Enum.QNOT_ASSIGNED
            if (list.indexOf(now) < 0)
                list.push(now)
        }
        return list
    }
    readonly property var channelNames: channels.map(function (channel) {
        if (channel === Vek3Enum.QNOT_ASSIGNED)
            return qsTr("Not assigned")
        if (channel === Vek3Enum.QSTART)
            return qsTr("Start")
        if (channel === Vek3Enum.QSTOP)
            return qsTr("Finish")
        if (channel >= 1 && channel <= 8)
            return qsTr("Intermediate %1").arg(channel)
        return channelUtils.getLogicalChannelString(channel)
    })

    Utils {
        id: channelUtils
    }

    function channelIndexOf(physical) {
        return race ? Math.max(0, channels.indexOf(race.getPhysic2Logic(physical))) : 0
    }

    function raceValue(role) {
        for (var row = 0; row < raceReader.count; ++row) {
            var entry = raceReader.objectAt(row)
            if (entry && String(entry.values.idRace) === String(application.idRace))
                return entry.values[role] === undefined || entry.values[role] === null ? "" : String(entry.values[role])
        }
        return ""
    }

    Instantiator {
        id: raceReader
        model: typeof RacesModel !== "undefined" ? RacesModel : null
        delegate: QtObject { property var values: model }
    }

    Component.onCompleted: {
        nameField.text = raceValue("RaceName")
        // Read once: the race does not signal its changes.
        bestField.text = race ? String(race.bestTimeOfRuns) : ""
        placeField.text = raceValue("Place")
        nameField.focusEntry()
    }

    Keys.onPressed: {
        if (openRaceSettings(event.key)) {
            event.accepted = true
        } else if (event.key === Qt.Key_F2) {
            store()
            event.accepted = true
        } else if (event.key === Qt.Key_F4 && typeof printer !== "undefined") {
            printer.printMainLines()
            event.accepted = true
        } else if (event.key === Qt.Key_F5 && StackView.view) {
            var page = StackView.view.push("qrc:/forms/RunsForTotalForm.qml")
            if (page)
                page.forceActiveFocus()
            event.accepted = true
        }
    }

    Column {
        id: generalColumn
        anchors.left: parent.left
        anchors.top: parent.top
        width: (parent.width - Style.margin) / 2
        spacing: Style.spacing

        FormField {
            captionWidth: 150
            id: nameField
            objectName: "raceName"
            width: parent.width
            caption: qsTr("Race name")
            nextField: placeField
        }
        FormField {
            captionWidth: 150
            id: placeField
            objectName: "racePlace"
            width: parent.width
            caption: qsTr("Place")
            nextField: runField
        }
        FormField {
            captionWidth: 150
            id: runField
            objectName: "currentRun"
            width: parent.width
            caption: qsTr("Current run")
            text: raceParametersForm.race ? String(raceParametersForm.race.currentRun) : ""
            validator: IntValidator { bottom: 1; top: 99 }
            nextField: bestField
        }
        FormField {
            captionWidth: 150
            id: bestField
            objectName: "bestTimeOfRuns"
            width: parent.width
            caption: qsTr("Best of runs")
            validator: IntValidator { bottom: 0; top: 99 }
            nextField: precisionBox
        }
        ChoiceRow {
            id: precisionBox
            objectName: "timePrecision"
            width: parent.width
            captionWidth: 150
            caption: qsTr("Time precision")
            model: [qsTr("1 s"), qsTr("1/10 s"), qsTr("1/100 s"), qsTr("1/1000 s"), qsTr("1/10000 s")]
            currentIndex: raceParametersForm.race
                          ? Math.max(0, raceParametersForm.precisionCodes.indexOf(raceParametersForm.race.timePrecision)) : 0
            KeyNavigation.tab: lineRepeater.count > 0 ? lineRepeater.itemAt(0) : nameField.field
        }

    }

    Flickable {
        id: linesArea
        anchors.left: generalColumn.right
        anchors.leftMargin: Style.margin
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true
        contentHeight: linesColumn.height
        boundsBehavior: Flickable.StopAtBounds

    Column {
        id: linesColumn
        width: linesArea.width
        spacing: 4

        Label {
            text: qsTr("Lines: the timing channel of each input")
            color: Style.dimText
            font.pixelSize: Style.smallFontSize
        }

        Repeater {
            id: lineRepeater
            model: raceParametersForm.inputs
            delegate: ChoiceRow {
                objectName: "line" + modelData.physical
                width: parent.width
                captionWidth: 170
                caption: modelData.name
                model: raceParametersForm.channelNames
                currentIndex: raceParametersForm.channelIndexOf(modelData.physical)
                KeyNavigation.tab: index + 1 < lineRepeater.count ? lineRepeater.itemAt(index + 1) : nameField.field
                // The row with the focus stays in sight.
                onActiveFocusChanged: if (activeFocus) linesArea.contentY = Math.max(0, Math.min(y, linesArea.contentHeight - linesArea.height))
            }
        }
    }
    }
}
