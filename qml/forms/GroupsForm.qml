import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The start groups of a run and the bib ranges of the chosen group: Insert
// adds a group at the run's end, Enter renames it in place, Delete removes
// it; F2 adds a bib range (from..to) to the chosen group; F4 prints the
// groups structure.
PageBase {
    id: groupsForm
    objectName: "groupsForm"

    title: qsTr("Groups and bib ranges")
    keyHints: qsTr("Ins: add group  Enter: rename  Del: remove  F2: add bib range  F4: print  Esc: back")

    function currentRun() {
        var run = Number(runField.text)
        return run > 0 ? run : 1
    }

    function chosenGroupIndex() {
        return Number(groupTable.valueAt(groupTable.currentIndex, "GroupIndex"))
    }

    function addGroup() {
        var run = currentRun()
        var index = GroupsModel.maxGroupIndex(run) + 1
        GroupsModel.addGroup(run, index, qsTr("Group %1").arg(index))
        groupTable.currentIndex = groupTable.findRow("GroupIndex", index)
        groupTable.beginEdit(1)
    }

    function addRange() {
        if (groupTable.currentIndex < 0)
            return
        rangePanel.visible = true
        fromField.focusEntry()
    }

    function storeRange() {
        var from = parseInt(fromField.text, 10)
        var to = parseInt(toField.text, 10)
        if (!isNaN(from) && !isNaN(to)) {
            var group = chosenGroupIndex()
            var sub = bibsTable.count
            GroupsModel.addGroup(currentRun(), group, sub, String(groupTable.valueAt(groupTable.currentIndex, "GroupName")),
                                 from, to)
        }
        rangePanel.visible = false
        groupTable.forceActiveFocus()
    }

    FormField {
        id: runField
        objectName: "groupsRun"
        anchors.top: parent.top
        width: 260
        captionWidth: 80
        caption: qsTr("Run")
        text: "1"
        validator: IntValidator { bottom: 1; top: 99 }
        downItem: groupTable
    }

    ModelTable {
        id: groupTable
        objectName: "groupsTable"
        anchors.left: parent.left
        anchors.top: runField.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        width: parent.width * 0.6
        focus: true
        KeyNavigation.up: runField.field
        model: typeof GroupsModel !== "undefined" ? GroupsModel : null
        columns: [{"role": "Run", "title": qsTr("Run"), "width": 0.6},
            {"role": "GroupName", "title": qsTr("Group"), "width": 2.5, "editable": true},
            {"role": "GroupIndex", "title": qsTr("No."), "width": 0.6}]
        onAddRequested: groupsForm.addGroup()
        onRemoveRequested: GroupsModel.clearGroup(Number(valueAt(row, "Run")), Number(valueAt(row, "GroupIndex")))
        onEditRefused: infoBarMessage.showInfoMessage(qsTr("Value refused"), 2000, Style.error)
        Keys.onPressed: {
            if (event.key === Qt.Key_F2) {
                groupsForm.addRange()
                event.accepted = true
            } else if (event.key === Qt.Key_F4 && typeof printer !== "undefined") {
                printer.printGroups()
                event.accepted = true
            }
        }
    }

    ModelTable {
        id: bibsTable
        objectName: "groupBibsTable"
        anchors.left: groupTable.right
        anchors.leftMargin: Style.spacing
        anchors.right: parent.right
        anchors.top: groupTable.top
        anchors.bottom: parent.bottom
        model: typeof GroupBibsModel !== "undefined" ? GroupBibsModel : null
        columns: [{"role": "BibFrom", "title": qsTr("From"), "width": 1, "editable": true},
            {"role": "BibTo", "title": qsTr("To"), "width": 1, "editable": true}]
        onRemoveRequested: GroupBibsModel.removeRows(row, 1)
        onEditRefused: infoBarMessage.showInfoMessage(qsTr("Value refused"), 2000, Style.error)
    }

    Rectangle {
        id: rangePanel
        objectName: "bibRangePanel"
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        height: rangeColumn.implicitHeight + 2 * Style.margin
        visible: false
        color: Style.panel
        border.color: Style.focusFrame
        border.width: 2
        z: 2
        Keys.onEscapePressed: { visible = false; groupTable.forceActiveFocus() }
        Keys.onReturnPressed: groupsForm.storeRange()
        Keys.onEnterPressed: groupsForm.storeRange()

        Column {
            id: rangeColumn
            anchors.fill: parent
            anchors.margins: Style.margin
            spacing: 4
            FormField {
                id: fromField
                objectName: "rangeFrom"
                width: parent.width
                caption: qsTr("First bib")
                validator: IntValidator { bottom: 1; top: 59999 }
                nextField: toField
            }
            FormField {
                id: toField
                objectName: "rangeTo"
                width: parent.width
                caption: qsTr("Last bib")
                validator: IntValidator { bottom: 1; top: 59999 }
                nextField: fromField
            }
        }
    }
}
