import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The selected start clock's network: its Wi-Fi on or off, the addresses of
// its Ethernet and Wi-Fi ports, and the Wi-Fi networks it sees. F1 asks the
// clock for all of it, F2 sends the addresses shown, F3 goes to the
// networks; there Up and Down choose one, Tab goes to its password and Enter
// there joins it. The password goes to the clock only: it is neither shown
// nor kept. Escape goes back.
PageBase {
    id: startClockNetwork
    objectName: "startClockNetworkPage"

    readonly property var device: typeof tavixDevice !== "undefined" ? tavixDevice : null
    property var values: ({
        wifiEnabled: false, ethernetAddress: "", ethernetNetMask: "", ethernetMode: "",
        wifiAddress: "", wifiNetMask: "", wifiMode: ""
    })
    property string lastError: ""

    title: qsTr("Start clock network")
    keyHints: qsTr("Up/Down, Tab: row   Space: switch   Enter: store   F1: read   F2: send   F3: networks   Esc: back")

    function take(names, reported) {
        for (var i = 0; i < names.length; ++i)
            values[names[i]] = reported[i]
        settingsList.refresh()
    }

    function read() {
        if (!device)
            return
        device.getWifiEnabled()
        device.getEthernetSettings()
        device.getWifiSettings()
        device.getNetworkList()
    }

    function send() {
        if (!device)
            return
        device.setEthernetSettings(values.ethernetAddress, values.ethernetNetMask, values.ethernetMode)
        device.setWifiSettings(values.wifiAddress, values.wifiNetMask, values.wifiMode)
    }

    function join() {
        var row = networkList.currentIndex
        if (!device || row < 0 || row >= networks.count)
            return
        device.setNetwork(networks.get(row).ssid, passwordField.text)
        passwordField.text = ""
        networkList.forceActiveFocus()
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F1)
            read()
        else if (event.key === Qt.Key_F2)
            send()
        else if (event.key === Qt.Key_F3)
            networkList.forceActiveFocus()
        else
            return
        event.accepted = true
    }

    Component.onCompleted: settingsList.focusFirst()

    Connections {
        target: startClockNetwork.device
        function onWifiEnabled(enabled) { startClockNetwork.take(["wifiEnabled"], [enabled]) }
        function onEthernetSettings(address, netMask, mode) {
            startClockNetwork.take(["ethernetAddress", "ethernetNetMask", "ethernetMode"], [address, netMask, mode])
        }
        function onWifiSettings(address, netMask, mode) {
            startClockNetwork.take(["wifiAddress", "wifiNetMask", "wifiMode"], [address, netMask, mode])
        }
        // The passwords the clock reports are left out.
        function onWifiScanResultsDone(list) {
            networks.clear()
            for (var i = 0; i < list.length; ++i)
                networks.append({"ssid": String(list[i].SSID), "signalLevel": Number(list[i].SignalLevel) || 0,
                                 "selected": Boolean(list[i].Selected)})
        }
        function onSomeError(err) { startClockNetwork.lastError = err }
    }

    ListModel {
        id: networks
    }

    SettingsList {
        id: settingsList
        objectName: "startClockNetworkList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        objectPrefix: "startClockNetworkRow_"
        target: startClockNetwork.values
        rows: [
            {id: "wifiEnabled", title: qsTr("Wi-Fi enabled"), type: "bool", group: qsTr("Wi-Fi"),
             write: function (value) {
                 if (startClockNetwork.device)
                     startClockNetwork.device.enableWifi(value)
                 startClockNetwork.values.wifiEnabled = value
             }},
            {id: "wifiAddress", title: qsTr("Wi-Fi address"), type: "text", group: qsTr("Wi-Fi")},
            {id: "wifiNetMask", title: qsTr("Wi-Fi net mask"), type: "text", group: qsTr("Wi-Fi")},
            {id: "wifiMode", title: qsTr("Wi-Fi mode"), type: "text", group: qsTr("Wi-Fi")},
            {id: "ethernetAddress", title: qsTr("Ethernet address"), type: "text", group: qsTr("Ethernet")},
            {id: "ethernetNetMask", title: qsTr("Ethernet net mask"), type: "text", group: qsTr("Ethernet")},
            {id: "ethernetMode", title: qsTr("Ethernet mode"), type: "text", group: qsTr("Ethernet")}
        ]
    }

    ListView {
        id: networkList
        objectName: "startClockNetworks"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: settingsList.bottom
        anchors.bottom: passwordField.top
        anchors.topMargin: Style.spacing
        clip: true
        model: networks
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        KeyNavigation.tab: passwordField.field

        delegate: Rectangle {
            readonly property string shownText: (model.selected ? "* " : "  ") + model.ssid + "   " + model.signalLevel

            objectName: "startClockNetwork_" + index
            width: networkList.width
            height: Style.rowHeight
            color: ListView.isCurrentItem && networkList.activeFocus ? Style.highlight : Style.background

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: parent.shownText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
    }

    FormField {
        id: passwordField
        objectName: "startClockPassword"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: errorLabel.top
        caption: qsTr("Password")
        echoMode: TextInput.Password
        nextField: networkList
        onEntered: startClockNetwork.join()
    }

    Label {
        id: errorLabel
        objectName: "startClockNetworkError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        text: startClockNetwork.lastError
        textFormat: Text.PlainText
        color: Style.error
        font.pixelSize: Style.smallFontSize
        elide: Text.ElideRight
    }
}
