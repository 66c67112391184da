import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A small read-only list with a caption; each row is the text that
// rowText(row values) gives. scrollPages moves it by whole pages of rows.
Rectangle {
    id: shortList

    property alias caption: captionLabel.text
    property alias model: listView.model
    property alias count: listView.count
    property alias listView: listView
    property var rowText: function (values) { return "" }
    // Newest last: the view keeps its end in sight.
    property bool followEnd: false
    readonly property int rowHeight: 24
    // The rows the list shows whole at once.
    readonly property int pageRows: Math.max(1, Math.floor(listView.height / rowHeight))

    // pages down (up when negative), no further than the ends.
    function scrollPages(pages) {
        var top = listView.indexAt(0, listView.contentY + rowHeight / 2)
        var target = Math.min(Math.max(0, top) + pages * pageRows, count - pageRows)
        listView.positionViewAtIndex(Math.max(0, target), ListView.Beginning)
    }

    // The texts of the rows, in order (what the operator reads).
    function texts() {
        var result = []
        for (var row = 0; row < reader.count; ++row) {
            var entry = reader.objectAt(row)
            if (entry)
                result.push(rowText(entry.values))
        }
        return result
    }

    color: Style.panel
    border.color: Style.panelBorder

    Instantiator {
        id: reader
        model: listView.model
        delegate: QtObject { property var values: model }
    }

    Label {
        id: captionLabel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 24
        leftPadding: Style.spacing
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
    }

    ListView {
        id: listView
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: captionLabel.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2
        clip: true
        interactive: false
        // Once the new row is laid out: positioned while the count changes,
        // the view stops at the end it had before the row came.
        onCountChanged: if (shortList.followEnd) Qt.callLater(positionViewAtEnd)
        onHeightChanged: if (shortList.followEnd) Qt.callLater(positionViewAtEnd)
        delegate: Label {
            width: listView.width
            height: shortList.rowHeight
            leftPadding: Style.spacing
            verticalAlignment: Text.AlignVCenter
            text: shortList.rowText(model)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Style.text
            font.pixelSize: Style.smallFontSize
        }
    }
}
