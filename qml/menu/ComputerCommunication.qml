import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The PC-to-PC link of the open race: on or off, master (listens) or slave
// (connects to the master on this machine), whether the master listens on
// the network too, and what the link shares. Up/Down or Tab go from row to
// row, Space or Enter switch; the state of the link and its peer show below.
// Escape goes back.
PageBase {
    id: computerCommunication
    objectName: "computerCommunicationPage"

    readonly property var link: typeof net !== "undefined" ? net : null
    property var peers: []

    title: qsTr("Computer Communication")
    keyHints: qsTr("Up/Down, Tab: row   Space/Enter: switch   Esc: back")

    function refreshPeers() {
        peers = link ? link.getVekNetList() : []
    }

    Component.onCompleted: {
        settingsList.focusFirst()
        refreshPeers()
    }

    // The peer's connection has no signal of its own.
    Timer {
        interval: 1000
        repeat: true
        running: computerCommunication.visible && computerCommunication.link !== null
        onTriggered: computerCommunication.refreshPeers()
    }

    Flickable {
        id: settingsView
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: linkState.top
        contentHeight: settingsList.height
        clip: true

        SettingsList {
            id: settingsList
            objectName: "computerCommunicationList"
            width: settingsView.width
            flickable: settingsView
            objectPrefix: "netRow_"
            target: computerCommunication.link
            rows: [
                {id: "isActive", title: qsTr("Active"), type: "bool", group: qsTr("Link")},
                {id: "isMaster", title: qsTr("Master"), type: "bool", group: qsTr("Link"),
                 description: qsTr("Off: slave, connects to the master on this computer")},
                {id: "isOpenToNetwork", title: qsTr("Open to the network"), type: "bool", group: qsTr("Link"),
                 description: qsTr("The master listens on every address, not on this computer only")},
                {id: "isSendEvents", title: qsTr("Send events"), type: "bool", group: qsTr("Send")},
                {id: "isSendGroups", title: qsTr("Send groups"), type: "bool", group: qsTr("Send")},
                {id: "isSendAthletes", title: qsTr("Send athletes"), type: "bool", group: qsTr("Send")},
                {id: "isSendStartingLists", title: qsTr("Send starting lists"), type: "bool", group: qsTr("Send")},
                {id: "isSendDisplayboards", title: qsTr("Send displayboards"), type: "bool", group: qsTr("Send")},
                {id: "isSendConfiguration", title: qsTr("Send configuration"), type: "bool", group: qsTr("Send")}
            ]
            onChanged: computerCommunication.refreshPeers()
        }
    }

    Label {
        id: linkState
        objectName: "netLinkState"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Style.rowHeight * 2
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: Style.text
        font.pixelSize: Style.fontSize
        text: {
            if (!computerCommunication.link || !computerCommunication.link.isActive)
                return qsTr("Link off")
            var role = computerCommunication.link.isMaster ? qsTr("Master") : qsTr("Slave")
            if (computerCommunication.peers.length === 0)
                return qsTr("%1: no peer connected").arg(role)
            var peer = computerCommunication.peers[0]
            return qsTr("%1: connected to %2").arg(role).arg(peer.EndPoint)
        }
    }

    Label {
        anchors.right: parent.right
        anchors.bottom: linkState.top
        text: settingsList.description
        textFormat: Text.PlainText
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
    }
}
