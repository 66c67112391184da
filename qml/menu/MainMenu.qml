import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../menudata"
import "../styles"

// The main menu: Up and Down choose, Enter opens, an entry's F-key opens it
// at once. An entry that needs a race stays shut while none is open. At start,
// with no race open, the last race file still there is offered: R reopens it.
PageBase {
    id: mainMenu
    objectName: "mainMenu"

    // Asked to open a page; the window's page stack does it.
    signal openPage(string url)
    // The open race's timing page, which lives as long as the race.
    signal openTimingPage(string url)

    title: application && application.isRaceExist ? qsTr("Menu - race open") : qsTr("Menu - no race open")
    keyHints: qsTr("Enter: open   F1-F%1: entry   Ctrl+P: printout   Ctrl+K: keyboard").arg(functionKeyCount)

    // A PC keyboard ends at F12: the entries after the twelfth are opened
    // with Up/Down and Enter.
    readonly property int functionKeyCount: Math.min(menuModel.count, 12)

    function isOpenable(row) {
        var entry = menuModel.get(row)
        return entry && (!entry.needsRace || (application && application.isRaceExist))
    }

    // The timing page of the open race's program; "" while it has none.
    function timingPage() {
        return ProgramPages.timingPage()
    }

    // The menu of the open race's program's own entries; "" while it has
    // none.
    function programMenuPage() {
        return ProgramPages.menuPage()
    }

    function activate(row) {
        if (row < 0 || row >= menuModel.count)
            return
        menuList.currentIndex = row
        if (!isOpenable(row)) {
            infoBarMessage.showInfoMessage(qsTr("Open a race first"), 2000, Style.warning)
            return
        }
        var entry = menuModel.get(row)
        var page = entry.entryName === "timing" ? timingPage()
                 : entry.entryName === "programMenu" ? programMenuPage() : entry.page
        if (page === "") {
            infoBarMessage.showInfoMessage(entry.entryName === "timing"
                                           ? qsTr("The program of this race has no timing page yet")
                                           : qsTr("The program of this race has no menu of its own yet"),
                                           3000, Style.warning)
            return
        }
        if (entry.entryName === "timing")
            openTimingPage(page)
        else
            openPage(page)
    }

    MainMenuModel {
        id: menuModel
    }

    // The race file opened last, offered once at start while no race is
    // open; undefined for none.
    property var lastRace: undefined

    function findLastRace() {
        if (!application || application.isRaceExist || typeof RacesFileSystemListModel === "undefined"
                || !RacesFileSystemListModel)
            return
        // The list of race files is the one the last race is looked up in.
        RacesFileSystemListModel.refresh()
        lastRace = application.getLastRace()
    }

    function reopenLastRace() {
        if (!lastRace)
            return
        var ok = application.loadDatabase(lastRace.Path) && RacesModel.loadFromIdRace(lastRace.idRace)
        infoBarMessage.showInfoMessage(ok ? qsTr("Race opened") : qsTr("The race could not be opened"), 2000,
                                       ok ? Style.confirmation : Style.error)
    }

    Component.onCompleted: findLastRace()
    Connections {
        target: application
        function onIsRaceExistChanged() {
            if (application.isRaceExist)
                mainMenu.lastRace = undefined
        }
    }

    Label {
        id: lastRaceLine
        objectName: "lastRaceLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: visible ? Style.rowHeight + 4 : 0
        visible: mainMenu.lastRace !== undefined
        leftPadding: Style.margin
        verticalAlignment: Text.AlignVCenter
        text: visible ? qsTr("Last race: %1   R: reopen it").arg(String(mainMenu.lastRace.RaceName)) : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Style.text
        font.pixelSize: Style.fontSize
        background: Rectangle { color: Style.panel }
    }

    // The entries past the page's end are named, so the operator sees that
    // the list goes on (the F-keys reach them, or Down).
    Label {
        id: moreEntries
        objectName: "moreEntries"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? Style.rowHeight : 0
        visible: !menuList.atYEnd
        leftPadding: Style.margin
        verticalAlignment: Text.AlignVCenter
        text: qsTr("More below: %1").arg(mainMenu.entriesBelow())
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Style.text
        font.pixelSize: Style.smallFontSize
        background: Rectangle { color: Style.panel }
    }

    // "F11 Rankings, F12 Program menu, Start clock, ..." of the entries
    // below the last one wholly in sight.
    function entriesBelow() {
        var revision = menuList.contentY + menuList.height
        var last = menuList.indexAt(0, menuList.contentY + menuList.height - 1)
        if (last < 0)
            return ""
        var names = []
        for (var row = last; row < menuModel.count; ++row) {
            var entry = menuModel.get(row)
            names.push((row < functionKeyCount ? "F" + (row + 1) + " " : "") + qsTr(entry.title))
        }
        return names.join(", ")
    }

    ListView {
        id: menuList
        objectName: "menuList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: lastRaceLine.bottom
        anchors.bottom: moreEntries.top
        focus: true
        clip: true
        model: menuModel
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                mainMenu.activate(currentIndex)
                event.accepted = true
            } else if (event.key === Qt.Key_R && mainMenu.lastRace !== undefined) {
                mainMenu.reopenLastRace()
                event.accepted = true
            } else if (event.key >= Qt.Key_F1 && event.key < Qt.Key_F1 + mainMenu.functionKeyCount) {
                mainMenu.activate(event.key - Qt.Key_F1)
                event.accepted = true
            }
        }

        ScrollIndicator.vertical: ScrollIndicator {
            active: true
        }

        delegate: Rectangle {
            objectName: "menuEntry_" + entryName
            width: menuList.width
            height: Style.rowHeight + 4
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && menuList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: (index < mainMenu.functionKeyCount ? "F" + (index + 1) : "   ") + "   " + qsTr(title)
                elide: Text.ElideRight
                color: Style.text
                opacity: mainMenu.isOpenable(index) ? 1 : 0.45
                font.pixelSize: Style.fontSize
            }
        }
    }
}
