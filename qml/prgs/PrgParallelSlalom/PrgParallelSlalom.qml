import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The parallel-slalom timing page. The operator types each heat's pair into
// the two bib fields (Enter hands the bib to the program; a text that is no
// bib is put back and marked) and drives the tracks with the function keys,
// which go to the program's worker; the side panel says what each key does
// now. Escape leaves the page once the program lets it go.
PrgParallelSlalomForm {
    id: page
    objectName: "prgParallelSlalom"
    focus: true

    // The worker's and the program's signals.
    signal keyPressed(int key, int modifiers)
    signal setQuit()
    signal quitFromSettings()
    signal tableViewEventChanged(int row)
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)

    readonly property var program: typeof prgParallelSlalom !== "undefined" ? prgParallelSlalom : null
    property int status1: PSEnum.RESET_STATE
    property int status2: PSEnum.RESET_STATE
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)

    leftTrack: program && program.leftTrackSide === 0x40000000 ? 2 : 1
    track1.colourName: program ? program.getTrackColorString(0) : ""
    track2.colourName: program ? program.getTrackColorString(1) : ""
    track1.trackColour: "#ff7070"
    track2.trackColour: "#7aa7ff"
    keysPanel.visible: !program || program.rightMenuMode === PSEnum.FAST_EDIT
    startingList.visible: program !== null && program.rightMenuMode === PSEnum.START_LIST
    lockedPanel.visible: program !== null && program.rightMenuMode === PSEnum.LOCKED_EVENTS
    keysPanel.model: keyRows()
    keysPanel.rowText: function (values) { return values.modelData }
    keyHints: qsTr("Tab: bib fields  F1-F5: tracks  Enter: run / bib / confirm") + "  " + impulseKeys.hints + "  "
              + qsTr("Esc: menu")

    // The program's lines by the keys every timing page gives them.
    ImpulseKeys {
        id: impulseKeys
        active: page.isCurrentPage && page.enabled
    }

    // The worker has taken the page's start or reload, which rewrite its
    // fields: only then do they show as entries and take what is typed.
    readonly property bool workerCaughtUp: !program || !program.workerCatchUp || program.workerCatchUp.caughtUp

    function bibField(track) {
        return track === 1 ? track1.bibField : track2.bibField
    }

    function statusName(status) {
        return status === PSEnum.RUNNING_STATE ? qsTr("Running")
             : status === PSEnum.STOPPED_STATE ? qsTr("Arrived") : qsTr("Ready")
    }

    // What each key does in the tracks' states (without Alt, then with it).
    function keyRows() {
        var c1 = track1.colourName
        var c2 = track2.colourName
        var arrived = (status1 === PSEnum.STOPPED_STATE || status2 === PSEnum.STOPPED_STATE)
                && status1 !== PSEnum.RUNNING_STATE && status2 !== PSEnum.RUNNING_STATE
        function trackKey(key, status, colour) {
            if (status === PSEnum.RUNNING_STATE)
                return key + ": " + qsTr("Delete %1").arg(colour)
            if (status === PSEnum.STOPPED_STATE)
                return key + ": " + qsTr("Annul stop %1").arg(colour)
            return ""
        }
        var rows = []
        var f1 = trackKey("F1", status1, c1)
        rows.push(f1 !== "" ? f1 : (status2 === PSEnum.RESET_STATE ? "F1: " + qsTr("Forerunners") : ""))
        rows.push(trackKey("F2", status2, c2))
        rows.push(status1 === PSEnum.RUNNING_STATE ? "F3: " + qsTr("Annul lap or start %1").arg(c1) : "")
        rows.push(status2 === PSEnum.RUNNING_STATE ? "F4: " + qsTr("Annul lap or start %1").arg(c2)
                  : status1 === PSEnum.STOPPED_STATE && status2 === PSEnum.STOPPED_STATE
                    ? "F4: " + qsTr("Annul run times") : "")
        rows.push(arrived ? "F5, Enter: " + qsTr("Confirm result") : "")
        if (status1 === PSEnum.RUNNING_STATE || status2 === PSEnum.RUNNING_STATE)
            rows.push("Alt+F1/F2: " + qsTr("Penalty or not arrived"))
        if (status1 === PSEnum.STOPPED_STATE || status2 === PSEnum.STOPPED_STATE)
            rows.push("Alt+F3: " + qsTr("Apply max gap"))
        if (status1 !== PSEnum.RESET_STATE || status2 !== PSEnum.RESET_STATE)
            rows.push("Alt+F4/F5: " + qsTr("False start penalty"))
        return rows.filter(function (row) { return row !== "" })
    }

    function refreshNextBibs() {
        if (!program)
            return
        track1.nextBib = program.getNextBibNumber1()
        track2.nextBib = program.getNextBibNumber2()
        startingList.nextBibs = track1.nextBib === "" && track2.nextBib === ""
                ? "" : track1.nextBib + " - " + track2.nextBib
    }

    // A bib typed for the track: the program takes it (the worker then says
    // which bib holds) or refuses it at once. Enter on the bib the track
    // holds goes to the worker (it confirms an arrived heat).
    function submitBib(track, key, modifiers) {
        if (!program || !workerCaughtUp)
            return
        var field = bibField(track)
        if (field.text === (track === 1 ? program.bibNumber1 : program.bibNumber2) && field.text !== "") {
            page.keyPressed(key, modifiers)
            return
        }
        field.hasError = false
        var taken = track === 1 ? program.setBibNumber1(field.text) : program.setBibNumber2(field.text)
        if (!taken) {
            field.text = track === 1 ? program.bibNumber1 : program.bibNumber2
            field.setError()
            return
        }
        if (track === 1)
            track2.bibField.takeFocus()
    }

    function handleKey(key, modifiers) {
        if (key === Qt.Key_Tab || key === Qt.Key_Backtab) {
            bibField(track1.bibField.activeFocus ? 2 : 1).takeFocus()
            return true
        }
        // From the run field: the bibs.
        if (key === Qt.Key_Down && txtRun.activeFocus) {
            track1.bibField.takeFocus()
            return true
        }
        if (key === Qt.Key_Escape) {
            if (program && program.checkQuit())
                page.setQuit()
            return true
        }
        if (key === Qt.Key_F9) {
            page.handleBDispKey((modifiers & Qt.AltModifier) !== 0)
            return true
        }
        if (key === Qt.Key_F8) {
            page.handleLampKey((modifiers & Qt.AltModifier) !== 0)
            return true
        }
        if ((key >= Qt.Key_F1 && key <= Qt.Key_F5) || key === Qt.Key_Return || key === Qt.Key_Enter) {
            page.keyPressed(key, modifiers)
            return true
        }
        return false
    }

    Keys.onPressed: {
        if (handleKey(event.key, event.modifiers))
            event.accepted = true
    }

    // The run typed in its field (where a new race puts the focus first):
    // Enter makes it the race's run (another than it has) and goes on to
    // track 1's bib.
    function submitRun() {
        if (!program || !workerCaughtUp)
            return
        txtRun.hasError = false
        // The run it has already is no new run: the pair stays as it is.
        if (txtRun.text.trim() !== program.getRun().trim() && !program.setRun(txtRun.text)) {
            txtRun.text = program.getRun()
            txtRun.setError()
            return
        }
        track1.bibField.takeFocus()
    }

    Connections {
        target: page.txtRun
        // Other keys go on to the page's own handler.
        function onKeyPressed(key, modifiers) {
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                page.submitRun()
        }
    }

    Connections {
        target: page.track1
        function onBibKeyPressed(key, modifiers) {
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                page.submitBib(1, key, modifiers)
            else
                page.handleKey(key, modifiers)
        }
    }
    Connections {
        target: page.track2
        function onBibKeyPressed(key, modifiers) {
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                page.submitBib(2, key, modifiers)
            else
                page.handleKey(key, modifiers)
        }
    }

    Connections {
        target: page.program
        ignoreUnknownSignals: true
        function onRunChanged(run, phase) { page.txtRun.text = run; page.phaseLabel.text = phase }
        function onTime1Changed(text) { page.track1.timeText = text }
        function onTime2Changed(text) { page.track2.timeText = text }
        function onGap1Changed(text) { page.track1.gapText = text }
        function onGap2Changed(text) { page.track2.gapText = text }
        function onRun1Changed(text) { page.track1.runText = text }
        function onRun2Changed(text) { page.track2.runText = text }
        function onBibNumber1Changed(text) { page.track1.bibField.text = text; page.refreshNextBibs() }
        function onBibNumber2Changed(text) { page.track2.bibField.text = text; page.refreshNextBibs() }
        function onStatusChanged(status) { page.status1 = status; page.status2 = status }
        function onStatus1Changed(status) { page.status1 = status }
        function onStatus2Changed(status) { page.status2 = status }
        function onLapNumberChanged(lapNumber, totalLap) {
            page.lapLabel.text = lapNumber === "" ? "" : qsTr("Lap %1/%2").arg(lapNumber).arg(totalLap)
        }
        function onSemaRedChanged(isOn) { page.redLamp.color = isOn ? "#ff3030" : "#402020" }
        function onSemaYellowChanged(isOn) { page.yellowLamp.color = isOn ? "#ffd030" : "#404020" }
        function onSemaGreenChanged(isOn) { page.greenLamp.color = isOn ? "#30ff30" : "#204020" }
        function onSemaTimeChanged(text) { page.semaLabel.text = text }
        function onSetFocusOnBibNumber1() { page.track1.bibField.takeFocus() }
        function onSetFocusOnBibNumber2() { page.track2.bibField.takeFocus() }
        function onSetFocusOnRun() { page.txtRun.takeFocus() }
        function onClosing() {
            if (page.isCurrentPage && typeof goBack === "function")
                goBack()
        }
    }

    entriesTakeKeys: workerCaughtUp
    track1.statusText: statusName(status1)
    track2.statusText: statusName(status2)

    // Every later showing releases the worker again.
    property bool shownOnce: false
    StackView.onActivated: {
        if (shownOnce && program)
            program.init(page)
        shownOnce = true
    }

    Component.onCompleted: {
        if (program) {
            program.init(page)
            track1.bibField.text = program.bibNumber1
            track2.bibField.text = program.bibNumber2
            refreshNextBibs()
        }
        track1.bibField.takeFocus()
    }
}
