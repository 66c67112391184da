import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The single-start timing page: the program object fills the lines of its
// form and takes the operator's keys there; this page adds the running
// time, the lists and the event generator's keys (F10 start, F11
// intermediate, F12 finish: one press and release of that line), PgUp / PgDn,
// which page through the ranking, the PC keys for the device keys a PC
// keyboard lacks, and the hint bar that says what the keys do in the state of
// the line with the edit. The Menu key goes to the program wherever the focus
// is; the page goes back to the menu once the program is closing. Ctrl+E and
// Ctrl+R export the events and the ranking as spreadsheets, Ctrl+T the
// results workbook of the race; Ctrl+D prints the ranking and Ctrl+Shift+D
// the results of the race as PDF files.
PrgSingleStartForm {
    id: prgSingleStart
    objectName: "prgSingleStart"

    // PC keys for the device's F13 (start line) and F15 (finish line): skip
    // the waiting input, and with the device's Alt declare the shown bib did
    // not start or did not finish. Shortcuts, so an entry field that holds
    // the focus cannot take them first.
    readonly property var deviceKeys: [
        { sequence: "Ctrl+F10", key: Qt.Key_F13, alt: false },
        { sequence: "Shift+F10", key: Qt.Key_F13, alt: true },
        { sequence: "Ctrl+F12", key: Qt.Key_F15, alt: false },
        { sequence: "Shift+F12", key: Qt.Key_F15, alt: true }
    ]

    keyHints: keyHintTable.text(lines.uiStatus)

    // Out of the stack the page is either loaded alone (tests) or kept
    // hidden for the next visit.
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)
    // The form's own first init of a new or recalled race only makes the
    // program's workers; the page's showing gives the second init that sets
    // them going.
    property bool needsSecondInit: false
    // The Menu key suspended the lines: the next showing sets them going
    // again.
    property bool wasLeft: false

    StackView.onActivated: {
        if (!needsSecondInit && !wasLeft)
            return
        needsSecondInit = false
        wasLeft = false
        if (typeof prgPsegStart !== "undefined" && prgPsegStart)
            prgPsegStart.init(lines)
    }

    Connections {
        target: typeof currentRace !== "undefined" ? currentRace : null
        function onIsNewRaceChanged() {
            if (currentRace.isNewRace === Vek3Enum.OLD_RACE)
                prgSingleStart.needsSecondInit = true
        }
    }

    function shortTime(ticks) {
        return ticks === undefined || ticks === null ? "" : clock.displayCronoTime(ticks)
    }

    function channelName(channel) {
        if (channel === Vek3Enum.QSTART)
            return qsTr("Start")
        if (channel === Vek3Enum.QSTOP)
            return qsTr("Finish")
        if (channel >= Vek3Enum.QLAP1 && channel <= Vek3Enum.QLAP8)
            return qsTr("Int. %1").arg(channel)
        return ""
    }

    // A declared event says what it declares, not its line.
    function eventName(values) {
        var flag = Number(values.Flag)
        if (flag & Vek3Enum.QNA)
            return qsTr("DNF")
        if (flag & Vek3Enum.QNP)
            return qsTr("DNS")
        if (flag & Vek3Enum.QSQ)
            return qsTr("DSQ")
        return channelName(values.LogicalChannel)
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    Connections {
        target: typeof prgPsegStart !== "undefined" ? prgPsegStart : null
        ignoreUnknownSignals: true
        function onClosing() {
            prgSingleStart.wasLeft = true
            if (prgSingleStart.isCurrentPage)
                goBack()
        }
    }

    DateTimeUtil {
        id: clock
    }

    // The lists as the spreadsheets take them, in the lists' order.
    EventsListsProxyModel {
        id: exportedEvents
        objectName: "exportedEvents"
        source: typeof EventsModel !== "undefined" ? EventsModel : null
    }
    RankingProxyModel {
        id: exportedRanking
        objectName: "exportedRanking"
        source: typeof RealTimeRankingModel !== "undefined" ? RealTimeRankingModel : null
    }

    function exportEvents() {
        exportPanel.ask("events.xlsx", function (path) {
            return excel.exportToExcelEditEvents(exportedEvents, path)
        })
    }

    // The ranking list shows the position, the bib, the name and the net
    // time; the gap joins them in the sheet.
    function exportRanking() {
        exportPanel.ask("ranking.xlsx", function (path) {
            return excel.exportToExcelRankings([qsTr("Rank"), qsTr("Bib"), qsTr("Time"), qsTr("Gap")], exportedRanking,
                                               false, false, false, true, false, path)
        })
    }

    // Every result of the race, over all runs, per run and per athlete.
    function exportResults() {
        exportPanel.ask("results.xlsx", function (path) {
            return excel.exportToExcelResults(path)
        })
    }

    ExcelExportPanel {
        id: exportPanel
        objectName: "singleStartExport"
        returnItem: prgSingleStart.lines
    }

    function printRanking() {
        pdfPanel.ask("ranking.pdf", function (path) {
            return pdfPrinter.printRankings(exportedRanking, Vek3Enum.RANK_RUN, false, false, 0, path)
        })
    }

    function printResults() {
        pdfPanel.ask("results.pdf", function (path) {
            return pdfPrinter.printResults(path)
        })
    }

    ExcelExportPanel {
        id: pdfPanel
        objectName: "singleStartPdf"
        returnItem: prgSingleStart.lines
        suffix: ".pdf"
        doneText: qsTr("Print PDF file done")
        failText: qsTr("Error to print PDF file")
        caption: qsTr("Print PDF to")
    }

    SingleStartKeyHints {
        id: keyHintTable
    }

    Timer {
        interval: 100
        repeat: true
        running: prgSingleStart.isCurrentPage && application.isRaceExist
        triggeredOnStart: true
        onTriggered: {
            var now = clock.getDateTime()
            prgSingleStart.runningTime = clock.displayTime(now)
            prgSingleStart.secondsBar.value = (now % DateTimeUtil.QMIN1) / DateTimeUtil.QSEC1
        }
    }

    nextList.model: typeof NextStartingListModel !== "undefined" ? NextStartingListModel : null
    nextList.rowText: function (values) {
        return text(values.BibNumber) + "   " + (values.StartTime instanceof Date && !isNaN(values.StartTime.getTime())
                                                  ? Qt.formatTime(values.StartTime, "hh:mm:ss") : "")
    }

    eventsList.model: typeof EventsModel !== "undefined" ? EventsModel : null
    eventsList.followEnd: true
    eventsList.rowText: function (values) {
        return text(values.BibNumber) + "  " + eventName(values) + "  " + shortTime(values.Ticks)
    }

    rankingList.model: typeof RealTimeRankingModel !== "undefined" ? RealTimeRankingModel : null
    rankingList.rowText: function (values) {
        return text(values.RankingPosition) + ".  " + text(values.BibNumber) + "  " + text(values.Surname) + "  "
                + (values.NetTime === undefined || values.NetTime === null ? "" : clock.displayNetTime(values.NetTime))
    }

    // The program's lines by the keys every timing page gives them.
    ImpulseKeys {
        id: impulseKeys
        active: prgSingleStart.isCurrentPage && prgSingleStart.enabled
    }
    Instantiator {
        model: prgSingleStart.deviceKeys
        delegate: Shortcut {
            sequence: modelData.sequence
            enabled: prgSingleStart.isCurrentPage && typeof prgPsegStart !== "undefined" && prgPsegStart !== null
            onActivated: prgPsegStart.onDeviceKeyPressed(modelData.key, modelData.alt)
        }
    }
    Shortcut {
        objectName: "rankingUpKey"
        sequence: "PgUp"
        enabled: prgSingleStart.isCurrentPage
        onActivated: prgSingleStart.rankingList.scrollPages(-1)
    }
    Shortcut {
        objectName: "rankingDownKey"
        sequence: "PgDown"
        enabled: prgSingleStart.isCurrentPage
        onActivated: prgSingleStart.rankingList.scrollPages(1)
    }
    Shortcut {
        objectName: "exportEventsKey"
        sequence: "Ctrl+E"
        enabled: prgSingleStart.isCurrentPage && !exportPanel.visible && !pdfPanel.visible
        onActivated: prgSingleStart.exportEvents()
    }
    Shortcut {
        objectName: "exportRankingKey"
        sequence: "Ctrl+R"
        enabled: prgSingleStart.isCurrentPage && !exportPanel.visible && !pdfPanel.visible
        onActivated: prgSingleStart.exportRanking()
    }
    Shortcut {
        objectName: "exportResultsKey"
        sequence: "Ctrl+T"
        enabled: prgSingleStart.isCurrentPage && !exportPanel.visible && !pdfPanel.visible
        onActivated: prgSingleStart.exportResults()
    }
    Shortcut {
        objectName: "printRankingKey"
        sequence: "Ctrl+D"
        enabled: prgSingleStart.isCurrentPage && !exportPanel.visible && !pdfPanel.visible
        onActivated: prgSingleStart.printRanking()
    }
    Shortcut {
        objectName: "printResultsKey"
        sequence: "Ctrl+Shift+D"
        enabled: prgSingleStart.isCurrentPage && !exportPanel.visible && !pdfPanel.visible
        onActivated: prgSingleStart.printResults()
    }
    Shortcut {
        objectName: "leaveKey"
        sequence: "Menu"
        enabled: prgSingleStart.isCurrentPage && typeof prgPsegStart !== "undefined" && prgPsegStart !== null
        onActivated: prgPsegStart.onKeyPressed(Qt.Key_Menu, 0)
    }
}
