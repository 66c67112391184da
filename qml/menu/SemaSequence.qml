import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// The steps of one sequence type of the open race's start light, one row a
// step. Up/Down choose the row, Left/Right the column; Space steps the
// sign, light, tone or window on, digits type the seconds (Backspace takes
// one off). Leaving with Escape saves the rows as the type's whole sequence,
// so it ends at the last row; F5 leaves without saving. Reset To Default,
// Copy From and Remove change the rows shown; Reset and Copy From also the
// light's steps, as they write the preset at once. Export to file and
// Import from file choose their file on the import and export page; an
// import replaces the rows shown.
SemaSequenceForm {
    id: semaSequence

    property int editedType: SemaEnum.SEMA_SEQUENCE_ALPINE_SKI
    readonly property var light: typeof sema !== "undefined" ? sema : null
    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property int ticksPerSecond: 50000
    readonly property int maxSeconds: 99999
    // The six presets, in the order the copy offers them, with their writers.
    readonly property var presetTypes: [SemaEnum.SEMA_SEQUENCE_ALPINE_SKI, SemaEnum.SEMA_SEQUENCE_NORDIC_SKI,
        SemaEnum.SEMA_SEQUENCE_RALLY, SemaEnum.SEMA_SEQUENCE_SHAKEDOWN, SemaEnum.SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN,
        SemaEnum.SEMA_SEQUENCE_UPHILL_COUNTDOWN]
    readonly property var presetWriters: ["configurationAlpineSki", "configurationNordicSki", "configurationRally",
        "configurationShakedown", "configurationUpHillNoCountdown", "configurationUpHillCountdown"]
    // The seconds cell takes its next digit as a new number.
    property bool freshSeconds: true

    title: light ? light.getStringSequenceType(editedType) : ""

    function load() {
        stepModel.clear()
        if (!light)
            return
        var times = light.getListIntervalTime(editedType)
        var colors = light.getListIntervalColor(editedType)
        var sounds = light.getListIntervalSound(editedType)
        var windows = light.getListIntervalIsFalseStartWindow(editedType)
        for (var i = 0; i < times.length; ++i) {
            var ticks = Number(times[i])
            stepModel.append({"sign": ticks < 0 ? -1 : 1, "seconds": Math.round(Math.abs(ticks) / ticksPerSecond),
                              "color": Number(colors[i]), "sound": Number(sounds[i]), "window": Boolean(windows[i])})
        }
        stepTable.currentIndex = stepModel.count > 0 ? 0 : -1
        freshSeconds = true
    }

    function save() {
        if (!light)
            return
        light.lock()
        light.resetListInterval(editedType)
        for (var i = 0; i < stepModel.count; ++i) {
            var step = stepModel.get(i)
            light.setIntervalTime(i, editedType, step.sign * step.seconds * ticksPerSecond)
            light.setIntervalColor(i, editedType, step.color)
            light.setIntervalSound(i, editedType, step.sound)
            light.setIntervalIsFalseStartWindow(i, editedType, step.window)
        }
        light.unlock()
        if (race)
            race.saveSemaParameters()
    }

    function newStep() {
        return {"sign": 1, "seconds": 0, "color": SemaEnum.SEMA_COLOR_OFF, "sound": SemaEnum.NO_SEMA_SOUND,
                "window": false}
    }

    function addStep() {
        stepModel.append(newStep())
        stepTable.currentIndex = stepModel.count - 1
        freshSeconds = true
    }

    function insertStep() {
        var at = Math.max(0, stepTable.currentIndex)
        stepModel.insert(at, newStep())
        stepTable.currentIndex = at
        freshSeconds = true
    }

    function removeStep() {
        var at = stepTable.currentIndex
        if (at < 0 || at >= stepModel.count)
            return
        stepModel.remove(at)
        stepTable.currentIndex = Math.min(at, stepModel.count - 1)
        freshSeconds = true
    }

    // The preset of index (presetTypes) written under the edited type.
    function writePreset(index) {
        light.lock()
        light.resetListInterval(editedType)
        light[presetWriters[index]](editedType)
        light.unlock()
    }

    function resetToDefault() {
        if (!light || !messageBox.sure(qsTr("Reset this sequence to default")))
            return
        var preset = presetTypes.indexOf(editedType)
        if (preset >= 0) {
            writePreset(preset)
        } else {
            // The personal types have no preset: they start empty.
            light.lock()
            light.resetListInterval(editedType)
            light.unlock()
        }
        load()
    }

    function copyFrom() {
        if (!light)
            return
        var texts = []
        for (var i = 0; i < presetTypes.length; ++i)
            texts.push(light.getStringSequenceType(presetTypes[i]))
        var key = inputComboBox.show(0, qsTr("Copy sequence from"), texts, "", "", "", qsTr("Ok"), qsTr("Cancel"))
        if (key === 0 || key === Vek3Enum.QKEY_ESCAPE || key === Vek3Enum.QKEY_MENU || key === Vek3Enum.QKEY_F5)
            return
        writePreset(inputComboBox.resultIndex)
        load()
    }

    // The rows as the start clock's sequence file has them.
    function exportedSteps() {
        var steps = []
        for (var i = 0; i < stepModel.count; ++i) {
            var step = stepModel.get(i)
            steps.push({"time": step.sign * step.seconds, "color": step.color, "sound": step.sound,
                        "isFalseStartWindow": step.window})
        }
        return steps
    }

    // The import and export page on top, asking for a file of kind
    // parameter; accept (path) runs with the chosen one.
    function askFile(parameter, title, fileName, accept) {
        if (!StackView.view)
            return
        var component = Qt.createComponent("qrc:/menu/ImportExport.qml")
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return
        }
        var page = StackView.view.push(component, {"parameter": parameter, "title": title, "fileName": fileName,
                                                   "accept": accept})
        if (page)
            page.forceActiveFocus()
    }

    function exportToFile() {
        if (!light || typeof tavixDevice === "undefined" || !tavixDevice)
            return
        var id = light.getIdSequenceType(editedType)
        var name = light.getStringSequenceType(editedType)
        var steps = exportedSteps()
        askFile("ExportJson", qsTr("Export File"), name, function(path) {
            var ok = tavixDevice.saveSequence(id, name, steps, path)
            infoBarMessage.showInfoMessage(ok ? qsTr("Export file done: %1").arg(path) : qsTr("Error to export file"), 2000,
                                           ok ? Style.confirmation : Style.error)
        })
    }

    // The steps of a start clock's sequence file in place of the rows
    // shown; saved with them on Escape.
    function importFromFile() {
        if (!light || typeof tavixDevice === "undefined" || !tavixDevice)
            return
        askFile("ImportJson", qsTr("Import File"), "", function(path) {
            var steps = tavixDevice.loadSequence(path)
            if (steps === null || steps === undefined) {
                infoBarMessage.showInfoMessage(qsTr("Error to import file"), 2000, Style.error)
                return
            }
            stepModel.clear()
            for (var i = 0; i < steps.length; ++i)
                stepModel.append({"sign": steps[i].time < 0 ? -1 : 1, "seconds": Math.abs(steps[i].time),
                                  "color": steps[i].color, "sound": steps[i].sound,
                                  "window": steps[i].isFalseStartWindow})
            stepTable.currentIndex = stepModel.count > 0 ? 0 : -1
            freshSeconds = true
            infoBarMessage.showInfoMessage(qsTr("Import file done"), 2000, Style.confirmation)
        })
    }

    // Space on a column: its next value.
    function stepValue() {
        var at = stepTable.currentIndex
        if (at < 0)
            return
        var step = stepModel.get(at)
        if (currentColumn === 1)
            stepModel.setProperty(at, "sign", -step.sign)
        else if (currentColumn === 3)
            stepModel.setProperty(at, "color", step.color >= SemaEnum.SEMA_COLOR_YELLOW_PIXEL ? SemaEnum.SEMA_COLOR_OFF
                                                                                         : step.color + 1)
        else if (currentColumn === 4)
            stepModel.setProperty(at, "sound", step.sound >= SemaEnum.SEMA_SOUND_LONG_BOOP ? SemaEnum.NO_SEMA_SOUND
                                                                                         : step.sound + 1)
        else if (currentColumn === 5)
            stepModel.setProperty(at, "window", !step.window)
    }

    function typeDigit(digit) {
        var at = stepTable.currentIndex
        if (at < 0)
            return
        var seconds = freshSeconds ? digit : stepModel.get(at).seconds * 10 + digit
        if (seconds > maxSeconds)
            return
        stepModel.setProperty(at, "seconds", seconds)
        freshSeconds = false
    }

    function eraseDigit() {
        var at = stepTable.currentIndex
        if (at < 0)
            return
        stepModel.setProperty(at, "seconds", Math.floor(stepModel.get(at).seconds / 10))
        freshSeconds = false
    }

    function moveRow(by) {
        if (stepModel.count === 0)
            return
        stepTable.currentIndex = Math.max(0, Math.min(stepModel.count - 1, stepTable.currentIndex + by))
        freshSeconds = true
    }

    function moveColumn(by) {
        currentColumn = Math.max(1, Math.min(5, currentColumn + by))
        freshSeconds = true
    }

    Component.onCompleted: {
        load()
        stepTable.forceActiveFocus()
    }

    onTableKeyPressed: {
        var key = event.key
        var alt = (event.modifiers & Qt.AltModifier) !== 0
        if (key === Qt.Key_F1 && alt)
            copyFrom()
        else if (key === Qt.Key_F2 && alt)
            exportToFile()
        else if (key === Qt.Key_F3 && alt)
            importFromFile()
        else if (key === Qt.Key_F1)
            addStep()
        else if (key === Qt.Key_F2)
            insertStep()
        else if (key === Qt.Key_F3)
            removeStep()
        else if (key === Qt.Key_F4)
            resetToDefault()
        else if (key === Qt.Key_F5)
            goBack()
        else if (key === Qt.Key_Escape) {
            save()
            goBack()
        } else if (key === Qt.Key_Up)
            moveRow(-1)
        else if (key === Qt.Key_Down)
            moveRow(1)
        else if (key === Qt.Key_Left)
            moveColumn(-1)
        else if (key === Qt.Key_Right)
            moveColumn(1)
        else if (key === Qt.Key_Space && currentColumn !== 2)
            stepValue()
        else if (key >= Qt.Key_0 && key <= Qt.Key_9 && currentColumn === 2)
            typeDigit(key - Qt.Key_0)
        else if (key === Qt.Key_Backspace && currentColumn === 2)
            eraseDigit()
        else
            return
        event.accepted = true
    }
}
