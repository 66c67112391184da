import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../styles"

// One row of the training-light table: bib, run, time, lap and speed data,
// the info text; its colour follows the row's status (TLEnum::Status).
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

        Label {
            objectName: "rowBib" + trainingLightRow.rowIndex
            width: 80
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.bibNumber
            color: Style.text
            font.pixelSize: Style.fontSize
            font.bold: trainingLightRow.onCourse
        }
        Label {
            objectName: "rowRun" + trainingLightRow.rowIndex
            width: 40
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.run
            color: Style.dimText
            font.pixelSize: Style.fontSize
        }
        Label {
            objectName: "rowTime" + trainingLightRow.rowIndex
            width: 150
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.time
            color: Style.text
            font.family: Style.numbersFontFamily
            font.pixelSize: Style.fontSize
        }
        Label {
            objectName: "rowLap" + trainingLightRow.rowIndex
            width: 170
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.lapData
            color: Style.dimText
            font.pixelSize: Style.smallFontSize
        }
        Label {
            objectName: "rowSpeed" + trainingLightRow.rowIndex
            width: 120
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.speedData
            color: Style.dimText
            font.pixelSize: Style.smallFontSize
        }
        Label {
            objectName: "rowInfo" + trainingLightRow.rowIndex
            height: parent.height
            visible: trainingLightRow.showInfo
            verticalAlignment: Text.AlignVCenter
            text: trainingLightRow.info
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Style.dimText
            font.pixelSize: Style.smallFontSize
        }
    }
}
