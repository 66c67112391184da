import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A small read-only list with a caption; each row is the text that
// rowText(row values) gives.
Rectangle {
    id: shortList

    property alias caption: captionLabel.text
    property alias model: listView.model
    property alias count: listView.count
    property alias listView: listView
    property var rowText: function (values) { return "" }
    // Newest last: the view keeps its end in sight.
    property bool followEnd: false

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
        onCountChanged: if (shortList.followEnd) positionViewAtEnd()
        delegate: Label {
            width: listView.width
            height: 24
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
