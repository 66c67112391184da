import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../../customcontrols"
import "../../styles"

// The show-jumping timing page: the rider on course as the worker shows it
// (bib, run, phase, time, penalties, status texts, the start light's lamps),
// the faults, refusal and time corrections the operator gives, the memo list
// of the runs ridden and the riders next to start. Keys go to the worker: a
// digit or Return opens the bib entry, F1 to F5 act by the rider's status
// (their captions show what). A, B and C give the faults (the device's keys
// A to C), D a refusal, Ctrl+A to Ctrl+C the time corrections; F7 prints and
// F8 sends the memo's run, Shift+F7 reprints and Shift+F8 resends the run's
// data; Ctrl+Up and Ctrl+Down pick a rider next to start, Ctrl+Return calls
// him; F9 opens the settings; the cells have the keys of every timing page;
// Escape leaves the page once the program allows it (it says why not).
PageBase {
    id: page
    objectName: "prgShowJumping"
    focus: true
    title: qsTr("Show jumping")
    // The faults' keys name the points the settings give them.
    keyHints: qsTr("0-9: bib  F1-F5: as captioned  A/B/C: faults +%1/+%2/+%3  D: refusal  Ctrl+A/B/C: time corrections  F7/F8: print/send memo  Ctrl+Up/Down, Ctrl+Enter: next rider  F9: settings")
              .arg(penaltyOf(0)).arg(penaltyOf(1)).arg(penaltyOf(2))
              + "  " + impulseKeys.hints + "  " + qsTr("Esc: back")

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
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    property int status: 1
    property int uiStatus: 0
    property var trials: []

    Component.onCompleted: start()
    StackView.onActivated: start()

    // init also shows the worker's status, which it may have taken before
    // the page listened.
    function start() {
        if (program)
            program.init(page)
    }

    function showStatus(value) {
        status = value
        statusText.text = statusName(value)
    }

    // The program's cells by the keys every timing page gives them.
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)
    ImpulseKeys {
        id: impulseKeys
        active: page.isCurrentPage && page.enabled
    }

    // Leaving asks the program, which says why an entry holds the page.
    function goBack() {
        page.setQuit()
    }

    // The reading lets the page's events run meanwhile: a reading begun
    // during it is newer, and the older one's list is dropped.
    property int trialsReading: 0
    function refreshTrials() {
        var reading = ++trialsReading
        var list = program ? program.getAllTrialsList(0) : []
        if (reading === trialsReading)
            trials = list
    }

    function chosenTrial() {
        return trialList.currentIndex >= 0 && trialList.currentIndex < trials.length ? trials[trialList.currentIndex]
                                                                                   : null
    }

    function penaltyOf(which) {
        return program ? [program.availablePenalty1, program.availablePenalty2, program.availablePenalty3][which] : 0
    }

    function correctionOf(which) {
        return program ? [program.availableTimeCorrection1, program.availableTimeCorrection2,
                          program.availableTimeCorrection3][which] : 0
    }

    // The memo's chosen run printed, or sent.
    function printChosen(send) {
        var trial = chosenTrial()
        if (!trial || !program)
            return
        if (send)
            program.sendAllData(trial.BibNumber, trial.Run)
        else
            program.printAllData(trial.BibNumber, trial.Run)
    }

    function openSettings() {
        if (page.StackView.view)
            page.StackView.view.push("qrc:/prgs/PrgShowJumping/SettingsShowJumping.qml")
    }

    function giveMemoValue(isCorrection) {
        var value = Number(memoValue.text)
        if (memoValue.text === "" || isNaN(value) || trialList.currentIndex < 0)
            return
        if (isCorrection)
            page.memoSetTimeCorrection(trialList.currentIndex, Math.round(value))
        else
            page.memoSetPenalty(trialList.currentIndex, value)
    }

    function callNextRider() {
        var entry = nextReader.objectAt(nextList.listView.currentIndex)
        if (entry && entry.values.BibNumber)
            page.nextItemSelected(entry.values.BibNumber, race ? race.currentRun : 1, 0)
    }

    // The captions of F1 to F5 by the rider's status (and the phase-1 edit).
    function keyCaptions() {
        if (uiStatus === 3)
            return ["", "", qsTr("End edit"), "", ""]
        switch (status) {
        case 0: return ["", qsTr("Run"), "", qsTr("Ready"), ""]
        case 2:
        case 3: return [qsTr("Annul"), qsTr("Clear run"), qsTr("Delete"), qsTr("Insert start"), ""]
        case 7: return [qsTr("Delete STOP"), qsTr("Clear run"), qsTr("Delete run"), qsTr("Insert start"), ""]
        case 8:
        case 9: return [qsTr("Delete countdown"), qsTr("Clear run"), qsTr("Delete run"), qsTr("Insert start"), ""]
        case 10:
        case 11: return [qsTr("Annul event"), qsTr("Clear run"), qsTr("Delete run"), qsTr("Insert stop"), ""]
        case 12: return [qsTr("Annul event"), qsTr("Clear run"), qsTr("Delete run"), qsTr("Edit phase 1"), ""]
        case 13: return [qsTr("Annul STOP"), qsTr("Clear run"), qsTr("Delete run"), qsTr("Confirm"), qsTr("Continue")]
        case 14:
        case 15: return [qsTr("Annul event"), qsTr("Clear run"), qsTr("Delete run"), "", ""]
        default: return ["", "", "", "", ""]
        }
    }

    Keys.onPressed: {
        event.accepted = true
        handleKey(event.key, event.modifiers)
    }

    // The page's keys, also the letters the bib field passes on while a bib
    // is entered.
    function handleKey(key, modifiers) {
        var ctrl = (modifiers & Qt.ControlModifier) !== 0
        var shift = (modifiers & Qt.ShiftModifier) !== 0
        if (key === Qt.Key_Escape) {
            page.setQuit()
            return
        }
        var alt = (modifiers & Qt.AltModifier) !== 0
        if (key >= Qt.Key_A && key <= Qt.Key_C && !alt && !shift) {
            if (ctrl)
                page.addTimeCorrection(correctionOf(key - Qt.Key_A), false)
            else
                page.addPenalty(penaltyOf(key - Qt.Key_A), false)
            return
        }
        if (key === Qt.Key_D && !ctrl && !alt && !shift) {
            page.addPenalty(penaltyOf(0), true)
            return
        }
        if (ctrl && (key === Qt.Key_Up || key === Qt.Key_Down)) {
            nextList.listView.currentIndex = Math.max(0, Math.min(nextList.count - 1,
                                                                  nextList.listView.currentIndex
                                                                  + (key === Qt.Key_Down ? 1 : -1)))
            return
        }
        if (ctrl && (key === Qt.Key_Return || key === Qt.Key_Enter)) {
            callNextRider()
            return
        }
        if ((key === Qt.Key_F7 || key === Qt.Key_F8) && program) {
            if (shift && key === Qt.Key_F7)
                program.reprintRunData()
            else if (shift)
                program.resendRunData()
            else
                printChosen(key === Qt.Key_F8)
            return
        }
        if (key === Qt.Key_F9) {
            openSettings()
            return
        }
        if (key === Qt.Key_PageUp || key === Qt.Key_PageDown) {
            trialList.currentIndex = Math.max(0, Math.min(trials.length - 1,
                                                          trialList.currentIndex + (key === Qt.Key_PageDown ? 1 : -1)))
            return
        }
        page.keyPressed(key, modifiers)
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
        function onStatusChanged(status) {
            page.showStatus(status)
            page.refreshTrials()
        }
        function onUiStatusChanged(uiStatus) { page.uiStatus = uiStatus }
        function onMemoDataChanged() { page.refreshTrials() }
        function onSemaRedChanged(isOn) { redLamp.on = isOn }
        function onSemaYellowChanged(isOn) { yellowLamp.on = isOn }
        function onSemaGreenChanged(isOn) { greenLamp.on = isOn }
        function onSemaTimeChanged(text) { semaTime.text = text }
    }

    function statusName(status) {
        var names = [qsTr("Idle"), qsTr("Reset"), qsTr("Waiting"), qsTr("Waiting, no countdown"),
                     qsTr("Idle countdown"), qsTr("Idle run"), qsTr("Idle, confirm"), qsTr("Pause between phases"), qsTr("Countdown"),
                     qsTr("Countdown phase 2"), qsTr("Running"), qsTr("Running phase 1"), qsTr("Running phase 2"),
                     qsTr("Arrived"), qsTr("Stopped"), qsTr("Countdown stopped")]
        return status >= 0 && status < names.length ? names[status] : ""
    }

    Instantiator {
        id: nextReader
        model: nextList.model
        delegate: QtObject { property var values: model }
    }

    // At 800 x 480 all of it shows: the rider's values at the left, the
    // memo, the buttons and the riders next at the right, the captions of
    // F1 to F5 across the foot.
    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            GridLayout {
                Layout.fillHeight: true
                Layout.preferredWidth: page.width * 0.45
                Layout.alignment: Qt.AlignTop
                columns: 2
                rowSpacing: 2

                Label { text: qsTr("Bib") }
                FocusField {
                    id: txtBibNumber
                    objectName: "txtBibNumber"
                    Layout.preferredWidth: 110
                    lettersToPage: true
                    onLetterKey: page.handleKey(key, modifiers)
                }
                Label { text: qsTr("Run") }
                FocusField { id: txtRun; objectName: "txtRun"; Layout.preferredWidth: 110 }
                Label { text: qsTr("Phase") }
                Label { id: phase; objectName: "phase" }
                Label { text: qsTr("Time") }
                FocusField { id: txtTime; objectName: "txtTime"; Layout.preferredWidth: 160 }
                Label { text: qsTr("Penalty") }
                Label { id: penalty; objectName: "penalty" }
                Label { text: qsTr("Set penalty") }
                Label { id: setPenalty; objectName: "setPenalty" }
                Label { text: qsTr("Time correction") }
                Label { id: timeCorrection; objectName: "timeCorrection" }
                Label { text: qsTr("Rank") }
                Label { id: rank; objectName: "rank" }
                Label { text: qsTr("Status") }
                Label { id: statusText; objectName: "status" }
                Label { id: runnerStatus; objectName: "runnerStatus"; Layout.columnSpan: 2 }
                Label { id: maxTime; objectName: "maxTime"; Layout.columnSpan: 2; visible: text !== "" }
                Row {
                    objectName: "lamps"
                    spacing: 6
                    Layout.columnSpan: 2
                    Repeater {
                        model: [{ "id": "red", "color": "red" }, { "id": "yellow", "color": "yellow" },
                                { "id": "green", "color": "green" }]
                        delegate: Rectangle {
                            width: 16; height: 16; radius: 8
                            anchors.verticalCenter: parent.verticalCenter
                            color: lampOn(modelData.id) ? modelData.color : "grey"
                        }
                    }
                    Label { id: semaTime; objectName: "semaTime" }
                }
                Item { Layout.fillHeight: true; Layout.columnSpan: 2 }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 4

                Label { text: qsTr("Memo") }
                ListView {
                    id: trialList
                    objectName: "trialList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 44
                    clip: true
                    model: page.trials
                    currentIndex: 0
                    highlight: Rectangle { color: Style.highlight }
                    delegate: Label {
                        width: trialList.width
                        text: modelData.BibNumber + "  " + modelData.Run + "  " + (modelData.Phase || "") + "  "
                              + (modelData.TotalTime || "") + "  " + (modelData.TotalPenalty || "") + "  "
                              + (modelData.TimeCorrection || "")
                    }
                }
                Flow {
                    objectName: "buttons"
                    Layout.fillWidth: true
                    spacing: 4
                    TextField {
                        id: memoValue
                        objectName: "memoValue"
                        width: 70
                        height: 30
                        font.pixelSize: Style.smallFontSize
                        validator: DoubleValidator {}
                    }
                    SmallButton { objectName: "memoSetPenalty"; text: qsTr("Set penalty")
                        onClicked: page.giveMemoValue(false) }
                    SmallButton { objectName: "memoSetTimeCorrection"; text: qsTr("Set correction")
                        onClicked: page.giveMemoValue(true) }
                    PenaltyButton { objectName: "penalty1"; which: 0 }
                    PenaltyButton { objectName: "penalty2"; which: 1 }
                    PenaltyButton { objectName: "penalty3"; which: 2 }
                    SmallButton {
                        objectName: "refusal"
                        text: qsTr("Refusal")
                        onClicked: page.addPenalty(page.penaltyOf(0), true)
                    }
                    CorrectionButton { objectName: "correction1"; which: 0 }
                    CorrectionButton { objectName: "correction2"; which: 1 }
                    CorrectionButton { objectName: "correction3"; which: 2 }
                    SmallButton { objectName: "print"; text: qsTr("Print"); onClicked: page.printChosen(false) }
                    SmallButton {
                        objectName: "reprint"
                        text: qsTr("Reprint")
                        onClicked: if (page.program) page.program.reprintRunData()
                    }
                    SmallButton {
                        objectName: "resend"
                        text: qsTr("Resend")
                        onClicked: if (page.program) page.program.resendRunData()
                    }
                    SmallButton { objectName: "settings"; text: qsTr("Settings"); onClicked: page.openSettings() }
                }
                ShortList {
                    id: nextList
                    objectName: "nextList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 84
                    caption: qsTr("Next to start")
                    model: typeof NextStartingListModel !== "undefined" ? NextStartingListModel : null
                    rowText: function (values) {
                        return values.BibNumber === undefined || values.BibNumber === null ? ""
                                                                                            : String(values.BibNumber)
                    }
                }
            }
        }

        Flow {
            objectName: "keyCaptions"
            Layout.fillWidth: true
            spacing: 14
            property var captions: page.keyCaptions()
            KeyCaption { objectName: "keyCaption1"; number: 1; caption: parent.captions[0] }
            KeyCaption { objectName: "keyCaption2"; number: 2; caption: parent.captions[1] }
            KeyCaption { objectName: "keyCaption3"; number: 3; caption: parent.captions[2] }
            KeyCaption { objectName: "keyCaption4"; number: 4; caption: parent.captions[3] }
            KeyCaption { objectName: "keyCaption5"; number: 5; caption: parent.captions[4] }
        }
    }

    component KeyCaption: Label {
        property int number: 0
        property string caption: ""
        visible: caption !== ""
        text: caption === "" ? "" : "F" + number + " " + caption
    }
    component SmallButton: Button {
        focusPolicy: Qt.NoFocus
        implicitHeight: 30
        font.pixelSize: Style.smallFontSize
        leftPadding: 8
        rightPadding: 8
    }
    component PenaltyButton: SmallButton {
        property int which: 0
        text: "+" + page.penaltyOf(which)
        onClicked: page.addPenalty(page.penaltyOf(which), false)
    }
    component CorrectionButton: SmallButton {
        property int which: 0
        text: (page.correctionOf(which) >= 0 ? "+" : "") + page.correctionOf(which) + " s"
        onClicked: page.addTimeCorrection(page.correctionOf(which), false)
    }

    QtObject { id: redLamp; property bool on: false }
    QtObject { id: yellowLamp; property bool on: false }
    QtObject { id: greenLamp; property bool on: false }

    function lampOn(which) {
        return which === "red" ? redLamp.on : (which === "yellow" ? yellowLamp.on : greenLamp.on)
    }
}
