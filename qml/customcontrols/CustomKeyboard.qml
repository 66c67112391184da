import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../styles"

// The on-screen keyboard: each key is pressed and released through the key
// emitter as it is pushed and let go. The window receives it, so it goes to
// the item with the focus and on to its parents as a typed key does (an
// event sent to the item itself would stop there). The keys never take the
// focus.
Rectangle {
    id: customKeyboard
    objectName: "customKeyboard"

    // The text of a key that types nothing. An empty text would make the
    // emitter send the key's name ("F2"), which a text field with the focus
    // would type and keep from the page.
    readonly property string noText: "\u0000"
    // Each key: its caption, its key code and the text a real keyboard gives
    // with it.
    readonly property var keyRows: [
        [["F1", Qt.Key_F1, noText], ["F2", Qt.Key_F2, noText], ["F3", Qt.Key_F3, noText],
         ["F4", Qt.Key_F4, noText], ["F5", Qt.Key_F5, noText], ["Esc", Qt.Key_Escape, "\u001b"]],
        [["1", Qt.Key_1, "1"], ["2", Qt.Key_2, "2"], ["3", Qt.Key_3, "3"], ["4", Qt.Key_4, "4"],
         ["5", Qt.Key_5, "5"], ["6", Qt.Key_6, "6"], ["7", Qt.Key_7, "7"], ["8", Qt.Key_8, "8"],
         ["9", Qt.Key_9, "9"], ["0", Qt.Key_0, "0"]],
        [["\u2190", Qt.Key_Left, noText], ["\u2192", Qt.Key_Right, noText], ["\u2191", Qt.Key_Up, noText],
         ["\u2193", Qt.Key_Down, noText], [".", Qt.Key_Period, "."], ["Del", Qt.Key_Backspace, "\b"],
         ["Enter", Qt.Key_Return, "\r"]]
    ]
    readonly property int keyHeight: Style.rowHeight + 6

    implicitHeight: keyColumn.implicitHeight + 2 * Style.spacing
    color: Style.panel
    border.color: Style.panelBorder

    function press(key, text) {
        if (typeof keyEmitter !== "undefined" && keyEmitter)
            keyEmitter.pressKey(key, Window.window, text)
    }

    function release(key) {
        if (typeof keyEmitter !== "undefined" && keyEmitter)
            keyEmitter.releaseKey(key, Window.window)
    }

    Column {
        id: keyColumn
        anchors.fill: parent
        anchors.margins: Style.spacing
        spacing: 4

        Repeater {
            model: customKeyboard.keyRows
            Row {
                id: keyRow
                readonly property var keys: modelData
                spacing: 4
                Repeater {
                    model: keyRow.keys
                    Button {
                        objectName: "keyboardKey_" + modelData[0]
                        width: (keyColumn.width - (keyRow.keys.length - 1) * keyRow.spacing) / keyRow.keys.length
                        height: customKeyboard.keyHeight
                        focusPolicy: Qt.NoFocus
                        text: modelData[0]
                        font.pixelSize: Style.fontSize
                        onPressed: customKeyboard.press(modelData[1], modelData[2])
                        onReleased: customKeyboard.release(modelData[1])
                        onCanceled: customKeyboard.release(modelData[1])
                    }
                }
            }
        }
    }
}
