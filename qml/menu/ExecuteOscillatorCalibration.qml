import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// Calibrates the oscillator against GPS: Enter starts, F2 stops; the
// receiver's messages and the length of the run are shown as they come.
// Without a receiver none comes.
PageBase {
    id: executeCalibration
    objectName: "executeOscillatorCalibration"

    title: qsTr("Execute oscillator calibration")
    keyHints: qsTr("Enter: start   F2: stop   Esc: back")

    readonly property var receiver: typeof gps !== "undefined" ? gps : null

    focus: true
    Keys.onReturnPressed: if (receiver) receiver.execCalibration()
    Keys.onEnterPressed: if (receiver) receiver.execCalibration()
    Keys.onPressed: {
        if (event.key === Qt.Key_F2 && receiver) {
            receiver.stopCalibration()
            event.accepted = true
        }
    }

    Connections {
        target: executeCalibration.receiver
        function onCalibMessage(message) { infoText.text = message }
        function onCalibDuration(duration) { progress.to = Math.max(1, duration) }
    }

    Column {
        anchors.fill: parent
        spacing: Style.spacing

        Label {
            id: infoText
            objectName: "calibrationInfo"
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("Press Enter to calibrate the oscillator against GPS time.")
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        ProgressBar {
            id: progress
            objectName: "calibrationProgress"
            width: parent.width
            from: 0
            to: 1
            value: 0
        }
    }
}
