import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The simple-stopwatch timing page: bib, run, laps and time of the
// competitor, which the program's worker fills and edits, its status and the
// commands of its function keys, and the results of the run; the keys go to
// the worker (keyPressed). Tab moves between the fields the program lets the
// operator edit, whose focus opens their entry; Ctrl+B (the board key, with
// Alt: clear or re-enable the boards) and Ctrl+L (with Alt: the start
// light's sequence menu) go to the program; Ctrl+M opens the memo page;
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
    property int status: SSEnum.RESET_STATE
    property int uiStatus: SSEnum.STATUS_DEFAULT
    property string shownBib: ""
    property string shownRun: ""
    property string totalLaps: ""

    function statusText() {
        switch (status) {
        case SSEnum.RUNNING_STATE: return qsTr("RUNNING")
        case SSEnum.STOPPED_STATE: return qsTr("STOPPED")
        case SSEnum.PAUSE_STATE: return qsTr("PAUSE")
        default: return qsTr("READY")
        }
    }

    // The command of each function key in the status and editing state.
    function commandHints() {
        switch (uiStatus) {
        case SSEnum.STATUS_EDIT_BIB_NUMBER: return qsTr("Enter: bib (Alt: same run)   Esc: cancel")
        case SSEnum.STATUS_EDIT_RUN: return qsTr("Enter: run   Esc: cancel")
        case SSEnum.STATUS_EDIT_LAP: return qsTr("Enter: lap that becomes the stop   Esc: cancel")
        case SSEnum.STATUS_EDIT_TIME: return qsTr("Enter: preset time   F3: count down   Esc: cancel")
        case SSEnum.STATUS_EDIT_TIME_MODE: return qsTr("F1: preset time   F2: start time   F3: time of day   F5: quit")
        case SSEnum.STATUS_REVIEW: return qsTr("Review: the next key ends it")
        }
        if (status === SSEnum.RESET_STATE)
            return qsTr("0-9 Enter: bib   F1: review   F2: time mode   F3: laps   F4: run   Ctrl+M: memo")
        var hints = qsTr("F1: next competitor (Alt: review)   ")
        if (status === SSEnum.PAUSE_STATE)
            hints += qsTr("F2: continue (Alt: print)   ")
        else
            hints += qsTr("F2: pause (Alt: print)   ")
        var lapSet = page.totalLaps !== "" && page.totalLaps !== "0"
        hints += status === SSEnum.RUNNING_STATE && !lapSet ? qsTr("F3: last lap   ") : qsTr("F3: laps   ")
        hints += qsTr("F4: delete latest   Alt+F5: start time")
        return hints
    }

    // The next field after from that the program lets the operator edit.
    function nextField(from) {
        var order = [txtBibNumber, txtRun, txtMaxLapNumber, txtTime]
        var allowed = [!program || program.canEditBibNumber(), !program || program.canEditRun(),
                       !program || program.canEditMaxLapNumber(), status === SSEnum.RESET_STATE]
        var at = order.indexOf(from)
        for (var step = 1; step <= order.length; ++step) {
            var i = (at + step) % order.length
            if (allowed[i])
                return order[i]
        }
        return null
    }

    title: qsTr("Stopwatch")
    // Escape cancels an entry, else leaves the page.
    keyHints: commandHints() + "  " + impulseKeys.hints
              + (uiStatus === SSEnum.STATUS_DEFAULT ? "  " + qsTr("Esc: back") : "")

    // The program's lines by the keys every timing page gives them.
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)
    ImpulseKeys {
        id: impulseKeys
        active: page.isCurrentPage && page.enabled
    }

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
        function onBibNumberChanged(text) {
            txtBibNumber.setText(text)
            if (text !== "" && text !== "-----")
                page.shownBib = text
        }
        function onRunChanged(text) {
            txtRun.setText(text)
            if (text !== "")
                page.shownRun = text
        }
        function onStatusChanged(status, oldStatus) { page.status = status }
        function onUiStatusChanged(uiStatus) { page.uiStatus = uiStatus }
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
            page.totalLaps = totalLap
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
            else if (event.key === Qt.Key_M && (event.modifiers & Qt.ControlModifier))
                page.pushPage("qrc:/prgs/PrgSimpleStopwatch/MemoSimpleStopwatch.qml")
            else if (event.key === Qt.Key_Tab) {
                var focused = page.Window.activeFocusItem
                var next = page.nextField(focused ? keysArea.fieldOf(focused) : null)
                if (next)
                    next.forceActiveFocus()
            }
            else
                page.keyPressed(event.key, event.modifiers)
            event.accepted = true
        }

        // The field that holds item, or null.
        function fieldOf(item) {
            for (var at = item; at; at = at.parent) {
                if (at === txtBibNumber || at === txtRun || at === txtMaxLapNumber || at === txtTime)
                    return at
            }
            return null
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
            }
            Label { text: qsTr("Run"); color: Style.dimText; font.pixelSize: Style.fontSize; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            StopwatchField {
                id: txtRun
                objectName: "txtRun"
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
                }
            }
            Label { text: qsTr("Time"); color: Style.dimText; font.pixelSize: Style.fontSize; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            StopwatchField {
                id: txtTime
                objectName: "txtTime"
                width: 240
            }
            Label { text: qsTr("Start"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label { id: startTimeLabel; objectName: "startTime"; color: Style.text; font.pixelSize: Style.fontSize }
            Label { text: qsTr("Lap time"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label { id: lapTimeLabel; objectName: "lapTime"; color: Style.text; font.pixelSize: Style.fontSize }
            Label { text: qsTr("Status"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label { id: statusLabel; objectName: "stopwatchStatus"; text: page.statusText(); color: Style.text; font.pixelSize: Style.fontSize; font.bold: true }
        }

        SimpleStopwatchResultsListsProxyModel {
            id: runResults
            objectName: "runResults"
            source: typeof ResultsListModel !== "undefined" ? ResultsListModel : null
            bibNumber: page.shownBib === "" ? undefined : parseInt(page.shownBib)
            run: page.shownRun === "" ? undefined : parseInt(page.shownRun)
        }

        // The results of the competitor's run, in time order.
        ListView {
            id: resultsList
            objectName: "runResultsList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: fields.bottom
            anchors.bottom: parent.bottom
            anchors.margins: Style.margin
            clip: true
            model: runResults
            delegate: Row {
                objectName: "runResult_" + index
                spacing: Style.spacing
                Label {
                    width: 140
                    text: LogicalChannel === 65535 ? qsTr("STOP %1").arg(Index) : qsTr("LAP %1").arg(LogicalChannel)
                    color: Style.dimText
                    font.pixelSize: Style.fontSize
                }
                Label {
                    objectName: "runResultTime"
                    text: RunTimeString === undefined ? "" : RunTimeString
                    color: Style.text
                    font.pixelSize: Style.fontSize
                }
            }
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
