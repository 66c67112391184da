import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A caption and an on/off value: Space, Enter or a click switches it while
// the row has the focus; each switch is reported through toggled(checked).
Row {
    id: toggleRow

    property alias caption: captionLabel.text
    property bool checked: false
    property int captionWidth: 320

    signal toggled(bool checked)

    function toggle() {
        checked = !checked
        toggled(checked)
    }

    spacing: Style.spacing
    height: Style.rowHeight + 6
    Keys.onSpacePressed: toggle()
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()

    Label {
        id: captionLabel
        width: toggleRow.captionWidth
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: toggleRow.activeFocus ? Style.text : Style.dimText
        font.pixelSize: Style.fontSize
        font.bold: toggleRow.activeFocus
    }

    Rectangle {
        width: 160
        height: parent.height
        color: toggleRow.checked ? Style.highlight : Style.panel
        border.color: toggleRow.activeFocus ? Style.focusFrame : Style.panelBorder
        border.width: toggleRow.activeFocus ? 2 : 1

        Label {
            anchors.fill: parent
            leftPadding: Style.spacing
            verticalAlignment: Text.AlignVCenter
            text: toggleRow.checked ? qsTr("On") : qsTr("Off")
            color: Style.text
            font.pixelSize: Style.fontSize
        }

        MouseArea {
            anchors.fill: parent
            onClicked: {
                toggleRow.forceActiveFocus()
                toggleRow.toggle()
            }
        }
    }
}
