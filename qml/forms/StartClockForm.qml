import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The start clock: its last status report and the requests an operator
// sends it. Up and Down choose a request, Enter or its F-key sends it (F11
// and F12 open the selected clock's settings and network pages), the bib
// field takes the digits for "Send bib number", Escape goes back.
// Requests for the selected clock go over the Bluetooth device link only.
PageBase {
    id: startClockPage
    objectName: "startClockPage"

    title: qsTr("Start clock")
    keyHints: qsTr("Enter: send   F1-F%1: request   Tab: bib   Esc: back").arg(requests.count)

    property string lastError: ""

    function send(row) {
        if (row < 0 || row >= requests.count)
            return
        requestList.currentIndex = row
        switch (requests.get(row).requestName) {
        case "getStatus": tavixDevice.getStatus(); break
        case "setBibNumber": tavixDevice.setBibNumber(bibField.text); break
        case "stopSequence": tavixDevice.stopSequence(); break
        case "pauseSequence": tavixDevice.pauseSequence(); break
        case "restartSequence": tavixDevice.restartSequence(); break
        case "clearOldStatus": tavixDevice.clearOldStatus(); break
        case "getCurrentSequenceName": tavixDevice.getCurrentSequenceName(); break
        case "getSettings": tavixDevice.getSettings(); break
        case "getVersionNumber": tavixDevice.getVersionNumber(); break
        case "getSerialNumber": tavixDevice.getSerialNumber(); break
        case "settingsPage": pushPage("qrc:/menu/StartClockSettings.qml"); break
        case "networkPage": pushPage("qrc:/menu/StartClockNetwork.qml"); break
        }
    }

    ListModel {
        id: requests
        ListElement { requestName: "getStatus"; title: QT_TR_NOOP("Ask for the status") }
        ListElement { requestName: "setBibNumber"; title: QT_TR_NOOP("Send bib number") }
        ListElement { requestName: "stopSequence"; title: QT_TR_NOOP("Stop sequence") }
        ListElement { requestName: "pauseSequence"; title: QT_TR_NOOP("Pause sequence") }
        ListElement { requestName: "restartSequence"; title: QT_TR_NOOP("Restart sequence") }
        ListElement { requestName: "clearOldStatus"; title: QT_TR_NOOP("Clear old status") }
        ListElement { requestName: "getCurrentSequenceName"; title: QT_TR_NOOP("Ask for the current sequence") }
        ListElement { requestName: "getSettings"; title: QT_TR_NOOP("Ask the selected clock for its settings") }
        ListElement { requestName: "getVersionNumber"; title: QT_TR_NOOP("Ask the selected clock for its version") }
        ListElement { requestName: "getSerialNumber"; title: QT_TR_NOOP("Ask the selected clock for its serial number") }
        ListElement { requestName: "settingsPage"; title: QT_TR_NOOP("Settings of the selected clock") }
        ListElement { requestName: "networkPage"; title: QT_TR_NOOP("Network of the selected clock") }
    }

    Connections {
        target: tavixDevice
        function onSemaStatus1(isActive, timeOfDay, isRunning, color, pixels, time, displayboardMode, bibNumber) {
            statusLabel.text = [isActive, isRunning, displayboardMode, time, bibNumber].join("   ")
        }
        function onCurrentSequenceName(sequenceName) { sequenceLabel.text = sequenceName }
        function onVersionNumber(version) { sequenceLabel.text = version }
        function onSomeError(err) { startClockPage.lastError = err }
    }

    Column {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Style.margin
        spacing: Style.spacing

        Label {
            id: statusLabel
            objectName: "startClockStatus"
            width: parent.width
            text: qsTr("No status yet")
            color: Style.text
            font.pixelSize: Style.fontSize
            elide: Text.ElideRight
        }
        Label {
            id: sequenceLabel
            objectName: "startClockReply"
            width: parent.width
            color: Style.dimText
            font.pixelSize: Style.fontSize
            elide: Text.ElideRight
        }
        Row {
            spacing: Style.spacing
            Label {
                text: qsTr("Bib")
                color: Style.dimText
                font.pixelSize: Style.fontSize
                anchors.verticalCenter: parent.verticalCenter
            }
            TextField {
                id: bibField
                objectName: "startClockBib"
                width: 120
                font.pixelSize: Style.fontSize
                validator: IntValidator { bottom: 0 }
                KeyNavigation.tab: requestList
                Keys.onReturnPressed: requestList.forceActiveFocus()
                Keys.onEnterPressed: requestList.forceActiveFocus()
            }
        }
        Label {
            objectName: "startClockError"
            width: parent.width
            text: startClockPage.lastError
            color: Style.error
            font.pixelSize: Style.fontSize
            elide: Text.ElideRight
        }
    }

    ListView {
        id: requestList
        objectName: "startClockRequests"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        focus: true
        clip: true
        model: requests
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        KeyNavigation.tab: bibField

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                startClockPage.send(currentIndex)
                event.accepted = true
            } else if (event.key >= Qt.Key_F1 && event.key < Qt.Key_F1 + requests.count) {
                startClockPage.send(event.key - Qt.Key_F1)
                event.accepted = true
            }
        }

        delegate: Rectangle {
            objectName: "startClockRequest_" + requestName
            width: requestList.width
            height: Style.rowHeight + 4
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && requestList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: "F" + (index + 1) + "   " + qsTr(title)
                elide: Text.ElideRight
                color: Style.text
                font.pixelSize: Style.fontSize
            }
            MouseArea {
                anchors.fill: parent
                onClicked: startClockPage.send(index)
            }
        }
    }
}
