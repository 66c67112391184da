import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// Asks the operator's PIN before a guarded action: Enter checks it with the
// application, Escape gives up. The digits are never shown.
Rectangle {
    id: pinPanel
    objectName: "pinPanel"

    property string question: ""

    signal accepted
    signal rejected

    function ask(text) {
        question = text
        pinField.text = ""
        visible = true
        pinField.focusEntry()
    }

    function close() {
        visible = false
    }

    visible: false
    width: Math.min(parent ? parent.width : 480, 480)
    height: column.implicitHeight + 2 * Style.margin
    anchors.centerIn: parent
    color: Style.panel
    border.color: Style.focusFrame
    border.width: 2
    z: 3

    Keys.onEscapePressed: {
        close()
        rejected()
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: Style.margin
        spacing: Style.spacing

        Label {
            width: parent.width
            text: pinPanel.question
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Style.text
            font.pixelSize: Style.fontSize
        }

        FormField {
            id: pinField
            objectName: "pin"
            width: parent.width
            caption: qsTr("PIN")
            echoMode: TextInput.Password
            validator: IntValidator { bottom: 0 }
            onEntered: pinPanel.check()
        }
    }

    function check() {
        var pin = parseInt(pinField.text, 10)
        if (!isNaN(pin) && application.checkPIN(pin)) {
            close()
            accepted()
        } else {
            pinField.text = ""
            infoBarMessage.showInfoMessage(qsTr("Wrong PIN"), 2000, Style.error)
        }
    }
}
