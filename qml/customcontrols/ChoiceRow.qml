import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A caption and a list of choices: Left and Right step through them while
// the row has the focus; each step is reported through chosen(index).
Row {
    id: choiceRow

    property alias caption: captionLabel.text
    property alias model: comboBox.model
    property alias currentIndex: comboBox.currentIndex
    property alias box: comboBox
    property int captionWidth: 260

    signal chosen(int index)

    function step(by) {
        var index = Math.max(0, Math.min(comboBox.count - 1, comboBox.currentIndex + by))
        if (index === comboBox.currentIndex)
            return
        comboBox.currentIndex = index
        chosen(index)
    }

    spacing: Style.spacing
    height: Style.rowHeight + 6
    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)

    Label {
        id: captionLabel
        width: choiceRow.captionWidth
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: choiceRow.activeFocus ? Style.text : Style.dimText
        font.pixelSize: Style.fontSize
        font.bold: choiceRow.activeFocus
    }

    ComboBox {
        id: comboBox
        width: Math.max(160, choiceRow.width - choiceRow.captionWidth - choiceRow.spacing)
        height: parent.height
        focusPolicy: Qt.NoFocus
        font.pixelSize: Style.fontSize
        onActivated: choiceRow.chosen(index)
        contentItem: Label {
            leftPadding: Style.spacing
            verticalAlignment: Text.AlignVCenter
            text: comboBox.displayText
            elide: Text.ElideRight
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        background: Rectangle {
            color: Style.panel
            border.color: choiceRow.activeFocus ? Style.focusFrame : Style.panelBorder
            border.width: choiceRow.activeFocus ? 2 : 1
        }
    }
}
