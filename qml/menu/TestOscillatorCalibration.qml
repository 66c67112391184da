import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// Checks the oscillator against GPS: Enter starts the check, the receiver's
// messages are shown as they come. Without a receiver none comes.
PageBase {
    id: testCalibration
    objectName: "testOscillatorCalibration"

    title: qsTr("Test oscillator calibration")
    keyHints: qsTr("Enter: start   Esc: back")

    readonly property var receiver: typeof gps !== "undefined" ? gps : null

    focus: true
    Keys.onReturnPressed: if (receiver) receiver.checkCalibration()
    Keys.onEnterPressed: if (receiver) receiver.checkCalibration()

    Connections {
        target: testCalibration.receiver
        function onCalibMessage(message) { infoText.text = message }
    }

    Label {
        id: infoText
        objectName: "calibrationInfo"
        anchors.fill: parent
        wrapMode: Text.WordWrap
        text: qsTr("Press Enter to check the oscillator against GPS time.")
        color: Style.text
        font.pixelSize: Style.fontSize
    }
}
