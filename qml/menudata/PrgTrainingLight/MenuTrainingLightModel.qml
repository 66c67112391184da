import QtQuick 2.15

// The training-light program's own menu, in order. The F-key of an entry is
// its place in the list (F1 first). An entry whose page does not exist yet
// has an empty page; "timing" opens the program's kept timing page.
ListModel {
    ListElement { entryName: "timing"; title: QT_TR_NOOP("Timing"); page: "" }
    ListElement { entryName: "rankings"; title: QT_TR_NOOP("Rankings"); page: "qrc:/forms/ResultsForm.qml" }
    ListElement { entryName: "athletes"; title: QT_TR_NOOP("Athletes"); page: "qrc:/forms/AthletesForm.qml" }
    ListElement { entryName: "groups"; title: QT_TR_NOOP("Groups"); page: "qrc:/forms/GroupsForm.qml" }
    ListElement { entryName: "printouts"; title: QT_TR_NOOP("Printouts"); page: "qrc:/menu/Printouts.qml" }
    ListElement { entryName: "startingLists"; title: QT_TR_NOOP("Starting lists"); page: "qrc:/menu/StartingList.qml" }
    ListElement { entryName: "referenceTimes"; title: QT_TR_NOOP("Reference Times"); page: "" }
    ListElement { entryName: "disqualified"; title: QT_TR_NOOP("Disqualified/DNS/DNF"); page: "qrc:/menu/Disqualified.qml" }
    ListElement { entryName: "computerCommunication"; title: QT_TR_NOOP("Computer Communication"); page: "qrc:/menu/ComputerCommunication.qml" }
    ListElement { entryName: "calculator"; title: QT_TR_NOOP("Calculator"); page: "qrc:/menu/Calculator.qml" }
    ListElement { entryName: "configuration"; title: QT_TR_NOOP("Configuration"); page: "qrc:/menu/RaceConfiguration.qml" }
}
