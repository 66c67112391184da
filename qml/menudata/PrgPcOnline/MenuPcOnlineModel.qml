import QtQuick 2.15

// The PC-online program's own menu, in order. The F-key of an entry is its
// place in the list shown (F1 first). "codes" names the configuration codes
// an entry is listed for, separated by spaces; empty: every code. An entry
// whose page does not exist yet has an empty page; "timing" opens the
// program's timing page.
ListModel {
    ListElement { entryName: "timing"; title: QT_TR_NOOP("Timing"); page: ""; codes: "" }
    ListElement { entryName: "printouts"; title: QT_TR_NOOP("Printouts"); page: "qrc:/menu/Printouts.qml"; codes: "" }
    ListElement { entryName: "computerCommunication"; title: QT_TR_NOOP("Computer Communication"); page: "qrc:/menu/ComputerCommunication.qml"; codes: "" }
    ListElement { entryName: "referenceTimes"; title: QT_TR_NOOP("Reference Times"); page: ""; codes: "PC_AS PC_A1 AS_AS AS_A1" }
    ListElement { entryName: "startingLists"; title: QT_TR_NOOP("Starting Lists"); page: "qrc:/menu/StartingList.qml"; codes: "PC_SA" }
    ListElement { entryName: "calculator"; title: QT_TR_NOOP("Calculator"); page: "qrc:/menu/Calculator.qml"; codes: "" }
    ListElement { entryName: "configuration"; title: QT_TR_NOOP("Configuration"); page: "qrc:/menu/RaceConfiguration.qml"; codes: "" }
}
