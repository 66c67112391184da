import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The climate page's items; Clima.qml binds them to the probe's settings
// and averages.
Column {
    id: climaForm

    property alias enabledRow: enabledRow
    property alias printEveryRow: printEveryRow
    property alias averageRow: averageRow
    property alias printStopRow: printStopRow
    property alias dataPanel: dataPanel
    property alias windDirectionValue: windDirectionValue
    property alias windSpeedValue: windSpeedValue
    property alias pressureValue: pressureValue
    property alias humidityValue: humidityValue
    property alias temperatureValue: temperatureValue
    property alias dewpointValue: dewpointValue
    property alias snowTemperatureValue: snowTemperatureValue

    spacing: 4

    ToggleRow {
        id: enabledRow
        objectName: "climaEnabledRow"
        caption: qsTr("Climate data enabled")
    }

    ChoiceRow {
        id: printEveryRow
        objectName: "climaPrintEveryRow"
        captionWidth: 320
        caption: qsTr("Print every")
    }

    ChoiceRow {
        id: averageRow
        objectName: "climaAverageRow"
        captionWidth: 320
        caption: qsTr("Average latest")
    }

    ToggleRow {
        id: printStopRow
        objectName: "climaPrintStopRow"
        caption: qsTr("Print each STOP Event")
    }

    Grid {
        id: dataPanel
        objectName: "climaDataPanel"
        columns: 2
        columnSpacing: Style.spacing
        rowSpacing: 2

        // The value labels keep their width while empty: a positioner
        // leaves out items of no width.
        Label { text: qsTr("Wind direction"); color: Style.dimText; font.pixelSize: Style.fontSize; width: 320 }
        Label { id: windDirectionValue; objectName: "climaWindDirection"; width: 200; color: Style.text; font.pixelSize: Style.fontSize }
        Label { text: qsTr("Wind speed"); color: Style.dimText; font.pixelSize: Style.fontSize; width: 320 }
        Label { id: windSpeedValue; objectName: "climaWindSpeed"; width: 200; color: Style.text; font.pixelSize: Style.fontSize }
        Label { text: qsTr("Pressure"); color: Style.dimText; font.pixelSize: Style.fontSize; width: 320 }
        Label { id: pressureValue; objectName: "climaPressure"; width: 200; color: Style.text; font.pixelSize: Style.fontSize }
        Label { text: qsTr("Humidity"); color: Style.dimText; font.pixelSize: Style.fontSize; width: 320 }
        Label { id: humidityValue; objectName: "climaHumidity"; width: 200; color: Style.text; font.pixelSize: Style.fontSize }
        Label { text: qsTr("Temperature"); color: Style.dimText; font.pixelSize: Style.fontSize; width: 320 }
        Label { id: temperatureValue; objectName: "climaTemperature"; width: 200; color: Style.text; font.pixelSize: Style.fontSize }
        Label { text: qsTr("Dewpoint"); color: Style.dimText; font.pixelSize: Style.fontSize; width: 320 }
        Label { id: dewpointValue; objectName: "climaDewpoint"; width: 200; color: Style.text; font.pixelSize: Style.fontSize }
        Label { text: qsTr("Snow temperature"); color: Style.dimText; font.pixelSize: Style.fontSize; width: 320 }
        Label { id: snowTemperatureValue; objectName: "climaSnowTemperature"; width: 200; color: Style.text; font.pixelSize: Style.fontSize }
    }
}
