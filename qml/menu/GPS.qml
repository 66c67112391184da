import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The GPS receiver's settings and, while it is switched on, its status. F1
// opens the satellites in view.
PageBase {
    id: gpsPage
    objectName: "gpsPage"

    title: qsTr("GPS")
    keyHints: qsTr("Up/Down: option  Space/Enter: switch  Left/Right: choose  F1: GPS Satellites  Esc: back")

    readonly property var receiver: typeof gps !== "undefined" ? gps : null
    readonly property bool isOn: receiver ? receiver.isEnabled : false
    // The network link's master decides the synchronisation of its slaves.
    readonly property var link: typeof net !== "undefined" ? net : null
    readonly property bool linkAllowsSync: !link || !link.isActive || link.isMaster

    // Text and minutes of each time zone the receiver's time may be shifted by.
    readonly property var listTimeZone: [
        {"text": "UTC", "value": 0}, {"text": "UTC+01:00", "value": 60}, {"text": "UTC+02:00", "value": 120},
        {"text": "UTC+03:00", "value": 180}, {"text": "UTC+03:30", "value": 210},
        {"text": "UTC+04:00", "value": 240}, {"text": "UTC+04:30", "value": 270},
        {"text": "UTC+05:00", "value": 300}, {"text": "UTC+05:30", "value": 330},
        {"text": "UTC+05:45", "value": 345}, {"text": "UTC+06:00", "value": 360},
        {"text": "UTC+06:30", "value": 390}, {"text": "UTC+07:00", "value": 420},
        {"text": "UTC+08:00", "value": 480}, {"text": "UTC+08:30", "value": 510},
        {"text": "UTC+08:45", "value": 525}, {"text": "UTC+09:00", "value": 540},
        {"text": "UTC+09:30", "value": 570}, {"text": "UTC+10:00", "value": 600},
        {"text": "UTC+10:30", "value": 630}, {"text": "UTC+11:00", "value": 660},
        {"text": "UTC+11:30", "value": 690}, {"text": "UTC+12:00", "value": 720},
        {"text": "UTC+12:45", "value": 765}, {"text": "UTC+13:00", "value": 780},
        {"text": "UTC+13:45", "value": 825}, {"text": "UTC+14:00", "value": 840},
        {"text": "UTC-01:00", "value": -60}, {"text": "UTC-02:00", "value": -120},
        {"text": "UTC-02:30", "value": -150}, {"text": "UTC-03:00", "value": -180},
        {"text": "UTC-03:30", "value": -210}, {"text": "UTC-04:00", "value": -240},
        {"text": "UTC-04:30", "value": -270}, {"text": "UTC-05:00", "value": -300},
        {"text": "UTC-06:00", "value": -360}, {"text": "UTC-07:00", "value": -420},
        {"text": "UTC-08:00", "value": -480}, {"text": "UTC-09:00", "value": -540},
        {"text": "UTC-09:30", "value": -570}, {"text": "UTC-10:00", "value": -600},
        {"text": "UTC-11:00", "value": -660}, {"text": "UTC-12:00", "value": -720},
        {"text": "UTC-13:00", "value": -780}, {"text": "UTC-14:00", "value": -840}
    ]

    function zoneIndex(minutes) {
        for (var i = 0; i < listTimeZone.length; ++i)
            if (listTimeZone[i].value === minutes)
                return i
        return 0
    }

    function rows() {
        var list = [form.enabledRow]
        if (form.syncModeRow.enabled)
            list.push(form.syncModeRow)
        if (form.timeZoneRow.enabled)
            list.push(form.timeZoneRow)
        return list
    }
    function move(by) {
        var list = rows()
        for (var i = 0; i < list.length; ++i) {
            if (list[i].activeFocus) {
                list[Math.max(0, Math.min(list.length - 1, i + by))].forceActiveFocus()
                return
            }
        }
        list[0].forceActiveFocus()
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F1) {
            pushPage("qrc:/menu/GPSSatellites.qml")
        } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
            move(1)
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Backtab) {
            move(-1)
        } else {
            return
        }
        event.accepted = true
    }

    GPSForm {
        id: form
        anchors.fill: parent

        enabledRow.focus: true
        enabledRow.checked: gpsPage.isOn

        syncModeRow.enabled: gpsPage.isOn && gpsPage.linkAllowsSync
        syncModeRow.currentIndex: gpsPage.receiver ? gpsPage.receiver.syncMode : 0

        timeZoneRow.enabled: gpsPage.isOn
        timeZoneRow.model: gpsPage.listTimeZone.map(function (zone) { return zone.text })
        timeZoneRow.currentIndex: gpsPage.receiver ? gpsPage.zoneIndex(gpsPage.receiver.timeZoneShift) : 0

        statusPanel.visible: gpsPage.isOn
        statusLabel.text: qsTr("GPS status: ") + (gpsPage.receiver && gpsPage.receiver.isValidSignal
                                                  ? qsTr("Connected") : qsTr("Waiting for signal"))
        antennaLabel.text: gpsPage.receiver && gpsPage.receiver.isExtAntenna ? qsTr("External Antenna")
                                                                            : qsTr("Internal Antenna")
        devicePanel.visible: gpsPage.receiver ? gpsPage.receiver.deviceGPSIsEnabled : false
        syncStatusLabel.text: qsTr("Sync status: ") + (gpsPage.receiver ? gpsPage.receiver.tuStatusStr : "")
        satellitesLabel.text: qsTr("Satellites: ") + (gpsPage.receiver && gpsPage.receiver.numSatellites !== undefined
                                                      ? gpsPage.receiver.numSatellites : "")
        positionLabel.text: qsTr("Pos: ") + (gpsPage.receiver && gpsPage.receiver.locLat !== undefined
                                             ? gpsPage.receiver.locLat + " " + gpsPage.receiver.locLong : "")
        altitudeLabel.text: qsTr("Altitude [m]: ") + (gpsPage.receiver && gpsPage.receiver.altitude !== undefined
                                                      ? gpsPage.receiver.altitude : "")
    }

    Connections {
        target: form.enabledRow
        function onToggled(checked) {
            if (gpsPage.receiver)
                gpsPage.receiver.isEnabled = checked
        }
    }
    Connections {
        target: form.syncModeRow
        function onChosen(index) {
            if (gpsPage.receiver)
                gpsPage.receiver.syncMode = index
        }
    }
    Connections {
        target: form.timeZoneRow
        function onChosen(index) {
            if (gpsPage.receiver)
                gpsPage.receiver.timeZoneShift = gpsPage.listTimeZone[index].value
        }
    }
}
