import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The time synchronisation: the clock now and how it was synchronised last.
// F1 synchronises the clock to the typed time and date at once; F2 makes the
// next start input the instant of the typed time and date (a line
// synchronisation; no input is timed while the page is shown); F3 prints how far the next
// start input lies from a full minute; F4 schedules the synchronisation
// output at the typed time, repeated after the typed repetition (an empty
// time cancels it); F5 forgets the synchronisation. Tab goes from field to
// field, Escape goes back (and drops a wait for a start input).
PageBase {
    id: synchro
    objectName: "synchro"

    readonly property var app: typeof application !== "undefined" ? application : null
    readonly property var thePrinter: typeof printer !== "undefined" ? printer : null
    // What the next start input is for: "", "set" or "test".
    property string waiting: ""
    property string result: ""

    title: qsTr("Synchronization")
    keyHints: qsTr("Tab: field   F1: set the clock   F2: set at the next start input   F3: test at the next start input   F4: synchro at time   F5: reset   Esc: back")

    function originText(origin) {
        switch (origin) {
        case Vek3Enum.SYNC_GPS_CONTINUOUS_ORIGIN: return qsTr("GPS, continuous")
        case Vek3Enum.SYNC_GPS_ONE_TIME_ORIGIN: return qsTr("GPS, one time")
        case Vek3Enum.SYNC_NET_ORIGIN: return qsTr("Network")
        case Vek3Enum.SYNC_LINE_ORIGIN: return qsTr("Line input")
        case Vek3Enum.SYNC_BUTTON_ORIGIN: return qsTr("Typed time")
        case Vek3Enum.SYNC_WTN_ORIGIN: return qsTr("Radio network")
        default: return qsTr("Not synchronized")
        }
    }

    function setNow() {
        result = clock.setClock(Vek3Enum.SYNC_BUTTON_ORIGIN, dateTimeUtil.getDateTime()) ? qsTr("Synchronized")
                                                                                         : qsTr("Time or date not valid")
    }

    function waitForStart(purpose) {
        if (!app)
            return
        waiting = purpose
        app.isTestSynchro = false
        app.isCheckSynchro = false
        if (purpose === "set")
            app.isCheckSynchro = true
        else
            app.isTestSynchro = true
        result = qsTr("Waiting for a start input")
    }

    function startInput(physicalChannel, ticks) {
        var purpose = waiting
        waiting = ""
        if (purpose === "set") {
            if (clock.setClock(Vek3Enum.SYNC_LINE_ORIGIN, ticks)) {
                if (thePrinter)
                    thePrinter.printSync(physicalChannel, ticks)
                result = qsTr("Synchronized on input %1").arg(physicalChannel)
            } else {
                result = qsTr("Time or date not valid")
            }
        } else if (purpose === "test") {
            if (thePrinter)
                thePrinter.printTestSync(physicalChannel, ticks)
            result = qsTr("Input %1 at %2").arg(physicalChannel).arg(dateTimeUtil.displayTime(ticks))
        }
    }

    function scheduleAtTime() {
        if (!app)
            return
        app.synchroAtTime = atTimeField.text.trim()
        app.repetitionSynchroAtTime = repetitionField.text.trim()
    }

    function stopWaiting() {
        waiting = ""
        if (!app)
            return
        app.isCheckSynchro = false
        app.isTestSynchro = false
        app.isInSynchroMenu = false
    }

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_F1: setNow(); break
        case Qt.Key_F2: waitForStart("set"); break
        case Qt.Key_F3: waitForStart("test"); break
        case Qt.Key_F4: scheduleAtTime(); break
        case Qt.Key_F5:
            if (app)
                app.resetSynchronization()
            break
        default: return
        }
        event.accepted = true
    }

    Component.onCompleted: {
        clock.fillNow()
        if (app) {
            app.isInSynchroMenu = true
            atTimeField.text = app.synchroAtTime
            repetitionField.text = app.repetitionSynchroAtTime
        }
        clock.timeField.forceActiveFocus()
    }
    StackView.onRemoved: stopWaiting()

    DateTimeUtil {
        id: dateTimeUtil
    }

    Connections {
        target: synchro.app
        ignoreUnknownSignals: true
        function onSynchroEvent(physicalChannel, ticks) { synchro.startInput(physicalChannel, ticks) }
    }

    Timer {
        interval: 250
        repeat: true
        running: synchro.visible
        triggeredOnStart: true
        onTriggered: nowLabel.text = dateTimeUtil.displayTime(dateTimeUtil.getTime(), 0).trim() + "   "
                     + dateTimeUtil.displayDate(dateTimeUtil.getDateTime())
    }

    Column {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Style.margin
        spacing: Style.spacing

        Label {
            id: nowLabel
            objectName: "synchroNow"
            color: Style.text
            font.pixelSize: Style.headerFontSize
            font.family: Style.numbersFontFamily
        }
        Label {
            objectName: "synchroOrigin"
            text: qsTr("Synchronized by: %1").arg(synchro.originText(synchro.app ? synchro.app.synchronizationOrigin
                                                                                     : Vek3Enum.NO_SYNCH_ORIGIN))
            textFormat: Text.PlainText
            color: Style.dimText
            font.pixelSize: Style.fontSize
        }
        Row {
            spacing: Style.margin * 2

            ClockFields {
                id: clock
                nextItem: atTimeField.field
            }
            Column {
                spacing: Style.spacing

                FormField {
                    id: atTimeField
                    objectName: "synchroAtTimeField"
                    width: 420
                    captionWidth: 200
                    caption: qsTr("Synchro at time")
                    nextField: repetitionField
                }
                FormField {
                    id: repetitionField
                    objectName: "repetitionField"
                    width: 420
                    captionWidth: 200
                    caption: qsTr("Repetition")
                    nextField: clock.timeField
                }
            }
        }
        Label {
            objectName: "synchroResult"
            text: synchro.result
            textFormat: Text.PlainText
            color: Style.text
            font.pixelSize: Style.fontSize
        }
    }
}
