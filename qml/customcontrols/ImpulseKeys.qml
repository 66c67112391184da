import QtQuick 2.15
import tessaro.Vek3 1.0

// The timing lines of the open race's program as keys, in the one scheme
// of every timing page: F10, F11 and F12 give the start, intermediate and
// finish lines, Ctrl+F11 the aux line, and Ctrl+1 to Ctrl+9 and Ctrl+0 the
// program's further inputs in its order (a lane's touch pad, a tube); the
// bar names a run of numbered ones at once. A key
// is one press and release of its input through the event generator, and
// acts only while its page is the one shown and nothing covers it; hints
// names the keys for the page's key bar with the program's names of its
// inputs. A program that locks its lines after an event (the timing unit
// then keeps their impulses aside) has them unlocked with Shift+F11, named
// while a line is locked.
Item {
    id: impulseKeys
    visible: false

    // The page is the one shown and takes keys.
    property bool active: false
    // {physical, logical, channel, name} of each input, as the program
    // gives them (ProgramPages.timingLines).
    property var lines: []
    readonly property string hints: hintText()
    readonly property var hardware: typeof systemHw !== "undefined" ? systemHw : null
    readonly property bool linesLocked: hardware !== null && (hardware.lineStatusStartLocked
                                        || hardware.lineStatusLapLocked || hardware.lineStatusStopLocked
                                        || hardware.lineStatusAuxLocked)

    // All four lines (SystemHw's StartLine | LapLine | StopLine | AuxLine) in
    // one write: a worker's lock set meanwhile is kept whole or undone whole.
    readonly property int allLines: 1 | 2 | 4 | 8
    function unlockLines() {
        hardware.setLinesLocked(allLines, false)
    }

    // The fixed keys of the unit's four lines.
    readonly property var lineKeys: ({1: "F10", 2: "F11", 3: "F12", 4: "Ctrl+F11"})

    // Reads the program's inputs again: a page does so each time it shows.
    function refresh() {
        lines = typeof ProgramPages !== "undefined" ? ProgramPages.timingLines() : []
    }

    function sequenceAt(index) {
        var line = lines[index]
        if (lineKeys[line.physical] !== undefined)
            return lineKeys[line.physical]
        var numbered = 0
        for (var i = 0; i < index; ++i) {
            if (lineKeys[lines[i].physical] === undefined)
                ++numbered
        }
        return numbered < 10 ? "Ctrl+" + ((numbered + 1) % 10) : ""
    }

    // A run of numbered inputs in a row (lane 1, lane 2, ...) on numbered
    // keys is named once: "Ctrl+1-Ctrl+0: lane 1-10".
    function numbered(name) {
        var found = /^(.*\D)(\d+)$/.exec(name)
        return found ? { stem: found[1], number: parseInt(found[2], 10) } : null
    }

    function hintText() {
        var parts = []
        for (var i = 0; i < lines.length; ++i) {
            var sequence = sequenceAt(i)
            if (sequence === "")
                continue
            var first = numbered(lines[i].name)
            var last = i
            while (first && last + 1 < lines.length && sequenceAt(last + 1).indexOf("Ctrl+") === 0
                   && sequence.indexOf("Ctrl+") === 0) {
                var next = numbered(lines[last + 1].name)
                if (!next || next.stem !== first.stem || next.number !== first.number + (last + 1 - i))
                    break
                ++last
            }
            if (last - i >= 2) {
                parts.push(sequence + "-" + sequenceAt(last) + ": " + first.stem + first.number + "-"
                           + numbered(lines[last].name).number)
                i = last
            } else {
                parts.push(sequence + ": " + lines[i].name)
            }
        }
        if (linesLocked)
            parts.push(qsTr("Shift+F11: unlock the lines"))
        return parts.join("  ")
    }

    function impulse(physical) {
        eventGenerator.generateEvent(physical, true)
        eventGenerator.generateEvent(physical, false)
    }

    Component.onCompleted: refresh()
    // The race parameters may have given the lines other channels meanwhile.
    onActiveChanged: if (active) refresh()

    Shortcut {
        objectName: "unlockLinesKey"
        sequence: "Shift+F11"
        enabled: impulseKeys.active && impulseKeys.linesLocked
        onActivated: impulseKeys.unlockLines()
    }

    Instantiator {
        model: impulseKeys.lines.length
        delegate: Shortcut {
            objectName: "impulseKey" + impulseKeys.lines[index].physical
            sequence: impulseKeys.sequenceAt(index)
            enabled: impulseKeys.active && sequence !== "" && typeof eventGenerator !== "undefined"
            onActivated: impulseKeys.impulse(impulseKeys.lines[index].physical)
        }
    }
}
