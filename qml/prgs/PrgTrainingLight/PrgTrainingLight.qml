import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The training-light timing page: six rows of runners, the start light's
// lamps and text. Up/Down choose a row, Ctrl+Up/Ctrl+Down move its runner
// to the row above or below, S opens the settings, D with Alt clears or
// re-enables the displayboards, L with Alt opens the start sequence menu.
// Escape leaves the page, unless an entry still waits for the operator.
// The page lives as long as the race (the window keeps it).
PageBase {
    id: prgTrainingLightPage
    objectName: "prgTrainingLight"

    signal setQuit
    signal quitFromSettings
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)

    title: qsTr("Training light")
    keyHints: qsTr("Up/Down: row  Ctrl+Up/Down: move runner  S: settings  Alt+D: boards  Alt+L: start sequence  Esc: back")

    readonly property var program: typeof prgTrainingLight !== "undefined" ? prgTrainingLight : null
    // The settings were open: the next showing has the worker reload them;
    // any other showing sets the worker going (init).
    property bool inSettings: false

    function rowAt(index) {
        return rowRepeater.itemAt(index)
    }

    // Escape: leaving is refused while an entry waits for the operator;
    // otherwise the program pauses its worker and the menu comes back.
    function goBack() {
        if (program && !program.checkQuit())
            return
        setQuit()
        if (StackView.view && StackView.view.depth > 1)
            StackView.view.pop()
    }

    function moveCurrent(by) {
        var from = rowList.currentRow
        var to = from + by
        if (!program || to < 0 || to >= 6 || !program.canMove(from))
            return
        program.move(from, to)
        rowList.currentRow = to
        rowAt(to).forceActiveFocus()
    }

    Component.onCompleted: {
        // The first init of a race makes the program's worker; the showing
        // that follows sets it going.
        if (program)
            program.init(prgTrainingLightPage)
    }

    StackView.onActivated: {
        if (inSettings) {
            inSettings = false
            quitFromSettings()
        } else if (program) {
            program.init(prgTrainingLightPage)
        }
        rowAt(rowList.currentRow).forceActiveFocus()
    }

    Keys.onPressed: {
        var alt = (event.modifiers & Qt.AltModifier) !== 0
        if (event.key === Qt.Key_S) {
            inSettings = true
            pushPage("qrc:/prgs/PrgTrainingLight/SettingsTrainingLight.qml")
        } else if (event.key === Qt.Key_D) {
            handleBDispKey(alt)
        } else if (event.key === Qt.Key_L) {
            handleLampKey(alt)
        } else if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_Up) {
            moveCurrent(-1)
        } else if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_Down) {
            moveCurrent(1)
        } else {
            return
        }
        event.accepted = true
    }

    titleItems: [
        Rectangle {
            id: redLamp
            objectName: "lampRed"
            property bool on: false
            width: 22; height: 22; radius: 11
            color: on ? "#d12f2f" : Style.functionKey
        },
        Rectangle {
            id: yellowLamp
            objectName: "lampYellow"
            property bool on: false
            width: 22; height: 22; radius: 11
            color: on ? "#f6d32d" : Style.functionKey
        },
        Rectangle {
            id: greenLamp
            objectName: "lampGreen"
            property bool on: false
            width: 22; height: 22; radius: 11
            color: on ? "#2fa84f" : Style.functionKey
        },
        Label {
            id: semaTimeLabel
            objectName: "semaTime"
            text: ""
            color: Style.text
            font.pixelSize: Style.fontSize
        }
    ]

    Connections {
        target: prgTrainingLightPage.program
        function onBibNumberChanged(index, text) { rowAt(index).bibNumber = text }
        function onRunChanged(index, text) { rowAt(index).run = text }
        function onTimeChanged(index, text) { rowAt(index).time = text }
        function onLapDataChanged(index, text) { rowAt(index).lapData = text }
        function onSpeedDataChanged(index, text) { rowAt(index).speedData = text }
        function onInfoChanged(index, text) { rowAt(index).info = text }
        function onStatusChanged(index, status) { rowAt(index).status = status }
        function onSemaRedChanged(isOn) { redLamp.on = isOn }
        function onSemaYellowChanged(isOn) { yellowLamp.on = isOn }
        function onSemaGreenChanged(isOn) { greenLamp.on = isOn }
        function onSemaTimeChanged(text) { semaTimeLabel.text = text }
    }

    Column {
        id: rowList
        objectName: "trainingLightRows"
        anchors.fill: parent
        spacing: 2

        property int currentRow: 0

        Repeater {
            id: rowRepeater
            model: 6
            delegate: TrainingLightRow {
                objectName: "trainingLightRow" + index
                width: rowList.width
                rowIndex: index
                showInfo: prgTrainingLightPage.program ? prgTrainingLightPage.program.isShowInfo : false
                focus: index === 0
                onActiveFocusChanged: if (activeFocus) rowList.currentRow = index
                // Ctrl+Up and Ctrl+Down are the page's: they move the runner.
                Keys.onUpPressed: {
                    event.accepted = !(event.modifiers & Qt.ControlModifier) && index > 0
                    if (event.accepted)
                        rowAt(index - 1).forceActiveFocus()
                }
                Keys.onDownPressed: {
                    event.accepted = !(event.modifiers & Qt.ControlModifier) && index < 5
                    if (event.accepted)
                        rowAt(index + 1).forceActiveFocus()
                }
            }
        }
    }
}
