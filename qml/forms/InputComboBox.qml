import QtQuick 2.15
import tessaro.Vek3 1.0

// A choice from a list. F1 to F3 with a caption, Return, Enter, Escape and
// Menu answer with the key and the chosen row; the other function keys do
// nothing.
InputComboBoxForm {
    id: inputComboBox

    property int oldIndex: 0

    signal opening
    signal closing
    signal setResult(int result, int index)

    function setVisible(index, title, list, strF1, strF2, strF3, strF4, strF5) {
        headerText = textOf(title)
        textF1 = textOf(strF1)
        textF2 = textOf(strF2)
        textF3 = textOf(strF3)
        oldIndex = index === undefined ? 0 : index
        visible = true
        comboBox.model = list === undefined ? [] : list
        comboBox.currentIndex = oldIndex
        disablePageStack()
        comboBox.forceActiveFocus()
        opening()
    }

    function setFocus() {
        comboBox.forceActiveFocus()
    }

    function setClose() {
        isClosing = true
        visible = false
        closing()
        handBackFocus()
    }

    function isAnyFunctionKey(key) {
        return key === Vek3Enum.QKEY_F1 || key === Vek3Enum.QKEY_F2 || key === Vek3Enum.QKEY_F3
                || key === Vek3Enum.QKEY_F4 || key === Vek3Enum.QKEY_F5
    }

    onFunctionButtonPressed: {
        var key = event.key
        if ((isFunctionKey(key) && captionOf(key) !== "") || isEnterOrReturn(key) || isEscapeOrMenu(key)) {
            event.accepted = true
            setResult(key, comboBox.currentIndex)
            setClose()
        } else if (isAnyFunctionKey(key)) {
            event.accepted = true
        }
    }
}
