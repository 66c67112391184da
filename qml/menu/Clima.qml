import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The weather probes' settings and, while a probe is in use, the averages it
// reports. Leaving the page keeps the choice to print under each stop in
// the open race.
PageBase {
    id: climaPage
    objectName: "climaPage"

    title: qsTr("Climate data")
    keyHints: qsTr("Up/Down: option  Space/Enter: switch  Left/Right: choose  Esc: back")

    readonly property var probe: typeof clima !== "undefined" ? clima : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property bool isOn: probe ? probe.isUsingClimaProbe : false

    // Text and seconds of each period the two lists offer.
    readonly property var listTime: [
        {"text": qsTr("Disabled"), "value": 0}, {"text": qsTr("5 Seconds"), "value": 5},
        {"text": qsTr("10 Seconds"), "value": 10}, {"text": qsTr("20 Seconds"), "value": 20},
        {"text": qsTr("30 Seconds"), "value": 30}, {"text": qsTr("1 Minute"), "value": 60},
        {"text": qsTr("2 Minutes"), "value": 120}, {"text": qsTr("10 Minutes"), "value": 600}
    ]

    // The entry of that many seconds; -1 when the list has none.
    function timeIndex(seconds) {
        for (var i = 0; i < listTime.length; ++i)
            if (listTime[i].value === seconds)
                return i
        return -1
    }

    function rows() {
        var list = [form.enabledRow]
        if (isOn)
            list.push(form.printEveryRow, form.averageRow, form.printStopRow)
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

    function leave() {
        if (race)
            race.saveClimaParameters()
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
            move(1)
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Backtab) {
            move(-1)
        } else {
            return
        }
        event.accepted = true
    }

    StackView.onRemoved: leave()

    ClimaForm {
        id: form
        anchors.fill: parent

        enabledRow.focus: true
        enabledRow.checked: climaPage.isOn

        printEveryRow.enabled: climaPage.isOn
        printEveryRow.model: climaPage.listTime.map(function (entry) { return entry.text })
        printEveryRow.currentIndex: climaPage.probe ? climaPage.timeIndex(climaPage.probe.repeatitionTimeClima) : -1

        averageRow.enabled: climaPage.isOn
        averageRow.model: climaPage.listTime.map(function (entry) { return entry.text })
        averageRow.currentIndex: climaPage.probe ? climaPage.timeIndex(climaPage.probe.windowClimaProbe) : -1

        printStopRow.enabled: climaPage.isOn
        printStopRow.checked: climaPage.probe ? climaPage.probe.isPrintClimaEnabled : false

        dataPanel.visible: climaPage.isOn
        windDirectionValue.text: climaPage.probe ? climaPage.probe.avgWindDirection : ""
        windSpeedValue.text: climaPage.probe ? climaPage.probe.avgWindSpeed : ""
        pressureValue.text: climaPage.probe ? climaPage.probe.avgPressure : ""
        humidityValue.text: climaPage.probe ? climaPage.probe.avgHumidity : ""
        temperatureValue.text: climaPage.probe ? climaPage.probe.avgTemperature : ""
        dewpointValue.text: climaPage.probe ? climaPage.probe.avgDewpoint : ""
        snowTemperatureValue.text: climaPage.probe ? climaPage.probe.avgSnowTemperature : ""
    }

    Connections {
        target: form.enabledRow
        function onToggled(checked) {
            if (climaPage.probe)
                climaPage.probe.isUsingClimaProbe = checked
        }
    }
    Connections {
        target: form.printEveryRow
        function onChosen(index) {
            if (climaPage.probe)
                climaPage.probe.repeatitionTimeClima = climaPage.listTime[index].value
        }
    }
    Connections {
        target: form.averageRow
        function onChosen(index) {
            if (climaPage.probe)
                climaPage.probe.windowClimaProbe = climaPage.listTime[index].value
        }
    }
    Connections {
        target: form.printStopRow
        function onToggled(checked) {
            if (climaPage.probe)
                climaPage.probe.isPrintClimaEnabled = checked
        }
    }
}
