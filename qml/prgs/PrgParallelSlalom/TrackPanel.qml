import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../customcontrols"
import "../../styles"

// One track of the parallel-slalom page in its colour: the bib field (typed
// by the operator), the run, the time, the gap, the status and the next
// bib. The bib field reports its keys through bibKeyPressed.
Rectangle {
    id: panel

    property int track: 1
    property string colourName: ""
    property color trackColour: Style.panel
    property string runText: ""
    property string timeText: ""
    property string gapText: ""
    property string statusText: ""
    property string nextBib: ""
    // False while the program's worker would still rewrite the bib.
    property bool entriesTakeKeys: true
    property alias bibField: bibField

    signal bibKeyPressed(int key, int modifiers)

    color: Style.panel
    border.color: trackColour
    border.width: 3
    radius: 4

    Column {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        Label {
            objectName: "colour" + panel.track
            text: panel.colourName
            color: panel.trackColour
            font.pixelSize: Style.headerFontSize
            font.bold: true
        }
        Row {
            spacing: Style.spacing
            Label { text: qsTr("Bib"); color: Style.dimText; width: 60; height: Style.rowHeight; verticalAlignment: Text.AlignVCenter }
            LineInput {
                id: bibField
                objectName: "txtBibNumber" + panel.track
                width: 120
                // Only the field with the keys shows as the one entered.
                isEditActive: activeFocus && panel.entriesTakeKeys
                onKeyPressed: panel.bibKeyPressed(key, modifiers)
            }
        }
        Row {
            spacing: Style.spacing
            Label { text: qsTr("Run"); color: Style.dimText; width: 60 }
            Label { objectName: "txtRun" + panel.track; text: panel.runText; color: Style.text }
        }
        Label {
            objectName: "time" + panel.track
            text: panel.timeText
            color: Style.text
            font.family: Style.monoFontFamily
            font.pixelSize: Style.headerFontSize * 1.5
        }
        Label { objectName: "gap" + panel.track; text: panel.gapText; color: Style.text; font.family: Style.monoFontFamily }
        Label { objectName: "status" + panel.track; text: panel.statusText; color: Style.dimText }
        Label { objectName: "nextBib" + panel.track; text: panel.nextBib === "" ? "" : qsTr("Next %1").arg(panel.nextBib); color: Style.dimText }
    }
}
