import QtQuick 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../menudata/PrgPcOnline"

// The PC-online program's menu page: the entries of the menu model that the
// open race's configuration code lists.
ProgramMenuPage {
    id: menuPcOnline
    objectName: "menuPcOnline"
    title: qsTr("PC-online")
    settingsPage: "qrc:/prgs/PrgPcOnline/SettingsPcOnline.qml"
    listName: "pcOnlineMenuList"
    entryPrefix: "pcOnlineEntry_"
    entries: ListModel {}

    MenuPcOnlineModel {
        id: allEntries
    }

    Component.onCompleted: {
        var code = ProgramPages.configurationCode()
        for (var i = 0; i < allEntries.count; ++i) {
            var entry = allEntries.get(i)
            if (entry.codes === "" || entry.codes.split(" ").indexOf(code) >= 0)
                entries.append({"entryName": entry.entryName, "title": entry.title, "page": entry.page})
        }
    }
}
