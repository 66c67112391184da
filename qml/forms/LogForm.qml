import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The tail of the application's log, newest at the bottom; Up and Down
// scroll, F2 empties the log file, Escape goes back.
PageBase {
    id: logForm
    objectName: "logForm"

    title: qsTr("Log")
    keyHints: application.isLogEnabled ? qsTr("Up/Down: scroll  F2: empty the log  Esc: back")
                                       : qsTr("The log view is off (Settings)  Esc: back")

    Keys.onPressed: {
        if (event.key === Qt.Key_Up) {
            logFlick.contentY = Math.max(0, logFlick.contentY - Style.rowHeight * 3)
        } else if (event.key === Qt.Key_Down) {
            logFlick.contentY = Math.max(0, Math.min(logFlick.contentHeight - logFlick.height, logFlick.contentY + Style.rowHeight * 3))
        } else if (event.key === Qt.Key_F2) {
            application.resetLogFile()
        } else {
            return
        }
        event.accepted = true
    }

    Flickable {
        id: logFlick
        objectName: "logView"
        anchors.fill: parent
        clip: true
        contentHeight: logText.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onContentHeightChanged: contentY = Math.max(0, contentHeight - height)

        Text {
            id: logText
            objectName: "logText"
            width: logFlick.width
            text: application.logString
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: Style.text
            font.family: Style.monoFontFamily
            font.pixelSize: Style.smallFontSize
        }
    }
}
