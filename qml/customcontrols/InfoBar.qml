import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// Short notices that need no answer. A notice {message, time, color} shows at
// once when the bar is idle; otherwise it waits in a queue, unless it repeats
// one already waiting (or, with nothing waiting, the one on show). The text is
// plain: some notices carry names sent by devices.
Rectangle {
    id: infoBar
    objectName: "infoBar"

    property var queue: []
    property string noticeColor: Style.confirmation

    function isIdle() {
        return queue.length === 0 && state !== "showInfoBar" && !infoBarTimer.running && !hideTransition.running
    }

    function sameNotice(notice, message, color) {
        return notice.message === message && notice.color === color
    }

    function showInfoMessage(message, time, color) {
        if (isIdle()) {
            present({"message": message, "time": time, "color": color})
            return
        }
        var count = queue.length
        if (count > 0 && sameNotice(queue[count - 1], message, color))
            return
        if (count > 1 && sameNotice(queue[count - 2], message, color))
            return
        if (count === 0 && infoBarTimer.running && infoBarText.text === message && noticeColor === color)
            return
        queue.push({"message": message, "time": time, "color": color})
    }

    function present(notice) {
        infoBarText.text = notice.message
        noticeColor = notice.color
        infoBarTimer.interval = notice.time
        infoBarTimer.start()
        state = "showInfoBar"
    }

    function hideNotice() {
        infoBarTimer.stop()
        state = ""
    }

    // Once the bar is hidden the next notice waiting is shown.
    function showNextNotice() {
        if (queue.length > 0 && state !== "showInfoBar" && !infoBarTimer.running)
            present(queue.shift())
    }

    width: parent ? parent.width : 0
    height: Style.infoBarHeight
    y: -height
    visible: y > -height
    color: noticeColor

    Label {
        id: infoBarText
        objectName: "infoBarText"
        anchors.fill: parent
        anchors.leftMargin: Style.margin
        anchors.rightMargin: Style.margin
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Style.fontSize
        color: infoBar.noticeColor.toLowerCase() === Style.yellow ? "black" : "white"
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (infoBarTimer.running)
                infoBar.hideNotice()
        }
    }

    Timer {
        id: infoBarTimer
        objectName: "infoBarTimer"
        repeat: false
        onTriggered: infoBar.hideNotice()
    }

    states: State {
        name: "showInfoBar"
        PropertyChanges {
            target: infoBar
            y: 0
        }
    }

    transitions: [
        Transition {
            to: "showInfoBar"
            NumberAnimation {
                property: "y"
                duration: 150
            }
        },
        Transition {
            id: hideTransition
            from: "showInfoBar"
            to: ""
            SequentialAnimation {
                NumberAnimation {
                    property: "y"
                    duration: 150
                }
                ScriptAction {
                    script: infoBar.showNextNotice()
                }
            }
        }
    ]
}
