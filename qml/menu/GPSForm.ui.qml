import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The GPS page's items; GPS.qml binds them to the receiver's settings.
Column {
    id: gpsForm

    property alias enabledRow: enabledRow
    property alias syncModeRow: syncModeRow
    property alias timeZoneRow: timeZoneRow
    property alias statusPanel: statusPanel
    property alias statusLabel: statusLabel
    property alias antennaLabel: antennaLabel
    property alias devicePanel: devicePanel
    property alias syncStatusLabel: syncStatusLabel
    property alias satellitesLabel: satellitesLabel
    property alias positionLabel: positionLabel
    property alias altitudeLabel: altitudeLabel

    spacing: 4

    ToggleRow {
        id: enabledRow
        objectName: "gpsEnabledRow"
        caption: qsTr("GPS Enabled")
    }

    ChoiceRow {
        id: syncModeRow
        objectName: "gpsSyncModeRow"
        captionWidth: 320
        caption: qsTr("GPS Sync Mode")
        model: [qsTr("None"), qsTr("One Time"), qsTr("Continuous")]
    }

    ChoiceRow {
        id: timeZoneRow
        objectName: "gpsTimeZoneRow"
        captionWidth: 320
        caption: qsTr("Time zone")
    }

    Column {
        id: statusPanel
        objectName: "gpsStatusPanel"
        spacing: 2

        Label {
            id: statusLabel
            objectName: "gpsStatusLabel"
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            id: antennaLabel
            objectName: "gpsAntennaLabel"
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Column {
            id: devicePanel
            objectName: "gpsDevicePanel"
            spacing: 2

            Label {
                id: syncStatusLabel
                color: Style.text
                font.pixelSize: Style.fontSize
            }
            Label {
                id: satellitesLabel
                color: Style.text
                font.pixelSize: Style.fontSize
            }
            Label {
                id: positionLabel
                color: Style.text
                font.pixelSize: Style.fontSize
            }
            Label {
                id: altitudeLabel
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
    }
}
