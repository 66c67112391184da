import QtQuick 2.15

// What the text boards show: one line per board address, as the board link
// echoes each line it sends (displayboardData: the address, the column the
// text starts at, the text). The window keeps it for the whole race, so the
// emulator page shows the boards as they are when it opens.
QtObject {
    id: boardTextLines

    property var board: null
    // The lines by address, "" for an address not written yet.
    property var lines: []

    function write(address, column, text) {
        if (address < 0 || address > 63)
            return
        var copy = lines.slice()
        while (copy.length <= address)
            copy.push("")
        var line = copy[address]
        var from = Math.max(0, column)
        while (line.length < from)
            line += " "
        copy[address] = line.substring(0, from) + text + line.substring(from + text.length)
        lines = copy
    }

    // A new race's boards start blank.
    onBoardChanged: lines = []

    property Connections boardLink: Connections {
        target: boardTextLines.board ? boardTextLines.board.device : null
        ignoreUnknownSignals: true
        function onDisplayboardData(address, x, text) {
            boardTextLines.write(address, x, text)
        }
    }
}
