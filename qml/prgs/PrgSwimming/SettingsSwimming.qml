import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../customcontrols"
import "../../styles"

// The swimming settings: the configuration (one of the nine) and one entry
// per setting of the program. Up and Down choose an entry, Left and Right
// choose the configuration, Space switches a switch, a number is typed and
// confirmed with Enter. F1 opens the lanes in use, F2 the configuration of
// the current trial. Leaving the page with a change stores the race
// parameters and has the worker count the lanes again.
PageBase {
    id: settings
    objectName: "settingsSwimming"

    readonly property var program: typeof prgSwimming !== "undefined" ? prgSwimming : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    property bool changed: false

    // The entries read their settings again (a configuration sets many).
    signal reloaded

    title: qsTr("Swimming settings")
    keyHints: qsTr("Up/Down: entry  Left/Right: configuration  Space: switch  Enter: confirm  F1: lanes  F2: trial  Esc: back")

    // The configurations in the order of their codes, each with the
    // program's call that applies it.
    readonly property var configurations: [
        { "text": qsTr("Manual"), "apply": "configManual" },
        { "text": qsTr("Automatic, one side"), "apply": "configAuto1Side" },
        { "text": qsTr("Automatic, two sides"), "apply": "configAuto2Side" },
        { "text": qsTr("Automatic, two sides with start"), "apply": "configAuto2SideStart" },
        { "text": qsTr("Three manual, one side"), "apply": "config3Manual1Side" },
        { "text": qsTr("Three manual, two sides"), "apply": "config3Manual2Side" },
        { "text": qsTr("Rowing"), "apply": "configRowing" },
        { "text": qsTr("Rowing without numbers"), "apply": "configRowingNoNumber" },
        { "text": qsTr("Climbing"), "apply": "configClimbing" }]

    readonly property var names: [
        "isUsingBibNumbers", "isLaneNumberFrom0", "poolLength", "isUsingSpecialLength", "isPrintManualTime",
        "isPrintTimeDifference", "isPrintComplete", "isPrintHeader", "isPrintSkippedTimes",
        "isDirectionRightToLeft", "isBottomToTop", "isStaticRankingOnDisplayboard", "isArmedStartEnabled",
        "isAssignRowingEventsOnlyToCurrentRun", "timeFalseStartAnte", "timeFalseStartPost", "deltaManual"]

    function valueOf(name) {
        return program ? program[name] : undefined
    }

    // A typed text as a number; undefined when it is none.
    function typed(text) {
        var value = Number(text)
        return text.trim().length === 0 || isNaN(value) ? undefined : value
    }

    function write(name, value) {
        if (!program || value === undefined || program[name] === value)
            return
        program[name] = value
        changed = true
    }

    function chooseConfiguration(index) {
        if (!program || index === program.configuration)
            return
        program[configurations[index].apply]()
        changed = true
        reloaded()
    }

    function store() {
        if (!changed || !program)
            return
        changed = false
        if (race)
            race.saveRaceParameters("")
        program.onQuitFromSettings()
    }

    function moveFocus(step) {
        if (configurationChoice.activeFocus) {
            if (step > 0) {
                entries.currentIndex = 0
                entries.currentItem.forceActiveFocus()
            }
            return
        }
        var next = entries.currentIndex + step
        if (next < 0) {
            configurationChoice.forceActiveFocus()
            return
        }
        next = Math.min(entries.count - 1, next)
        entries.currentIndex = next
        entries.positionViewAtIndex(next, ListView.Contain)
        if (entries.currentItem)
            entries.currentItem.forceActiveFocus()
    }

    Component.onCompleted: configurationChoice.forceActiveFocus()
    StackView.onDeactivating: store()

    Keys.onUpPressed: moveFocus(-1)
    Keys.onDownPressed: moveFocus(1)
    Keys.onPressed: {
        if (!program)
            return
        if (event.key === Qt.Key_F1)
            program.createSessionMenu(false)
        else if (event.key === Qt.Key_F2)
            program.createRaceConfigMenu(false, false)
        else
            return
        event.accepted = true
    }
    Keys.onEscapePressed: {
        store()
        if (settings.StackView.view)
            settings.StackView.view.pop()
    }

    ChoiceRow {
        id: configurationChoice
        objectName: "configurationChoice"
        anchors.left: parent.left
        anchors.right: parent.right
        caption: qsTr("Configuration")
        captionWidth: 320
        model: settings.configurations.map(function (c) { return c.text })
        currentIndex: settings.program ? settings.program.configuration : 0
        onChosen: settings.chooseConfiguration(index)
        Keys.onUpPressed: settings.moveFocus(-1)
        Keys.onDownPressed: settings.moveFocus(1)
    }

    ListView {
        id: entries
        objectName: "settingsList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: configurationChoice.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 4
        clip: true
        model: settings.names
        delegate: FocusScope {
            id: entry
            objectName: modelData
            width: entries.width
            height: 32
            // Read when shown and after each write.
            property var value
            readonly property bool isSwitch: typeof value === "boolean"
            Component.onCompleted: value = settings.valueOf(modelData)

            Connections {
                target: settings
                function onReloaded() { entry.value = settings.valueOf(modelData) }
            }

            function commit(newValue) {
                settings.write(modelData, newValue)
                value = settings.valueOf(modelData)
            }

            Keys.onUpPressed: settings.moveFocus(-1)
            Keys.onDownPressed: settings.moveFocus(1)
            Keys.onSpacePressed: if (isSwitch) commit(!value)

            Rectangle {
                anchors.fill: parent
                color: entry.activeFocus ? Style.highlight : "transparent"
            }
            Label {
                id: caption
                text: modelData
                width: 320
                anchors.verticalCenter: parent.verticalCenter
                color: Style.text
            }
            Label {
                visible: entry.isSwitch
                anchors.left: caption.right
                anchors.verticalCenter: parent.verticalCenter
                text: entry.value ? qsTr("Yes") : qsTr("No")
                color: Style.text
            }
            TextField {
                id: field
                objectName: modelData + "Entry"
                visible: !entry.isSwitch
                focus: !entry.isSwitch
                anchors.left: caption.right
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                text: String(entry.value)
                onAccepted: entry.commit(settings.typed(text))
                Keys.onUpPressed: settings.moveFocus(-1)
                Keys.onDownPressed: settings.moveFocus(1)
            }
        }
    }
}
