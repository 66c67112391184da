import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// The satellites page's items: the four summary lines and one bar per
// satellite; GPSSatellites.qml fills them.
Column {
    id: satellitesForm

    property alias satCountLabel: satCountLabel
    property alias usedLabel: usedLabel
    property alias avgCnoLabel: avgCnoLabel
    property alias lastUpdateLabel: lastUpdateLabel
    property alias bars: bars

    spacing: 4

    Row {
        spacing: 24
        Label {
            id: satCountLabel
            objectName: "satCountLabel"
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            id: usedLabel
            objectName: "usedLabel"
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            id: avgCnoLabel
            objectName: "avgCnoLabel"
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            id: lastUpdateLabel
            objectName: "lastUpdateLabel"
            color: Style.dimText
            font.pixelSize: Style.fontSize
        }
    }

    Row {
        spacing: 10
        Repeater {
            id: bars
            objectName: "satelliteBars"
        }
    }
}
