import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// Which runs count for the race's total time: Up/Down choose a run, Space
// counts it or leaves it out (stored at once), F4 prints the runs left out.
PageBase {
    id: runsForTotalForm
    objectName: "runsForTotalForm"

    title: qsTr("Runs for the total time")
    keyHints: qsTr("Up/Down: run  Space: counts or not  F4: print  Esc: back")

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property int lastRun: 999
    // The race does not signal its runs' changes: the rows read again when
    // this moves.
    property int revision: 0

    function toggle(run) {
        if (!race)
            return
        race.setRunsForTotal(run, !race.getRunsForTotal(run))
        race.saveRunsForTotal()
        ++revision
    }

    Component.onCompleted: runsList.forceActiveFocus()

    Keys.onPressed: {
        if (event.key === Qt.Key_F4 && typeof printer !== "undefined") {
            printer.printRunForTotalTime()
            event.accepted = true
        }
    }

    ListView {
        id: runsList
        objectName: "runsList"
        anchors.fill: parent
        clip: true
        focus: true
        model: runsForTotalForm.lastRun
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        highlight: Rectangle { color: Style.highlight }

        Keys.onSpacePressed: runsForTotalForm.toggle(currentIndex + 1)

        delegate: Label {
            objectName: "run" + (index + 1)
            readonly property bool counts: runsForTotalForm.race !== null && runsForTotalForm.revision >= 0
                                           && runsForTotalForm.race.getRunsForTotal(index + 1)
            width: ListView.view.width
            leftPadding: Style.margin
            text: qsTr("Run %1").arg(index + 1) + "    " + (counts ? qsTr("counts") : qsTr("left out"))
            color: counts ? Style.text : Style.dimText
        }
    }
}
