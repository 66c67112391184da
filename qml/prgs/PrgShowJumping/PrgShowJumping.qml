import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../../styles"

// The show-jumping timing page: the rider on course as the worker shows it
// (bib, run, phase, time, penalties, status texts, the start light's lamps)
// and the trials of the run. Keys go to the worker; Return or a digit opens
// the bib entry, F7 prints and F8 sends the chosen trial's data, F9 opens the
// settings, Escape leaves the page once the program allows it.
Item {
    id: page
    objectName: "prgShowJumping"
    focus: true

    signal keyPressed(int key, int modifiers)
    signal setQuit()
    signal quitFromSettings()
    signal tableViewEventChanged(int row)
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)
    signal addPenalty(double penalty, bool refused)
    signal addTimeCorrection(int timeCorrection, bool refused)
    signal nextItemSelected(int bibNumber, int run, int logicalChannel)
    signal memoSetPenalty(int index, double penalty)
    signal memoSetTimeCorrection(int index, int timeCorrection)

    readonly property var program: typeof prgShowJumping !== "undefined" ? prgShowJumping : null

    Component.onCompleted: if (program) program.init(page)
    StackView.onActivated: if (program) program.init(page)

    property var trials: []

    function refreshTrials() {
        trials = program ? program.getAllTrialsList(0) : []
    }

    function chosenTrial() {
        return trialList.currentIndex >= 0 && trialList.currentIndex < trials.length ? trials[trialList.currentIndex]
                                                                                   : null
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Escape) {
            page.setQuit()
            event.accepted = true
            return
        }
        var trial = chosenTrial()
        if ((event.key === Qt.Key_F7 || event.key === Qt.Key_F8) && trial && program) {
            if (event.key === Qt.Key_F7)
                program.printAllData(trial.BibNumber, trial.Run)
            else
                program.sendAllData(trial.BibNumber, trial.Run)
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_F9 && page.StackView.view) {
            page.StackView.view.push("qrc:/prgs/PrgShowJumping/SettingsShowJumping.qml")
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
            trialList.currentIndex = Math.max(0, Math.min(trials.length - 1,
                                                          trialList.currentIndex + (event.key === Qt.Key_PageDown ? 1 : -1)))
            event.accepted = true
            return
        }
        page.keyPressed(event.key, event.modifiers)
        event.accepted = true
    }

    Connections {
        target: page.program
        function onBibNumberChanged(text) { txtBibNumber.text = text }
        function onRunChanged(text) { txtRun.text = text }
        function onTimeChanged(text) { txtTime.text = text }
        function onPhaseChanged(text) { phase.text = text }
        function onPenaltyChanged(text) { penalty.text = text }
        function onTimeCorrectionChanged(text) { timeCorrection.text = text }
        function onSetPenaltyChanged(text) { setPenalty.text = text }
        function onRunnerStatusChanged(text) { runnerStatus.text = text }
        function onMaxTimeChanged(text) { maxTime.text = text }
        function onRankChanged(text) { rank.text = text }
        function onClosing() { if (page.StackView.view) page.StackView.view.pop() }
        function onTimeVisibleChanged(visible) { txtTime.opacity = visible ? 1 : 0 }
        function onStatusChanged(status) { statusText.text = page.statusName(status); page.refreshTrials() }
        function onMemoDataChanged() { page.refreshTrials() }
        function onSemaRedChanged(isOn) { redLamp.on = isOn }
        function onSemaYellowChanged(isOn) { yellowLamp.on = isOn }
        function onSemaGreenChanged(isOn) { greenLamp.on = isOn }
        function onSemaTimeChanged(text) { semaTime.text = text }
    }

    function statusName(status) {
        var names = [qsTr("Idle"), qsTr("Reset"), qsTr("Waiting"), qsTr("Waiting, no countdown"), qsTr("Idle countdown"),
                     qsTr("Idle run"), qsTr("Idle, confirm"), qsTr("Pause between phases"), qsTr("Countdown"),
                     qsTr("Countdown phase 2"), qsTr("Running"), qsTr("Running phase 1"), qsTr("Running phase 2"),
                     qsTr("Arrived"), qsTr("Stopped"), qsTr("Countdown stopped")]
        return status >= 0 && status < names.length ? names[status] : ""
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 12
        columns: 2

        Label { text: qsTr("Bib") }
        TextField {
            id: txtBibNumber
            objectName: "txtBibNumber"
            signal checkFocus()
            readOnly: true
            onActiveFocusChanged: if (activeFocus) checkFocus()
        }
        Label { text: qsTr("Run") }
        TextField {
            id: txtRun
            objectName: "txtRun"
            signal checkFocus()
            readOnly: true
            onActiveFocusChanged: if (activeFocus) checkFocus()
        }
        Label { text: qsTr("Phase") }
        Label { id: phase }
        Label { text: qsTr("Time") }
        TextField {
            id: txtTime
            objectName: "txtTime"
            signal checkFocus()
            readOnly: true
            onActiveFocusChanged: if (activeFocus) checkFocus()
        }
        Label { text: qsTr("Penalty") }
        Label { id: penalty }
        Label { text: qsTr("Set penalty") }
        Label { id: setPenalty }
        Label { text: qsTr("Time correction") }
        Label { id: timeCorrection }
        Label { text: qsTr("Rank") }
        Label { id: rank }
        Label { text: qsTr("Status") }
        Label { id: statusText; objectName: "status" }
        Label { id: runnerStatus; objectName: "runnerStatus"; Layout.columnSpan: 2 }
        Label { id: maxTime; objectName: "maxTime"; Layout.columnSpan: 2 }
        Row {
            objectName: "lamps"
            spacing: 6
            Layout.columnSpan: 2
            Repeater {
                model: [{ "id": "red", "color": "red" }, { "id": "yellow", "color": "yellow" },
                        { "id": "green", "color": "green" }]
                delegate: Rectangle {
                    width: 16; height: 16; radius: 8
                    color: lampOn(modelData.id) ? modelData.color : "grey"
                }
            }
            Label { id: semaTime; objectName: "semaTime" }
        }
        ListView {
            id: trialList
            objectName: "trialList"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.trials
            currentIndex: 0
            highlight: Rectangle { color: "lightsteelblue" }
            delegate: Label {
                width: trialList.width
                text: modelData.BibNumber + "  " + modelData.Run + "  " + (modelData.Phase || "") + "  "
                      + (modelData.TotalTime || "") + "  " + (modelData.TotalPenalty || "")
            }
        }
    }

    QtObject { id: redLamp; property bool on: false }
    QtObject { id: yellowLamp; property bool on: false }
    QtObject { id: greenLamp; property bool on: false }

    function lampOn(which) {
        return which === "red" ? redLamp.on : (which === "yellow" ? yellowLamp.on : greenLamp.on)
    }
}
