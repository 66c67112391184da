import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// The timing page of a training program with a row table (its object in
// program): the start light's lamps and text, and rows of athletes or cars
// given by the page (rowItem answers the item of a row). Up/Down choose a row,
// Ctrl+Up/Ctrl+Down move its athlete to the row above or below, S opens the
// settings, D with Alt clears or re-enables the displayboards, L with Alt
// opens the start sequence menu. F declares the current row's athlete not
// finished, N row 0's not started, Q the current row's run disqualified,
// Delete annuls the current row's last passage; F6 goes to the worker. B, R
// and T put the focus on the current row's bib, run or time field, which
// hands it to the worker's entry; the row takes the focus back when the entry
// ends. A declaration holds the program's selection state until the worker
// has ended it, a row move its drag state while it moves; neither starts
// while an edit or another declaration is open. Escape leaves the page,
// unless an entry still waits for the operator. The page lives as long as the
// race.
PageBase {
    id: rowsPage

    signal setQuit
    signal quitFromSettings
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)
    // To the program's worker: the current row's last passage annulled, and
    // the keys it acts on itself (F6).
    signal declareDNF(int row)
    signal declareAnnul(int row)
    signal declareDNS
    signal declareDSQ(int row, int bibNumber, int run)
    signal keyPressed(int key, int modifiers)
    // A row's field took the focus: the worker's entry types into it.
    signal checkBibNumberFocus(int row, var object)
    signal checkRunFocus(int row, var object)
    signal checkTimeFocus(int row, var object)

    property var program: null
    property string settingsPage: ""
    property int rowCount: 0
    property int currentRow: 0
    property var rowItem: function (index) { return null }
    // The program's lines by the keys every timing page gives them; the
    // page's key bar names them (lineHints).
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)
    readonly property string lineHints: impulseKeys.hints
    ImpulseKeys {
        id: impulseKeys
        active: rowsPage.isCurrentPage && rowsPage.enabled
    }

    // A program's own keys: true when it took the key.
    property var programKey: function (key, modifiers) { return false }
    // The settings were open: the next showing has the worker reload them;
    // any other showing sets the worker going (init).
    property bool inSettings: false
    // The program's UiStatus values the page sets: { idle, dnf, annul, dsq,
    // dragging } (and the program's own).
    property var uiStates: ({ idle: 0 })
    // A row's field holds the focus for an entry.
    property bool inField: false
    property bool fieldSent: false
    onInFieldChanged: if (!inField) fieldSent = false
    // The selection state the page set for the declaration now open.
    property int openSelection: -1

    function rowAt(index) {
        return rowItem(index)
    }

    function focusRow(index) {
        if (index < 0 || index >= rowCount)
            return
        currentRow = index
        var item = rowAt(index)
        if (item)
            item.forceActiveFocus()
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

    function isIdle() {
        return program !== null && program.currentUiStatus === uiStates.idle && openSelection < 0
    }

    // A declaration sent with the program's selection state held until the
    // worker ends it (resetAfterDeclare).
    function declareIn(state, send) {
        if (!isIdle())
            return
        if (state !== undefined) {
            openSelection = state
            program.currentUiStatus = state
        }
        send()
    }

    // The current row's field of kind ("bib", "run", "time", a program's
    // own) takes the focus; the field hands itself to the worker.
    function editField(kind) {
        var item = rowAt(currentRow)
        if (!isIdle() || !item || !item.fieldOf(kind))
            return
        inField = true
        item.fieldOf(kind).forceActiveFocus()
    }

    // A row's field took the focus: to the worker by kind, once for each
    // field the page focused (a field focused again after a box is not a
    // new entry).
    function fieldFocused(row, kind, field) {
        if (!inField || fieldSent)
            return
        fieldSent = true
        if (kind === "bib")
            checkBibNumberFocus(row, field)
        else if (kind === "run")
            checkRunFocus(row, field)
        else if (kind === "time")
            checkTimeFocus(row, field)
        else
            programField(row, kind, field)
    }

    // A program's own field kinds.
    property var programField: function (row, kind, field) {}

    function moveCurrent(by) {
        var from = currentRow
        var to = from + by
        if (!program || to < 0 || to >= rowCount || !isIdle() || !program.canMove(from))
            return
        if (uiStates.dragging !== undefined)
            program.currentUiStatus = uiStates.dragging
        program.move(from, to)
        program.currentUiStatus = uiStates.idle
        focusRow(to)
    }

    Component.onCompleted: {
        // The first init of a race makes the program's worker; the showing
        // that follows sets it going.
        if (program)
            program.init(rowsPage)
    }

    StackView.onActivated: {
        if (inSettings) {
            inSettings = false
            quitFromSettings()
        } else if (program) {
            program.init(rowsPage)
        }
        focusRow(currentRow)
    }

    Keys.onPressed: {
        // While a field holds the focus its keys are the entry's; Escape
        // reaches the page only when no entry took the field.
        if (inField) {
            if (event.key === Qt.Key_Escape) {
                inField = false
                focusRow(currentRow)
                event.accepted = true
            }
            return
        }
        var alt = (event.modifiers & Qt.AltModifier) !== 0
        var ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        if (event.key === Qt.Key_S && settingsPage !== "") {
            inSettings = true
            pushPage(settingsPage)
        } else if (event.key === Qt.Key_D) {
            handleBDispKey(alt)
        } else if (event.key === Qt.Key_L) {
            handleLampKey(alt)
        } else if (ctrl && event.key === Qt.Key_Up) {
            moveCurrent(-1)
        } else if (ctrl && event.key === Qt.Key_Down) {
            moveCurrent(1)
        } else if (event.key === Qt.Key_F && !alt && !ctrl) {
            var dnfRow = currentRow
            declareIn(uiStates.dnf, function () { declareDNF(dnfRow) })
        } else if (event.key === Qt.Key_N && !alt && !ctrl) {
            declareIn(undefined, function () { declareDNS() })
        } else if (event.key === Qt.Key_Q && !alt && !ctrl) {
            var dsqRow = currentRow
            declareIn(uiStates.dsq, function () { declareDSQ(dsqRow, 0, 0) })
        } else if (event.key === Qt.Key_Delete) {
            var annulRow = currentRow
            declareIn(uiStates.annul, function () { declareAnnul(annulRow) })
        } else if (event.key === Qt.Key_B && !alt && !ctrl) {
            editField("bib")
        } else if (event.key === Qt.Key_R && !alt && !ctrl) {
            editField("run")
        } else if (event.key === Qt.Key_T && !alt && !ctrl) {
            editField("time")
        } else if (event.key === Qt.Key_F6) {
            keyPressed(event.key, event.modifiers)
        } else if (programKey(event.key, event.modifiers)) {
        } else if (event.key === Qt.Key_Up && currentRow > 0) {
            focusRow(currentRow - 1)
        } else if (event.key === Qt.Key_Down && currentRow < rowCount - 1) {
            focusRow(currentRow + 1)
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
        target: rowsPage.program
        function onSemaRedChanged(isOn) { redLamp.on = isOn }
        function onSemaYellowChanged(isOn) { yellowLamp.on = isOn }
        function onSemaGreenChanged(isOn) { greenLamp.on = isOn }
        function onSemaTimeChanged(text) { semaTimeLabel.text = text }
        function onResetAfterDeclare() {
            if (rowsPage.openSelection >= 0 && rowsPage.program.currentUiStatus === rowsPage.openSelection)
                rowsPage.program.currentUiStatus = rowsPage.uiStates.idle
            rowsPage.openSelection = -1
        }
        // The worker's entry ended: the row takes the keys again.
        function onCurrentUIStatusChanged() {
            if (rowsPage.inField && rowsPage.program.currentUiStatus === rowsPage.uiStates.idle) {
                rowsPage.inField = false
                rowsPage.focusRow(rowsPage.currentRow)
            }
        }
    }
}
