import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../menudata"
import "../styles"

// The open race's printouts: Up and Down choose, Enter or an entry's F-key
// prints it on the race's printer (the race statistics of the current run),
// "Printout limits" opens its page, and in a PC-online race "Passages" the
// page that writes them as a workbook. Escape goes back.
PageBase {
    id: printoutsPage
    objectName: "printoutsPage"

    readonly property var thePrinter: typeof printer !== "undefined" ? printer : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null

    title: qsTr("Printouts")
    keyHints: qsTr("Enter: print   F1-F%1: entry   Esc: back").arg(Math.min(entries.count, 12))

    function fill() {
        var pcOnline = race !== null && race.isPcOnline()
        for (var i = 0; i < allEntries.count; ++i) {
            var entry = allEntries.get(i)
            if (!entry.pcOnline || pcOnline)
                entries.append({"entryName": entry.entryName, "title": entry.title, "printout": entry.printout,
                                "page": entry.page})
        }
    }

    function activate(row) {
        var entry = entries.get(row)
        if (entry.page !== "") {
            pushPage(entry.page)
            return
        }
        if (!thePrinter)
            return
        if (entry.printout === "printRaceStatistics")
            thePrinter.printRaceStatistics(race ? race.currentRun : 1, 0, true)
        else
            thePrinter[entry.printout]()
        infoBarMessage.showInfoMessage(qsTr(entry.title), 2000, Style.confirmation)
    }

    MenuPrintoutsModel {
        id: allEntries
    }

    // The entries the race lists.
    ListModel {
        id: entries
    }

    Component.onCompleted: {
        fill()
        entryList.forceActiveFocus()
    }

    EntryList {
        id: entryList
        objectName: "printoutsList"
        anchors.fill: parent
        model: entries
        entryPrefix: "printoutEntry_"
        onActivated: printoutsPage.activate(row)
    }
}
