import QtQuick 2.15
import tessaro.Vek3 1.0
import "../styles"

// A text or number entry. F1 to F3 with a caption, Return, Enter, Escape and
// Menu answer with the key and the field's text.
InputBoxForm {
    id: inputBox

    property string oldTextInputBox: ""
    property var mapGroup: ({})

    signal opening
    signal closing
    signal setResult(int result, string text)

    // The integer an old text starts with: empty for an empty text, 0 when it
    // does not start with a number.
    function leadingInteger(text) {
        if (text === "")
            return ""
        var number = parseInt(text, 10)
        return isNaN(number) ? "0" : String(number)
    }

    // A mask whose blank is a digit hands back its text with every typed
    // digit of that kind taken out as a blank: "09:30" would come back as
    // "9:3". Such a mask gets "_" as its blank.
    function maskOf(mask) {
        var text = textOf(mask)
        var separator = text.lastIndexOf(";")
        if (separator >= 0 && separator === text.length - 2 && /[0-9]/.test(text.charAt(separator + 1)))
            return text.substring(0, separator + 1) + "_"
        return text
    }

    function setVisible(value, strHeader, strOldText, strF1, strF2, strF3, strF4, strF5, inputMethod,
                        maximumLength, map, mask) {
        headerText = textOf(strHeader)
        textF1 = textOf(strF1)
        textF2 = textOf(strF2)
        textF3 = textOf(strF3)
        textF4 = textOf(strF4)
        textF5 = textOf(strF5)
        // Five keys only for an asker that puts answers on F4 or F5.
        functionKeyCount = textF4 !== "" || textF5 !== "" ? 5 : 3
        mapGroup = map === undefined || map === null ? ({}) : map
        oldTextInputBox = textOf(strOldText)
        visible = value
        textField.inputMethodHints = inputMethod === undefined ? Qt.ImhNone : inputMethod
        if (maximumLength !== undefined)
            textField.maximumLength = maximumLength
        textField.inputMask = maskOf(mask)
        textField.text = oldTextInputBox
        if (inputMethod === Qt.ImhDigitsOnly) {
            if (!/[:\/.]/.test(oldTextInputBox)) {
                textField.validator = integerValidator
                textField.text = leadingInteger(oldTextInputBox)
            } else {
                textField.validator = null
            }
            textField.font.family = Style.numbersFontFamily
        } else {
            textField.validator = null
            textField.width = 500
            textField.font.family = Style.fontFamily
        }
        disablePageStack()
        textField.forceActiveFocus()
        textField.selectAll()
        opening()
    }

    function setFocus() {
        textField.forceActiveFocus()
    }

    function setClose() {
        isClosing = true
        visible = false
        closing()
        handBackFocus()
    }

    onFunctionButtonPressed: {
        var key = event.key
        if (isFunctionKey(key)) {
            event.accepted = true
            if (captionOf(key) === "")
                return
        } else if (isEnterOrReturn(key) || isEscapeOrMenu(key)) {
            event.accepted = true
        } else {
            return
        }
        setResult(key, textField.text)
        setClose()
    }

    IntValidator {
        id: integerValidator
    }
}
