import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The stopwatch's memo page: the race's trials, newest first, with their
// start, run and lap times. Up and Down choose a trial, F1 reads it again,
// F2 prints all its data (offline when F3 has switched that on), F4 shows
// one run only (the run typed, 0: all), F5 writes the chosen trial's times
// as a spreadsheet, Escape goes back.
PageBase {
    id: memoPage
    objectName: "memoSimpleStopwatch"

    readonly property var program: typeof prgSimpleStopwatch !== "undefined" ? prgSimpleStopwatch : null
    property bool isOffline: false
    property int shownRun: 0

    title: qsTr("Stopwatch memo")
    keyHints: qsTr("Up/Down: trial   F1: refresh   F2: print   F3: offline   F4: run   F5: Export Excel   Esc: back")

    function refresh() {
        trials.clear()
        if (!program)
            return
        var all = program.getAllTrialsList(shownRun)
        for (var i = 0; i < all.length; ++i)
            trials.append(all[i])
        if (trialList.currentIndex < 0 && trials.count > 0)
            trialList.currentIndex = 0
    }

    // The chosen trial read again from the race.
    function refreshCurrent() {
        var row = trialList.currentIndex
        if (!program || row < 0 || row >= trials.count)
            return
        var shown = trials.get(row)
        trials.set(row, program.getTrial(shown.BibNumber, shown.Run))
    }

    // The run typed in the run field (0: every run); back to the trials.
    function applyRun() {
        shownRun = parseInt(runFilter.text) || 0
        trialList.currentIndex = -1
        refresh()
        trialList.forceActiveFocus()
    }

    function printCurrent() {
        var row = trialList.currentIndex
        if (!program || row < 0 || row >= trials.count)
            return
        var shown = trials.get(row)
        program.printAllData(shown.BibNumber, shown.Run, isOffline)
    }

    // The chosen trial's times, as the stopwatch's results list shows them.
    function exportCurrent() {
        var row = trialList.currentIndex
        if (typeof excel === "undefined" || !excel || row < 0 || row >= trials.count)
            return
        var shown = trials.get(row)
        trialResults.bibNumber = shown.BibNumber
        trialResults.run = shown.Run
        exportPanel.ask(qsTr("Trial %1").arg(shown.BibNumber),
                        function(path) { return excel.exportToExcelSimpleStopwatch(trialResults, path) })
    }

    Component.onCompleted: {
        refresh()
        trialList.forceActiveFocus()
    }

    ListModel {
        id: trials
    }

    SimpleStopwatchResultsListsProxyModel {
        id: trialResults
        objectName: "memoTrialResults"
        source: typeof ResultsListModel !== "undefined" ? ResultsListModel : null
    }

    Row {
        id: options
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Style.margin
        spacing: Style.spacing * 2

        CheckBox {
            id: offlineBox
            objectName: "memoOffline"
            text: qsTr("Offline printout (F3)")
            checked: memoPage.isOffline
            focusPolicy: Qt.NoFocus
            onToggled: memoPage.isOffline = checked
        }
        Label {
            text: qsTr("Run (F4)")
            color: Style.dimText
            font.pixelSize: Style.fontSize
            height: Style.rowHeight
            verticalAlignment: Text.AlignVCenter
        }
        TextField {
            id: runFilter
            objectName: "memoRun"
            width: 80
            text: "0"
            font.pixelSize: Style.fontSize
            validator: IntValidator { bottom: 0; top: 999 }
            Keys.onReturnPressed: memoPage.applyRun()
            Keys.onEnterPressed: memoPage.applyRun()
            Keys.onEscapePressed: trialList.forceActiveFocus()
        }
    }

    Row {
        id: header
        anchors.left: parent.left
        anchors.top: options.bottom
        anchors.margins: Style.margin
        Repeater {
            model: [qsTr("Bib"), qsTr("Run"), qsTr("Start"), qsTr("Run time"), qsTr("Lap time")]
            Label {
                width: index < 2 ? 80 : 170
                text: modelData
                color: Style.dimText
                font.pixelSize: Style.fontSize
            }
        }
    }

    ListView {
        id: trialList
        objectName: "memoTrials"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Style.margin
        clip: true
        focus: true
        model: trials
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        Keys.onPressed: {
            if (event.key === Qt.Key_F1)
                memoPage.refreshCurrent()
            else if (event.key === Qt.Key_F2)
                memoPage.printCurrent()
            else if (event.key === Qt.Key_F3)
                memoPage.isOffline = !memoPage.isOffline
            else if (event.key === Qt.Key_F4) {
                runFilter.forceActiveFocus()
                runFilter.selectAll()
            }
            else if (event.key === Qt.Key_F5)
                memoPage.exportCurrent()
            else
                return
            event.accepted = true
        }

        delegate: Rectangle {
            objectName: "memoTrial_" + index
            width: trialList.width
            height: Style.rowHeight
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && trialList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Row {
                anchors.fill: parent
                Repeater {
                    model: [String(BibNumber), String(Run), StartTime, RunTime, LapTime]
                    Label {
                        width: index < 2 ? 80 : 170
                        height: Style.rowHeight
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        color: Style.text
                        font.pixelSize: Style.fontSize
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    trialList.currentIndex = index
                    trialList.forceActiveFocus()
                }
            }
        }
    }

    ExcelExportPanel {
        id: exportPanel
        objectName: "memoExport"
        returnItem: trialList
    }
}
