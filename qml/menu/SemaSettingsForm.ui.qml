import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

PageBase {
    id: semaSettingsForm
    objectName: "formSemaSettings"

    property alias settingsList: settingsList
    property alias descriptionLabel: descriptionLabel

    title: qsTr("Signal Lights")
    keyHints: qsTr("Up/Down: row  Left/Right: choose  Space: switch  Enter: store  F1: sequence steps  Esc: back")

    Flickable {
        id: settingsView
        objectName: "semaSettingsView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: descriptionLabel.top
        contentHeight: settingsList.height
        clip: true

        SettingsList {
            id: settingsList
            objectName: "semaSettingsList"
            width: settingsView.width
            flickable: settingsView
            objectPrefix: "semaRow_"
        }
    }

    Label {
        id: descriptionLabel
        objectName: "semaRowDescription"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Style.rowHeight
        verticalAlignment: Text.AlignVCenter
        text: settingsList.description
        textFormat: Text.PlainText
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
    }
}
