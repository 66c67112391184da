import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import tessaro.Vek3 1.0
import "../../styles"
import "../../customcontrols"

// The dual-timer timing page: the run and the lap that ends it, one row per
// track with its bib field, time, lap, gap and status, the four icon lists
// of the track view and the start light's lamps. The program object fills
// the texts through its signals; the worker reads the bib and run fields by
// name. The keys act on the track whose bib field had the focus last.
// Escape leaves the page once the program lets it go. The page lives as long
// as the race (the window keeps it).
PageBase {
    id: page
    objectName: "prgDualTimer"

    // The worker's view signals.
    signal keyPressed(int key, int modifiers)
    signal isDraggingChanged(bool isDragging)
    signal dualTimerItemMoved(int itemIndex, var origList, var destList)
    signal changeForerunnerMode()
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

    title: qsTr("Dual timer")
    keyHints: qsTr("Enter: bib  F1: forerunner  F2/F3: add/remove lap  F4: delete  F5: not arrived  F6: clear  F7: confirm  Ctrl+L: last lap")
              + "  " + impulseKeys.hints + "  " + qsTr("Esc: back")

    readonly property var program: typeof prgDualTimer !== "undefined" ? prgDualTimer : null
    property var times: ["", "", "", ""]
    property var laps: ["", "", "", ""]
    property var gaps: ["", "", "", ""]
    property var statuses: [0, 0, 0, 0]
    property string runText: ""
    property string phaseText: ""
    property bool redOn: false
    property bool yellowOn: false
    property bool greenOn: false
    property string semaText: ""
    // The track (0 to 3) the command keys act on.
    property int currentTrack: 0
    readonly property int trackCount: program && program.configuration === DTEnum.CONFIGURATIONE_PATTINAGGIO_QUAD
                                      ? 4 : 2

    function setAt(list, index, value) {
        var copy = list.slice()
        copy[index] = value
        return copy
    }

    // The worker has taken the page's start or reload, which rewrite its
    // fields: only then do they show as entries and take what is typed.
    readonly property bool workerCaughtUp: !program || !program.workerCatchUp || program.workerCatchUp.caughtUp

    function bibField(track) {
        return [txtBibNumber1, txtBibNumber2, txtBibNumber3, txtBibNumber4][track]
    }

    // The typed bib of a track; the next field takes the focus once taken.
    function enterBib(track, text) {
        if (!program || !workerCaughtUp)
            return
        var taken = [program.setBibNumber1, program.setBibNumber2, program.setBibNumber3,
                     program.setBibNumber4][track](text)
        if (taken)
            bibField((track + 1) % page.trackCount).takeFocus()
    }

    function statusText(status) {
        switch (status) {
        case DTEnum.RUNNING_STATE: return qsTr("Running")
        case DTEnum.STOPPED_STATE: return qsTr("Arrived")
        case DTEnum.PAUSE_STATE: return qsTr("Pause")
        default: return ""
        }
    }

    Component.onCompleted: {
        // The first init of a race makes the program's worker; every later
        // showing sets it going again.
        if (page.program)
            page.program.init(page)
        txtBibNumber1.takeFocus()
    }

    StackView.onActivated: {
        if (page.program)
            page.program.init(page)
        bibField(page.currentTrack).takeFocus()
    }

    Keys.onPressed: {
        page.keyPressed(event.key, event.modifiers)
        event.accepted = page.commandKey(event.key, event.modifiers)
    }

    // The page's command keys, also from the entry fields, which keep the
    // function keys, Enter and Escape from the page; true when taken.
    function commandKey(key, modifiers) {
        var alt = (modifiers & Qt.AltModifier) !== 0
        switch (key) {
        case Qt.Key_Escape:
            if (page.program && !page.program.checkQuit())
                break
            page.setQuit()
            break
        case Qt.Key_F2: page.addLap(page.currentTrack); break
        case Qt.Key_F3: page.removeLap(page.currentTrack); break
        case Qt.Key_F4: page.deleteItem(page.currentTrack); break
        case Qt.Key_F5: page.dnfItem(page.currentTrack); break
        case Qt.Key_F6: page.clearRun(); break
        case Qt.Key_F7: page.confirmRun(); break
        case Qt.Key_F8: page.handleLampKey(alt); break
        case Qt.Key_F9: page.handleBDispKey(alt); break
        case Qt.Key_F1: page.changeForerunnerMode(); break
        case Qt.Key_L:
            if (!(modifiers & Qt.ControlModifier))
                return false
            txtLapToBeStop.takeFocus()
            break
        default:
            return false
        }
        return true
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
        function onStatusChanged(status) { page.statuses = [status, status, status, status] }
        function onStatus1Changed(status) { page.statuses = page.setAt(page.statuses, 0, status) }
        function onStatus2Changed(status) { page.statuses = page.setAt(page.statuses, 1, status) }
        function onStatus3Changed(status) { page.statuses = page.setAt(page.statuses, 2, status) }
        function onStatus4Changed(status) { page.statuses = page.setAt(page.statuses, 3, status) }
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
        function onLapNumberChanged(lapNumber, totalLap) { txtLapToBeStop.text = totalLap }
        function onClosing() {
            if (page.StackView.view && page.StackView.view.depth > 1)
                page.StackView.view.pop()
        }
    }

    titleItems: [
        Rectangle { objectName: "lampRed"; width: 20; height: 20; radius: 10; color: page.redOn ? "red" : Style.functionKey },
        Rectangle { objectName: "lampYellow"; width: 20; height: 20; radius: 10; color: page.yellowOn ? "yellow" : Style.functionKey },
        Rectangle { objectName: "lampGreen"; width: 20; height: 20; radius: 10; color: page.greenOn ? "lime" : Style.functionKey },
        Label { objectName: "lblSemaTime"; text: page.semaText; color: Style.text; font.pixelSize: Style.fontSize }
    ]

    // The program's lines by the keys every timing page gives them.
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)
    ImpulseKeys {
        id: impulseKeys
        active: page.isCurrentPage && page.enabled
    }

    // Counts the not-arrived icons down.
    Timer {
        interval: 100
        repeat: true
        running: page.program !== null
        onTriggered: {
            listBeforeUpBox.tick()
            listAfterUpBox.tick()
            listBeforeDownBox.tick()
            listAfterDownBox.tick()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 2

        RowLayout {
            Label { text: qsTr("Run"); color: Style.text; font.pixelSize: Style.fontSize }
            LineInput {
                id: txtRun
                objectName: "txtRun"
                text: page.runText
                Layout.preferredWidth: 80
                // An entry while it has the keys: Enter makes the run typed
                // the race's run (refused: the field shows the run again).
                isEditActive: activeFocus && page.workerCaughtUp
                onKeyPressed: {
                    if ((key === Qt.Key_Return || key === Qt.Key_Enter) && !isEditActive)
                        return
                    if ((key === Qt.Key_Return || key === Qt.Key_Enter) && page.program) {
                        hasError = false
                        // The run it has already is no new run.
                        if (text.trim() !== page.runText.trim() && !page.program.setRun(text)) {
                            text = Qt.binding(function () { return page.runText })
                            setError()
                            return
                        }
                    }
                    if (key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Down)
                        txtBibNumber1.takeFocus()
                    else
                        page.commandKey(key, modifiers)
                }
            }
            Label { objectName: "lblPhase"; text: page.phaseText; color: Style.text; font.pixelSize: Style.fontSize }
            Item { Layout.fillWidth: true }
            Label { text: qsTr("Last lap"); color: Style.text; font.pixelSize: Style.fontSize }
            LineInput {
                id: txtLapToBeStop
                objectName: "txtLapToBeStop"
                Layout.preferredWidth: 80
                isEditActive: activeFocus && page.workerCaughtUp
                onKeyPressed: {
                    if ((key === Qt.Key_Return || key === Qt.Key_Enter) && page.program) {
                        page.program.setLapToBeStop(text)
                        page.bibField(page.currentTrack).takeFocus()
                    } else {
                        page.commandKey(key, modifiers)
                    }
                }
            }
        }

        Repeater {
            model: page.trackCount
            delegate: RowLayout {
                readonly property int track: index
                Layout.fillWidth: true
                // The current track's name stands out in the focus colour
                // (legible on the dark page).
                Label {
                    text: page.program ? page.program.getTrackColorString(track) : ""
                    color: page.currentTrack === track ? Style.focusFrame : Style.text
                    font.pixelSize: Style.fontSize
                    font.bold: page.currentTrack === track
                    Layout.preferredWidth: 90
                }
                Item {
                    Layout.preferredWidth: 110
                    Layout.preferredHeight: Style.rowHeight
                    // The track's bib field sits here (created below, so
                    // that the worker finds the fields by name at once).
                    Component.onCompleted: page.bibField(track).parent = this
                }
                Label { objectName: "lblTime" + (track + 1); text: page.times[track]; color: Style.text; font.pixelSize: Style.fontSize; Layout.preferredWidth: 150 }
                Label { objectName: "lblLap" + (track + 1); text: page.laps[track]; color: Style.text; font.pixelSize: Style.fontSize; Layout.preferredWidth: 50 }
                Label { objectName: "lblGap" + (track + 1); text: page.gaps[track]; color: Style.text; font.pixelSize: Style.fontSize; Layout.preferredWidth: 140 }
                Label { objectName: "lblStatus" + (track + 1); text: page.statusText(page.statuses[track]); color: Style.text; font.pixelSize: Style.fontSize; Layout.fillWidth: true }
            }
        }

        GridLayout {
            columns: 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            rowSpacing: 2
            columnSpacing: 2
            DualTimerList {
                id: listBeforeUpBox
                objectName: "listBeforeUp"
                caption: qsTr("Before up")
                source: typeof listBeforeUp !== "undefined" ? listBeforeUp : null
                Layout.fillWidth: true; Layout.fillHeight: true
                onItemDropped: page.dualTimerItemMoved(itemIndex, origList, destList)
                onDraggingChanged2: page.isDraggingChanged(isDragging)
            }
            DualTimerList {
                id: listAfterUpBox
                objectName: "listAfterUp"
                caption: qsTr("After up")
                source: typeof listAfterUp !== "undefined" ? listAfterUp : null
                Layout.fillWidth: true; Layout.fillHeight: true
                onItemDropped: page.dualTimerItemMoved(itemIndex, origList, destList)
                onDraggingChanged2: page.isDraggingChanged(isDragging)
            }
            DualTimerList {
                id: listBeforeDownBox
                objectName: "listBeforeDown"
                caption: qsTr("Before down")
                source: typeof listBeforeDown !== "undefined" ? listBeforeDown : null
                Layout.fillWidth: true; Layout.fillHeight: true
                onItemDropped: page.dualTimerItemMoved(itemIndex, origList, destList)
                onDraggingChanged2: page.isDraggingChanged(isDragging)
            }
            DualTimerList {
                id: listAfterDownBox
                objectName: "listAfterDown"
                caption: qsTr("After down")
                source: typeof listAfterDown !== "undefined" ? listAfterDown : null
                Layout.fillWidth: true; Layout.fillHeight: true
                onItemDropped: page.dualTimerItemMoved(itemIndex, origList, destList)
                onDraggingChanged2: page.isDraggingChanged(isDragging)
            }
        }
    }

    // The bib fields: children of the page from the start, placed into
    // their track rows.
    LineInput { id: txtBibNumber1; objectName: "txtBibNumber1"; width: 110
        onActiveFocusChanged: if (activeFocus) page.currentTrack = 0
        // Only the field with the keys shows as the one entered.
        isEditActive: activeFocus && page.workerCaughtUp
        onKeyPressed: {
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                page.enterBib(0, text)
            else
                page.commandKey(key, modifiers)
        } }
    LineInput { id: txtBibNumber2; objectName: "txtBibNumber2"; width: 110
        onActiveFocusChanged: if (activeFocus) page.currentTrack = 1
        // Only the field with the keys shows as the one entered.
        isEditActive: activeFocus && page.workerCaughtUp
        onKeyPressed: {
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                page.enterBib(1, text)
            else
                page.commandKey(key, modifiers)
        } }
    LineInput { id: txtBibNumber3; objectName: "txtBibNumber3"; width: 110; visible: page.trackCount > 2
        onActiveFocusChanged: if (activeFocus) page.currentTrack = 2
        // Only the field with the keys shows as the one entered.
        isEditActive: activeFocus && page.workerCaughtUp
        onKeyPressed: {
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                page.enterBib(2, text)
            else
                page.commandKey(key, modifiers)
        } }
    LineInput { id: txtBibNumber4; objectName: "txtBibNumber4"; width: 110; visible: page.trackCount > 2
        onActiveFocusChanged: if (activeFocus) page.currentTrack = 3
        // Only the field with the keys shows as the one entered.
        isEditActive: activeFocus && page.workerCaughtUp
        onKeyPressed: {
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                page.enterBib(3, text)
            else
                page.commandKey(key, modifiers)
        } }
}
