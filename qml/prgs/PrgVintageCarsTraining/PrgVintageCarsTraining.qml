import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"

// The vintage-car training timing page: sixty rows of cars in a list that
// follows the keyboard focus, on the training programs' rows page (keys,
// lamps, showings and leaving are its). The rows' texts are kept in a model
// (the trials as JSON text), so a row scrolled out of sight keeps them.
TrainingRowsPage {
    id: vintagePage
    objectName: "prgVintageCarsTraining"

    title: qsTr("Vintage cars training")
    // Without a tubes sequence no tube starts a trial (the lines are named
    // by the sequence): the bar says where it is made.
    readonly property bool hasStartTube: lineHints.indexOf(qsTr("start, tube")) >= 0
    keyHints: (hasStartTube ? "" : qsTr("No tubes sequence yet: Program menu, Tubes Sequence") + "  ")
              + qsTr("Up/Down: row  Ctrl+Up/Down: move car  S: settings  Alt+D: boards  Alt+L: start sequence  B/R/T: edit bib/run/time  F: DNF  N: DNS  Q: DSQ  Del: annul  F6: forerunner") + "  " + lineHints + "  " + qsTr("Esc: back")

    program: typeof prgVintageCarsTraining !== "undefined" ? prgVintageCarsTraining : null
    settingsPage: "qrc:/prgs/PrgVintageCarsTraining/SettingsVintageCarsTraining.qml"
    rowCount: 60
    uiStates: ({ idle: VTEnum.STATUS_DEFAULT, dnf: VTEnum.STATUS_SELECT_DNF, annul: VTEnum.STATUS_SELECT_ANNUL,
                 dsq: VTEnum.STATUS_SELECT_DSQ, dragging: VTEnum.STATUS_DRAGGING })
    rowItem: function (index) {
        rowList.currentIndex = index
        rowList.positionViewAtIndex(index, ListView.Contain)
        return rowList.itemAtIndex(index)
    }

    ListModel {
        id: cars
        Component.onCompleted: {
            for (var i = 0; i < 60; ++i)
                append({ bibNumber: "", run: "", time: "", lapTime: "", lapData: "", speedData: "", avgDev: "",
                         sumDev: "", currentTrial: "", currentReference: "", laps: "[]", status: VTEnum.STATUS_CLEARED })
        }
    }

    Connections {
        target: vintagePage.program
        function onBibNumberChanged(index, text) { cars.setProperty(index, "bibNumber", text) }
        function onRunChanged(index, text) { cars.setProperty(index, "run", text) }
        function onTimeChanged(index, text) { cars.setProperty(index, "time", text) }
        function onLapTimeChanged(index, text) { cars.setProperty(index, "lapTime", text) }
        function onLapDataChanged(index, text) { cars.setProperty(index, "lapData", text) }
        function onSpeedDataChanged(index, text) { cars.setProperty(index, "speedData", text) }
        function onAvgDevChanged(index, text) { cars.setProperty(index, "avgDev", text) }
        function onSumDevChanged(index, text) { cars.setProperty(index, "sumDev", text) }
        function onLapsChanged(index, laps) { cars.setProperty(index, "laps", JSON.stringify(laps)) }
        function onCurrentTrialChanged(index, text) { cars.setProperty(index, "currentTrial", text) }
        function onCurrentReferenceTimeChanged(index, text) { cars.setProperty(index, "currentReference", text) }
        function onStatusChanged(index, status) { cars.setProperty(index, "status", status) }
    }

    ListView {
        id: rowList
        objectName: "vintageCarsRows"
        anchors.fill: parent
        clip: true
        spacing: 2
        model: cars
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        delegate: VintageCarsTrainingRow {
            objectName: "vintageCarsRow" + index
            width: rowList.width
            rowIndex: index
            bibNumber: model.bibNumber
            run: model.run
            time: model.time
            lapTime: model.lapTime
            lapData: model.lapData
            speedData: model.speedData
            avgDev: model.avgDev
            sumDev: model.sumDev
            currentTrial: model.currentTrial
            currentReference: model.currentReference
            laps: JSON.parse(model.laps)
            status: model.status
            focus: index === vintagePage.currentRow
            onActiveFocusChanged: if (activeFocus) vintagePage.currentRow = index
            onFieldFocused: vintagePage.fieldFocused(index, kind, field)
        }
    }
}
