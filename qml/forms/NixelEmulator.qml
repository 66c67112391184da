import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The displayboard emulator: the text boards' lines as the board link sends
// them, or the graphic boards' picture one board at a time (Left/Right or
// PgUp/PgDn choose the board), as the race's emulator type says. The picture
// holds the race's emulator columns x rows boards in reading order; it is
// reloaded from the image provider each time the emulator hands out a new
// one.
PageBase {
    id: emulatorForm
    objectName: "nixelEmulatorForm"

    title: qsTr("Displayboard emulator")
    keyHints: showsText ? qsTr("Esc: back") : qsTr("Left/Right, PgUp/PgDn: board  Esc: back")

    readonly property var board: typeof displayboard !== "undefined" ? displayboard : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property bool showsText: race !== null && race.emulatorDisplayboardType === Vek3Enum.EMULATOR_DISP_TYPE_ALPHA
    // The text boards' lines the window keeps (BoardTextLines).
    readonly property var textLines: ApplicationWindow.window && ApplicationWindow.window.boardText
                                     ? ApplicationWindow.window.boardText.lines : []

    // One board of the picture: 128 x 32 dots, 5 pixels apart.
    readonly property int boardWidth: 640
    readonly property int boardHeight: 160
    readonly property int columns: race ? Math.max(1, race.emulatorDisplayboardColumns) : 1
    readonly property int boardCount: race ? columns * Math.max(1, race.emulatorDisplayboardRows) : 1
    // The board shown, from 1.
    property int boardNumber: 1
    // Changes with every picture handed out: the image cache would otherwise
    // keep showing the first one.
    property int revision: 0

    onBoardCountChanged: boardNumber = Math.min(boardNumber, boardCount)

    function showBoard(by) {
        boardNumber = Math.max(1, Math.min(boardCount, boardNumber + by))
    }

    Keys.onPressed: {
        if (emulatorForm.showsText)
            return
        if (event.key === Qt.Key_Left || event.key === Qt.Key_PageUp) {
            showBoard(-1)
        } else if (event.key === Qt.Key_Right || event.key === Qt.Key_PageDown) {
            showBoard(1)
        } else {
            return
        }
        event.accepted = true
    }

    Connections {
        target: emulatorForm.board ? emulatorForm.board.device : null
        function onSetEmulatorDisplayboardImage(image) {
            emulatorForm.revision += 1
        }
    }

    Label {
        id: boardLabel
        objectName: "emulatorBoardNumber"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Style.rowHeight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        color: Style.text
        font.pixelSize: Style.fontSize
        font.bold: true
        text: emulatorForm.showsText ? qsTr("Text boards: the lines each board shows")
                                     : qsTr("Board %1 of %2").arg(emulatorForm.boardNumber).arg(emulatorForm.boardCount)
    }

    // The text boards, a line per board address.
    Rectangle {
        id: textBoards
        objectName: "emulatorText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: boardLabel.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        visible: emulatorForm.showsText
        color: "#000000"

        Column {
            anchors.fill: parent
            anchors.margins: Style.spacing
            spacing: 2
            Repeater {
                model: emulatorForm.textLines
                delegate: Text {
                    objectName: "emulatorTextLine" + index
                    visible: modelData.length > 0
                    text: modelData
                    textFormat: Text.PlainText
                    color: "#ffb000"
                    font.family: Style.monoFontFamily
                    font.pixelSize: Style.headerFontSize
                    font.bold: true
                }
            }
        }
        Label {
            anchors.centerIn: parent
            visible: emulatorForm.textLines.length === 0
            text: qsTr("The text boards have shown nothing yet")
            color: Style.dimText
            font.pixelSize: Style.fontSize
        }
    }

    Item {
        id: boardArea
        visible: !emulatorForm.showsText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: boardLabel.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing

        readonly property real scale: Math.min(width / emulatorForm.boardWidth, height / emulatorForm.boardHeight)

        // The chosen board's part of the picture.
        Item {
            id: boardView
            objectName: "emulatorBoard"
            anchors.horizontalCenter: parent.horizontalCenter
            width: emulatorForm.boardWidth * boardArea.scale
            height: emulatorForm.boardHeight * boardArea.scale
            clip: true

            Image {
                id: picture
                objectName: "emulatorPicture"
                x: -((emulatorForm.boardNumber - 1) % emulatorForm.columns) * boardView.width
                y: -Math.floor((emulatorForm.boardNumber - 1) / emulatorForm.columns) * boardView.height
                width: implicitWidth * boardArea.scale
                height: implicitHeight * boardArea.scale
                source: "image://images/emulator/" + emulatorForm.revision
                cache: false
                smooth: false
            }
        }
    }
}
