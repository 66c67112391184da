import QtQuick 2.15
import QtQuick.Window 2.15
import tessaro.Vek3 1.0
import "../styles"

// The one-line entry field of the timing pages, driven by a worker's key
// control: it reports every key through keyPressed and takes from the control
// the keys it waits for, the text, the input mask, the active and the error
// state. While an entry runs, the keys the entry waits for, Enter, Escape,
// Menu and the function keys never reach the text (nor the page). When it
// turns active it replays the keys typed before (keyEmitter); buffered digits
// replace the text. An open box keeps the focus: the field gets it once the
// box is answered (keyEmitter.giveFocus).
FocusScope {
    id: lineInput

    readonly property alias displayText: textInput.displayText
    property alias text: textInput.text
    readonly property alias selectedText: textInput.selectedText
    property var keyFilter: []
    property bool isEditActive: false
    property bool hasError: false
    property bool canLoseFocus: true
    property bool hasTimeValidator: false
    // A field of times of day: the precision (decimals cut) of the times it
    // shows, -1 for none. fitWidth is the width that shows the longest of
    // them whole (the cursor takes a pixel beyond the text).
    property int cronoPrecision: -1
    readonly property real fitWidth: cronoPrecision < 0 ? 0 : Math.ceil(longestTime.advanceWidth) + 1
                                                      + textInput.anchors.leftMargin + textInput.anchors.rightMargin

    // With holdsKeysAfterEnter, for a field whose every entry ends or
    // refuses its value (entryWaitsAgain) after an Enter: once the entry had
    // its Enter, what is typed is not the text the control reads but the
    // next keys, typed where the focus is once the control answered.
    property bool holdsKeysAfterEnter: false
    property bool confirmed: false
    property var keptKeys: []

    signal keyPressed(int key, int modifiers)
    // A letter typed in the field of a number: no part of it, it is the
    // page's (a command key), when the field hands letters to its page.
    signal letterKey(int key, int modifiers)
    property bool lettersToPage: false

    implicitWidth: 160
    implicitHeight: Style.rowHeight

    function valueOrEmpty(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function selectAll() {
        textInput.selectAll()
    }

    function setKeyFilter(filter) {
        keyFilter = filter === undefined || filter === null ? [] : filter
    }

    function setText(value) {
        textInput.text = valueOrEmpty(value)
    }

    function takeFocus() {
        // A worker's late request for a field of a page already left must
        // not take the focus from the page now shown.
        if (!visible)
            return
        if (typeof keyEmitter !== "undefined" && keyEmitter)
            keyEmitter.giveFocus(textInput)
        else
            textInput.forceActiveFocus()
    }

    function setFocus(value) {
        if (value)
            takeFocus()
    }

    function setActiveFocus() {
        takeFocus()
    }

    function setError() {
        hasError = true
    }

    function replayKeptKeys() {
        confirmed = false
        var keys = keptKeys
        keptKeys = []
        // Through the window: a key the focused item leaves goes on to its
        // parents, the page.
        for (var i = 0; i < keys.length; ++i)
            keyEmitter.emitKey(keys[i].key, lineInput.Window.window, (keys[i].modifiers & Qt.AltModifier) !== 0,
                               (keys[i].modifiers & Qt.ShiftModifier) !== 0,
                               (keys[i].modifiers & Qt.ControlModifier) !== 0)
    }

    function entryWaitsAgain() {
        replayKeptKeys()
    }

    function setEditActive(isActive, isFocused, mask, withTimeValidator, isCanLostFocus) {
        // Posted: they come once the field is what this call leaves.
        replayKeptKeys()
        hasError = false
        hasTimeValidator = withTimeValidator === true
        textInput.inputMask = valueOrEmpty(mask)
        canLoseFocus = isCanLostFocus !== false
        isEditActive = isActive === true
        if (!isEditActive)
            return
        if (isFocused === true)
            takeFocus()
        // A masked field is typed over from its first position.
        if (textInput.inputMask !== "")
            textInput.cursorPosition = 0
        // The value an unmasked entry proposes is selected: the first key
        // typed replaces it (Enter keeps it), as do digits typed before.
        if (textInput.inputMask === "" && textInput.text !== "")
            textInput.selectAll()
        if (keyEmitter) {
            if (keyEmitter.isContainingNumbers())
                textInput.selectAll()
            keyEmitter.handleKey(textInput, true, "")
        }
    }

    function isInKeyFilter(key) {
        for (var i = 0; i < keyFilter.length; ++i) {
            if (keyFilter[i] === key)
                return true
        }
        return false
    }

    // Keys of the entry itself, kept from the text while it runs.
    function isEntryKey(key) {
        return isInKeyFilter(key) || key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Escape
                || key === Qt.Key_Menu || (key >= Qt.Key_F1 && key <= Qt.Key_F35)
    }

    Rectangle {
        anchors.fill: parent
        color: Style.panel
        border.width: lineInput.isEditActive ? 2 : 1
        border.color: lineInput.hasError ? Style.error : (lineInput.isEditActive ? Style.highlight : Style.panelBorder)
        radius: 3
    }

    TextInput {
        id: textInput
        objectName: "lineInputText"
        anchors.fill: parent
        anchors.leftMargin: Style.spacing
        anchors.rightMargin: Style.spacing
        verticalAlignment: TextInput.AlignVCenter
        // A long time stays inside its frame.
        clip: true
        focus: true
        readOnly: !lineInput.isEditActive
        color: Style.text
        selectionColor: Style.highlight
        font.pixelSize: Style.fontSize
        // A masked time is typed over digit by digit and its half-typed
        // states do not parse: the time validator, which never answers
        // Intermediate, would refuse every digit. It checks unmasked text.
        validator: lineInput.hasTimeValidator && inputMask === "" ? timeValidator : null

        Keys.onPressed: {
            if (lineInput.lettersToPage && event.key >= Qt.Key_A && event.key <= Qt.Key_Z) {
                event.accepted = true
                lineInput.letterKey(event.key, event.modifiers)
                return
            }
            // A handler may move the focus on: the key was still this field's.
            const wasActive = lineInput.isEditActive
            // A second Enter stays in order with the keys kept before it.
            const confirmKey = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
            if (wasActive && lineInput.confirmed && (confirmKey || !lineInput.isEntryKey(event.key))) {
                lineInput.keptKeys.push({ key: event.key, modifiers: event.modifiers })
                event.accepted = true
                return
            }
            lineInput.keyPressed(event.key, event.modifiers)
            if (wasActive && confirmKey && lineInput.holdsKeysAfterEnter && typeof keyEmitter !== "undefined"
                    && keyEmitter)
                lineInput.confirmed = true
            if (wasActive && lineInput.isEntryKey(event.key))
                event.accepted = true
        }
    }

    TimeValidator {
        id: timeValidator
    }

    TextMetrics {
        id: longestTime
        font: textInput.font
        // The last tick of a day.
        text: lineInput.cronoPrecision < 0 ? ""
                                           : clock.displayTime(24 * 3600 * DateTimeUtil.QSEC1 - DateTimeUtil.QDMIL1,
                                                               lineInput.cronoPrecision | Vek3Enum.QFMT_CRONO)
    }

    DateTimeUtil {
        id: clock
    }
}
