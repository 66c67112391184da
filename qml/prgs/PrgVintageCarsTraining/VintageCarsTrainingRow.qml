import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../styles"
import "../../customcontrols"

// One row of the vintage-car table: bib, run, time and lap time, the current
// trial with its reference time, the last passage's trial data and speeds,
// the deviations, and the run's trials (trial, reference, time, difference);
// its colour follows the row's status (VTEnum::Status). The bib, run and time
// are fields the worker's entry types into: a field that takes the focus is
// reported by kind (fieldFocused).
Rectangle {
    id: carRow

    property int rowIndex: 0
    property string bibNumber: ""
    property string run: ""
    property string time: ""
    property string lapTime: ""
    property string lapData: ""
    property string speedData: ""
    property string avgDev: ""
    property string sumDev: ""
    property string currentTrial: ""
    property string currentReference: ""
    property var laps: []
    property int status: VTEnum.STATUS_CLEARED

    readonly property bool onCourse: (status & (VTEnum.STATUS_RUNNING | VTEnum.STATUS_SHOW_LAP)) !== 0
    readonly property bool finished: (status & (VTEnum.STATUS_SHOW_STOP | VTEnum.STATUS_DNF)) !== 0

    signal fieldFocused(string kind, var field)

    // The field of kind, when the row can edit it now: the bib and run need a car,
    // the time a finished one.
    function fieldOf(kind) {
        if (kind === "bib")
            return bibNumber !== "" ? bibField : null
        if (kind === "run")
            return bibNumber !== "" ? runField : null
        if (kind === "time")
            return finished ? timeField : null
        return null
    }

    onBibNumberChanged: bibField.setText(bibNumber)
    onRunChanged: runField.setText(run)
    onTimeChanged: timeField.setText(time)
    Component.onCompleted: {
        bibField.setText(bibNumber)
        runField.setText(run)
        timeField.setText(time)
    }

    function trialsText() {
        var parts = []
        for (var i = 0; i < laps.length; ++i)
            parts.push(laps[i].Lap + ": " + laps[i].Time + " / " + laps[i].ReferenceTime + " " + laps[i].EventPenalty)
        return parts.join("   ")
    }

    height: 2 * Style.rowHeight + 6
    color: activeFocus ? Style.highlight : (finished ? Style.functionKey : Style.panel)
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? Style.focusFrame : Style.panelBorder

    Column {
        anchors.fill: parent
        anchors.leftMargin: Style.margin

        Row {
            spacing: Style.spacing
            height: Style.rowHeight

            LineInput {
                id: bibField
                objectName: "carBib" + carRow.rowIndex
                width: 70
                height: Style.rowHeight
                onActiveFocusChanged: if (activeFocus) carRow.fieldFocused("bib", bibField)
            }
            LineInput {
                id: runField
                objectName: "carRun" + carRow.rowIndex
                width: 40
                height: Style.rowHeight
                onActiveFocusChanged: if (activeFocus) carRow.fieldFocused("run", runField)
            }
            LineInput {
                id: timeField
                objectName: "carTime" + carRow.rowIndex
                width: 130
                height: Style.rowHeight
                onActiveFocusChanged: if (activeFocus) carRow.fieldFocused("time", timeField)
            }
            Label {
                objectName: "carLapTime" + carRow.rowIndex
                width: 110
                text: carRow.lapTime
                color: carRow.activeFocus ? Style.text : Style.dimText
                font.pixelSize: Style.fontSize
            }
            Label {
                objectName: "carTrial" + carRow.rowIndex
                width: 150
                text: carRow.currentTrial === "" ? "" : qsTr("TR %1  %2").arg(carRow.currentTrial)
                                                                      .arg(carRow.currentReference)
                color: Style.text
                font.pixelSize: Style.fontSize
            }
            Label {
                objectName: "carDeviations" + carRow.rowIndex
                text: carRow.avgDev === "" ? "" : carRow.avgDev + " / " + carRow.sumDev
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
        Label {
            objectName: "carTrials" + carRow.rowIndex
            width: carRow.width - Style.margin
            height: Style.rowHeight
            text: carRow.lapData + "  " + carRow.speedData + "  " + carRow.trialsText()
            elide: Text.ElideRight
            color: carRow.activeFocus ? Style.text : Style.dimText
            font.pixelSize: Style.smallFontSize
        }
    }
}
