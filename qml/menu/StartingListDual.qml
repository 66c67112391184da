import QtQuick 2.15
import "../customcontrols"

// The starting list of a two-track race, shown beside the tracks: each row
// the challenge, the bib and the athlete; the pair on the tracks is the one
// the program's nextBibs names (as "bib1 - bib2", "" for none).
ShortList {
    id: startingListDual
    objectName: "startingListDual"

    property string nextBibs: ""

    function field(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    caption: nextBibs === "" ? qsTr("Starting list") : qsTr("Starting list - next %1").arg(nextBibs)
    model: typeof StartingListModel !== "undefined" ? StartingListModel : null
    rowText: function (values) {
        return field(values.Challenge) + "  " + field(values.BibNumber) + "  " + field(values.Surname) + " "
                + field(values.Name)
    }
}
