import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../customcontrols"
import "../../menu"
import "../../styles"

// The layout of the parallel-slalom timing page: the run, the two tracks
// side by side (the left one is leftTrack), each with its bib and run, time,
// gap, status, next bib and lamp; the laps; and the side menu.
PageBase {
    id: form

    // 1 or 2: the track shown on the left.
    property int leftTrack: 1
    // False while the run and bib fields take no keys (they do not show as entries).
    property bool entriesTakeKeys: true
    property alias txtRun: txtRun
    property alias phaseLabel: phaseLabel
    property alias lapLabel: lapLabel
    property alias track1: track1
    property alias track2: track2
    property alias keysPanel: keysPanel
    property alias startingList: startingList
    property alias lockedPanel: lockedPanel
    property alias semaLabel: semaLabel
    property alias redLamp: redLamp
    property alias yellowLamp: yellowLamp
    property alias greenLamp: greenLamp

    title: qsTr("Parallel slalom")

    Row {
        id: topRow
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Style.spacing
        spacing: Style.spacing
        height: Style.rowHeight

        Label { text: qsTr("Run"); color: Style.dimText; height: parent.height; verticalAlignment: Text.AlignVCenter }
        LineInput { id: txtRun; objectName: "txtRun"; width: 80; isEditActive: activeFocus && form.entriesTakeKeys }
        Label { id: phaseLabel; objectName: "phase"; color: Style.text; height: parent.height; verticalAlignment: Text.AlignVCenter }
        Label { id: lapLabel; objectName: "laps"; color: Style.text; height: parent.height; verticalAlignment: Text.AlignVCenter }
        Rectangle { id: redLamp; objectName: "redLamp"; width: 20; height: 20; radius: 10; color: "#402020" }
        Rectangle { id: yellowLamp; objectName: "yellowLamp"; width: 20; height: 20; radius: 10; color: "#404020" }
        Rectangle { id: greenLamp; objectName: "greenLamp"; width: 20; height: 20; radius: 10; color: "#204020" }
        Label { id: semaLabel; objectName: "semaTime"; color: Style.text; height: parent.height; verticalAlignment: Text.AlignVCenter }
    }

    Item {
        id: tracksArea
        anchors.left: parent.left
        anchors.top: topRow.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Style.spacing
        width: parent.width * 0.68

        TrackPanel {
            id: track1
            objectName: "track1"
            track: 1
            entriesTakeKeys: form.entriesTakeKeys
            x: form.leftTrack === 1 ? 0 : tracksArea.width / 2
            width: tracksArea.width / 2 - Style.spacing
            height: tracksArea.height
        }
        TrackPanel {
            id: track2
            objectName: "track2"
            track: 2
            entriesTakeKeys: form.entriesTakeKeys
            x: form.leftTrack === 2 ? 0 : tracksArea.width / 2
            width: tracksArea.width / 2 - Style.spacing
            height: tracksArea.height
        }
    }

    Item {
        id: sideArea
        anchors.left: tracksArea.right
        anchors.right: parent.right
        anchors.top: topRow.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Style.spacing

        ShortList {
            id: keysPanel
            objectName: "keysPanel"
            anchors.fill: parent
            caption: qsTr("Keys")
        }
        StartingListDual {
            id: startingList
            anchors.fill: parent
            visible: false
        }
        ShortList {
            id: lockedPanel
            objectName: "lockedPanel"
            anchors.fill: parent
            caption: qsTr("Locked events")
            visible: false
        }
    }
}
