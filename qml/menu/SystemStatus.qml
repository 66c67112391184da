import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// Battery, power supply, temperatures and calibration values of the timer,
// each with its unit.
PageBase {
    id: systemStatusPage
    objectName: "systemStatusPage"

    title: qsTr("System status")
    keyHints: qsTr("Esc: back")
    focus: true

    SystemStatusItem {
        id: status
        objectName: "systemStatusItem"
    }

    readonly property var readings: [
        {"label": qsTr("Battery voltage"), "value": status.battVoltage, "unit": "mV"},
        {"label": qsTr("Battery current"), "value": status.battCurrent, "unit": "mA"},
        {"label": qsTr("Charge current"), "value": status.battChargeCurrent, "unit": "mA"},
        {"label": qsTr("Charge count"), "value": status.battChargeCount, "unit": ""},
        {"label": qsTr("Battery calibration"), "value": status.battCalibration, "unit": ""},
        {"label": qsTr("Power supply voltage"), "value": status.pwrSupplyVoltage, "unit": "mV"},
        {"label": qsTr("Power supply current"), "value": status.pwrSupplyCurrent, "unit": "mA"},
        {"label": qsTr("CPU temperature"), "value": status.tempCPU, "unit": "°C"},
        {"label": qsTr("Battery controller temperature"), "value": status.tempBattIC, "unit": "°C"},
        {"label": qsTr("Battery temperature"), "value": status.tempBatt, "unit": "°C"},
        {"label": qsTr("DAC calibration"), "value": status.calibDAC, "unit": ""},
        {"label": qsTr("RTC calibration"), "value": status.calibRTC, "unit": ""}
    ]

    ListView {
        id: readingList
        objectName: "statusReadings"
        anchors.fill: parent
        clip: true
        model: systemStatusPage.readings
        delegate: Row {
            spacing: Style.spacing
            height: Style.rowHeight
            Label {
                width: 380
                text: modelData.label
                color: Style.dimText
                font.pixelSize: Style.fontSize
            }
            Label {
                width: 120
                horizontalAlignment: Text.AlignRight
                text: modelData.value
                color: Style.text
                font.pixelSize: Style.fontSize
            }
            Label {
                text: modelData.unit
                color: Style.dimText
                font.pixelSize: Style.fontSize
            }
        }
    }
}
