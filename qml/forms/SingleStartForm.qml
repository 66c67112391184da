import QtQuick 2.15
import QtQuick.Layouts 1.15
import "../customcontrols"
import "../styles"

// The timing page of a single-start race: the start, intermediate (lap) and
// finish lines with their fields, buffered-input memories and edit gauges,
// the displayboard's state and the start light. The program object
// "prgPsegStart" fills it through its signals; its workers find the fields by
// object name. Keys go to the program through keyPressed.
FocusScope {
    id: singleStartForm
    objectName: "singleStartForm"

    signal keyPressed(int key, int modifiers)
    signal tableViewEventChanged(int row)
    signal quitFromSettings
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)
    signal isInMenu(bool value)
    signal nextItemSelected(int bibNumber, int run, int logicalChannel)

    // The UI status (SIEnum.UiStatus) of the line with the edit, as the
    // program last reported it.
    property int uiStatus: 0

    implicitWidth: 640
    implicitHeight: 360
    focus: true

    Keys.onPressed: {
        singleStartForm.keyPressed(event.key, event.modifiers)
        event.accepted = true
    }

    Component.onCompleted: {
        if (typeof prgPsegStart !== "undefined" && prgPsegStart)
            prgPsegStart.init(singleStartForm)
    }

    component Field: FocusField {
        Layout.preferredWidth: 110
    }

    component Caption: Text {
        font.pixelSize: Style.fontSize
        color: Style.text
    }

    // The small name above or before a value of the "Edit" row; its object
    // name is the value's with "Label" after it.
    component ValueLabel: Text {
        font.pixelSize: Style.smallFontSize
        color: Style.dimText
    }

    component Gauge: Column {
        id: gauge
        property int value: 0
        property int maxValue: 0
        property alias label: gaugeLabel.text
        Layout.preferredWidth: 110
        spacing: 2
        ValueLabel {
            id: gaugeLabel
            objectName: gauge.objectName + "Label"
        }
        Rectangle {
            width: gauge.width
            height: 4
            color: Style.panel
            Rectangle {
                height: parent.height
                width: gauge.maxValue > 0 ? parent.width * Math.min(1, gauge.value / gauge.maxValue) : 0
                color: Style.highlight
            }
        }
    }

    component Reading: Row {
        id: reading
        property alias label: readingLabel.text
        property alias text: readingValue.text
        spacing: 6
        ValueLabel {
            id: readingLabel
            objectName: reading.objectName + "Label"
            anchors.baseline: readingValue.baseline
        }
        Caption {
            id: readingValue
        }
    }

    component Lamp: Rectangle {
        property bool isOn: false
        property color onColor: "white"
        width: 18
        height: 18
        radius: 9
        color: isOn ? onColor : Style.panel
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: 7
        rowSpacing: 4
        columnSpacing: 8

        Caption { text: qsTr("Line") }
        Caption { text: qsTr("Bib") }
        Caption { text: qsTr("Run") }
        Caption { text: qsTr("Time") }
        Caption { text: qsTr("Lap / Category") }
        Caption { text: qsTr("Rank") }
        // The inputs of each line that wait behind the one shown.
        Caption { objectName: "memoryCaption"; text: qsTr("In memory") }

        Caption { text: qsTr("Start") }
        Field { id: txtStartNumber; objectName: "txtStartNumber" }
        Field { id: txtStartRun; objectName: "txtStartRun" }
        Field {
            id: txtStartTime
            objectName: "txtStartTime"
            // Wide enough for the longest start time of the race's precision.
            cronoPrecision: typeof currentRace !== "undefined" && currentRace ? currentRace.timePrecision : -1
            Layout.preferredWidth: Math.max(110, fitWidth)
        }
        Field { id: txtCategory; objectName: "txtCategory" }
        Item { Layout.preferredWidth: 1 }
        Caption { id: startMemory; objectName: "startMemory" }

        Caption { text: qsTr("Intermediate") }
        Field { id: txtLapNumber; objectName: "txtLapNumber" }
        Caption { id: lapRun; objectName: "lapRun" }
        Field { id: txtLapTime; objectName: "txtLapTime" }
        Field { id: txtLap; objectName: "txtLap" }
        Field { id: txtLapRank; objectName: "txtLapRank" }
        Caption { id: lapMemory; objectName: "lapMemory" }

        Caption { text: qsTr("Finish") }
        Field { id: txtStopNumber; objectName: "txtStopNumber" }
        Field { id: txtStopRun; objectName: "txtStopRun" }
        Field { id: txtStopTime; objectName: "txtStopTime" }
        Caption { id: stopDate; objectName: "stopDate" }
        Field { id: txtStopRank; objectName: "txtStopRank" }
        Caption { id: stopMemory; objectName: "stopMemory" }

        Caption { text: qsTr("Edit") }
        Gauge { id: startGauge; objectName: "startGauge"; label: qsTr("Start edit") }
        Gauge { id: lapGauge; objectName: "lapGauge"; label: qsTr("Int. edit") }
        Gauge { id: stopGauge; objectName: "stopGauge"; label: qsTr("Finish edit") }
        Reading { id: boardNumber; objectName: "boardNumber"; label: qsTr("Board bib") }
        Reading { id: boardStatus; objectName: "boardStatus"; label: qsTr("Board") }
        Gauge { id: boardGauge; objectName: "boardGauge"; maxValue: 100; label: qsTr("Board pause") }

        Caption { text: qsTr("Start light") }
        Lamp { id: semaRed; objectName: "semaRed"; onColor: "red" }
        Lamp { id: semaYellow; objectName: "semaYellow"; onColor: "yellow" }
        Lamp { id: semaGreen; objectName: "semaGreen"; onColor: "green" }
        Caption { id: semaTime; objectName: "semaTime"; Layout.columnSpan: 3 }
    }

    Connections {
        target: typeof prgPsegStart !== "undefined" ? prgPsegStart : null
        ignoreUnknownSignals: true
        function onStartNumberChanged(text) { txtStartNumber.text = text }
        function onStartTimeChanged(text) { txtStartTime.text = text }
        function onStartRunChanged(text) { txtStartRun.text = text }
        function onCategoryChanged(text) { txtCategory.text = text }
        function onStartMemoryChanged(text) { startMemory.text = text }
        function onLapNumberChanged(text) { txtLapNumber.text = text }
        function onLapTimeChanged(text) { txtLapTime.text = text }
        function onLapChanged(text) { txtLap.text = text }
        function onLapRunChanged(text) { lapRun.text = text }
        function onLapRankChanged(text) { txtLapRank.text = text }
        function onLapMemoryChanged(text) { lapMemory.text = text }
        function onStopNumberChanged(text) { txtStopNumber.text = text }
        function onStopRunChanged(text) { txtStopRun.text = text }
        function onStopTimeChanged(textTime, textDate) { txtStopTime.text = textTime; stopDate.text = textDate }
        function onStopRankChanged(text) { txtStopRank.text = text }
        function onStopMemoryChanged(text) { stopMemory.text = text }
        function onNumberDisplayboardChanged(text) { boardNumber.text = text }
        function onStatusDisplayboardChanged(text) { boardStatus.text = text }
        function onGaugeDisplayboardChanged(value) { boardGauge.value = value }
        function onTimerStartGaugeChanged(value, maxValue) { startGauge.value = value; startGauge.maxValue = maxValue }
        function onTimerLapGaugeChanged(value, maxValue) { lapGauge.value = value; lapGauge.maxValue = maxValue }
        function onTimerStopGaugeChanged(value, maxValue) { stopGauge.value = value; stopGauge.maxValue = maxValue }
        function onSemaRedChanged(isOn) { semaRed.isOn = isOn }
        function onSemaYellowChanged(isOn) { semaYellow.isOn = isOn }
        function onSemaGreenChanged(isOn) { semaGreen.isOn = isOn }
        function onSemaTimeChanged(text) { semaTime.text = text }
        function onUiStatusChanged(status) { singleStartForm.uiStatus = status }
        // A line that gave up the edit reports no status of its own.
        function onUiStatusRefresh() { singleStartForm.uiStatus = prgPsegStart.editLineUiStatus() }
        function onForceFocusTxtStartNumber() { txtStartNumber.takeFocus() }
        function onForceFocusTxtStartRun() { txtStartRun.takeFocus() }
        function onForceFocusTxtStartTime() { txtStartTime.takeFocus() }
        function onForceFocusTxtStartCategory() { txtCategory.takeFocus() }
        function onForceFocusTxtStopNumber() { txtStopNumber.takeFocus() }
        function onForceFocusTxtStopRun() { txtStopRun.takeFocus() }
        function onForceFocusTxtStopTime() { txtStopTime.takeFocus() }
        function onForceFocusTxtLapNumber() { txtLapNumber.takeFocus() }
        function onForceFocusTxtLap() { txtLap.takeFocus() }
        function onForceFocusTxtLapTime() { txtLapTime.takeFocus() }
    }
}
