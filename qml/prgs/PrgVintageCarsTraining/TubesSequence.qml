import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../customcontrols"
import "../../styles"

// The tube sequence: one trial per pair of tubes, with its reference time.
// In the list Up/Down choose, Enter edits the trial, Insert adds one after the
// last, Delete removes the chosen one. In the editor Enter goes from field to
// field and stores the trial at the last; Escape returns to the list. Every
// change is stored with the race at once.
PageBase {
    id: tubesPage
    objectName: "tubesSequence"

    title: qsTr("Tubes Sequence")
    keyHints: qsTr("Enter: edit   Ins: add   Del: remove   Esc: back")

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property var program: typeof prgVintageCarsTraining !== "undefined" ? prgVintageCarsTraining : null
    readonly property int ticksPerSecond: 50000

    ListModel {
        id: steps
    }

    function secondsText(ticks) {
        return (ticks / ticksPerSecond).toFixed(2)
    }

    function load() {
        steps.clear()
        if (!program)
            return
        var list = program.getListTubesSequence()
        for (var i = 0; i < list.length; ++i)
            steps.append({ fromTube: list[i].FromTube, toTube: list[i].ToTube, time: Number(list[i].Time) })
    }

    function store() {
        if (!program)
            return
        var list = []
        for (var i = 0; i < steps.count; ++i) {
            var step = steps.get(i)
            list.push([step.fromTube, step.toTube, step.time])
        }
        program.setListTubesSequence(list)
        if (race)
            race.saveRaceParameters("")
    }

    function add() {
        var from = steps.count > 0 ? steps.get(steps.count - 1).toTube : 0
        steps.append({ fromTube: from, toTube: from + 1, time: 0 })
        store()
        stepList.currentIndex = steps.count - 1
        edit()
    }

    function remove() {
        if (stepList.currentIndex < 0 || stepList.currentIndex >= steps.count)
            return
        steps.remove(stepList.currentIndex)
        store()
    }

    function edit() {
        if (stepList.currentIndex < 0 || stepList.currentIndex >= steps.count)
            return
        var step = steps.get(stepList.currentIndex)
        fromField.text = String(step.fromTube)
        toField.text = String(step.toTube)
        referenceField.text = secondsText(step.time)
        fromField.focusEntry()
    }

    // The editor's values into the chosen trial; false when one is not a number.
    function storeEdited() {
        var from = parseInt(fromField.text, 10)
        var to = parseInt(toField.text, 10)
        var seconds = parseFloat(referenceField.text)
        if (isNaN(from) || isNaN(to) || isNaN(seconds) || seconds < 0)
            return false
        steps.set(stepList.currentIndex, { fromTube: from, toTube: to, time: Math.round(seconds * ticksPerSecond) })
        store()
        stepList.forceActiveFocus()
        return true
    }

    Component.onCompleted: load()

    ListView {
        id: stepList
        objectName: "tubesList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: editor.top
        anchors.bottomMargin: Style.spacing
        focus: true
        clip: true
        model: steps
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                tubesPage.edit()
            } else if (event.key === Qt.Key_Insert) {
                tubesPage.add()
            } else if (event.key === Qt.Key_Delete) {
                tubesPage.remove()
            } else {
                return
            }
            event.accepted = true
        }

        delegate: Rectangle {
            objectName: "tubeStep_" + index
            width: stepList.width
            height: Style.rowHeight
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && stepList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: qsTr("TR %1").arg(index + 1) + "   " + fromTube + " > " + toTube + "   "
                      + tubesPage.secondsText(time)
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
    }

    Column {
        id: editor
        objectName: "tubeEditor"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 4

        Keys.onEscapePressed: stepList.forceActiveFocus()

        FormField {
            id: fromField
            objectName: "fromTubeField"
            width: Math.min(parent.width, 480)
            caption: qsTr("From tube")
            validator: IntValidator { bottom: 0; top: 99 }
            onEntered: toField.focusEntry()
        }
        FormField {
            id: toField
            objectName: "toTubeField"
            width: Math.min(parent.width, 480)
            caption: qsTr("To tube")
            validator: IntValidator { bottom: 0; top: 99 }
            onEntered: referenceField.focusEntry()
        }
        FormField {
            id: referenceField
            objectName: "referenceTimeField"
            width: Math.min(parent.width, 480)
            caption: qsTr("Reference Time [s]")
            onEntered: tubesPage.storeEdited()
        }
    }
}
