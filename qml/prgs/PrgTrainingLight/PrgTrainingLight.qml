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

    title: qsTr("Training light")
    keyHints: qsTr("Up/Down: row  Ctrl+Up/Down: move runner  S: settings  Alt+D: boards  Alt+L: start sequence  F: DNF  N: DNS  Q: DSQ  G: missed gate  Del: annul  F6: forerunner  Esc: back")

    program: typeof prgTrainingLight !== "undefined" ? prgTrainingLight : null
    settingsPage: "qrc:/prgs/PrgTrainingLight/SettingsTrainingLight.qml"
    rowCount: 6
    rowItem: function (index) { return rowRepeater.itemAt(index) }
    programKey: function (key, modifiers) {
        if (key !== Qt.Key_G || modifiers !== Qt.NoModifier)
            return false
        declareMissedGate(currentRow, 0, 0)
        return true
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
            }
        }
    }
}
