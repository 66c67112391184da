import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The race configuration menu of the current swimming trial: its laps or
// length, rearm time, heat, event, sex and style, and the athlete (bib) of
// each lane. Up/Down or Tab go from row to row, Left/Right choose, Enter
// stores a typed value; a bib another lane holds already is refused with a
// message. F3, Escape or Menu close the menu.
AppStackItem {
    id: menu

    readonly property var program: typeof prgSwimming !== "undefined" ? prgSwimming : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property int run: race ? race.currentRun : 0
    property string bibError: ""

    signal popping

    textF3: qsTr("Close")

    function openMenu(title, text) {
        headerText = textOf(title)
        load()
        visible = true
        disablePageStack()
        setFocus()
    }

    function setFocus() {
        lapsField.focusEntry()
    }

    function closeMenu() {
        if (isClosing)
            return
        isClosing = true
        visible = false
        popping()
        handBackFocus()
    }

    // The trial's values as the program holds them now.
    function load() {
        if (!program)
            return
        lapsField.text = String(program.getTotalLaps(run))
        lengthField.text = String(program.getLength(run))
        rearmField.text = String(program.getRearmTime(run))
        heatField.text = String(program.getHeat(run))
        eventChoice.currentIndex = program.getEvent(run)
        sexChoice.currentIndex = program.getSex(run)
        styleChoice.currentIndex = program.getStyle(run)
        for (var lane = 1; lane <= 10; ++lane)
            bibFields.itemAt(lane - 1).text = program.getBibNumber(run, lane)
    }

    // A typed whole number, or -1 for none.
    function numberOf(field) {
        var value = parseInt(field.text, 10)
        return isNaN(value) || value < 0 ? -1 : value
    }

    function storeBib(lane, field) {
        if (!program)
            return
        if (!program.checkBibNumber(run, lane, field.text)) {
            bibError = qsTr("Bib %1 is in another lane").arg(field.text)
            field.focusEntry()
            return
        }
        bibError = ""
        program.setBibNumber(run, lane, field.text)
        load()
    }

    readonly property var order: [lapsField, lengthField, rearmField, heatField, eventChoice, sexChoice,
        styleChoice].concat(bibRows())

    function bibRows() {
        var rows = []
        for (var i = 0; i < bibFields.count; ++i)
            rows.push(bibFields.itemAt(i))
        return rows
    }

    function focusRow(item) {
        if (item.field)
            item.focusEntry()
        else
            item.forceActiveFocus()
    }

    function move(by) {
        for (var i = 0; i < order.length; ++i) {
            if (order[i].activeFocus) {
                focusRow(order[Math.max(0, Math.min(order.length - 1, i + by))])
                return
            }
        }
        focusRow(order[0])
    }

    onFunctionButtonPressed: {
        var key = event.key
        if (key === Vek3Enum.QKEY_F3 || isEscapeOrMenu(key))
            closeMenu()
        else if (key === Qt.Key_Down || key === Qt.Key_Tab)
            move(1)
        else if (key === Qt.Key_Up || key === Qt.Key_Backtab)
            move(-1)
        else
            return
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: Style.panel
        border.color: Style.panelBorder

        Label {
            id: header
            objectName: "header"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Style.margin
            horizontalAlignment: Text.AlignHCenter
            text: menu.headerText + "  " + qsTr("Trial %1").arg(menu.run)
            textFormat: Text.PlainText
            color: Style.text
            font.pixelSize: Style.headerFontSize
        }

        Row {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.margins: Style.margin
            spacing: Style.margin * 2

            Column {
                spacing: 4
                width: (parent.width - parent.spacing) / 2

                FormField {
                    id: lapsField
                    objectName: "lapsField"
                    width: parent.width
                    caption: qsTr("Laps")
                    validator: IntValidator { bottom: 1; top: 61440 }
                    onEntered: {
                        if (menu.program && menu.numberOf(lapsField) > 0)
                            menu.program.setTotalLaps(menu.run, menu.numberOf(lapsField))
                        menu.load()
                    }
                }
                FormField {
                    id: lengthField
                    objectName: "lengthField"
                    width: parent.width
                    caption: qsTr("Length [m]")
                    validator: IntValidator { bottom: 0; top: 999999 }
                    onEntered: {
                        if (menu.program && menu.numberOf(lengthField) >= 0)
                            menu.program.setLength(menu.run, menu.numberOf(lengthField))
                        menu.load()
                    }
                }
                FormField {
                    id: rearmField
                    objectName: "rearmField"
                    width: parent.width
                    caption: qsTr("Rearm time [s]")
                    validator: IntValidator { bottom: 0; top: 99999 }
                    onEntered: {
                        if (menu.program && menu.numberOf(rearmField) >= 0)
                            menu.program.setRearmTime(menu.run, menu.numberOf(rearmField))
                        menu.load()
                    }
                }
                FormField {
                    id: heatField
                    objectName: "heatField"
                    width: parent.width
                    caption: qsTr("Heat")
                    validator: IntValidator { bottom: 0; top: 199 }
                    onEntered: {
                        if (menu.program && menu.numberOf(heatField) >= 0)
                            menu.program.setHeat(menu.run, menu.numberOf(heatField))
                        menu.load()
                    }
                }
                ChoiceRow {
                    id: eventChoice
                    objectName: "eventChoice"
                    width: parent.width
                    captionWidth: 180
                    caption: qsTr("Event")
                    model: menu.program ? [0, 1, 2, 3, 4, 5, 6].map(function (v) { return menu.program.getEventString(v) })
                                        : []
                    onChosen: if (menu.program) menu.program.setEvent(menu.run, index)
                }
                ChoiceRow {
                    id: sexChoice
                    objectName: "sexChoice"
                    width: parent.width
                    captionWidth: 180
                    caption: qsTr("Sex")
                    model: menu.program ? [0, 1, 2, 3].map(function (v) { return menu.program.getSexString(v) }) : []
                    onChosen: if (menu.program) menu.program.setSex(menu.run, index)
                }
                ChoiceRow {
                    id: styleChoice
                    objectName: "styleChoice"
                    width: parent.width
                    captionWidth: 180
                    caption: qsTr("Style")
                    model: menu.program ? [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12].map(function (v) {
                        return menu.program.getStyleString(v) }) : []
                    onChosen: if (menu.program) menu.program.setStyle(menu.run, index)
                }
            }

            Column {
                spacing: 4
                width: (parent.width - parent.spacing) / 2

                Repeater {
                    id: bibFields
                    model: 10

                    delegate: FormField {
                        id: bibField
                        objectName: "bibField" + (index + 1)
                        width: parent.width
                        caption: qsTr("Lane %1").arg(menu.program ? menu.program.getStringFromLaneNumber(index + 1, false)
                                                                  : index + 1)
                        validator: IntValidator { bottom: 0; top: 29999 }
                        onEntered: menu.storeBib(index + 1, bibField)
                    }
                }
                Label {
                    objectName: "bibError"
                    text: menu.bibError
                    visible: text !== ""
                    color: Style.error
                    font.pixelSize: Style.fontSize
                }
            }
        }
    }
}
