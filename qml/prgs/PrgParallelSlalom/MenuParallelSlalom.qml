import QtQuick 2.15
import "../../customcontrols"
import "../../menudata/PrgParallelSlalom"

// The parallel-slalom program's menu page.
ProgramMenuPage {
    objectName: "menuParallelSlalom"
    title: qsTr("Parallel slalom")
    settingsPage: "qrc:/prgs/PrgParallelSlalom/SettingsParallelSlalom.qml"
    listName: "parallelSlalomMenuList"
    entryPrefix: "parallelSlalomEntry_"
    entries: MenuParallelSlalomModel {}
}
