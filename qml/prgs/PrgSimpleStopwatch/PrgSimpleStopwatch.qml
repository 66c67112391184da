import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The simple-stopwatch timing page: bib, run, laps and time of the
// competitor, which the program's worker fills and edits; the keys go to the
// worker (keyPressed). Tab moves between the fields, whose focus opens their
// entry; Ctrl+B (the board key, with Alt: clear or re-enable the boards) and
// Ctrl+L (with Alt: the start light's sequence menu) go to the program;
// Escape leaves the page once the program lets it.
PageBase {
    id: page
    objectName: "prgSimpleStopwatch"

    signal keyPressed(int key, int modifiers)
    signal setQuit()
    signal quitFromSettings()
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)

    readonly property var program: typeof prgSimpleStopwatch !== "undefined" ? prgSimpleStopwatch : null
    // The page is kept while the operator is in the menu: showing it again
    // lets the worker run again.
    property bool wasLeft: false

    title: qsTr("Stopwatch")
    keyHints: qsTr("Tab: next field   Enter: bib   F1-F5: commands   Ctrl+B: board   Ctrl+L: light   Esc: menu")

    Component.onCompleted: {
        if (program)
            program.init(page)
        txtBibNumber.forceActiveFocus()
    }

    StackView.onActivated: {
        if (!wasLeft)
            return
        wasLeft = false
        if (program)
            program.init(page)
    }

    function leave() {
        if (program && !program.checkQuit())
            return
        setQuit()
    }

    Connections {
        target: page.program
        ignoreUnknownSignals: true
        function onClosing() {
            page.wasLeft = true
            goBack()
        }
        function onBibNumberChanged(text) { txtBibNumber.setText(text) }
        function onRunChanged(text) { txtRun.setText(text) }
        function onTimeChanged(text) { txtTime.setText(text) }
        function onAllTimesChanged(runTime, lapTime) {
            txtTime.setText(runTime)
            lapTimeLabel.text = lapTime
        }
        function onStartTimeChanged(text) { startTimeLabel.text = text }
        function onLapTimeChanged(text) { lapTimeLabel.text = text }
        function onLapNumberChanged(lapNumber, totalLap) {
            lapLabel.text = lapNumber
            txtMaxLapNumber.setText(totalLap)
        }
        function onTimerGaugeChanged(value, maxValue) {
            holdGauge.to = Math.max(1, maxValue)
            holdGauge.value = value
        }
        function onSemaRedChanged(isOn) { redLamp.on = isOn }
        function onSemaYellowChanged(isOn) { yellowLamp.on = isOn }
        function onSemaGreenChanged(isOn) { greenLamp.on = isOn }
        function onSemaTimeChanged(text) { semaTimeLabel.text = text }
    }

    // Keys sent to the page itself (the worker's) go to the worker.
    Keys.onPressed: {
        keyPressed(event.key, event.modifiers)
        event.accepted = true
    }

    // The operator's keys, before the page's own Escape takes one: leaving
    // asks the program first.
    FocusScope {
        id: keysArea
        anchors.fill: parent
        focus: true

        Keys.onPressed: {
            var alt = (event.modifiers & Qt.AltModifier) !== 0
            if (event.key === Qt.Key_Escape)
                page.leave()
            else if (event.key === Qt.Key_B && (event.modifiers & Qt.ControlModifier))
                page.handleBDispKey(alt)
            else if (event.key === Qt.Key_L && (event.modifiers & Qt.ControlModifier))
                page.handleLampKey(alt)
            else
                page.keyPressed(event.key, event.modifiers)
            event.accepted = true
        }

        Grid {
            id: fields
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: Style.margin
            columns: 2
            columnSpacing: Style.spacing
            rowSpacing: Style.spacing

            Label { text: qsTr("Bib"); color: Style.dimText; font.pixelSize: Style.fontSize; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            StopwatchField {
                id: txtBibNumber
                objectName: "txtBibNumber"
                KeyNavigation.tab: txtRun
            }
            Label { text: qsTr("Run"); color: Style.dimText; font.pixelSize: Style.fontSize; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            StopwatchField {
                id: txtRun
                objectName: "txtRun"
                KeyNavigation.tab: txtMaxLapNumber
            }
            Label { text: qsTr("Laps"); color: Style.dimText; font.pixelSize: Style.fontSize; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            Row {
                spacing: Style.spacing
                Label {
                    id: lapLabel
                    objectName: "lapNumber"
                    width: 60
                    height: Style.rowHeight
                    verticalAlignment: Text.AlignVCenter
                    color: Style.text
                    font.pixelSize: Style.fontSize
                }
                StopwatchField {
                    id: txtMaxLapNumber
                    objectName: "txtMaxLapNumber"
                    width: 100
                    KeyNavigation.tab: txtTime
                }
            }
            Label { text: qsTr("Time"); color: Style.dimText; font.pixelSize: Style.fontSize; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            StopwatchField {
                id: txtTime
                objectName: "txtTime"
                width: 240
                KeyNavigation.tab: txtBibNumber
            }
            Label { text: qsTr("Start"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label { id: startTimeLabel; objectName: "startTime"; color: Style.text; font.pixelSize: Style.fontSize }
            Label { text: qsTr("Lap time"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label { id: lapTimeLabel; objectName: "lapTime"; color: Style.text; font.pixelSize: Style.fontSize }
        }

        Column {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Style.margin
            spacing: Style.spacing

            Row {
                spacing: Style.spacing
                Rectangle { id: redLamp; objectName: "redLamp"; property bool on: false; width: 28; height: 28; radius: 14; color: on ? Style.error : Style.panel }
                Rectangle { id: yellowLamp; objectName: "yellowLamp"; property bool on: false; width: 28; height: 28; radius: 14; color: on ? Style.yellow : Style.panel }
                Rectangle { id: greenLamp; objectName: "greenLamp"; property bool on: false; width: 28; height: 28; radius: 14; color: on ? Style.confirmation : Style.panel }
            }
            Label { id: semaTimeLabel; objectName: "semaTime"; color: Style.text; font.pixelSize: Style.fontSize }
            ProgressBar {
                id: holdGauge
                objectName: "lapHoldGauge"
                width: 160
                from: 0
                to: 1
                value: 0
            }
        }
    }
}
