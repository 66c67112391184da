import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// The printer's paper roll. Every piece the printer emits (newText) is queued
// in textData as it arrives; on a later turn of the event loop the queued
// pieces are added oldest first by addText, which turns them into rows:
// - the first "\n" of a piece is dropped and its first "\r" ends the row, so
//   "\r\n" and "\r" each end a row and "\n" alone adds nothing; a large line
//   feed (largeLF) leaves an empty row after the row it ends;
// - once the text holds a row break, a row never grows past 24 characters:
//   the rest of a piece goes on in the next row (the first row is never cut).
// Other carriage returns and line feeds of a piece are not shown. The rows
// are items of a list model shown by a list view, so a printed row costs the
// same however long the roll is. The view follows the end of the roll unless
// the operator has scrolled away from it; a hidden roll is laid out at the
// end only once it shows. Only the newest maxRows rows (and up to a quarter
// more) are kept.
//
// Keys: Up, Down, Page Up, Page Down, Home and End scroll; Ctrl+C copies the
// whole roll; Esc backs out (closeRequested).
FocusScope {
    id: printoutForm
    objectName: "printoutForm"

    readonly property int rowLength: 24
    property int maxRows: 2000
    readonly property alias textData: textData
    property int rowCount: 1
    // Characters in the last row, and whether the roll holds a row break yet.
    property int currentRowLength: 0
    property bool hasRowBreak: false
    // Rows made by addText and not yet written into the roll.
    property string pendingRows: ""
    property bool followEnd: true
    property bool scrollingToEnd: false

    signal closeRequested

    implicitWidth: paperMetrics.advanceWidth("M") * rowLength + 3 * Style.margin + scrollBar.width

    onVisibleChanged: {
        if (visible && followEnd)
            scrollToEnd()
    }

    function addText(text, largeLF) {
        var piece = text.replace("\n", "")
        var breakAt = piece.indexOf("\r")
        var parts = breakAt < 0 ? [piece] : [piece.substring(0, breakAt), piece.substring(breakAt + 1)]
        var made = ""
        for (var i = 0; i < parts.length; ++i) {
            if (i > 0) {
                made += largeLF ? "\n\n" : "\n"
                rowCount += largeLF ? 2 : 1
                hasRowBreak = true
                currentRowLength = 0
            }
            made += fittedPart(parts[i])
        }
        return made
    }

    // The part appended to the last row, wrapped at 24 characters once the
    // roll holds a row break.
    function fittedPart(part) {
        if (part.indexOf("\r") >= 0 || part.indexOf("\n") >= 0)
            part = part.replace(/[\r\n]/g, "")
        var wrapped = ""
        while (hasRowBreak && currentRowLength + part.length > rowLength) {
            var fill = rowLength - currentRowLength
            wrapped += part.substring(0, fill) + "\n"
            part = part.substring(fill)
            rowCount += 1
            currentRowLength = 0
        }
        currentRowLength += part.length
        return wrapped + part
    }

    function takePieces() {
        var count = textData.count
        // Joined once: a property grown piece by piece copies the whole text
        // at each piece, and a busy road queues thousands of them.
        var made = []
        for (var i = 0; i < count; ++i) {
            var queued = textData.get(i)
            made.push(addText(queued.text, queued.largeLF))
        }
        textData.remove(0, count)
        pendingRows += made.join("")
        writeRows()
    }

    // The first pending part goes on the last row, each later one is a row.
    function writeRows() {
        if (pendingRows.length === 0)
            return
        var parts = pendingRows.split("\n")
        pendingRows = ""
        var last = paperRows.count - 1
        if (parts[0].length > 0)
            paperRows.setProperty(last, "line", paperRows.get(last).line + parts[0])
        var added = []
        for (var i = 1; i < parts.length; ++i)
            added.push({"line": parts[i]})
        if (added.length > 0)
            paperRows.append(added)
        keepNewestRows()
        // Scrolling lays the list out at once: a busy timing road pays for
        // that only while the roll is seen.
        if (followEnd && visible && !scrollBar.pressed && !roll.dragging)
            scrollToEnd()
    }

    function keepNewestRows() {
        if (rowCount <= maxRows + maxRows / 4)
            return
        var excess = rowCount - maxRows
        paperRows.remove(0, excess)
        rowCount -= excess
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
        id: textData
        objectName: "textData"
    }

    ListModel {
        id: paperRows
        objectName: "printoutRows"
        ListElement {
            line: ""
        }
    }

    Connections {
        target: typeof printer === "undefined" ? null : printer
        function onNewText(text, largeLF) {
            textData.append({"text": text, "largeLF": largeLF})
            Qt.callLater(printoutForm.takePieces)
        }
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
