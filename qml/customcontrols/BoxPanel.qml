import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// The framed panel in the middle of a box, with its header text on top.
Rectangle {
    id: boxPanel

    property alias headerText: header.text
    default property alias content: panelContent.data

    anchors.centerIn: parent
    width: Math.min(parent.width, 640)
    height: Math.min(parent.height, header.implicitHeight + panelContent.childrenRect.height + 3 * Style.margin)
    color: Style.panel
    border.color: Style.panelBorder
    radius: 4

    Label {
        id: header
        objectName: "header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Style.margin
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: Style.text
        font.pixelSize: Style.headerFontSize
    }

    Item {
        id: panelContent
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Style.margin
    }
}
