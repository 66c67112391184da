import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The open race's displayboards: the layout of each board, the swimming
// presets, the stop-result hold times, clearing and re-enabling the boards.
// Up and Down choose a row, Left and Right a value; Enter applies the preset
// or sets the board's layout (an empty layout removes the board). F5 shows
// the boards' emulator.
PageBase {
    id: displayboardsForm
    objectName: "displayboardsForm"

    title: qsTr("Displayboards")
    keyHints: qsTr("Arrows: row, value  Enter: apply  F2: clear  F3: re-enable  F4: print  F5: emulator  Esc: back")

    // The open race's boards and their rows; null while no race is open.
    readonly property var board: typeof displayboard !== "undefined" ? displayboard : null
    readonly property var boardRows: typeof DisplayboardModel !== "undefined" ? DisplayboardModel : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null

    readonly property var presetNames: [
        "presetSwimming4NixelForLane", "presetSwimming4NixelForRank",
        "presetSwimming2NixelForLane", "presetSwimming2NixelForRank",
        "presetSwimming1NixelForLane", "presetSwimming1NixelForRank",
        "presetSwimming2CrandelLEDSmallForLane", "presetSwimming2CrandelLEDSmallForRank",
        "presetSwimming2CrandelLEDMediumForLane", "presetSwimming2CrandelLEDMediumForRank",
        "presetSwimming1CrandelLEDForLane1Lane", "presetSwimming1CrandelLEDForRank1Lane",
        "presetSwimming1CrandelLEDSmallForLane", "presetSwimming1CrandelLEDSmallForRank",
        "presetSwimming1CrandelLEDMediumForLane", "presetSwimming1CrandelLEDMediumForRank",
        "presetSwimming2CrandelSmallForLane", "presetSwimming2CrandelSmallForRank",
        "presetSwimming2CrandelMediumForLane", "presetSwimming2CrandelMediumForRank",
        "presetSwimming1CrandelForLane1Lane", "presetSwimming1CrandelForRank1Lane",
        "presetSwimming1CrandelSmallForLane", "presetSwimming1CrandelSmallForRank",
        "presetSwimming1CrandelMediumForLane", "presetSwimming1CrandelMediumForRank",
        "presetSwimmingAlgeForRank",
        "presetSwimming2CrandelLEDSmallForRankFixed", "presetSwimming2CrandelLEDMediumForRankFixed",
        "presetSwimming1CrandelLEDSmallForRankFixed", "presetSwimming1CrandelLEDMediumForRankFixed"
    ]
    readonly property var holdSeconds: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 30, 60]

    function presetLabel(name) {
        return name.replace("presetSwimming", "").replace(/([a-z])([A-Z0-9])/g, "$1 $2")
    }

    // The presets are the swimming program's: another program's race is
    // asked first (Enter again applies, Escape keeps its boards).
    readonly property bool swimmingRace: race !== null && race.isSwimming()
    property bool askingPreset: false

    function applyPreset() {
        if (!board)
            return
        if (!swimmingRace && !askingPreset) {
            askingPreset = true
            return
        }
        askingPreset = false
        board[presetNames[presetChoice.currentIndex]]()
        infoBarMessage.showInfoMessage(qsTr("Preset applied"), 2000, Style.confirmation)
    }

    // The chosen board shows that layout (a board not there yet is added at
    // the next free address); no layout removes it.
    function setBoardLayout() {
        if (!board || !boardRows)
            return
        var boardIndex = boardChoice.currentIndex
        var text = layoutField.text.trim()
        var hasBoard = false
        for (var row = 0; row < boardList.count; ++row) {
            if (boardRows.getData(row).RowIndex === boardIndex)
                hasBoard = true
        }
        if (text.length === 0) {
            if (hasBoard)
                boardRows.set(boardIndex, null)
        } else if (hasBoard) {
            boardRows.set(boardIndex, parseInt(text, 10))
        } else {
            // A new board takes the next free address.
            boardRows.set(null, parseInt(text, 10))
        }
        board.recreateBdispFunctions()
        board.checkSelectedDisplayboards(true)
    }

    // A board value the race keeps with its parameters.
    function store(name, value) {
        if (!board)
            return
        board[name] = value
        if (race)
            race.saveDisplayboardParameters()
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F2 && board) {
            board.clear(true)
        } else if (event.key === Qt.Key_F3 && board) {
            board.reenable(false)
        } else if (event.key === Qt.Key_F4 && typeof printer !== "undefined") {
            printer.printConfigDisplayboard()
        } else if (event.key === Qt.Key_F5) {
            pushPage("qrc:/forms/NixelEmulator.qml")
        } else {
            return
        }
        event.accepted = true
    }

    Column {
        id: formColumn
        objectName: "displayboardsColumn"
        anchors.fill: parent
        spacing: 4

        Label {
            id: boardStatus
            objectName: "boardStatus"
            width: parent.width
            height: Style.rowHeight
            verticalAlignment: Text.AlignVCenter
            color: board && board.isCleared ? Style.warning : Style.text
            font.pixelSize: Style.fontSize
            text: !board ? qsTr("No race open")
                         : (board.isCleared ? qsTr("Boards cleared (F3 re-enables)") : qsTr("Boards showing"))
                           + (board.isLocked ? qsTr(", locked to a bib") : "")
        }

        ChoiceRow {
            id: presetChoice
            objectName: "presetChoice"
            width: Math.min(parent.width, 720)
            focus: displayboardsForm.swimmingRace
            caption: qsTr("Swimming preset")
            model: displayboardsForm.presetNames.map(displayboardsForm.presetLabel)
            onActiveFocusChanged: if (!activeFocus) displayboardsForm.askingPreset = false
            onCurrentIndexChanged: displayboardsForm.askingPreset = false
            Keys.onReturnPressed: displayboardsForm.applyPreset()
            Keys.onEnterPressed: displayboardsForm.applyPreset()
            Keys.onEscapePressed: {
                if (displayboardsForm.askingPreset)
                    displayboardsForm.askingPreset = false
                else
                    displayboardsForm.goBack()
            }
            KeyNavigation.down: boardChoice
        }
        Label {
            objectName: "presetQuestion"
            width: parent.width
            visible: displayboardsForm.askingPreset
            wrapMode: Text.WordWrap
            color: Style.warning
            font.pixelSize: Style.fontSize
            text: qsTr("This is no swimming race: Enter applies the swimming preset to its boards anyway, Escape keeps them.")
        }
        ChoiceRow {
            id: boardChoice
            objectName: "boardChoice"
            focus: !displayboardsForm.swimmingRace
            width: Math.min(parent.width, 720)
            caption: qsTr("Board")
            model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"]
            KeyNavigation.down: layoutField
        }
        Row {
            spacing: Style.spacing
            height: Style.rowHeight + 6
            Label {
                width: 260
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Layout (0-326, empty: none)")
                color: layoutField.activeFocus ? Style.text : Style.dimText
                font.pixelSize: Style.fontSize
                font.bold: layoutField.activeFocus
            }
            TextField {
                id: layoutField
                objectName: "layoutField"
                width: 160
                height: parent.height
                font.pixelSize: Style.fontSize
                validator: IntValidator { bottom: 0; top: 326 }
                KeyNavigation.priority: KeyNavigation.BeforeItem
                Keys.onReturnPressed: displayboardsForm.setBoardLayout()
                Keys.onEnterPressed: displayboardsForm.setBoardLayout()
                KeyNavigation.up: boardChoice
                KeyNavigation.down: stopPauseChoice
            }
        }
        ChoiceRow {
            id: stopPauseChoice
            objectName: "stopPauseChoice"
            width: Math.min(parent.width, 720)
            caption: qsTr("Stop result shown (s)")
            model: displayboardsForm.holdSeconds
            currentIndex: board ? Math.max(0, displayboardsForm.holdSeconds.indexOf(board.stopPause)) : 0
            onChosen: displayboardsForm.store("stopPause", displayboardsForm.holdSeconds[index])
            KeyNavigation.up: layoutField
            KeyNavigation.down: lapPauseChoice
        }
        ChoiceRow {
            id: lapPauseChoice
            objectName: "lapPauseChoice"
            width: Math.min(parent.width, 720)
            caption: qsTr("Lap result shown (s)")
            model: displayboardsForm.holdSeconds
            currentIndex: board ? Math.max(0, displayboardsForm.holdSeconds.indexOf(board.lapPause)) : 0
            onChosen: displayboardsForm.store("lapPause", displayboardsForm.holdSeconds[index])
            KeyNavigation.down: blockChoice
        }
        ChoiceRow {
            id: blockChoice
            objectName: "blockChoice"
            width: Math.min(parent.width, 720)
            caption: qsTr("Hold after the first arrival")
            model: [qsTr("Off"), qsTr("On")]
            currentIndex: board && board.stopAfterFirstArrival ? 1 : 0
            onChosen: displayboardsForm.store("stopAfterFirstArrival", index === 1)
            KeyNavigation.down: emulatorChoice
        }
        // What the on-screen emulator draws: the text boards' lines, or the
        // graphic boards' picture (F5).
        ChoiceRow {
            id: emulatorChoice
            objectName: "emulatorChoice"
            width: Math.min(parent.width, 720)
            caption: qsTr("Emulator")
            model: [qsTr("Text boards"), qsTr("Graphic boards")]
            currentIndex: race && race.emulatorDisplayboardType === Vek3Enum.EMULATOR_DISP_TYPE_GRAPHIC ? 1 : 0
            onChosen: if (race) race.emulatorDisplayboardType = index === 1 ? Vek3Enum.EMULATOR_DISP_TYPE_GRAPHIC
                                                                            : Vek3Enum.EMULATOR_DISP_TYPE_ALPHA
            KeyNavigation.down: boardList
        }

        ListView {
            id: boardList
            objectName: "boardList"
            width: parent.width
            height: Math.max(Style.rowHeight, formColumn.height - y)
            clip: true
            model: displayboardsForm.boardRows
            delegate: Label {
                width: boardList.width
                height: Style.rowHeight
                verticalAlignment: Text.AlignVCenter
                color: Style.text
                font.pixelSize: Style.smallFontSize
                textFormat: Text.PlainText
                text: qsTr("Board %1: layout %2 %3").arg(RowIndex + 1).arg(DisplayboardIndex)
                      .arg(Visualization === undefined ? "" : String(Visualization))
            }
        }
    }
}
