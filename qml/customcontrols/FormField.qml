import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A caption and a one-line entry beside it; the entry shows its focus.
Row {
    id: formField

    property alias caption: captionLabel.text
    property alias text: entry.text
    property alias field: entry
    property alias validator: entry.validator
    property alias echoMode: entry.echoMode
    property int captionWidth: 180
    // The field (or item) Tab goes to, and the item Down goes to; none:
    // the key is left to the page.
    property Item nextField: null
    property Item downItem: null

    // Enter on an acceptable entry.
    signal entered

    spacing: Style.spacing
    height: Style.rowHeight

    function focusEntry() {
        entry.forceActiveFocus()
        entry.selectAll()
    }

    Label {
        id: captionLabel
        width: formField.captionWidth
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: Style.dimText
        font.pixelSize: Style.fontSize
    }

    TextField {
        id: entry
        objectName: formField.objectName + "Entry"
        width: Math.max(80, formField.width - formField.captionWidth - formField.spacing)
        height: parent.height
        font.pixelSize: Style.fontSize
        color: Style.text
        selectByMouse: true
        KeyNavigation.tab: formField.nextField ? (formField.nextField.field || formField.nextField) : null
        KeyNavigation.down: formField.downItem
        onAccepted: formField.entered()
        background: Rectangle {
            color: Style.panel
            border.color: entry.activeFocus ? Style.focusFrame : Style.panelBorder
            border.width: entry.activeFocus ? 2 : 1
        }
    }
}
