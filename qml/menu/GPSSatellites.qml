import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The satellites in view, read when the page opens and every 5 s while it
// is shown: one bar per satellite, as high as its CNO allows (70 at most),
// its name in bold when the fix uses it.
PageBase {
    id: satellitesPage
    objectName: "gpsSatellitesPage"

    title: qsTr("GPS Satellites")
    keyHints: qsTr("Esc: back")

    readonly property var receiver: typeof gps !== "undefined" ? gps : null
    readonly property int maxCno: 70
    property var satellites: []

    function refresh() {
        if (receiver)
            satellites = receiver.refreshSatellitesStatus(false)
    }
    function barColor(cno) {
        return cno < 15 ? "black" : cno < 25 ? "orange" : cno < 35 ? "yellow" : "green"
    }

    focus: true
    Component.onCompleted: refresh()

    Timer {
        objectName: "satellitesTimer"
        interval: 5000
        repeat: true
        running: satellitesPage.visible
        onTriggered: satellitesPage.refresh()
    }

    Connections {
        target: satellitesPage.receiver
        function onSatCountChanged(text) { form.satCountLabel.text = qsTr("Sats in view: ") + text }
        function onUsedChanged(text) { form.usedLabel.text = qsTr("Used: ") + text }
        function onAvgCNOChanged(text) { form.avgCnoLabel.text = qsTr("Avg CNO: ") + text }
        function onLastUpdateChanged(text) { form.lastUpdateLabel.text = text }
    }

    GPSSatellitesForm {
        id: form
        anchors.fill: parent
        bars.model: satellitesPage.satellites
        bars.delegate: barDelegate
    }

    Component {
        id: barDelegate
        Column {
            readonly property int barHeight: Math.round(200 * Math.min(modelData.CNO, satellitesPage.maxCno)
                                                        / satellitesPage.maxCno)
            width: 48
            spacing: 2
            Item {
                width: 1
                height: 200 - parent.barHeight
            }
            Rectangle {
                width: 36
                height: parent.barHeight
                color: satellitesPage.barColor(modelData.CNO)
                border.color: Style.panelBorder
            }
            Label {
                text: String(modelData.CNO)
                color: Style.text
                font.pixelSize: Style.smallFontSize
            }
            Label {
                text: modelData.Name
                color: Style.text
                font.pixelSize: Style.fontSize
                font.bold: modelData.Used
            }
        }
    }
}
