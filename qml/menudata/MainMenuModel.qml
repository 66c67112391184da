import QtQuick 2.15

// The entries of the main menu: the page each opens and whether it needs an
// open race. The F-key of an entry is its place in the list (F1 first). The
// timing entry's page is the open race's program's own (MainMenu.timingPage),
// and so is the program menu's (MainMenu.programMenuPage).
ListModel {
    ListElement { entryName: "raceFiles"; title: QT_TR_NOOP("Race files"); page: "qrc:/forms/RaceFilesForm.qml"; needsRace: false }
    ListElement { entryName: "athletes"; title: QT_TR_NOOP("Athletes"); page: "qrc:/forms/AthletesForm.qml"; needsRace: true }
    ListElement { entryName: "startingLists"; title: QT_TR_NOOP("Starting lists"); page: "qrc:/menu/StartingList.qml"; needsRace: true }
    ListElement { entryName: "groups"; title: QT_TR_NOOP("Groups and bib ranges"); page: "qrc:/forms/GroupsForm.qml"; needsRace: true }
    ListElement { entryName: "runDefinitions"; title: QT_TR_NOOP("Run definitions"); page: "qrc:/forms/RunDefinitionsForm.qml"; needsRace: true }
    ListElement { entryName: "raceParameters"; title: QT_TR_NOOP("Race parameters"); page: "qrc:/forms/RaceParametersForm.qml"; needsRace: true }
    ListElement { entryName: "timing"; title: QT_TR_NOOP("Timing"); page: ""; needsRace: true }
    ListElement { entryName: "settings"; title: QT_TR_NOOP("Settings"); page: "qrc:/forms/SettingsForm.qml"; needsRace: false }
    ListElement { entryName: "log"; title: QT_TR_NOOP("Log"); page: "qrc:/forms/LogForm.qml"; needsRace: false }
    ListElement { entryName: "displayboards"; title: QT_TR_NOOP("Displayboards"); page: "qrc:/forms/DisplayboardsForm.qml"; needsRace: true }
    ListElement { entryName: "rankings"; title: QT_TR_NOOP("Rankings"); page: "qrc:/forms/ResultsForm.qml"; needsRace: true }
    ListElement { entryName: "programMenu"; title: QT_TR_NOOP("Program menu"); page: ""; needsRace: true }
    ListElement { entryName: "startClock"; title: QT_TR_NOOP("Start clock"); page: "qrc:/forms/StartClockForm.qml"; needsRace: false }
    ListElement { entryName: "bluetoothDevices"; title: QT_TR_NOOP("Bluetooth devices"); page: "qrc:/menu/BTConfiguration.qml"; needsRace: false }
    ListElement { entryName: "clima"; title: QT_TR_NOOP("Climate data"); page: "qrc:/menu/Clima.qml"; needsRace: false }
    ListElement { entryName: "device"; title: QT_TR_NOOP("Device"); page: "qrc:/menu/DeviceMenu.qml"; needsRace: false }
}
