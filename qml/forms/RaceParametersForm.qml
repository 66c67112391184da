import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The parameters of the open race an operator sets before timing: Tab goes
// from field to field, F2 stores them (the race's name and place in the race
// row, the rest in the race's parameters), Escape leaves without storing.
PageBase {
    id: raceParametersForm
    objectName: "raceParametersForm"

    title: qsTr("Race parameters")
    keyHints: qsTr("Tab: next field  F2: store  Esc: back")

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
        race.saveRunningRaceParameters(false)
        infoBarMessage.showInfoMessage(ok ? qsTr("Race parameters stored") : qsTr("The race row was not stored"), 2000,
                                       ok ? Style.confirmation : Style.error)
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
        placeField.text = raceValue("Place")
        nameField.focusEntry()
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F2) {
            store()
            event.accepted = true
        }
    }

    Column {
        anchors.fill: parent
        spacing: Style.spacing

        FormField {
            id: nameField
            objectName: "raceName"
            width: parent.width
            caption: qsTr("Race name")
            nextField: placeField
        }
        FormField {
            id: placeField
            objectName: "racePlace"
            width: parent.width
            caption: qsTr("Place")
            nextField: runField
        }
        FormField {
            id: runField
            objectName: "currentRun"
            width: parent.width
            caption: qsTr("Current run")
            text: raceParametersForm.race ? String(raceParametersForm.race.currentRun) : ""
            validator: IntValidator { bottom: 1; top: 99 }
            nextField: bestField
        }
        FormField {
            id: bestField
            objectName: "bestTimeOfRuns"
            width: parent.width
            caption: qsTr("Best of runs")
            text: raceParametersForm.race ? String(raceParametersForm.race.bestTimeOfRuns) : ""
            validator: IntValidator { bottom: 0; top: 99 }
            nextField: precisionBox
        }
        Row {
            spacing: Style.spacing
            height: Style.rowHeight
            Label {
                width: 180
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Time precision")
                color: Style.dimText
                font.pixelSize: Style.fontSize
            }
            ComboBox {
                id: precisionBox
                objectName: "timePrecision"
                width: 220
                height: parent.height
                font.pixelSize: Style.fontSize
                model: [qsTr("1 s"), qsTr("1/10 s"), qsTr("1/100 s"), qsTr("1/1000 s"), qsTr("1/10000 s")]
                currentIndex: raceParametersForm.race
                              ? Math.max(0, raceParametersForm.precisionCodes.indexOf(raceParametersForm.race.timePrecision)) : 0
                KeyNavigation.tab: nameField.field
            }
        }
    }
}
