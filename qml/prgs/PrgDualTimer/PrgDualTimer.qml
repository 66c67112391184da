import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../../styles"
import "../../customcontrols"

// The dual-timer timing page: the run, then one row per track with its
// bib field, time, lap and gap, and the start light's lamps. The program
// object fills the texts through its signals; the worker reads the bib and
// run fields by name. Escape leaves the page once the program lets it go.
FocusScope {
    id: page
    objectName: "prgDualTimer"
    focus: true

    // The worker's view signals.
    signal keyPressed(int key, int modifiers)
    signal isDraggingChanged(bool isDragging)
    signal changeForerunnerMode()
    signal dualTimerItemMoved(int itemIndex, var origList, var destList)
    signal addLap(int itemIndex)
    signal removeLap(int itemIndex)
    signal deleteItem(int itemIndex)
    signal dnfItem(int itemIndex)
    signal clearRun()
    signal confirmRun()
    // The program's.
    signal setQuit()
    signal quitFromSettings()
    signal tableViewEventChanged(int row)
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)

    readonly property var program: typeof prgDualTimer !== "undefined" ? prgDualTimer : null
    property var times: ["", "", "", ""]
    property var laps: ["", "", "", ""]
    property var gaps: ["", "", "", ""]
    property string runText: ""
    property string phaseText: ""
    property bool redOn: false
    property bool yellowOn: false
    property bool greenOn: false
    property string semaText: ""

    function setAt(list, index, text) {
        var copy = list.slice()
        copy[index] = text
        return copy
    }

    Keys.onPressed: {
        page.keyPressed(event.key, event.modifiers)
        if (event.key === Qt.Key_Escape) {
            page.setQuit()
            event.accepted = true
        } else if (event.key === Qt.Key_F9) {
            page.handleBDispKey((event.modifiers & Qt.AltModifier) !== 0)
            event.accepted = true
        } else if (event.key === Qt.Key_F8) {
            page.handleLampKey((event.modifiers & Qt.AltModifier) !== 0)
            event.accepted = true
        }
    }

    Connections {
        target: page.program
        ignoreUnknownSignals: true
        function onRunChanged(run, phase) { page.runText = run; page.phaseText = phase }
        function onTime1Changed(text) { page.times = page.setAt(page.times, 0, text) }
        function onTime2Changed(text) { page.times = page.setAt(page.times, 1, text) }
        function onTime3Changed(text) { page.times = page.setAt(page.times, 2, text) }
        function onTime4Changed(text) { page.times = page.setAt(page.times, 3, text) }
        function onLap1Changed(text) { page.laps = page.setAt(page.laps, 0, text) }
        function onLap2Changed(text) { page.laps = page.setAt(page.laps, 1, text) }
        function onLap3Changed(text) { page.laps = page.setAt(page.laps, 2, text) }
        function onLap4Changed(text) { page.laps = page.setAt(page.laps, 3, text) }
        function onGap1Changed(text) { page.gaps = page.setAt(page.gaps, 0, text) }
        function onGap2Changed(text) { page.gaps = page.setAt(page.gaps, 1, text) }
        function onGap3Changed(text) { page.gaps = page.setAt(page.gaps, 2, text) }
        function onGap4Changed(text) { page.gaps = page.setAt(page.gaps, 3, text) }
        function onBibNumber1Changed(text) { txtBibNumber1.text = text }
        function onBibNumber2Changed(text) { txtBibNumber2.text = text }
        function onBibNumber3Changed(text) { txtBibNumber3.text = text }
        function onBibNumber4Changed(text) { txtBibNumber4.text = text }
        function onSetFocusOnRun() { txtRun.takeFocus() }
        function onSetFocusOnBibNumber1() { txtBibNumber1.takeFocus() }
        function onSetFocusOnBibNumber2() { txtBibNumber2.takeFocus() }
        function onSetFocusOnBibNumber3() { txtBibNumber3.takeFocus() }
        function onSetFocusOnBibNumber4() { txtBibNumber4.takeFocus() }
        function onSemaRedChanged(isOn) { page.redOn = isOn }
        function onSemaYellowChanged(isOn) { page.yellowOn = isOn }
        function onSemaGreenChanged(isOn) { page.greenOn = isOn }
        function onSemaTimeChanged(text) { page.semaText = text }
        function onClosing() {
            if (page.StackView.view)
                page.StackView.view.pop()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Style.spacing

        RowLayout {
            Label { text: qsTr("Run") }
            LineInput {
                id: txtRun
                objectName: "txtRun"
                text: page.runText
                Layout.preferredWidth: 80
                KeyNavigation.down: txtBibNumber1
            }
            Label { objectName: "lblPhase"; text: page.phaseText }
            Item { Layout.fillWidth: true }
            Rectangle { objectName: "lampRed"; width: 20; height: 20; radius: 10; color: page.redOn ? "red" : "#402020" }
            Rectangle { objectName: "lampYellow"; width: 20; height: 20; radius: 10; color: page.yellowOn ? "yellow" : "#404020" }
            Rectangle { objectName: "lampGreen"; width: 20; height: 20; radius: 10; color: page.greenOn ? "lime" : "#204020" }
            Label { objectName: "lblSemaTime"; text: page.semaText }
        }

        Repeater {
            model: 4
            delegate: RowLayout {
                readonly property int track: index
                Label {
                    text: page.program ? page.program.getTrackColorString(track) : ""
                    Layout.preferredWidth: 80
                }
                Label { objectName: "lblTime" + (track + 1); text: page.times[track]; Layout.preferredWidth: 140 }
                Label { objectName: "lblLap" + (track + 1); text: page.laps[track]; Layout.preferredWidth: 60 }
                Label { objectName: "lblGap" + (track + 1); text: page.gaps[track]; Layout.preferredWidth: 140 }
            }
        }

        GridLayout {
            columns: 4
            LineInput { id: txtBibNumber1; objectName: "txtBibNumber1"; KeyNavigation.tab: txtBibNumber2 }
            LineInput { id: txtBibNumber2; objectName: "txtBibNumber2"; KeyNavigation.tab: txtBibNumber3 }
            LineInput { id: txtBibNumber3; objectName: "txtBibNumber3"; KeyNavigation.tab: txtBibNumber4 }
            LineInput { id: txtBibNumber4; objectName: "txtBibNumber4"; KeyNavigation.tab: txtRun }
        }
        Item { Layout.fillHeight: true }
    }

    Component.onCompleted: {
        if (page.program)
            page.program.init(page)
        txtBibNumber1.takeFocus()
    }
}
