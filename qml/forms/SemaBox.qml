import QtQuick 2.15
import tessaro.Vek3 1.0

// The start light's key menu in the automatic modes: the five lines it shows
// are the captions of F1 to F5. F1 to F5, Return, Enter, Escape and Menu are
// reported through setResult; Escape is reported as Menu, which leaves the
// menu. The menu itself closes the box.
SemaBoxForm {
    id: semaBox

    signal opening
    signal closing
    signal setResult(int key)

    function setVisible(strF1, strF2, strF3, strF4, strF5) {
        textF1 = textOf(strF1)
        textF2 = textOf(strF2)
        textF3 = textOf(strF3)
        textF4 = textOf(strF4)
        textF5 = textOf(strF5)
        if (!visible) {
            visible = true
            disablePageStack()
            forceActiveFocus()
            opening()
        }
    }

    function setFocus() {
        forceActiveFocus()
    }

    function setClose() {
        isClosing = true
        visible = false
        closing()
        handBackFocus()
    }

    function isMenuKey(key) {
        return key === Vek3Enum.QKEY_F1 || key === Vek3Enum.QKEY_F2 || key === Vek3Enum.QKEY_F3
                || key === Vek3Enum.QKEY_F4 || key === Vek3Enum.QKEY_F5 || isEnterOrReturn(key)
                || isEscapeOrMenu(key)
    }

    onFunctionButtonPressed: {
        if (!isMenuKey(event.key))
            return
        event.accepted = true
        setResult(event.key === Vek3Enum.QKEY_ESCAPE ? Vek3Enum.QKEY_MENU : event.key)
    }
}
