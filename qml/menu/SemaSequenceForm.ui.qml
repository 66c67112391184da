import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

PageBase {
    id: semaSequenceForm
    objectName: "formSemaSequence"

    property alias stepTable: stepTable
    property alias stepModel: stepModel
    // The column the keys edit: 1 sign, 2 time, 3 light, 4 tone, 5 window.
    property int currentColumn: 1
    readonly property var columnWidths: [35, 50, 80, 90, 90, 90]
    readonly property var columnTitles: [qsTr("#"), qsTr("Sign"), qsTr("Time [s]"), qsTr("Light"), qsTr("Tone"),
        qsTr("Window")]
    readonly property var colorTexts: [qsTr("Off"), qsTr("Red"), qsTr("Yellow"), qsTr("Green"), qsTr("Pixel"),
        qsTr("Yellow Pixel")]
    readonly property var soundTexts: [qsTr("Silent"), qsTr("Bip"), qsTr("Boop"), qsTr("Long Bip"), qsTr("Long Boop")]

    // A key the table does not take itself, to the page's editing.
    signal tableKeyPressed(var event)

    keyHints: qsTr("F1: Add  F2: Insert  F3: Remove  F4: Reset To Default  F5: Quit Without Save  Alt+F1: Copy From  Alt+F2: Export to file  Alt+F3: Import from file  Left/Right: column  Space: change  0-9: seconds  Esc: save and back")

    ListModel {
        id: stepModel
    }

    Row {
        id: columnHeader
        objectName: "stepColumns"
        anchors.left: parent.left
        anchors.top: parent.top
        height: Style.rowHeight

        Repeater {
            model: semaSequenceForm.columnTitles

            Label {
                objectName: "stepColumn" + index
                width: semaSequenceForm.columnWidths[index]
                height: columnHeader.height
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textFormat: Text.PlainText
                color: Style.dimText
                font.pixelSize: Style.smallFontSize
                font.bold: true
            }
        }
    }

    ListView {
        id: stepTable
        objectName: "stepTable"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: columnHeader.bottom
        anchors.bottom: parent.bottom
        clip: true
        focus: true
        keyNavigationEnabled: false
        model: stepModel

        Keys.onPressed: semaSequenceForm.tableKeyPressed(event)

        delegate: Row {
            id: stepRow

            property int rowIndex: index
            property var cells: [String(index + 1), model.sign < 0 ? "-" : "+", String(model.seconds),
                model.color > 0 ? semaSequenceForm.colorTexts[model.color - 1] : "",
                semaSequenceForm.soundTexts[model.sound] || "", model.window ? qsTr("No False") : qsTr("False")]

            objectName: "stepRow" + index
            height: Style.rowHeight

            Repeater {
                model: 6

                Rectangle {
                    objectName: "stepCell" + stepRow.rowIndex + "_" + index
                    width: semaSequenceForm.columnWidths[index]
                    height: stepRow.height
                    color: stepRow.rowIndex === stepTable.currentIndex
                           ? (index === semaSequenceForm.currentColumn && stepTable.activeFocus ? Style.highlight
                                                                                                : Style.panel)
                           : "transparent"
                    border.color: Style.panelBorder

                    Label {
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: stepRow.cells[index]
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Style.text
                        font.pixelSize: Style.smallFontSize
                    }
                }
            }
        }
    }
}
