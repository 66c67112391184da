import QtQuick 2.15
import tessaro.Vek3 1.0

// A message with captions for F1 to F3, a yes/no question or a timed notice.
// Enter and Return stand for the confirm key, Escape and Menu for the escape
// key; without captions those four keys close it as they are.
MessageBoxForm {
    id: messageBox

    property int escKey: 0
    property int confKey: 0

    signal opening
    signal closing
    signal setResult(int result)

    function setVisible(strHeader, strF1, strF2, strF3, strF4, strF5, timeout, escapeKey, confirmKey) {
        headerText = textOf(strHeader)
        textF1 = textOf(strF1)
        textF2 = textOf(strF2)
        textF3 = textOf(strF3)
        escKey = escapeKey === undefined ? 0 : escapeKey
        confKey = confirmKey === undefined ? 0 : confirmKey
        visible = true
        if (timeout !== undefined && timeout !== 0) {
            visibleTimer.interval = timeout
            visibleTimer.start()
        } else {
            visibleTimer.stop()
            visibleTimer.interval = 0
        }
        disablePageStack()
        forceActiveFocus()
        opening()
    }

    function setVisibleWithCancel() {
        textF3 = qsTr("Cancel")
        escKey = Vek3Enum.QKEY_ESCAPE
        visible = true
        disablePageStack()
        forceActiveFocus()
        opening()
    }

    function setTitle(value) {
        headerText = textOf(value)
    }

    function setSubTitle(strSubHeader) {
        var subHeader = textOf(strSubHeader)
        headerText = headerText === "" ? subHeader : headerText + "\n" + subHeader
    }

    function setFocus() {
        forceActiveFocus()
    }

    function answer(key) {
        setResult(key)
        setClose()
    }

    function setClose() {
        isClosing = true
        visible = false
        visibleTimer.stop()
        closing()
        handBackFocus()
    }

    onFunctionButtonPressed: {
        var key = event.key
        if ((isEscapeOrMenu(key) || isEnterOrReturn(key)) && hasNoCaptions()) {
            event.accepted = true
            answer(key)
            return
        }
        if (isEnterOrReturn(key)) {
            event.accepted = true
            key = confKey
        } else if (isEscapeOrMenu(key)) {
            event.accepted = true
            key = escKey
        }
        if (isFunctionKey(key) && captionOf(key) !== "") {
            event.accepted = true
            answer(key)
        }
    }

    Timer {
        id: visibleTimer
        objectName: "visibleTimer"
        repeat: false
        onTriggered: {
            stop()
            messageBox.answer(messageBox.escKey)
        }
    }
}
