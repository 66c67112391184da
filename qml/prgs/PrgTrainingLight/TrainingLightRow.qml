import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../styles"
import "../../customcontrols"

// One row of the training-light table: bib, run, time, lap and speed data,
// the info text; its colour follows the row's status (TLEnum::Status). The
// bib, run, time and info are fields the worker's entry types into: a field
// that takes the focus is reported by kind (fieldFocused).
Rectangle {
    id: trainingLightRow

    property int rowIndex: 0
    property string bibNumber: ""
    property string run: ""
    property string time: ""
    property string lapData: ""
    property string speedData: ""
    property string info: ""
    property int status: TLEnum.STATUS_CLEARED
    property bool showInfo: false

    signal fieldFocused(string kind, var field)

    // The field of kind, when the row can edit it now: the bib and run need an athlete,
    // the time a shown stop.
    function fieldOf(kind) {
        if (kind === "bib")
            return bibNumber !== "" ? bibField : null
        if (kind === "run")
            return bibNumber !== "" ? runField : null
        if (kind === "time")
            return finished ? timeField : null
        if (kind === "info")
            return showInfo && bibNumber !== "" ? infoField : null
        return null
    }

    onBibNumberChanged: bibField.setText(bibNumber)
    onRunChanged: runField.setText(run)
    onTimeChanged: timeField.setText(time)
    onInfoChanged: infoField.setText(info)
    Component.onCompleted: {
        bibField.setText(bibNumber)
        runField.setText(run)
        timeField.setText(time)
        infoField.setText(info)
    }

    readonly property bool onCourse: (status & (TLEnum.STATUS_RUNNING | TLEnum.STATUS_SHOW_LAP)) !== 0
    readonly property bool finished: (status & (TLEnum.STATUS_SHOW_STOP | TLEnum.STATUS_DNF)) !== 0

    height: Style.rowHeight + 6
    color: activeFocus ? Style.highlight : (finished ? Style.functionKey : Style.panel)
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? Style.focusFrame : Style.panelBorder

    Row {
        anchors.fill: parent
        anchors.leftMargin: Style.margin
        spacing: Style.spacing

        LineInput {
            id: bibField
            objectName: "rowBib" + trainingLightRow.rowIndex
            width: 80
            height: parent.height
            onActiveFocusChanged: if (activeFocus) trainingLightRow.fieldFocused("bib", bibField)
        }
        LineInput {
            id: runField
            objectName: "rowRun" + trainingLightRow.rowIndex
            width: 50
            height: parent.height
            onActiveFocusChanged: if (activeFocus) trainingLightRow.fieldFocused("run", runField)
        }
        LineInput {
            id: timeField
            objectName: "rowTime" + trainingLightRow.rowIndex
            width: 150
            height: parent.height
            onActiveFocusChanged: if (activeFocus) trainingLightRow.fieldFocused("time", timeField)
        }
        Label {
            objectName: "rowLap" + trainingLightRow.rowIndex
            width: 170
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.lapData
            color: trainingLightRow.activeFocus ? Style.text : Style.dimText
            font.pixelSize: Style.smallFontSize
        }
        Label {
            objectName: "rowSpeed" + trainingLightRow.rowIndex
            width: 120
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.speedData
            color: trainingLightRow.activeFocus ? Style.text : Style.dimText
            font.pixelSize: Style.smallFontSize
        }
        LineInput {
            id: infoField
            objectName: "rowInfo" + trainingLightRow.rowIndex
            width: 160
            height: parent.height
            visible: trainingLightRow.showInfo
            onActiveFocusChanged: if (activeFocus) trainingLightRow.fieldFocused("info", infoField)
        }
    }
}
