import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../../styles"

// The show-jumping timing page: the rider on course as the worker shows it
// (bib, run, phase, time, penalties, status texts). Keys go to the worker;
// Return or a digit opens the bib entry, Escape leaves the page once the
// program allows it.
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

    Keys.onPressed: {
        if (event.key === Qt.Key_Escape) {
            page.setQuit()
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
        Label { id: runnerStatus; Layout.columnSpan: 2 }
        Label { id: maxTime; Layout.columnSpan: 2 }
    }
}
