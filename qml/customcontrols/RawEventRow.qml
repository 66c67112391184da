import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// One raw timing event of a list: its row number, bib, time of day, logical
// and physical channel and net time. Clicking it makes it the current row.
Item {
    id: rawEventRow

    readonly property real ticksPerDay: 4320000000
    // The list's row (its model roles); empty outside a list.
    readonly property var rowData: typeof model !== "undefined" && model ? model : ({})

    // "HH:MM:SS.dddd" of the time of day of a tick count (decimals cut).
    function timeText(ticks) {
        if (ticks === undefined || ticks === null)
            return ""
        var dayTicks = ((Number(ticks) % ticksPerDay) + ticksPerDay) % ticksPerDay
        var tenThousandths = Math.floor(dayTicks / 5)
        var seconds = Math.floor(tenThousandths / 10000)
        function twoDigits(n) { return (n < 10 ? "0" : "") + n }
        var decimals = String(tenThousandths % 10000)
        while (decimals.length < 4)
            decimals = "0" + decimals
        return twoDigits(Math.floor(seconds / 3600)) + ":" + twoDigits(Math.floor(seconds / 60) % 60) + ":"
                + twoDigits(seconds % 60) + "." + decimals
    }

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    height: Style.rowHeight

    Utils {
        id: utils
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: Style.spacing
        spacing: Style.spacing

        Label {
            width: 40
            text: rawEventRow.textOf(rowData.Index)
            color: Style.dimText
            font.pixelSize: Style.fontSize
        }
        Label {
            width: 70
            text: rowData.BibNumber ? String(rowData.BibNumber) : ""
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            width: 170
            text: rawEventRow.timeText(rowData.Ticks)
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            width: 150
            text: rowData.LogicalChannel === undefined ? "" : utils.getLogicalChannelString(rowData.LogicalChannel, rowData.Flag)
            textFormat: Text.PlainText
            color: Style.text
            font.pixelSize: Style.fontSize
        }
        Label {
            width: 120
            text: rowData.PhysicalChannel === undefined ? "" : utils.getPhysicalChannelString(rowData.PhysicalChannel)
            textFormat: Text.PlainText
            color: Style.dimText
            font.pixelSize: Style.fontSize
        }
        Label {
            text: rawEventRow.textOf(rowData.NetTime)
            textFormat: Text.PlainText
            color: Style.text
            font.pixelSize: Style.fontSize
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            rawEventRow.ListView.view.currentIndex = index
            rawEventRow.ListView.view.forceActiveFocus()
        }
    }
}
