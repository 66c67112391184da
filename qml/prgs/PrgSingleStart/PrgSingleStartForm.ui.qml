import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../forms"
import "../../styles"

// The layout of the single-start timing page: the program's lines on top,
// beneath them the athletes next to start, the latest events and the live
// ranking.
PageBase {
    id: prgSingleStartForm

    property alias runningTime: runningTimeLabel.text
    property alias secondsBar: secondsBar
    property alias lines: singleStartForm
    property alias nextList: nextList
    property alias eventsList: eventsList
    property alias rankingList: rankingList

    title: qsTr("Single start")

    titleItems: [
        RadialBar {
            id: secondsBar
            objectName: "secondsBar"
            width: Style.headerHeight - 8
            height: Style.headerHeight - 8
            size: Style.headerHeight - 8
            dialWidth: 4
            minValue: 0
            maxValue: 60
            startAngle: 0
            spanAngle: 360
            showText: false
            backgroundColor: "transparent"
            foregroundColor: Style.panelBorder
            progressColor: Style.focusFrame
        },
        Label {
            id: runningTimeLabel
            objectName: "runningTime"
            height: Style.headerHeight
            verticalAlignment: Text.AlignVCenter
            color: Style.text
            font.family: Style.monoFontFamily
            font.pixelSize: Style.headerFontSize
        }
    ]

    // The lines' form keeps its own column widths; on a narrow screen it is
    // shown smaller rather than cut. Its design width takes the widest start
    // time, that of a race timed to the ten-thousandth.
    Item {
        id: linesArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: singleStartForm.height * singleStartForm.scale

        SingleStartForm {
            id: singleStartForm
            readonly property int designWidth: 912
            width: Math.max(linesArea.width, designWidth)
            height: 6 * (Style.rowHeight + 8) + 16
            scale: Math.min(1, linesArea.width / designWidth)
            transformOrigin: Item.TopLeft
            focus: true
        }
    }

    Row {
        id: listsRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: linesArea.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 4
        spacing: Style.spacing

        ShortList {
            id: nextList
            objectName: "nextList"
            width: (listsRow.width - 2 * listsRow.spacing) * 0.25
            height: listsRow.height
            caption: qsTr("Next to start")
        }
        ShortList {
            id: eventsList
            objectName: "eventsList"
            width: (listsRow.width - 2 * listsRow.spacing) * 0.35
            height: listsRow.height
            caption: qsTr("Latest events")
        }
        ShortList {
            id: rankingList
            objectName: "rankingList"
            width: (listsRow.width - 2 * listsRow.spacing) * 0.4
            height: listsRow.height
            caption: qsTr("Ranking")
        }
    }
}
