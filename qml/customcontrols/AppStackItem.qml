import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// The common page of Dravo's boxes: a dimmed, modal page with the function
// buttons F1 to F3 at the bottom (up to F5 for a box that sets
// functionKeyCount), each with its caption; a key without one shows none.
// Key presses that the page's own items do not take, and clicks on the
// function buttons, are reported through functionButtonPressed(event); a
// handler sets event.accepted when it uses it. The start light's key
// activates the open race's start light from any box.
FocusScope {
    id: appStackItem

    property string headerText: ""
    property string textF1: ""
    property string textF2: ""
    property string textF3: ""
    property string textF4: ""
    property string textF5: ""
    property int functionKeyCount: 3
    property bool isClosing: false
    // The item that made this page (mainItem of "/main.qml"); null for none.
    property Item mainItem: null
    default property alias content: contentArea.data

    signal functionButtonPressed(var event)

    // A caption or text that arrives undefined counts as empty.
    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function isFunctionKey(key) {
        return key === Vek3Enum.QKEY_F1 || key === Vek3Enum.QKEY_F2 || key === Vek3Enum.QKEY_F3
                || (key === Vek3Enum.QKEY_F4 && functionKeyCount > 3)
                || (key === Vek3Enum.QKEY_F5 && functionKeyCount > 4)
    }

    // The caption of a function key the page shows; empty for any other key.
    function captionOf(key) {
        if (key === Vek3Enum.QKEY_F1)
            return textF1
        if (key === Vek3Enum.QKEY_F2)
            return textF2
        if (key === Vek3Enum.QKEY_F3)
            return textF3
        if (key === Vek3Enum.QKEY_F4 && functionKeyCount > 3)
            return textF4
        if (key === Vek3Enum.QKEY_F5 && functionKeyCount > 4)
            return textF5
        return ""
    }

    function hasNoCaptions() {
        return textF1 === "" && textF2 === "" && textF3 === "" && captionOf(Vek3Enum.QKEY_F4) === ""
                && captionOf(Vek3Enum.QKEY_F5) === ""
    }

    // The function keys the page shows: those with a caption, in order.
    readonly property var shownKeys: [Vek3Enum.QKEY_F1, Vek3Enum.QKEY_F2, Vek3Enum.QKEY_F3, Vek3Enum.QKEY_F4,
        Vek3Enum.QKEY_F5].slice(0, functionKeyCount).filter(function (key) { return captionOf(key) !== "" })

    function hasAllCaptions() {
        return textF1 !== "" && textF2 !== "" && textF3 !== ""
    }

    function isEscapeOrMenu(key) {
        return key === Vek3Enum.QKEY_ESCAPE || key === Vek3Enum.QKEY_MENU
    }

    function isEnterOrReturn(key) {
        return key === Vek3Enum.QKEY_ENTER || key === Vek3Enum.QKEY_RETURN
    }

    function disablePageStack() {
        if (mainItem && mainItem.pageStack)
            mainItem.pageStack.enabled = false
    }

    function handBackFocus() {
        if (mainItem)
            mainItem.setFocusAfterClosingMessageBox()
    }

    anchors.fill: parent
    visible: false

    Keys.onPressed: {
        if (event.key === Vek3Enum.QKEY_LIGHT && typeof sema !== "undefined" && sema) {
            sema.setActivationTime()
            event.accepted = true
            return
        }
        functionButtonPressed(event)
    }

    Rectangle {
        anchors.fill: parent
        color: Style.shade

        // Modal: nothing underneath takes a click.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }

    Item {
        id: contentArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: functionBar.top
        anchors.margins: Style.margin
    }

    Row {
        id: functionBar
        objectName: "functionBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Style.functionBarHeight

        Repeater {
            model: appStackItem.shownKeys

            delegate: Button {
                readonly property int number: modelData - Vek3Enum.QKEY_F1 + 1
                objectName: "buttonF" + number
                width: functionBar.width / Math.max(1, appStackItem.shownKeys.length)
                height: functionBar.height
                focusPolicy: Qt.NoFocus
                enabled: text !== ""
                text: appStackItem.captionOf(modelData)
                font.pixelSize: Style.fontSize
                background: Rectangle {
                    color: parent.down ? Style.highlight : Style.functionKey
                    border.color: Style.panelBorder
                    opacity: parent.enabled ? 1 : 0.5
                }
                contentItem: Column {
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "F" + number
                        color: Style.dimText
                        font.pixelSize: Style.smallFontSize
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: appStackItem.captionOf(modelData)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Style.text
                        font.pixelSize: Style.fontSize
                    }
                }
                onClicked: appStackItem.functionButtonPressed({"key": modelData, "accepted": false})
            }
        }
    }
}
