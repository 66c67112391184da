import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../customcontrols"
import "../../styles"

// Every finished run of the race, the latest first, with the trials of the
// chosen one below. Up/Down choose, Space picks or drops a run, A picks all,
// P prints the picked runs' trials (the chosen run when none is picked), F5
// reads the list again, Escape goes back.
PageBase {
    id: memoPage
    objectName: "memoVintageCarsTraining"

    title: qsTr("Trials")
    keyHints: qsTr("Space: pick   A: all   P: print   F5: refresh   Esc: back")

    readonly property var program: typeof prgVintageCarsTraining !== "undefined" ? prgVintageCarsTraining : null

    ListModel {
        id: runs
    }
    ListModel {
        id: laps
    }

    function load() {
        runs.clear()
        if (!program)
            return
        var list = program.getAllTrialsList()
        for (var i = 0; i < list.length; ++i) {
            var entry = list[i]
            runs.append({ bibNumber: Number(entry.BibNumber), run: Number(entry.Run), time: entry.Time,
                          avgDev: entry.AvgDev, sumDev: entry.SumDev, picked: false,
                          trials: JSON.stringify(entry.Laps) })
        }
        showTrials()
    }

    function showTrials() {
        laps.clear()
        if (runList.currentIndex < 0 || runList.currentIndex >= runs.count)
            return
        var list = JSON.parse(runs.get(runList.currentIndex).trials)
        for (var i = 0; i < list.length; ++i)
            laps.append({ lap: list[i].Lap, reference: list[i].ReferenceTime, time: list[i].Time,
                          penalty: list[i].EventPenalty })
    }

    function pickAll() {
        for (var i = 0; i < runs.count; ++i)
            runs.setProperty(i, "picked", true)
    }

    // The picked runs, or the chosen one, to the printer.
    function printPicked() {
        if (!program)
            return
        var list = []
        for (var i = 0; i < runs.count; ++i) {
            if (runs.get(i).picked)
                list.push({ BibNumber: runs.get(i).bibNumber, Run: runs.get(i).run })
        }
        if (list.length === 0 && runList.currentIndex >= 0 && runList.currentIndex < runs.count)
            list.push({ BibNumber: runs.get(runList.currentIndex).bibNumber,
                        Run: runs.get(runList.currentIndex).run })
        program.printAllData(list)
        infoBarMessage.showInfoMessage(qsTr("Printing %1 runs").arg(list.length), 2000, Style.confirmation)
    }

    Component.onCompleted: load()

    ListView {
        id: runList
        objectName: "trialsRunList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: parent.height / 2
        focus: true
        clip: true
        model: runs
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        onCurrentIndexChanged: memoPage.showTrials()

        Keys.onPressed: {
            if (event.key === Qt.Key_Space) {
                if (currentIndex >= 0)
                    runs.setProperty(currentIndex, "picked", !runs.get(currentIndex).picked)
            } else if (event.key === Qt.Key_A) {
                memoPage.pickAll()
            } else if (event.key === Qt.Key_P) {
                memoPage.printPicked()
            } else if (event.key === Qt.Key_F5) {
                memoPage.load()
            } else {
                return
            }
            event.accepted = true
        }

        delegate: Rectangle {
            objectName: "trialsRun_" + index
            width: runList.width
            height: Style.rowHeight
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && runList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: (picked ? "[x] " : "[ ] ") + "N." + bibNumber + "  " + qsTr("Run") + " " + run + "   " + time
                      + (avgDev !== "" ? "   " + qsTr("Avg dev.") + " " + avgDev + "   " + qsTr("Sum dev.") + " "
                                          + sumDev : "")
                elide: Text.ElideRight
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
    }

    ListView {
        id: lapList
        objectName: "trialsLapList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: runList.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        clip: true
        model: laps
        delegate: Label {
            objectName: "trialsLap_" + index
            width: lapList.width
            height: Style.rowHeight
            leftPadding: Style.margin
            verticalAlignment: Text.AlignVCenter
            text: qsTr("# TR ") + lap + "   " + qsTr("Ref. Time") + " " + reference + "   " + qsTr("Time") + " "
                  + time + "   " + penalty
            color: Style.dimText
            font.pixelSize: Style.fontSize
        }
    }
}
