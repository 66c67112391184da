import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../styles"

// One of the four icon lists of the track view. An icon that has not
// arrived counts its timer down; at 0 the program places it again. An
// icon is dragged onto another list; the page tells the worker.
Rectangle {
    id: listBox

    property var source: null
    property string caption: ""
    // Whether a drag runs; set by the page.
    property bool dragging: false
    readonly property alias count: proxy.count
    readonly property alias model: proxy

    // An icon of this list dropped on another: its track index and the two lists.
    signal itemDropped(int itemIndex, var origList, var destList)
    signal draggingChanged2(bool isDragging)

    color: Style.background
    border.color: dropArea.containsDrag ? Style.highlight : Style.functionKey
    border.width: 1

    DualTimerProxyModel {
        id: proxy
        source: listBox.source
    }

    // Counts the not-arrived icons down, a tenth of a second at a time.
    function tick() {
        for (var row = 0; row < proxy.count; ++row) {
            // The proxy's rows come as texts.
            var item = proxy.get(row)
            var value = item ? parseInt(item.TimerValue) : 0
            if (!item || item.IsArrived === "true" || !(value > 0))
                continue
            var next = Math.max(0, value - 10)
            proxy.setTimerValue(row, next)
            if (next === 0 && typeof prgDualTimer !== "undefined" && prgDualTimer)
                prgDualTimer.setIconsOnTrack(parseInt(item.ItemIndex), false)
        }
    }

    Label {
        id: captionLabel
        text: listBox.caption
        color: Style.text
        font.pixelSize: Style.fontSize * 0.8
        anchors { left: parent.left; top: parent.top; margins: 2 }
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        keys: ["dualTimerIcon"]
        onDropped: {
            var from = drop.source ? drop.source.fromList : null
            if (from !== null && drop.source)
                listBox.itemDropped(drop.source.itemIndex, from, listBox.source)
        }
    }

    ListView {
        objectName: listBox.objectName + "View"
        anchors { left: parent.left; right: parent.right; top: captionLabel.bottom; bottom: parent.bottom; margins: 2 }
        orientation: ListView.Horizontal
        spacing: 4
        clip: true
        interactive: false
        model: proxy
        delegate: Rectangle {
            id: icon
            property int itemIndex: model.ItemIndex
            property var fromList: listBox.source
            width: 56
            height: 36
            radius: 4
            color: model.IsArrived ? Style.highlight : Style.functionKey
            Drag.active: mouse.drag.active
            Drag.keys: ["dualTimerIcon"]
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2
            Label {
                anchors.centerIn: parent
                text: model.Text !== undefined ? model.Text : ""
                color: Style.text
                font.pixelSize: Style.fontSize * 0.8
            }
            Rectangle {
                // The countdown of an icon that has not arrived.
                anchors { left: parent.left; bottom: parent.bottom }
                height: 3
                width: parent.width * Math.max(0, Math.min(100, model.PercTimerValue || 0)) / 100
                color: Style.warning
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                drag.target: icon
                onPressed: listBox.draggingChanged2(true)
                onReleased: {
                    icon.Drag.drop()
                    listBox.draggingChanged2(false)
                }
            }
        }
    }
}
