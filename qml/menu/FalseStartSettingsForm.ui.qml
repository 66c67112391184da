import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

PageBase {
    id: falseStartSettingsForm
    objectName: "formFalseStartSettings"

    property alias settingsList: settingsList

    title: qsTr("False start")
    keyHints: qsTr("Up/Down: row  Enter: store  Esc: back")

    SettingsList {
        id: settingsList
        objectName: "falseStartSettingsList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        objectPrefix: "falseStartRow_"
    }
}
