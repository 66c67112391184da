import QtQuick 2.15
import "../../customcontrols"
import "../../menudata/PrgVintageCarsTraining"

// The vintage-car training program's menu page.
ProgramMenuPage {
    objectName: "menuVintageCarsTraining"
    title: qsTr("Vintage cars training")
    settingsPage: "qrc:/prgs/PrgVintageCarsTraining/SettingsVintageCarsTraining.qml"
    memoPage: "qrc:/prgs/PrgVintageCarsTraining/MemoVintageCarsTraining.qml"
    listName: "vintageCarsMenuList"
    entryPrefix: "vintageCarsEntry_"
    entries: MenuVintageCarsTrainingModel {}
}
