import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// The printer's paper roll. A PaperFeed turns the pieces the printer emits
// (newText) into rows of 24 characters as they arrive (its header has the
// rules); on a later turn of the event loop the rows made meanwhile are
// written into the roll at once. The rows are items of a list model shown by
// a list view, so a printed row costs the same however long the roll is. The view follows the end of the roll unless
// the operator has scrolled away from it; a hidden roll is laid out at the
// end only once it shows. Only the newest maxRows rows (and up to a quarter
// more) are kept.
//
// Keys: Up, Down, Page Up, Page Down, Home and End scroll; Ctrl+C copies the
// whole roll; Esc backs out (closeRequested).
FocusScope {
    id: printoutForm
    objectName: "printoutForm"

    readonly property int rowLength: feed.rowLength
    property int maxRows: 2000
    property int rowCount: 1
    property bool followEnd: true
    property bool scrollingToEnd: false

    signal closeRequested

    implicitWidth: paperMetrics.advanceWidth("M") * rowLength + 3 * Style.margin + scrollBar.width

    onVisibleChanged: {
        if (visible && followEnd)
            scrollToEnd()
    }

    // Rows from the feed: the first part goes on the last row, each later
    // one is a row. Rows the limit would drop at once are never appended.
    function writeRows(rows) {
        if (rows.length === 0)
            return
        var parts = rows.split("\n")
        rowCount += parts.length - 1
        var excess = rowCount > maxRows + maxRows / 4 ? rowCount - maxRows : 0
        var dropOld = Math.min(excess, paperRows.count)
        var last = paperRows.count - 1
        if (parts[0].length > 0 && dropOld <= last)
            paperRows.setProperty(last, "line", paperRows.get(last).line + parts[0])
        if (dropOld > 0)
            paperRows.remove(0, dropOld)
        var added = []
        for (var i = 1 + excess - dropOld; i < parts.length; ++i)
            added.push({"line": parts[i]})
        if (added.length > 0)
            paperRows.append(added)
        rowCount -= excess
        // Scrolling lays the list out at once: a busy timing road pays for
        // that only while the roll is seen.
        if (followEnd && visible && !scrollBar.pressed && !roll.dragging)
            scrollToEnd()
    }

    // The rows of the roll, "\n" between them.
    function rollText() {
        var lines = []
        for (var i = 0; i < paperRows.count; ++i)
            lines.push(paperRows.get(i).line)
        return lines.join("\n")
    }

    function copyRoll() {
        copier.text = rollText()
        copier.selectAll()
        copier.copy()
        copier.text = ""
    }

    // Removing the oldest rows moves the list's origin, not the rows shown.
    function endY() {
        roll.forceLayout()
        return roll.originY + Math.max(0, roll.contentHeight - roll.height)
    }

    function isAtEnd() {
        return roll.contentY >= endY() - 1
    }

    function scrollToEnd() {
        scrollingToEnd = true
        roll.positionViewAtEnd()
        scrollingToEnd = false
    }

    function scrollBy(distance) {
        roll.contentY = Math.max(roll.originY, Math.min(roll.contentY + distance, endY()))
    }

    Keys.onPressed: {
        if (event.matches(StandardKey.Copy)) {
            copyRoll()
            event.accepted = true
            return
        }
        var row = paperMetrics.height
        var page = Math.max(row, roll.height - row)
        switch (event.key) {
        case Qt.Key_Up:
            scrollBy(-row)
            break
        case Qt.Key_Down:
            scrollBy(row)
            break
        case Qt.Key_PageUp:
            scrollBy(-page)
            break
        case Qt.Key_PageDown:
            scrollBy(page)
            break
        case Qt.Key_Home:
            scrollBy(-roll.contentHeight)
            break
        case Qt.Key_End:
            scrollBy(roll.contentHeight)
            break
        case Qt.Key_Escape:
            closeRequested()
            break
        default:
            return
        }
        event.accepted = true
    }

    ListModel {
        id: paperRows
        objectName: "printoutRows"
        ListElement {
            line: ""
        }
    }

    PaperFeed {
        id: feed
        objectName: "paperFeed"
        source: typeof printer === "undefined" ? null : printer
        onRowsReady: printoutForm.writeRows(feed.takeRows())
    }

    FontMetrics {
        id: paperMetrics
        font.family: Style.monoFontFamily
        font.pixelSize: Style.smallFontSize
    }

    // Carries the roll to the clipboard.
    TextEdit {
        id: copier
        visible: false
        textFormat: TextEdit.PlainText
    }

    Rectangle {
        anchors.fill: parent
        color: Style.panel
        border.color: printoutForm.activeFocus ? Style.highlight : Style.panelBorder
        border.width: printoutForm.activeFocus ? 2 : 1
    }

    Label {
        id: header
        objectName: "printoutHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Style.margin
        text: qsTr("Printout")
        color: Style.text
        font.pixelSize: Style.fontSize
    }

    Label {
        id: keyHint
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.margin
        text: qsTr("Esc: back")
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
    }

    Rectangle {
        anchors.fill: roll
        color: Style.paper
    }

    ListView {
        id: roll
        objectName: "printoutRoll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: keyHint.top
        anchors.margins: Style.margin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        model: paperRows

        delegate: Text {
            width: roll.width
            height: paperMetrics.height
            leftPadding: Style.margin / 2
            text: model.line
            textFormat: Text.PlainText
            font: paperMetrics.font
            color: Style.paperText
        }

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
        }

        // The list moves its content while it is first laid out.
        onContentYChanged: {
            if (!printoutForm.scrollingToEnd && printoutForm.visible && roll.height > 0 && roll.contentHeight > 0)
                printoutForm.followEnd = printoutForm.isAtEnd()
        }
        onHeightChanged: {
            if (printoutForm.followEnd)
                printoutForm.scrollToEnd()
        }
    }
}
