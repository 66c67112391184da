import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The four timing lines' input voltages with their low and high limits in
// volts. Tab moves between the limit fields, F2 stores them, F3 puts the
// defaults back; this build's hardware keeps its own table.
PageBase {
    id: lineVoltages
    objectName: "lineVoltages"

    title: qsTr("Line voltages")
    keyHints: qsTr("Tab: field   F2: store   F3: defaults   Esc: back")

    readonly property var hardware: typeof systemHw !== "undefined" ? systemHw : null
    readonly property var lines: [
        {"key": "AdcTimingStart", "label": qsTr("Start")},
        {"key": "AdcTimingLap", "label": qsTr("Lap")},
        {"key": "AdcTimingStop", "label": qsTr("Stop")},
        {"key": "AdcTimingAux", "label": qsTr("Aux")}
    ]
    property var voltages: hardware ? hardware.getVoltageData() : ({})

    function store() {
        if (!hardware)
            return
        var table = {}
        for (var i = 0; i < lineRepeater.count; ++i) {
            var row = lineRepeater.itemAt(i)
            table[lines[i].key + "Low"] = row.lowText
            table[lines[i].key + "High"] = row.highText
        }
        hardware.setVoltageData(table)
        voltages = hardware.getVoltageData()
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F2) {
            store()
        } else if (event.key === Qt.Key_F3) {
            if (hardware) {
                hardware.setDefaultVoltageData()
                voltages = hardware.getVoltageData()
            }
        } else {
            return
        }
        event.accepted = true
    }

    Column {
        anchors.fill: parent
        spacing: 4

        Row {
            spacing: Style.spacing
            Repeater {
                model: [qsTr("Line"), qsTr("Voltage [V]"), qsTr("Low [V]"), qsTr("High [V]")]
                Label {
                    width: 160
                    text: modelData
                    color: Style.dimText
                    font.pixelSize: Style.fontSize
                }
            }
        }

        Repeater {
            id: lineRepeater
            model: lineVoltages.lines
            Row {
                objectName: "voltageRow_" + modelData.key
                property alias lowText: lowField.text
                property alias highText: highField.text
                spacing: Style.spacing
                height: Style.rowHeight + 6

                Label {
                    width: 160
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: modelData.label
                    color: Style.text
                    font.pixelSize: Style.fontSize
                }
                Label {
                    objectName: "voltage_" + modelData.key
                    width: 160
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: String(lineVoltages.voltages[modelData.key])
                    color: Style.text
                    font.pixelSize: Style.fontSize
                }
                TextField {
                    id: lowField
                    objectName: "low_" + modelData.key
                    width: 160
                    focus: index === 0
                    inputMask: "0.00;_"
                    text: String(lineVoltages.voltages[modelData.key + "Low"])
                    font.pixelSize: Style.fontSize
                    KeyNavigation.tab: highField
                }
                TextField {
                    id: highField
                    objectName: "high_" + modelData.key
                    width: 160
                    inputMask: "0.00;_"
                    text: String(lineVoltages.voltages[modelData.key + "High"])
                    font.pixelSize: Style.fontSize
                }
            }
        }
    }
}
