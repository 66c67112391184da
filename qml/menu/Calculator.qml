import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// A small time calculator: two times typed as the race's times are (a time
// of day, or minutes and seconds, with decimals; seconds only in a race
// that shows seconds only), their difference and their sum shown at the
// race's precision as they are typed. Tab goes to the other time, Escape
// goes back.
PageBase {
    id: calculatorPage
    objectName: "calculatorPage"

    // Read once: the race's setting does not signal its changes.
    property bool onlySeconds: false

    title: qsTr("Calculator")
    keyHints: qsTr("Tab: other time   Esc: back")

    DateTimeUtil {
        id: dateTimeUtil
    }

    // The ticks of a typed time; undefined when it is not one.
    function ticksOf(text) {
        var trimmed = text.trim()
        if (trimmed === "" || !dateTimeUtil.checkTime(trimmed, onlySeconds))
            return undefined
        return dateTimeUtil.stringToTimeWithPointQML(trimmed, onlySeconds)
    }

    function shown(ticks) {
        return ticks === undefined ? "" : dateTimeUtil.displayNetTime(ticks)
    }

    readonly property var first: ticksOf(firstField.text)
    readonly property var second: ticksOf(secondField.text)

    Component.onCompleted: {
        onlySeconds = typeof currentRace !== "undefined" && currentRace ? currentRace.isOnlySeconds : false
        firstField.focusEntry()
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Style.margin
        spacing: Style.spacing

        FormField {
            id: firstField
            objectName: "firstTimeField"
            width: Math.min(parent.width, 560)
            captionWidth: 200
            caption: qsTr("Time A")
            nextField: secondField
        }
        FormField {
            id: secondField
            objectName: "secondTimeField"
            width: Math.min(parent.width, 560)
            captionWidth: 200
            caption: qsTr("Time B")
            nextField: firstField
        }
        Row {
            spacing: Style.spacing
            Label {
                width: 200
                text: qsTr("A - B")
                color: Style.dimText
                font.pixelSize: Style.fontSize
            }
            Label {
                objectName: "timeDifference"
                text: calculatorPage.first === undefined || calculatorPage.second === undefined ? ""
                      : calculatorPage.shown(calculatorPage.first - calculatorPage.second)
                textFormat: Text.PlainText
                color: Style.text
                font.pixelSize: Style.headerFontSize
                font.family: Style.numbersFontFamily
            }
        }
        Row {
            spacing: Style.spacing
            Label {
                width: 200
                text: qsTr("A + B")
                color: Style.dimText
                font.pixelSize: Style.fontSize
            }
            Label {
                objectName: "timeSum"
                text: calculatorPage.first === undefined || calculatorPage.second === undefined ? ""
                      : calculatorPage.shown(calculatorPage.first + calculatorPage.second)
                textFormat: Text.PlainText
                color: Style.text
                font.pixelSize: Style.headerFontSize
                font.family: Style.numbersFontFamily
            }
        }
        Label {
            objectName: "calculatorNotice"
            text: (firstField.text.trim() !== "" && calculatorPage.first === undefined)
                  || (secondField.text.trim() !== "" && calculatorPage.second === undefined)
                  ? qsTr("Time not valid") : ""
            color: Style.warning
            font.pixelSize: Style.smallFontSize
        }
    }
}
