import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../../customcontrols"
import "../../styles"

// The hippodrome sequences: the courses on the left, the passages of the
// course chosen there on the right, the fields of the row in hand below.
// Up and Down choose a row, Tab goes between the lists and the fields, Enter
// edits the row, F1 adds a course, F2 a passage, F3 removes the row in hand,
// F4 saves, F5 makes the course the race's. Times are typed in seconds (the
// file keeps whole seconds). Leaving the page with a change saves it.
PageBase {
    id: page
    objectName: "hippodromeSequence"

    readonly property var program: typeof prgSimpleStopwatch !== "undefined" ? prgSimpleStopwatch : null
    readonly property int ticksPerSecond: 50000
    // The list as the page edits it: the program's, until saved.
    property var courses: []
    property bool changed: false
    readonly property var course: courseList.currentIndex >= 0 && courseList.currentIndex < courses.length
                                  ? courses[courseList.currentIndex] : null
    readonly property var passage: course !== null && passageList.currentIndex >= 0
                                   && passageList.currentIndex < course.Items.length
                                   ? course.Items[passageList.currentIndex] : null

    title: qsTr("Hippodrome Sequences")
    keyHints: qsTr("F1: add course   F2: add passage   F3: remove   F4: save   F5: use course   Enter: edit   Esc: back")

    function reload() {
        courses = program ? JSON.parse(JSON.stringify(program.getListHippodromeSequence())) : []
        changed = false
    }

    // The lists shown anew, with the rows in hand at courseAt and passageAt
    // (the same rows when not given).
    function refresh(courseAt, passageAt) {
        if (courseAt === undefined)
            courseAt = courseList.currentIndex
        if (passageAt === undefined)
            passageAt = passageList.currentIndex
        courses = courses.slice()
        courseList.currentIndex = Math.min(courseAt, courses.length - 1)
        passageList.currentIndex = course ? Math.min(passageAt, course.Items.length - 1) : -1
    }

    function seconds(ticks) {
        return String(Math.floor(ticks / ticksPerSecond))
    }

    // A whole number of the field, or the old value when it is none.
    function whole(text, old) {
        var value = Number(text)
        return text.trim() !== "" && isFinite(value) && value >= 0 ? Math.floor(value) : old
    }

    function addCourse() {
        var at = courseList.currentIndex + 1
        courses.splice(at, 0, { Code: "", Name: "", TotalDistance: 0, Items: [] })
        changed = true
        refresh(at, -1)
        codeField.forceActiveFocus()
    }

    function addPassage() {
        if (!course)
            return
        var at = passageList.currentIndex + 1
        course.Items.splice(at, 0, { PhysicalChannel: 0, FromTime: 0, ToTime: 0, Distance: 0 })
        changed = true
        refresh(courseList.currentIndex, at)
        channelField.forceActiveFocus()
    }

    function removeRow(inPassages) {
        if (inPassages && passage) {
            course.Items.splice(passageList.currentIndex, 1)
        } else if (course) {
            courses.splice(courseList.currentIndex, 1)
        } else {
            return
        }
        changed = true
        refresh()
    }

    function inform(text, color) {
        if (typeof infoBarMessage !== "undefined" && infoBarMessage)
            infoBarMessage.showInfoMessage(text, 3000, color)
    }

    function save() {
        if (!program)
            return false
        var courseAt = courseList.currentIndex
        var passageAt = passageList.currentIndex
        if (!program.setListHippodromeSequence(JSON.stringify(courses))) {
            inform(program.hippodromeSequenceError, Style.error)
            return false
        }
        reload()
        refresh(courseAt, passageAt)
        inform(qsTr("Hippodrome sequences saved"), Style.confirmation)
        return true
    }

    function useCourse() {
        if (!program || !course)
            return
        if (changed && !save())
            return
        program.currentHippodromeSequence = courseList.currentIndex
    }

    function leave() {
        if (changed && !save())
            return
        goBack()
    }

    function storeCourseField(key, text) {
        if (!course)
            return
        var value = key === "TotalDistance" ? whole(text, course[key]) : text
        if (course[key] !== value) {
            course[key] = value
            changed = true
            refresh()
        }
    }

    function storePassageField(key, text, inSeconds) {
        if (!passage)
            return
        var old = inSeconds ? Math.floor(passage[key] / ticksPerSecond) : passage[key]
        var value = whole(text, old)
        if (value !== old) {
            passage[key] = inSeconds ? value * ticksPerSecond : value
            changed = true
            refresh()
        }
    }

    Component.onCompleted: {
        reload()
        courseList.forceActiveFocus()
    }

    Keys.onPressed: {
        if (event.key < Qt.Key_F1 || event.key > Qt.Key_F5)
            return
        var inPassages = passageList.activeFocus || channelField.activeFocus || fromField.activeFocus
                         || toField.activeFocus || distanceField.activeFocus
        // A field in hand keeps what was typed in it first.
        var list = inPassages ? passageList : courseList
        list.forceActiveFocus()
        switch (event.key) {
        case Qt.Key_F1: addCourse(); break
        case Qt.Key_F2: addPassage(); break
        case Qt.Key_F3: removeRow(inPassages); break
        case Qt.Key_F4: save(); break
        case Qt.Key_F5: useCourse(); break
        }
        event.accepted = true
    }

    Label {
        id: chosenLabel
        objectName: "chosenCourse"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Style.rowHeight
        verticalAlignment: Text.AlignVCenter
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
        text: qsTr("Course of the race: %1").arg(program && program.currentHippodromeSequenceName !== ""
                                                  ? program.currentHippodromeSequenceName : "-")
    }

    Row {
        id: lists
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: chosenLabel.bottom
        anchors.bottom: fields.top
        anchors.bottomMargin: Style.spacing
        spacing: Style.spacing

        Rectangle {
            width: (lists.width - lists.spacing) / 2
            height: lists.height
            color: Style.panel
            border.color: courseList.activeFocus ? Style.focusFrame : Style.panelBorder
            border.width: courseList.activeFocus ? 2 : 1

            ListView {
                id: courseList
                objectName: "courseList"
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                model: page.courses.length
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds
                KeyNavigation.tab: passageList
                Keys.onEscapePressed: page.leave()
                Keys.onReturnPressed: codeField.forceActiveFocus()
                Keys.onEnterPressed: codeField.forceActiveFocus()
                onCurrentIndexChanged: passageList.currentIndex = page.course && page.course.Items.length > 0 ? 0 : -1

                delegate: Rectangle {
                    objectName: "course_" + index
                    width: courseList.width
                    height: Style.rowHeight
                    color: ListView.isCurrentItem ? Style.highlight : "transparent"
                    Label {
                        anchors.fill: parent
                        leftPadding: Style.spacing
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        color: Style.text
                        font.pixelSize: Style.fontSize
                        text: index < page.courses.length
                              ? page.courses[index].Code + "  " + page.courses[index].Name + "  "
                                + page.courses[index].TotalDistance + " m" : ""
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            courseList.currentIndex = index
                            courseList.forceActiveFocus()
                        }
                    }
                }
            }
        }

        Rectangle {
            width: (lists.width - lists.spacing) / 2
            height: lists.height
            color: Style.panel
            border.color: passageList.activeFocus ? Style.focusFrame : Style.panelBorder
            border.width: passageList.activeFocus ? 2 : 1

            ListView {
                id: passageList
                objectName: "passageList"
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                model: page.course ? page.course.Items.length : 0
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds
                KeyNavigation.tab: codeField
                KeyNavigation.backtab: courseList
                Keys.onEscapePressed: page.leave()
                Keys.onReturnPressed: channelField.forceActiveFocus()
                Keys.onEnterPressed: channelField.forceActiveFocus()

                delegate: Rectangle {
                    objectName: "passage_" + index
                    width: passageList.width
                    height: Style.rowHeight
                    color: ListView.isCurrentItem ? Style.highlight : "transparent"
                    readonly property var item: page.course && index < page.course.Items.length
                                                ? page.course.Items[index] : null
                    Label {
                        anchors.fill: parent
                        leftPadding: Style.spacing
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        color: Style.text
                        font.pixelSize: Style.fontSize
                        text: item === null ? ""
                              : (index + 1) + ". " + qsTr("input %1").arg(item.PhysicalChannel) + "  "
                                + page.seconds(item.FromTime) + "-" + page.seconds(item.ToTime) + " s  "
                                + item.Distance + " m"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            passageList.currentIndex = index
                            passageList.forceActiveFocus()
                        }
                    }
                }
            }
        }
    }

    Grid {
        id: fields
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: errorLabel.top
        columns: 4
        columnSpacing: Style.spacing
        rowSpacing: 4
        verticalItemAlignment: Grid.AlignVCenter

        Label { text: qsTr("Code"); color: Style.dimText; font.pixelSize: Style.smallFontSize }
        TextField {
            id: codeField
            objectName: "codeField"
            width: 150
            enabled: page.course !== null
            text: page.course ? page.course.Code : ""
            KeyNavigation.tab: nameField
            onEditingFinished: page.storeCourseField("Code", text)
            Keys.onEscapePressed: courseList.forceActiveFocus()
        }
        Label { text: qsTr("Name"); color: Style.dimText; font.pixelSize: Style.smallFontSize }
        TextField {
            id: nameField
            objectName: "nameField"
            width: 250
            enabled: page.course !== null
            text: page.course ? page.course.Name : ""
            KeyNavigation.tab: totalField
            onEditingFinished: page.storeCourseField("Name", text)
            Keys.onEscapePressed: courseList.forceActiveFocus()
        }
        Label { text: qsTr("Total distance (m)"); color: Style.dimText; font.pixelSize: Style.smallFontSize }
        TextField {
            id: totalField
            objectName: "totalField"
            width: 150
            enabled: page.course !== null
            inputMethodHints: Qt.ImhDigitsOnly
            text: page.course ? String(page.course.TotalDistance) : ""
            KeyNavigation.tab: channelField
            onEditingFinished: page.storeCourseField("TotalDistance", text)
            Keys.onEscapePressed: courseList.forceActiveFocus()
        }
        Label { text: qsTr("Input"); color: Style.dimText; font.pixelSize: Style.smallFontSize }
        TextField {
            id: channelField
            objectName: "channelField"
            width: 250
            enabled: page.passage !== null
            inputMethodHints: Qt.ImhDigitsOnly
            text: page.passage ? String(page.passage.PhysicalChannel) : ""
            KeyNavigation.tab: fromField
            onEditingFinished: page.storePassageField("PhysicalChannel", text, false)
            Keys.onEscapePressed: passageList.forceActiveFocus()
        }
        Label { text: qsTr("From (s)"); color: Style.dimText; font.pixelSize: Style.smallFontSize }
        TextField {
            id: fromField
            objectName: "fromField"
            width: 150
            enabled: page.passage !== null
            inputMethodHints: Qt.ImhDigitsOnly
            text: page.passage ? page.seconds(page.passage.FromTime) : ""
            KeyNavigation.tab: toField
            onEditingFinished: page.storePassageField("FromTime", text, true)
            Keys.onEscapePressed: passageList.forceActiveFocus()
        }
        Label { text: qsTr("To (s)"); color: Style.dimText; font.pixelSize: Style.smallFontSize }
        TextField {
            id: toField
            objectName: "toField"
            width: 250
            enabled: page.passage !== null
            inputMethodHints: Qt.ImhDigitsOnly
            text: page.passage ? page.seconds(page.passage.ToTime) : ""
            KeyNavigation.tab: distanceField
            onEditingFinished: page.storePassageField("ToTime", text, true)
            Keys.onEscapePressed: passageList.forceActiveFocus()
        }
        Label { text: qsTr("Distance to go (m)"); color: Style.dimText; font.pixelSize: Style.smallFontSize }
        TextField {
            id: distanceField
            objectName: "distanceField"
            width: 150
            enabled: page.passage !== null
            inputMethodHints: Qt.ImhDigitsOnly
            text: page.passage ? String(page.passage.Distance) : ""
            KeyNavigation.tab: courseList
            onEditingFinished: page.storePassageField("Distance", text, false)
            Keys.onEscapePressed: passageList.forceActiveFocus()
        }
    }

    Label {
        id: errorLabel
        objectName: "errorLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: text === "" ? 0 : implicitHeight
        wrapMode: Text.Wrap
        color: Style.error
        font.pixelSize: Style.smallFontSize
        text: program ? program.hippodromeSequenceError : ""
    }
}
