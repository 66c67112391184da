import QtQuick 2.15
import "../../customcontrols"

// The PC-online timing page of start mode: the start light drives the
// starts; the run of the bib shown is the race's current run.
PcOnlinePage {
    objectName: "prgPcOnlineStart"
    title: qsTr("PC-online start")
    showsRun: true
    keyHints: qsTr("Enter: confirm  0-9: bib  F1: start/pause  F2: start time  F3: repetition time  ") + impulseKeys.hints
              + "  " + qsTr("Esc: back")
}
