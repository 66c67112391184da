import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../../customcontrols"
import "../../styles"

// The swimming timing page: the run, its laps and time, and one row per
// lane with the swimmer, lap, time and state the program reports for each
// pool side. Keyboard first: digits select a lane, Escape deselects (and
// with no lane selected leaves, as Menu does), F2 a new trial, F3 the start
// time, F4 the ranking printout, Shift+F4 a printout of a chosen type, F5
// another trial, F6 the total laps, Delete annuls the trial, F9 the heat
// header, S the settings; the lines have the keys of every timing page.
// F5, F6 and Shift+F4 open a number entry: Enter sends it, Escape closes it.
// On the selected lane: + adds a lap, - deletes its last lap, B takes the
// backup time, M deletes the last manual lap, A abandons, P sets absent or
// present, Q disqualifies or re-qualifies, L locks; F1 lists them in a
// menu. Every command goes to the program object (prgSwimming), which holds
// the timing logic.
PageBase {
    id: page
    objectName: "prgSwimmingPage"
    focus: true
    title: qsTr("Swimming")
    keyHints: qsTr("0-9: lane  Esc: deselect / back  F1: lane edits  F2: new trial  F3: start time  F4: ranking  Shift+F4: printout type  F5: trial  F6: laps  Del: annul trial  F9: header  S: settings")
              + "  " + impulseKeys.hints + "  " + qsTr("Menu: back")

    signal tableViewEventChanged(int row)
    signal quitFromSettings()
    signal enterInEdit()
    signal quitFromEdit()
    signal setQuit()
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)
    signal laneSelected(int lane)
    signal keyPressed(int key, int modifiers)
    signal deleteLap(int run, int lane, int lap, bool forceDeleteManual, bool createExtraEvent)
    signal deleteManualLap(int run, int lane, int lap)
    signal assignBackup(int run, int lane, int lap)
    signal addLap(int run, int lane, int lap)
    signal newTrial()
    signal deleteTrial(int run)
    signal changeRun(int run)
    signal changeMaxLapNumber(int maxLapNumber)
    signal printRanking(int printoutType)
    signal editStartTime()
    signal printHeader()

    readonly property var program: typeof prgSwimming !== "undefined" ? prgSwimming : null
    property string statusText: ""
    // What each lane state (SWEnum::StatusLane) shows.
    readonly property var stateTexts: [qsTr("Armed"), qsTr("Wait"), qsTr("Off"), qsTr("Limit"), qsTr("Limit"),
        qsTr("Finish"), qsTr("Arrived"), qsTr("Ready"), "", qsTr("Locked"), qsTr("Retired"), qsTr("DSQ")]
    // Moves on when the run or a lane changes: the lanes read their swimmer
    // again.
    property int laneRevision: 0

    // "bib  name" of the swimmer the run gives lane, or "".
    function laneAthlete(lane) {
        var revision = laneRevision
        var run = parseInt(txtRun.text)
        if (!program || !(run >= 0))
            return ""
        var bib = program.getBibNumber(run, lane)
        if (bib === "" || bib === "0")
            return ""
        var name = typeof AthletesModel !== "undefined" && AthletesModel ? AthletesModel.getName(bib) : ""
        return bib + "  " + name
    }

    // The direction of a side: 0 and 1 the two ends, 3 none.
    readonly property var directionTexts: ["<", ">", "", ""]

    ListModel {
        id: lanes
        ListElement { lane: 1; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 2; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 3; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 4; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 5; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 6; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 7; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 8; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 9; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
        ListElement { lane: 10; lap0: 0; lap1: 0; time0: ""; time1: ""; flag0: 7; flag1: 7; rank0: 0; rank1: 0; direction: 3 }
    }

    Connections {
        target: page.program
        function onRunChanged(text) { txtRun.text = text; page.laneRevision += 1 }
        function onTimeChanged(text) { txtTime.text = text }
        function onLapNumberChanged(lap, totalLap) { txtMaxLapNumber.text = totalLap; lapText.text = lap }
        function onLaneLapChanged(row, side, lap) {
            if (row >= 1 && row <= 10)
                lanes.setProperty(row - 1, side === 0 ? "lap0" : "lap1", lap)
        }
        function onLaneTimeChanged(row, side, time) {
            if (row >= 1 && row <= 10)
                lanes.setProperty(row - 1, side === 0 ? "time0" : "time1", time)
        }
        function onLaneFlagChanged(row, side, flag, rank) {
            if (row < 1 || row > 10)
                return
            lanes.setProperty(row - 1, side === 0 ? "flag0" : "flag1", flag)
            page.laneRevision += 1
            lanes.setProperty(row - 1, side === 0 ? "rank0" : "rank1", rank)
        }
        function onLaneDirectionChanged(row, side, expectedTime, currentTime) {
            if (row >= 1 && row <= 10)
                lanes.setProperty(row - 1, "direction", side)
        }
        function onGapChanged(text) { txtGap.text = text }
        function onTimerGaugeChanged(value, maxValue) {
            gauge.to = Math.max(maxValue, 1)
            gauge.value = value
        }
        function onSemaRedChanged(isOn) { lampRed.on = isOn }
        function onSemaYellowChanged(isOn) { lampYellow.on = isOn }
        function onSemaGreenChanged(isOn) { lampGreen.on = isOn }
        function onSemaTimeChanged(text) { semaTime.text = text }
        function onClosing() {
            if (page.StackView.view)
                page.StackView.view.pop()
        }
    }

    // The selected lane's edits: true when key was one of them.
    function laneEdit(key) {
        var lane = program ? program.selectedLane : 0
        var run = parseInt(txtRun.text)
        if (lane <= 0 || !(run >= 0))
            return false
        if (key === Qt.Key_Plus)
            addLap(run, lane, 0)
        else if (key === Qt.Key_Minus)
            deleteLap(run, lane, 0, false, false)
        else if (key === Qt.Key_B)
            assignBackup(run, lane, 0)
        else if (key === Qt.Key_M)
            deleteManualLap(run, lane, 0)
        else if (key === Qt.Key_A)
            program.setAbandon(lane)
        else if (key === Qt.Key_P)
            program.setAbsentPresent(lane)
        else if (key === Qt.Key_Q)
            program.setDisqualifQualif(lane)
        else if (key === Qt.Key_L)
            program.setLocked(lane)
        else
            return false
        return true
    }

    Keys.onPressed: {
        var alt = (event.modifiers & Qt.AltModifier) !== 0
        if (laneEdit(event.key)) {
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_F1) {
            if (program && program.selectedLane > 0)
                laneMenu.open()
        } else if (event.key === Qt.Key_F2) {
            newTrial()
        } else if (event.key === Qt.Key_F3) {
            editStartTime()
        } else if (event.key === Qt.Key_F4 && (event.modifiers & Qt.ShiftModifier)) {
            numberEntry.open("printout", qsTr("Printout type 0-6"))
        } else if (event.key === Qt.Key_F4) {
            printRanking(0)
        } else if (event.key === Qt.Key_F5) {
            numberEntry.open("run", qsTr("Trial"))
        } else if (event.key === Qt.Key_F6) {
            numberEntry.open("laps", qsTr("Total laps"))
        } else if (event.key === Qt.Key_Delete) {
            var run = parseInt(txtRun.text)
            if (run > 0)
                deleteTrial(run)
        } else if (event.key === Qt.Key_F9) {
            printHeader()
        } else if (event.key === Qt.Key_F7) {
            handleBDispKey(alt)
        } else if (event.key === Qt.Key_F8) {
            handleLampKey(alt)
        } else if (event.key === Qt.Key_S && event.modifiers === Qt.NoModifier) {
            pushPage("qrc:/prgs/PrgSwimming/SettingsSwimming.qml")
        } else if (event.key === Qt.Key_Menu) {
            setQuit()
        } else {
            keyPressed(event.key, event.modifiers)
            return
        }
        event.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Label { text: qsTr("Run") }
            SwimmingField {
                id: txtRun
                objectName: "txtRun"
                Layout.preferredWidth: 60
            }
            Label { text: qsTr("Lap") }
            Label { id: lapText; objectName: "lapText" }
            Label { text: "/" }
            SwimmingField {
                id: txtMaxLapNumber
                objectName: "txtMaxLapNumber"
                Layout.preferredWidth: 60
            }
            SwimmingField {
                id: txtTime
                objectName: "txtTime"
                Layout.fillWidth: true
            }
            Label { text: qsTr("Gap") }
            Label { id: txtGap; objectName: "txtGap"; Layout.preferredWidth: 90 }
        }

        RowLayout {
            ProgressBar {
                id: gauge
                objectName: "gauge"
                from: 0
                to: 1
                Layout.fillWidth: true
            }
            Rectangle {
                id: lampRed
                objectName: "lampRed"
                property bool on: false
                width: 16
                height: 16
                radius: 8
                color: on ? "red" : "transparent"
                border.color: "red"
            }
            Rectangle {
                id: lampYellow
                objectName: "lampYellow"
                property bool on: false
                width: 16
                height: 16
                radius: 8
                color: on ? "yellow" : "transparent"
                border.color: "yellow"
            }
            Rectangle {
                id: lampGreen
                objectName: "lampGreen"
                property bool on: false
                width: 16
                height: 16
                radius: 8
                color: on ? "green" : "transparent"
                border.color: "green"
            }
            Label { id: semaTime; objectName: "semaTime" }
            Label {
                objectName: "armedStart"
                visible: page.program && page.program.isArmedStartEnabled
                text: page.program && page.program.isArmedStart ? qsTr("Start armed") : qsTr("Start not armed")
            }
        }

        ListView {
            id: laneList
            objectName: "laneList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: lanes
            delegate: RowLayout {
                objectName: "lane" + model.lane
                width: laneList.width
                readonly property bool twoSides: page.program && page.program.isTwoSides
                Label {
                    text: page.program ? page.program.getStringFromLaneNumber(model.lane, false) : model.lane
                    Layout.preferredWidth: 40
                    font.bold: page.program && page.program.selectedLane === model.lane
                }
                Label {
                    objectName: "laneAthlete" + model.lane
                    text: page.laneAthlete(model.lane)
                    elide: Text.ElideRight
                    Layout.preferredWidth: 170
                }
                Label { objectName: "state0"; text: page.stateTexts[model.flag0] || ""; Layout.preferredWidth: 60 }
                Label { objectName: "place0"; text: model.rank0 > 0 ? model.rank0 % 10 || 10 : ""; Layout.preferredWidth: 24 }
                Label { objectName: "lap0"; text: model.lap0; Layout.preferredWidth: 32 }
                Label { objectName: "time0"; text: model.time0; Layout.fillWidth: true }
                Label { objectName: "direction"; text: page.directionTexts[model.direction] || ""; Layout.preferredWidth: 16 }
                Label { objectName: "state1"; text: page.stateTexts[model.flag1] || ""; Layout.preferredWidth: 60; visible: parent.twoSides }
                Label { objectName: "place1"; text: model.rank1 > 0 ? model.rank1 % 10 || 10 : ""; Layout.preferredWidth: 24; visible: parent.twoSides }
                Label { objectName: "lap1"; text: model.lap1; Layout.preferredWidth: 32; visible: parent.twoSides }
                Label { objectName: "time1"; text: model.time1; Layout.fillWidth: true; visible: parent.twoSides }
            }
        }

        RowLayout {
            id: numberEntry
            objectName: "numberEntry"
            visible: false
            property string mode: ""

            function open(which, title) {
                mode = which
                entryTitle.text = title
                entryField.text = ""
                visible = true
                entryField.forceActiveFocus()
            }
            function close() {
                visible = false
                mode = ""
                // The hidden field keeps no focus: the page's keys (Delete
                // among them) reach the page again.
                entryField.focus = false
                page.forceActiveFocus()
            }

            Label { id: entryTitle; objectName: "entryTitle" }
            TextField {
                id: entryField
                objectName: "entryField"
                Layout.preferredWidth: 80
                validator: IntValidator { bottom: 0; top: 999 }
                Keys.onReturnPressed: accept()
                Keys.onEnterPressed: accept()
                Keys.onEscapePressed: numberEntry.close()
                function accept() {
                    var value = parseInt(text)
                    var which = numberEntry.mode
                    numberEntry.close()
                    if (isNaN(value))
                        return
                    if (which === "run")
                        page.changeRun(value)
                    else if (which === "laps" && value > 0)
                        page.changeMaxLapNumber(value)
                    else if (which === "printout" && value <= 6)
                        page.printRanking(value)
                }
            }
        }

        Menu {
            id: laneMenu
            objectName: "laneMenu"
            MenuItem { objectName: "menuAddLap"; text: qsTr("+ Add lap"); onTriggered: page.laneEdit(Qt.Key_Plus) }
            MenuItem { objectName: "menuDeleteLap"; text: qsTr("- Delete lap"); onTriggered: page.laneEdit(Qt.Key_Minus) }
            MenuItem { objectName: "menuBackup"; text: qsTr("B Backup time"); onTriggered: page.laneEdit(Qt.Key_B) }
            MenuItem { objectName: "menuDeleteManual"; text: qsTr("M Delete manual lap"); onTriggered: page.laneEdit(Qt.Key_M) }
            MenuItem { objectName: "menuAbandon"; text: qsTr("A Abandon"); onTriggered: page.laneEdit(Qt.Key_A) }
            MenuItem { objectName: "menuAbsent"; text: qsTr("P Absent / present"); onTriggered: page.laneEdit(Qt.Key_P) }
            MenuItem { objectName: "menuDisqualify"; text: qsTr("Q Disqualify / re-qualify"); onTriggered: page.laneEdit(Qt.Key_Q) }
            MenuItem { objectName: "menuLock"; text: qsTr("L Lock"); onTriggered: page.laneEdit(Qt.Key_L) }
            onClosed: page.forceActiveFocus()
        }

    }

    // The program's lines by the keys every timing page gives them.
    readonly property bool isCurrentPage: StackView.status === StackView.Active || (!StackView.view && visible)
    ImpulseKeys {
        id: impulseKeys
        active: page.isCurrentPage && page.enabled
    }

    // Escape deselects the lane; with none selected it leaves, through the
    // program, which says why when an entry holds the page.
    function goBack() {
        if (program && program.selectedLane > 0)
            keyPressed(Qt.Key_Escape, 0)
        else
            setQuit()
    }

    Component.onCompleted: {
        if (program)
            program.init(page)
    }
}
