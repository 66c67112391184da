import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The PC-online timing page both configurations share: the shown passage's
// time, the bib and run the worker edits (fields it finds by name), the
// inputs waiting, the confirm gauge, the start light's lamps and text, the
// next-to list and, in a vintage-car race, the passage counts. Keys go to the
// worker; the program's lines have the keys of every timing page.
// Escape leaves the page unless an entry still waits for the operator.
PageBase {
    id: pcOnlinePage

    signal setQuit
    signal quitFromSettings
    signal handleLampKey(bool altPressed)
    signal nextItemSelected(int bibNumber, int run, int logicalChannel)
    signal keyPressed(int key, int modifiers)
    signal declareDNF(int bibNumber, int run)
    signal declareDNS
    signal advance
    signal shortCutStartVintageCar
    signal shortCutLapVintageCar
    signal shortCutStopVintageCar
    signal shortCutAuxVintageCar
    signal reprintVintageCarPassage(int rowIndex)

    property var program: typeof prgPcOnline !== "undefined" ? prgPcOnline : null
    property alias timeField: txtTime
    property alias bibField: txtBibNumber
    property alias runField: txtRun
    property bool showsRun: false
    property string memoryText: ""
    property string passagesText: ""
    property string timeWithTimer: ""
    property int logicalChannel: 0
    property int gaugeValue: 0
    property int gaugeMax: 0
    property bool greenOn: false
    property bool yellowOn: false
    property bool redOn: false
    property string lightText: ""

    // Out of the stack the page is either loaded alone (tests) or kept
    // hidden for the next visit.
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)
    // The first init of a new or reopened race only makes the worker; the
    // showing after it sets it going.
    property bool needsSecondInit: false
    property bool wasLeft: false

    function goBack() {
        if (program && !program.checkQuit())
            return
        setQuit()
        if (StackView.view && StackView.view.depth > 1)
            StackView.view.pop()
    }

    Component.onCompleted: {
        if (program)
            program.init(pcOnlinePage)
    }

    StackView.onActivated: {
        if (!needsSecondInit && !wasLeft)
            return
        needsSecondInit = false
        wasLeft = false
        if (program)
            program.init(pcOnlinePage)
    }

    Connections {
        target: typeof currentRace !== "undefined" ? currentRace : null
        function onIsNewRaceChanged() {
            if (currentRace.isNewRace === Vek3Enum.OLD_RACE)
                pcOnlinePage.needsSecondInit = true
        }
    }

    Connections {
        target: pcOnlinePage.program
        ignoreUnknownSignals: true
        function onTimeChanged(text) { txtTime.text = text }
        function onTimeWithTimerChanged(text) { pcOnlinePage.timeWithTimer = text }
        function onBibNumberChanged(text) { txtBibNumber.text = text }
        function onRunChanged(text) { txtRun.text = text }
        function onLogicalChannelChanged(channel) { pcOnlinePage.logicalChannel = channel }
        function onMemoryChanged(text) { pcOnlinePage.memoryText = text }
        function onTimerGaugeChanged(value, maxValue) {
            pcOnlinePage.gaugeValue = value
            pcOnlinePage.gaugeMax = maxValue
        }
        function onSemaGreenChanged(isOn) { pcOnlinePage.greenOn = isOn }
        function onSemaYellowChanged(isOn) { pcOnlinePage.yellowOn = isOn }
        function onSemaRedChanged(isOn) { pcOnlinePage.redOn = isOn }
        function onSemaTimeChanged(text) { pcOnlinePage.lightText = text }
        function onPassagesCountChanged(passages, lastNumberInTubes, lastTubeNumber) {
            pcOnlinePage.passagesText = qsTr("Passages %1  N.%2  Tube %3").arg(passages).arg(lastNumberInTubes)
                .arg(lastTubeNumber)
        }
        function onClosing() {
            pcOnlinePage.wasLeft = true
            if (pcOnlinePage.isCurrentPage && pcOnlinePage.StackView.view && pcOnlinePage.StackView.view.depth > 1)
                pcOnlinePage.StackView.view.pop()
        }
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Escape) {
            goBack()
        } else {
            keyPressed(event.key, event.modifiers)
        }
        event.accepted = true
    }

    // The program's lines by the keys every timing page gives them.
    property alias impulseKeys: impulseKeys
    ImpulseKeys {
        id: impulseKeys
        active: pcOnlinePage.isCurrentPage && pcOnlinePage.enabled
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 6

            Text { text: qsTr("Time"); color: Style.text }
            FocusField {
                id: txtTime
                objectName: "txtTime"
                Layout.fillWidth: true
                focus: true
            }
            Text {
                objectName: "timeWithTimerText"
                text: pcOnlinePage.timeWithTimer
                color: Style.text
            }
            Text { text: qsTr("Bib"); color: Style.text }
            FocusField {
                id: txtBibNumber
                objectName: "txtBibNumber"
                Layout.preferredWidth: 110
            }
            Text { text: qsTr("Run"); color: Style.text; visible: pcOnlinePage.showsRun }
            FocusField {
                id: txtRun
                objectName: "txtRun"
                Layout.preferredWidth: 110
                visible: pcOnlinePage.showsRun
            }
            ProgressBar {
                objectName: "confirmGauge"
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, pcOnlinePage.gaugeMax)
                value: pcOnlinePage.gaugeValue
            }
            Text {
                objectName: "memoryText"
                text: pcOnlinePage.memoryText
                color: Style.text
            }
            Text {
                objectName: "passagesText"
                text: pcOnlinePage.passagesText
                color: Style.text
                visible: text !== ""
            }
            Row {
                spacing: 6
                Repeater {
                    model: [
                        { name: "lampRed", on: pcOnlinePage.redOn, color: "red" },
                        { name: "lampYellow", on: pcOnlinePage.yellowOn, color: "yellow" },
                        { name: "lampGreen", on: pcOnlinePage.greenOn, color: "green" }
                    ]
                    delegate: Rectangle {
                        objectName: modelData.name
                        property bool isOn: modelData.on
                        width: 24
                        height: 24
                        radius: 12
                        color: isOn ? modelData.color : "transparent"
                        border.color: Style.panelBorder
                    }
                }
                Text {
                    objectName: "lightText"
                    text: pcOnlinePage.lightText
                    color: Style.text
                }
            }
        }

        ShortList {
            id: nextList
            objectName: "nextToList"
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            caption: qsTr("Next")
            model: typeof NextToModel !== "undefined" ? NextToModel : null
            rowText: function (values) {
                return (values.BibNumber === undefined || values.BibNumber === null ? "" : String(values.BibNumber))
                        + "  " + (values.Run === undefined || values.Run === null ? "" : String(values.Run))
            }
        }
    }
}
