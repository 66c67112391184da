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
// Delete annuls the current row's last passage; F6 goes to the worker. Escape leaves the page, unless an entry
// still waits for the operator. The page lives as long as the race.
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

    property var program: null
    property string settingsPage: ""
    property int rowCount: 0
    property int currentRow: 0
    property var rowItem: function (index) { return null }
    // A program's own keys: true when it took the key.
    property var programKey: function (key, modifiers) { return false }
    // The settings were open: the next showing has the worker reload them;
    // any other showing sets the worker going (init).
    property bool inSettings: false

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

    function moveCurrent(by) {
        var from = currentRow
        var to = from + by
        if (!program || to < 0 || to >= rowCount || !program.canMove(from))
            return
        program.move(from, to)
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
            declareDNF(currentRow)
        } else if (event.key === Qt.Key_N && !alt && !ctrl) {
            declareDNS()
        } else if (event.key === Qt.Key_Q && !alt && !ctrl) {
            declareDSQ(currentRow, 0, 0)
        } else if (event.key === Qt.Key_Delete) {
            declareAnnul(currentRow)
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
    }
}
