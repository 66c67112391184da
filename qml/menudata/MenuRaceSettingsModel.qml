import QtQuick 2.15

// The start light's settings pages the race parameters page opens, each by
// its function key.
ListModel {
    ListElement { entryName: "SignalLightsConfiguration"; title: QT_TR_NOOP("Signal Lights"); page: "qrc:/menu/SemaSettings.qml"; key: "F1" }
    ListElement { entryName: "FalseStartConfiguration"; title: QT_TR_NOOP("False start"); page: "qrc:/menu/FalseStartSettings.qml"; key: "F3" }
}
