import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The countdown page: the bib of the trial and the countdown (or its result)
// that the program's worker fills and edits, the status, single or
// repeating, and what F1 to F3 do now; the keys go to the worker
// (keyPressed). The bib field's focus opens its entry; Escape leaves the
// page once the program lets it.
PageBase {
    id: page
    objectName: "prgCountdown"

    signal keyPressed(int key, int modifiers)
    signal setQuit()
    signal quitFromSettings()
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)

    readonly property var program: typeof prgSimpleStopwatch !== "undefined" ? prgSimpleStopwatch : null
    property bool wasLeft: false
    property int status: SSEnum.RESET_STATE
    property int uiStatus: SSEnum.STATUS_DEFAULT

    function statusText() {
        switch (status) {
        case SSEnum.RUNNING_STATE: return qsTr("RUNNING")
        case SSEnum.STOPPED_STATE: return qsTr("STOPPED")
        default: return qsTr("READY")
        }
    }

    function commandHints() {
        switch (uiStatus) {
        case SSEnum.STATUS_EDIT_BIB_NUMBER: return qsTr("Enter: bib   Esc: cancel")
        case SSEnum.STATUS_EDIT_TIME: return qsTr("Duration: minutes:seconds.thousandths, typed from the left   Enter: take it   Esc: cancel")
        }
        var hints = status === SSEnum.RESET_STATE ? qsTr("0-9 Enter: bib   F1: duration   ")
                                                  : qsTr("F1: new trial   ")
        hints += qsTr("F2: single/repeating")
        if (status === SSEnum.STOPPED_STATE)
            hints += qsTr("   F3: delete the latest event")
        return hints
    }

    title: qsTr("Countdown")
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
        function onBibNumberChanged(text) { txtBibNumber.setText(text) }
        function onRunChanged(text) { runLabel.text = text }
        function onStatusChanged(status, oldStatus) { page.status = status }
        function onUiStatusChanged(uiStatus) { page.uiStatus = uiStatus }
        function onTimeChanged(text) { txtTime.setText(text) }
    }

    Keys.onPressed: {
        keyPressed(event.key, event.modifiers)
        event.accepted = true
    }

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
            Label { text: qsTr("Run"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label { id: runLabel; objectName: "countdownRun"; color: Style.text; font.pixelSize: Style.fontSize }
            Label { text: qsTr("Countdown"); color: Style.dimText; font.pixelSize: Style.fontSize; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            StopwatchField {
                id: txtTime
                objectName: "txtTime"
                width: 240
            }
            Label { text: qsTr("Status"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label { objectName: "countdownStatus"; text: page.statusText(); color: Style.text; font.pixelSize: Style.fontSize; font.bold: true }
            Label { text: qsTr("Mode"); color: Style.dimText; font.pixelSize: Style.fontSize }
            Label {
                objectName: "countdownMode"
                text: page.program && !page.program.isSingleCountdown ? qsTr("REPEATING") : qsTr("SINGLE")
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
    }
}
