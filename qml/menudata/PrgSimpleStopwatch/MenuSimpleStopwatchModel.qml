import QtQuick 2.15

// The simple stopwatch's menu, in its order; the F-key of an entry is its
// place among the shown ones. "timing" opens the program's kept timing page;
// "hippodromeSequences" is shown only in a hippodrome race; an entry without
// a page is not there yet. "settings" reaches the program's settings page,
// "memo" its trials (the memo page, also Ctrl+M on the timing page).
ListModel {
    ListElement { entryName: "timing"; title: QT_TR_NOOP("Timing"); page: "" }
    ListElement { entryName: "rankings"; title: QT_TR_NOOP("Rankings"); page: "qrc:/forms/ResultsForm.qml" }
    ListElement { entryName: "athletes"; title: QT_TR_NOOP("Athletes"); page: "qrc:/forms/AthletesForm.qml" }
    ListElement { entryName: "groups"; title: QT_TR_NOOP("Groups"); page: "qrc:/forms/GroupsForm.qml" }
    ListElement { entryName: "printouts"; title: QT_TR_NOOP("Printouts"); page: "qrc:/menu/Printouts.qml" }
    ListElement { entryName: "startingLists"; title: QT_TR_NOOP("Starting Lists"); page: "qrc:/menu/StartingList.qml" }
    ListElement { entryName: "disqualified"; title: QT_TR_NOOP("Disqualified/DNS/DNF"); page: "qrc:/menu/Disqualified.qml" }
    ListElement { entryName: "hippodromeSequences"; title: QT_TR_NOOP("Hippodrome Sequences"); page: "qrc:/prgs/PrgSimpleStopwatch/HippodromeSequence.qml" }
    ListElement { entryName: "computerCommunication"; title: QT_TR_NOOP("Computer Communication"); page: "qrc:/menu/ComputerCommunication.qml" }
    ListElement { entryName: "calculator"; title: QT_TR_NOOP("Calculator"); page: "qrc:/menu/Calculator.qml" }
    ListElement { entryName: "configuration"; title: QT_TR_NOOP("Configuration"); page: "qrc:/menu/RaceConfiguration.qml" }
    ListElement { entryName: "settings"; title: QT_TR_NOOP("Settings"); page: "qrc:/prgs/PrgSimpleStopwatch/SettingsSimpleStopwatch.qml" }
    ListElement { entryName: "memo"; title: QT_TR_NOOP("Memo"); page: "qrc:/prgs/PrgSimpleStopwatch/MemoSimpleStopwatch.qml" }
}
