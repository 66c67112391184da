import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"

// The training-light timing page: six rows of runners on the training
// programs' rows page (keys, lamps, showings and leaving are its).
TrainingRowsPage {
    id: prgTrainingLightPage
    objectName: "prgTrainingLight"

    // To the worker: a missed gate of the current row's runner (G).
    signal declareMissedGate(int row, int bibNumber, int run)
    // To the worker: the current row's info field took the focus (I).
    signal checkInfoFocus(int row, var object)

    title: qsTr("Training light")
    keyHints: qsTr("Up/Down: row  Ctrl+Up/Down: move runner  S: settings  Alt+D: boards  Alt+L: start sequence  B/R/T/I: edit bib/run/time/info  F: DNF  N: DNS  Q: DSQ  G: missed gate  Del: annul  F6: forerunner") + "  " + lineHints + "  " + qsTr("Esc: back")

    program: typeof prgTrainingLight !== "undefined" ? prgTrainingLight : null
    settingsPage: "qrc:/prgs/PrgTrainingLight/SettingsTrainingLight.qml"
    rowCount: 6
    rowItem: function (index) { return rowRepeater.itemAt(index) }
    uiStates: ({ idle: TLEnum.STATUS_DEFAULT, dnf: TLEnum.STATUS_SELECT_DNF, annul: TLEnum.STATUS_SELECT_ANNUL,
                 dsq: TLEnum.STATUS_SELECT_DSQ, missedGate: TLEnum.STATUS_SELECT_MISSED_GATE,
                 dragging: TLEnum.STATUS_DRAGGING })
    programKey: function (key, modifiers) {
        if (modifiers !== Qt.NoModifier)
            return false
        if (key === Qt.Key_G) {
            var gateRow = currentRow
            declareIn(uiStates.missedGate, function () { declareMissedGate(gateRow, 0, 0) })
            return true
        }
        if (key === Qt.Key_I) {
            editField("info")
            return true
        }
        return false
    }
    programField: function (row, kind, field) {
        if (kind === "info")
            checkInfoFocus(row, field)
    }

    Connections {
        target: prgTrainingLightPage.program
        function onBibNumberChanged(index, text) { rowAt(index).bibNumber = text }
        function onRunChanged(index, text) { rowAt(index).run = text }
        function onTimeChanged(index, text) { rowAt(index).time = text }
        function onLapDataChanged(index, text) { rowAt(index).lapData = text }
        function onSpeedDataChanged(index, text) { rowAt(index).speedData = text }
        function onInfoChanged(index, text) { rowAt(index).info = text }
        function onStatusChanged(index, status) { rowAt(index).status = status }
    }

    Column {
        id: rowList
        objectName: "trainingLightRows"
        anchors.fill: parent
        spacing: 2

        Repeater {
            id: rowRepeater
            model: 6
            delegate: TrainingLightRow {
                objectName: "trainingLightRow" + index
                width: rowList.width
                rowIndex: index
                showInfo: prgTrainingLightPage.program ? prgTrainingLightPage.program.isShowInfo : false
                focus: index === 0
                onActiveFocusChanged: if (activeFocus) prgTrainingLightPage.currentRow = index
                onFieldFocused: prgTrainingLightPage.fieldFocused(index, kind, field)
            }
        }
    }
}
