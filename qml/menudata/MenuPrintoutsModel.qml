import QtQuick 2.15

// The printouts of the open race, in order. "printout" names the printer's
// function that prints the entry; "page" the page an entry opens instead;
// "pcOnline": listed in a PC-online race only.
ListModel {
    ListElement { entryName: "configuration"; title: QT_TR_NOOP("Configuration"); printout: "printGlobalConfiguration"; page: ""; pcOnline: false }
    ListElement { entryName: "mainLines"; title: QT_TR_NOOP("Main lines"); printout: "printMainLines"; page: ""; pcOnline: false }
    ListElement { entryName: "timePrecision"; title: QT_TR_NOOP("Time precision"); printout: "printTimePrecision"; page: ""; pcOnline: false }
    ListElement { entryName: "groups"; title: QT_TR_NOOP("Groups"); printout: "printGroups"; page: ""; pcOnline: false }
    ListElement { entryName: "autostart"; title: QT_TR_NOOP("Automatic starts"); printout: "printAutostart"; page: ""; pcOnline: false }
    ListElement { entryName: "runsForTotal"; title: QT_TR_NOOP("Runs for total time"); printout: "printRunForTotalTime"; page: ""; pcOnline: false }
    ListElement { entryName: "speedBases"; title: QT_TR_NOOP("Speed bases"); printout: "printAllSpeedBases"; page: ""; pcOnline: false }
    ListElement { entryName: "referenceTimes"; title: QT_TR_NOOP("Reference times"); printout: "printReferenceTimes"; page: ""; pcOnline: false }
    ListElement { entryName: "raceStatistics"; title: QT_TR_NOOP("Race statistics"); printout: "printRaceStatistics"; page: ""; pcOnline: false }
    ListElement { entryName: "displayboards"; title: QT_TR_NOOP("Displayboards"); printout: "printConfigDisplayboard"; page: ""; pcOnline: false }
    ListElement { entryName: "version"; title: QT_TR_NOOP("Release version"); printout: "printReleaseVersion"; page: ""; pcOnline: false }
    ListElement { entryName: "printoutLimits"; title: QT_TR_NOOP("Printout limits"); printout: ""; page: "qrc:/menu/PrintoutLimits.qml"; pcOnline: false }
    ListElement { entryName: "passages"; title: QT_TR_NOOP("Passages"); printout: ""; page: "qrc:/prgs/PrgPcOnline/PcOnlinePassages.qml"; pcOnline: true }
}
