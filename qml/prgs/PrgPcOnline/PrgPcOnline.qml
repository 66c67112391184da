import QtQuick 2.15
import "../../customcontrols"

// The PC-online timing page: passages without or with bib assignment, and
// vintage-car stages over tubes.
PcOnlinePage {
    objectName: "prgPcOnline"
    title: qsTr("PC-online")
    keyHints: qsTr("Enter: confirm  0-9: bib  F1: Skip Event  F2: Annul Event  F3: Skip All  F4: Annul All  ") + impulseKeys.hints
              + "  " + qsTr("Esc: back")
}
