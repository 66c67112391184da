import QtQuick 2.15

// The dual timer's own menu, in order. The F-key of an entry is its place
// in the list (F1 first). "timing" opens the program's kept timing page; a
// preset entry names the program's function that sets the race up.
ListModel {
    ListElement { entryName: "timing"; title: QT_TR_NOOP("Timing"); page: ""; preset: "" }
    ListElement { entryName: "cycling"; title: QT_TR_NOOP("Cycling"); page: ""; preset: "configCycling" }
    ListElement { entryName: "skating"; title: QT_TR_NOOP("Skating"); page: ""; preset: "configSkating" }
    ListElement { entryName: "skatingQuad"; title: QT_TR_NOOP("Skating, four tracks"); page: ""; preset: "configSkatingQuad" }
    ListElement { entryName: "rally"; title: QT_TR_NOOP("Rally"); page: ""; preset: "configRally" }
    ListElement { entryName: "rankings"; title: QT_TR_NOOP("Rankings"); page: "qrc:/forms/ResultsForm.qml"; preset: "" }
    ListElement { entryName: "athletes"; title: QT_TR_NOOP("Athletes"); page: "qrc:/forms/AthletesForm.qml"; preset: "" }
    ListElement { entryName: "startingList"; title: QT_TR_NOOP("Starting list"); page: "qrc:/menu/StartingList.qml"; preset: "" }
    ListElement { entryName: "settings"; title: QT_TR_NOOP("Race parameters"); page: "qrc:/forms/RaceParametersForm.qml"; preset: "" }
    ListElement { entryName: "programSettings"; title: QT_TR_NOOP("General Settings"); page: "qrc:/prgs/PrgDualTimer/SettingsDualTimer.qml"; preset: "" }
}
