import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "customcontrols"
import "forms"
import "menu"
import "styles"

// The window title is set by the application ("Dravo - <version>").
ApplicationWindow {
    id: mainForm
    objectName: "MainForm"
    visible: true
    // True while the focus goes back to the pages as the last box closes.
    property bool focusBackFromBoxes: false
    // The device's screen, or the larger layout of "UseHDReadyResolution".
    readonly property bool isHDLayout: application ? application.useHDReadyResolution : false
    width: isHDLayout ? Style.hdWidth : Style.screenWidth
    height: isHDLayout ? Style.hdHeight : Style.screenHeight
    color: Style.background
    // Every control of the pages and boxes draws in the dark style: labels,
    // entry fields, combo boxes, check boxes, buttons and menus take these
    // colours unless a page gives its own.
    palette.window: Style.background
    palette.windowText: Style.text
    palette.base: Style.panel
    palette.alternateBase: Style.functionKey
    palette.text: Style.text
    palette.button: Style.functionKey
    palette.buttonText: Style.text
    palette.brightText: Style.text
    palette.light: Style.panelBorder
    palette.midlight: Style.panelBorder
    palette.mid: Style.panelBorder
    palette.dark: Style.panel
    palette.shadow: Style.background
    palette.highlight: Style.highlight
    palette.highlightedText: Style.text
    palette.toolTipBase: Style.panel
    palette.toolTipText: Style.text
    palette.link: Style.focusFrame

    // The operator's quit waits for an answer while timing inputs wait for
    // the journal.
    onClosing: close.accepted = !application || application.mayQuit()

    // Touch and key activity of the whole window reach the hardware object,
    // which drops pointer events while the touch screen is off or in standby.
    Component.onCompleted: {
        if (typeof systemHw !== "undefined" && systemHw)
            systemHw.touchListenerListenTo(mainForm)
    }

    // The open race's name, shown on the header of every page; "" with none.
    readonly property string openRaceName: {
        var id = application && application.isRaceExist ? String(application.idRace) : ""
        if (id === "")
            return ""
        for (var row = 0; row < raceRows.count; ++row) {
            var race = raceRows.objectAt(row)
            if (race && race.raceId === id)
                return race.name
        }
        return ""
    }
    Instantiator {
        id: raceRows
        model: typeof RacesModel !== "undefined" ? RacesModel : null
        delegate: QtObject {
            readonly property string raceId: String(model.idRace)
            readonly property string name: model.RaceName === undefined || model.RaceName === null
                                            ? "" : String(model.RaceName)
        }
    }

    // The text boards' lines for the emulator page.
    readonly property alias boardText: boardText
    BoardTextLines {
        id: boardText
        board: typeof displayboard !== "undefined" ? displayboard : null
    }

    // The validators that the pages' time and date fields share.
    TimeValidator {
        id: timeValidator
        objectName: "timeValidator"
    }

    DateValidator {
        id: dateValidator
        objectName: "dateValidator"
    }

    // The spreadsheet exports of the pages' lists.
    Excel {
        id: excel
        objectName: "excel"
    }

    // The PDF reports of the results and of the pages' ranking lists.
    PDFPrinter {
        id: pdfPrinter
        objectName: "pdfPrinter"
    }

    // Makes the operator boxes on request of the C++ box classes and hands the
    // focus on when one closes.
    FocusScope {
        id: mainItem
        objectName: "mainItem"
        anchors.fill: parent
        focus: true

        // The menus' page stack, disabled while a box is open.
        property Item pageStack: pages
        property int boxCount: 0
        // The boxes made so far and still open, by their number.
        property var boxes: ({})

        function addBox(url, name) {
            var component = Qt.createComponent(url)
            if (component.status !== Component.Ready) {
                console.warn(component.errorString())
                return null
            }
            var box = component.createObject(boxContainer, {"mainItem": mainItem})
            if (box === null) {
                console.warn(component.errorString())
                return null
            }
            box.anchors.fill = boxContainer
            box.objectName = name + boxCount
            boxes[boxCount] = box
            boxCount += 1
            return box
        }

        function addMessageBox() {
            return addBox("qrc:/forms/MessageBox.qml", "messageBox")
        }

        function addInputBox() {
            return addBox("qrc:/forms/InputBox.qml", "inputBox")
        }

        function addInputComboBox() {
            return addBox("qrc:/forms/InputComboBox.qml", "inputComboBox")
        }

        function addRawEventsBox() {
            return addBox("qrc:/forms/RawEventsBox.qml", "rawEventsBox")
        }

        // A program's menu page (its path under qrc:/) shown over the pages
        // with its title; the asker waits for the page's popping().
        function pushMenu(page, text, title) {
            var menu = addBox("qrc:/" + page, "menu")
            if (menu !== null)
                menu.openMenu(title, text)
            return menu
        }

        function addSemaBox() {
            return addBox("qrc:/forms/SemaBox.qml", "semaBox")
        }

        // The focus goes to the newest box still open, else back to the pages.
        function setFocusAfterClosingMessageBox() {
            var numbers = Object.keys(boxes)
            for (var i = numbers.length - 1; i >= 0; --i) {
                var box = boxes[numbers[i]]
                if (!box || box.isClosing) {
                    delete boxes[numbers[i]]
                    continue
                }
                if (box.visible) {
                    box.setFocus()
                    return
                }
            }
            if (pageStack)
                pageStack.enabled = true
            // A field that asked for the focus while the boxes were open.
            if (typeof keyEmitter !== "undefined" && keyEmitter && keyEmitter.focusAfterBoxes())
                return
            // The page's field that had the keys before the boxes gets them
            // back: no move of the operator's, so it opens no entry.
            mainForm.focusBackFromBoxes = true
            if (pageStack)
                pageStack.forceActiveFocus()
            else
                mainItem.forceActiveFocus()
            mainForm.focusBackFromBoxes = false
        }

        // The pages: the main menu at the bottom, each page it opens on top;
        // Escape on a page goes back.
        StackView {
            id: pages
            objectName: "pageStack"
            anchors.fill: parent
            focus: true
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
            initialItem: MainMenu {
                onOpenPage: mainForm.openPage(url)
                onOpenTimingPage: mainForm.openTimingPage(url)
            }
        }

        // Where the timing page waits while the operator is in the menu: the
        // program's line workers keep the fields they found on it when the
        // race began, so it lives as long as the race.
        Item {
            id: keptPages
            visible: false
            property Item timingPage: null
            property string timingPageUrl
            property var raceId

            function drop() {
                if (timingPage)
                    timingPage.destroy()
                timingPage = null
            }
        }

        Item {
            id: boxContainer
            objectName: "boxContainer"
            anchors.fill: parent
            z: 10
        }
    }

    // The update server's text is shown as plain text only, never as markup.
    Label {
        id: releaseNotice
        objectName: "releaseNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        visible: text.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    // The printer's roll on the right, shown and hidden with Ctrl+P; it keeps
    // what the printer prints while hidden.
    PrintoutForm {
        id: printoutForm
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: Math.min(implicitWidth, parent.width)
        visible: false
        z: 5
        onCloseRequested: mainForm.showPrintout(false)
    }

    // Pushes the page of that URL; a page that does not load is logged and
    // the menu stays.
    function openPage(url) {
        return pages.currentItem.pushPage(url)
    }

    // Pushes the open race's timing page, made the first time it is asked
    // for; a page that does not load is logged and the menu stays.
    function openTimingPage(url) {
        if (keptPages.timingPage && (keptPages.timingPageUrl !== url || keptPages.raceId !== application.idRace))
            keptPages.drop()
        if (!keptPages.timingPage) {
            var component = Qt.createComponent(url)
            if (component.status !== Component.Ready) {
                console.warn(component.errorString())
                return null
            }
            keptPages.timingPage = component.createObject(keptPages)
            keptPages.timingPageUrl = url
            keptPages.raceId = application.idRace
        }
        var page = pages.push(keptPages.timingPage)
        if (page)
            page.forceActiveFocus()
        return page
    }

    // Back to the main menu, whatever is open.
    function showMenu() {
        pages.pop(null)
        pages.currentItem.forceActiveFocus()
    }

    Connections {
        target: application
        function onIsRaceExistChanged() {
            // The race's pages go with the race.
            if (!application.isRaceExist && pages.depth > 1 && pages.currentItem.objectName !== "raceFilesForm")
                mainForm.showMenu()
            if (!application.isRaceExist)
                keptPages.drop()
        }
    }

    function showPrintout(show) {
        printoutForm.visible = show
        if (show)
            printoutForm.forceActiveFocus()
        else
            mainItem.setFocusAfterClosingMessageBox()
    }

    // The on-screen keyboard under the pages, shown and hidden with Ctrl+K.
    footer: CustomKeyboard {
        visible: false
    }

    Shortcut {
        objectName: "keyboardShortcut"
        sequence: "Ctrl+K"
        onActivated: mainForm.footer.visible = !mainForm.footer.visible
    }

    Shortcut {
        objectName: "printoutShortcut"
        sequence: "Ctrl+P"
        onActivated: mainForm.showPrintout(!printoutForm.visible)
    }

    InfoBar {
        id: infoBar
        z: 20
    }

    Connections {
        target: application
        function onNewReleaseAvailable(currentVersion, webVersion) {
            // Ours first: an argument inserted last is never scanned for markers.
            releaseNotice.text = qsTr("A new release is available: %2 (this is %1)").arg(currentVersion).arg(webVersion)
                    + application.languageChanged
        }
    }

    Connections {
        target: infoBarMessage
        function onShowInfoMessage(message, time, color) {
            infoBar.showInfoMessage(message, time, color)
        }
    }
}
