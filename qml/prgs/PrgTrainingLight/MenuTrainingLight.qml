import QtQuick 2.15
import "../../customcontrols"
import "../../menudata/PrgTrainingLight"

// The training-light program's menu page.
ProgramMenuPage {
    objectName: "menuTrainingLight"
    title: qsTr("Training light")
    settingsPage: "qrc:/prgs/PrgTrainingLight/SettingsTrainingLight.qml"
    listName: "trainingLightMenuList"
    entryPrefix: "trainingLightEntry_"
    entries: MenuTrainingLightModel {}
}
