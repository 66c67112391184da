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
// Other carriage returns and line feeds of a piece are not shown. The view
// follows the end of the roll unless the operator has scrolled away from it;
// only the newest maxRows rows (and up to a quarter more) are kept.
//
// Keys: Up, Down, Page Up, Page Down, Home and End scroll; Esc backs out
// (closeRequested).
FocusScope {
    id: printoutForm
    objectName: "printoutForm"

    readonly property int rowLength: 24
    property int maxRows: 2000
    // The rows of the roll, "\n" between them.
    readonly property alias text: paper.text
    readonly property alias textData: textData
    property int rowCount: 1
    // Characters in the last row, and whether the roll holds a row break yet.
    property int currentRowLength: 0
    property bool hasRowBreak: false
    // Rows made by addText and not yet written into the text area.
    property string pendingRows: ""
    property bool followEnd: true
    property bool scrollingToEnd: false

    signal closeRequested

    implicitWidth: paperMetrics.advanceWidth("M") * rowLength + 3 * Style.margin + scrollBar.width

    function addText(text, largeLF) {
        var piece = text.replace("\n", "")
        var breakAt = piece.indexOf("\r")
        var parts = breakAt < 0 ? [piece] : [piece.substring(0, breakAt), piece.substring(breakAt + 1)]
        var rows = ""
        for (var i = 0; i < parts.length; ++i) {
            if (i > 0) {
                rows += largeLF ? "\n\n" : "\n"
                rowCount += largeLF ? 2 : 1
                hasRowBreak = true
                currentRowLength = 0
            }
            rows += fittedPart(parts[i])
        }
        pendingRows += rows
        Qt.callLater(writeRows)
    }

    // The part appended to the last row, wrapped at 24 characters once the
    // roll holds a row break.
    function fittedPart(part) {
        if (part.indexOf("\r") >= 0 || part.indexOf("\n") >= 0)
            part = part.replace(/[\r\n]/g, "")
        var rows = ""
        while (hasRowBreak && currentRowLength + part.length > rowLength) {
            var fill = rowLength - currentRowLength
            rows += part.substring(0, fill) + "\n"
            part = part.substring(fill)
            rowCount += 1
            currentRowLength = 0
        }
        currentRowLength += part.length
        return rows + part
    }

    function takePieces() {
        var count = textData.count
        for (var i = 0; i < count; ++i) {
            var queued = textData.get(i)
            addText(queued.text, queued.largeLF)
        }
        textData.remove(0, count)
        writeRows()
    }

    function writeRows() {
        if (pendingRows.length === 0)
            return
        paper.insert(paper.length, pendingRows)
        pendingRows = ""
        keepNewestRows()
    }

    function keepNewestRows() {
        if (rowCount <= maxRows + maxRows / 4)
            return
        var excess = rowCount - maxRows
        var all = paper.text
        var position = -1
        for (var n = 0; n < excess; ++n)
            position = all.indexOf("\n", position + 1)
        paper.remove(0, position + 1)
        rowCount -= excess
    }

    function isAtEnd() {
        return roll.contentY >= roll.contentHeight - roll.height - 1
    }

    function scrollToEnd() {
        scrollingToEnd = true
        roll.contentY = Math.max(0, roll.contentHeight - roll.height)
        scrollingToEnd = false
    }

    function scrollBy(distance) {
        roll.contentY = Math.max(0, Math.min(roll.contentY + distance, roll.contentHeight - roll.height))
    }

    Keys.onPressed: {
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

    Connections {
        target: typeof printer === "undefined" ? null : printer
        function onNewText(text, largeLF) {
            textData.append({"text": text, "largeLF": largeLF})
            Qt.callLater(printoutForm.takePieces)
        }
    }

    FontMetrics {
        id: paperMetrics
        font: paper.font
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

    Flickable {
        id: roll
        objectName: "printoutRoll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: keyHint.top
        anchors.margins: Style.margin
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        contentWidth: paper.width
        contentHeight: paper.height

        Rectangle {
            width: Math.max(roll.width, paper.width)
            height: Math.max(roll.height, paper.height)
            color: Style.paper
        }

        // A plain text edit: it never scrolls the roll to its cursor, so
        // the operator's position holds while rows arrive.
        TextEdit {
            id: paper
            objectName: "printoutText"
            padding: Style.margin / 2
            readOnly: true
            activeFocusOnPress: false
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            font.family: Style.monoFontFamily
            font.pixelSize: Style.smallFontSize
            color: Style.paperText
        }

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
        }

        onContentYChanged: {
            if (!printoutForm.scrollingToEnd)
                printoutForm.followEnd = printoutForm.isAtEnd()
        }
        onContentHeightChanged: {
            if (printoutForm.followEnd && !scrollBar.pressed && !roll.dragging)
                printoutForm.scrollToEnd()
        }
        onHeightChanged: {
            if (printoutForm.followEnd)
                printoutForm.scrollToEnd()
        }
    }
}
