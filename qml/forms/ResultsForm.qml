import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The rankings of the open race: the ranking form's list (RankingModel) for
// one run, its run's time or the total, for all start groups or one. Every
// change of run, time or group recalculates the list. Up/Down and PgUp/PgDn
// scroll, Left/Right change the run, F2 switches run time and total, F3
// cycles the group filter, F4 prints the list as shown, F5 prints it as a PDF
// file, F6 the results of the race and F7 exports the list to a workbook, Tab goes to the results of the run
// when the race has any.
PageBase {
    id: resultsForm
    objectName: "resultsForm"

    title: qsTr("Rankings")
    keyHints: qsTr("Left/Right: run  F2: run/total  F3: group  F4: print  F5/F6: ranking/results PDF  F7: export Excel  Tab: results  Esc: back")

    readonly property var ranking: typeof RankingModel !== "undefined" ? RankingModel : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property var groups: typeof GroupsModel !== "undefined" ? GroupsModel : null

    readonly property int maxRun: 999
    property int run: race && race.rankingFormRun > 0 ? race.rankingFormRun : 1
    property bool total: false
    // undefined: every row; -1: each group apart; n: group n (1-based).
    property var group: undefined

    // A race whose partner ranks it keeps no ranking here: the page lists, as
    // the results report does, the run's finishes in time order.
    readonly property bool programRanks: !ranking || ranking.keepsRanking()
    readonly property var listed: programRanks ? rankingProxy : finishesProxy

    // The position, bib, name, time and gap of row i of the list shown.
    function rowCells(row, i) {
        if (programRanks)
            return [row.RankingPosition, row.BibNumber, nameText(row), timeText(row), gapText(row)]
        var timed = !(Number(row.Flag) & (Vek3Enum.QRANK_SQ | Vek3Enum.QRANK_NA | Vek3Enum.QRANK_NP))
                && row.RunTime !== undefined && row.RunTime !== null && Number(row.RunTime) > 0
        var first = finishesProxy.count > 0 ? finishesProxy.get(0) : null
        var gap = timed && i > 0 && first ? Number(row.RunTime) - Number(first.RunTime) : 0
        return [timed ? i + 1 : "", row.BibNumber, nameText(row),
                row.RunTimeString === undefined || row.RunTimeString === null ? "" : String(row.RunTimeString),
                gap > 0 ? dateTime.displayTimeGap(gap, 0x20).trim() : ""]
    }

    // The texts of the ranking-type selector, printed as the printout's header.
    function modeText() {
        return total ? qsTr("Total time") : qsTr("Run Time")
    }

    function groupText() {
        if (group === undefined)
            return qsTr("All groups")
        if (group === -1)
            return qsTr("Each group")
        // The groups model counts its groups from 0.
        var name = groups ? groups.getGroupName(run, group - 1) : ""
        return name.length > 0 ? name : qsTr("Group %1").arg(group)
    }

    function recalculate() {
        if (!ranking)
            return
        ranking.rankRun = run
        ranking.rankResultType = total ? Vek3Enum.RANK_TOTAL : Vek3Enum.RANK_RUN
        ranking.rankGroup = group
        // The athletes are read again so that names entered since show.
        ranking.redoRanking(true, false)
        // The results the list shows without a ranking are built anew.
        if (!programRanks && typeof ResultsListModel !== "undefined" && ResultsListModel) {
            ResultsListModel.refreshAthleteList()
            ResultsListModel.refresh()
        }
    }

    function setRun(value) {
        if (value < 1 || value > maxRun || value === run)
            return
        run = value
        if (race)
            race.rankingFormRun = value
        if (group !== undefined && group > 0 && (!groups || group > groups.count(run)))
            group = undefined
        recalculate()
    }

    function toggleTotal() {
        total = !total
        recalculate()
    }

    // All, each group apart, then every group of the run in turn.
    function nextGroup() {
        var count = groups ? groups.count(run) : 0
        if (group === undefined)
            group = count > 0 ? -1 : undefined
        else if (group === -1 || group < count)
            group = group === -1 ? 1 : group + 1
        else
            group = undefined
        recalculate()
    }

    function printList() {
        if (typeof printer !== "undefined" && printer)
            printer.printRanking(rankingProxy, modeText(), false)
    }

    // The list as shown: its ranking kind, and a table per group when each
    // group is shown apart.
    function printRankingPdf() {
        pdfPanel.ask("ranking.pdf", function (path) {
            return pdfPrinter.printRankings(rankingProxy, total ? Vek3Enum.RANK_TOTAL : Vek3Enum.RANK_RUN, false, false,
                                            group === -1 ? 1 : 0, path)
        })
    }

    function printResultsPdf() {
        pdfPanel.ask("results.pdf", function (path) {
            return pdfPrinter.printResults(path)
        })
    }

    // The ranking as shown, in a workbook: the gap beside the time, the
    // group's column while each group is shown apart.
    function exportRanking() {
        exportPanel.ask("ranking.xlsx", function (path) {
            return excel.exportToExcelRankings([qsTr("Rank"), qsTr("Bib"), qsTr("Time"), qsTr("Gap")], rankingProxy,
                                               false, false, false, true, group === -1, path)
        })
    }

    function flagText(flags) {
        if (flags & (Vek3Enum.QRANK_SQ | Vek3Enum.QRANK_EL))
            return qsTr("DSQ")
        if (flags & Vek3Enum.QRANK_NP)
            return qsTr("DNS")
        if (flags & Vek3Enum.QRANK_NA)
            return qsTr("DNF")
        return ""
    }

    function timeText(row) {
        var out = flagText(Number(row.RankingFlag))
        if (out.length > 0)
            return out
        return row.NetTime !== undefined && Number(row.NetTime) > 0
                ? dateTime.displayNetTime(Number(row.NetTime), 0x20).trim() : ""
    }

    function gapText(row) {
        if (flagText(Number(row.RankingFlag)).length > 0 || String(row.RankingPosition) === "1"
                || row.TimeGap === undefined || row.TimeGap === "")
            return ""
        return dateTime.displayTimeGap(Number(row.TimeGap), 0x20).trim()
    }

    function nameText(row) {
        return [row.Surname, row.Name].filter(function (part) { return part && String(part).length > 0 }).join(" ")
    }

    // What each row shows, in the list's order: position, bib, name and time,
    // joined by "|".
    function shownRows() {
        var rows = []
        for (var i = 0; i < rankingList.count; ++i)
            rows.push(rowCells(listed.get(i), i).slice(0, 4).join("|"))
        return rows
    }

    DateTimeUtil {
        id: dateTime
    }

    RankingProxyModel {
        id: rankingProxy
        objectName: "rankingProxy"
        source: resultsForm.ranking
    }

    ResultsListsProxyModel {
        id: finishesProxy
        objectName: "finishesProxy"
        source: resultsForm.programRanks || typeof ResultsListModel === "undefined" ? null : ResultsListModel
        run: resultsForm.run
        logicalChannel: Vek3Enum.QSTOP
        sortRole: "RunTime"
        sortOrder: Qt.AscendingOrder
    }

    ResultsListsProxyModel {
        id: resultsProxy
        objectName: "resultsProxy"
        source: typeof ResultsListModel !== "undefined" ? ResultsListModel : null
        run: resultsForm.run
    }

    Component.onCompleted: {
        recalculate()
        rankingList.forceActiveFocus()
    }

    Keys.onPressed: {
        // The path field's keys stay its own.
        if (pdfPanel.visible || exportPanel.visible)
            return
        if (event.key === Qt.Key_Left) {
            setRun(run - 1)
        } else if (event.key === Qt.Key_Right) {
            setRun(run + 1)
        } else if (event.key === Qt.Key_F2) {
            toggleTotal()
        } else if (event.key === Qt.Key_F3) {
            nextGroup()
        } else if (event.key === Qt.Key_F4) {
            printList()
        } else if (event.key === Qt.Key_F5) {
            printRankingPdf()
        } else if (event.key === Qt.Key_F6) {
            printResultsPdf()
        } else if (event.key === Qt.Key_F7) {
            exportRanking()
        } else if (event.key === Qt.Key_Tab && resultsPanel.visible) {
            (rankingList.activeFocus ? resultsList : rankingList).forceActiveFocus()
        } else {
            return
        }
        event.accepted = true
    }

    Row {
        id: choices
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Style.rowHeight
        spacing: Style.margin * 2

        Label {
            objectName: "resultsRun"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Run %1").arg(resultsForm.run)
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            objectName: "resultsMode"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: resultsForm.modeText()
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            objectName: "resultsGroup"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: resultsForm.groupText()
            textFormat: Text.PlainText
            color: Style.text
            font.pixelSize: Style.fontSize
        }
    }

    // Shares of the row: position, bib, name, time, gap.
    readonly property var shares: [0.7, 0.9, 3.4, 1.5, 1.5]
    readonly property var heads: [qsTr("Rnk"), qsTr("Bib"), qsTr("Name"), qsTr("Time"), qsTr("Gap")]

    function columnWidth(width, column) {
        var all = 0
        for (var i = 0; i < shares.length; ++i)
            all += shares[i]
        return width * shares[column] / all
    }

    Rectangle {
        id: header
        anchors.left: parent.left
        anchors.right: rankingList.right
        anchors.top: choices.bottom
        anchors.topMargin: Style.spacing
        height: Style.rowHeight
        color: Style.panel

        Row {
            anchors.fill: parent
            Repeater {
                model: resultsForm.heads
                delegate: Label {
                    width: resultsForm.columnWidth(header.width, index)
                    height: header.height
                    leftPadding: Style.spacing
                    verticalAlignment: Text.AlignVCenter
                    text: modelData
                    color: Style.dimText
                    font.pixelSize: Style.smallFontSize
                }
            }
        }
    }

    ListView {
        id: rankingList
        objectName: "rankingList"
        anchors.left: parent.left
        anchors.right: resultsPanel.visible ? resultsPanel.left : parent.right
        anchors.rightMargin: resultsPanel.visible ? Style.spacing : 0
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        clip: true
        focus: true
        model: resultsForm.listed
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // A page of rows at a time.
        function pageRows() {
            return Math.max(1, Math.floor(height / Style.rowHeight) - 1)
        }

        Keys.onPressed: {
            if (event.key === Qt.Key_PageDown) {
                currentIndex = Math.min(count - 1, currentIndex + pageRows())
                event.accepted = true
            } else if (event.key === Qt.Key_PageUp) {
                currentIndex = Math.max(0, currentIndex - pageRows())
                event.accepted = true
            }
        }

        delegate: Rectangle {
            id: rankingRow
            readonly property var cells: resultsForm.rowCells(model, index)
            width: ListView.view.width
            height: Style.rowHeight
            color: ListView.isCurrentItem ? Style.highlight : (index % 2 ? Style.background : Style.panel)
            border.width: ListView.isCurrentItem && rankingList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Row {
                anchors.fill: parent
                Repeater {
                    model: rankingRow.cells
                    delegate: Label {
                        width: resultsForm.columnWidth(rankingRow.width, index)
                        height: rankingRow.height
                        leftPadding: Style.spacing
                        verticalAlignment: Text.AlignVCenter
                        text: modelData === undefined || modelData === null ? "" : String(modelData)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Style.text
                        font.pixelSize: Style.fontSize
                    }
                }
            }
        }
    }

    Label {
        anchors.centerIn: rankingList
        visible: rankingList.count === 0
        text: qsTr("No ranked athletes in this run")
        color: Style.dimText
        font.pixelSize: Style.fontSize
    }

    // The results the race keeps for the run (swimming and the stopwatch
    // programs fill them); hidden while there are none.
    Rectangle {
        id: resultsPanel
        objectName: "resultsPanel"
        anchors.right: parent.right
        anchors.top: choices.bottom
        anchors.topMargin: Style.spacing
        anchors.bottom: parent.bottom
        width: parent.width * 0.3
        visible: resultsList.count > 0 && resultsForm.programRanks
        color: Style.panel

        Label {
            id: resultsTitle
            anchors.left: parent.left
            anchors.right: parent.right
            height: Style.rowHeight
            leftPadding: Style.spacing
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Results of run %1").arg(resultsForm.run)
            color: Style.dimText
            font.pixelSize: Style.smallFontSize
        }

        ListView {
            id: resultsList
            objectName: "resultsList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: resultsTitle.bottom
            anchors.bottom: parent.bottom
            clip: true
            model: resultsProxy
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            highlight: Rectangle {
                color: Style.highlight
                border.width: resultsList.activeFocus ? 2 : 0
                border.color: Style.focusFrame
            }

            delegate: Label {
                width: ListView.view.width
                height: Style.rowHeight
                leftPadding: Style.spacing
                verticalAlignment: Text.AlignVCenter
                text: model.BibNumber + "  " + (model.RunTimeString !== undefined ? model.RunTimeString : "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
    }

    ExcelExportPanel {
        id: pdfPanel
        objectName: "resultsPdf"
        returnItem: rankingList
        suffix: ".pdf"
        doneText: qsTr("Print PDF file done")
        failText: qsTr("Error to print PDF file")
        caption: qsTr("Print PDF to")
    }

    ExcelExportPanel {
        id: exportPanel
        objectName: "resultsExport"
        returnItem: rankingList
    }
}
