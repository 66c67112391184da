import QtQuick 2.15
import QtQuick.Controls 2.15
import "../styles"

// A page of the main window: its title, the line of keys it answers to and
// its content. Escape that nothing inside takes goes back one page.
FocusScope {
    id: pageBase

    property string title: ""
    property string keyHints: ""
    default property alias content: pageContent.data
    // Items shown at the right end of the title bar (a clock, a state).
    property alias titleItems: titleRow.data
    // The open race, named on the header of every page.
    readonly property string raceName: ApplicationWindow.window && ApplicationWindow.window.openRaceName !== undefined
                                       ? ApplicationWindow.window.openRaceName : ""

    // The page stack of the window; the menu page has none to go back to.
    function goBack() {
        if (StackView.view && StackView.view.depth > 1)
            StackView.view.pop()
    }

    // Pushes the page of that URL on this page's stack and gives it the
    // focus; a page that does not load is logged and this one stays.
    function pushPage(url) {
        if (!StackView.view)
            return null
        var component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        var page = StackView.view.push(component)
        if (page)
            page.forceActiveFocus()
        return page
    }

    Keys.onEscapePressed: goBack()

    Rectangle {
        anchors.fill: parent
        color: Style.background
    }

    Label {
        id: pageTitle
        objectName: "pageTitle"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Style.headerHeight
        leftPadding: Style.margin
        // The title items stay clear of the text.
        rightPadding: titleRow.width + 2 * Style.margin
        verticalAlignment: Text.AlignVCenter
        text: pageBase.raceName === "" ? pageBase.title : pageBase.title + "  |  " + pageBase.raceName
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Style.text
        font.pixelSize: Style.headerFontSize
        font.bold: true
        background: Rectangle { color: Style.panel }
    }

    Row {
        id: titleRow
        anchors.right: pageTitle.right
        anchors.rightMargin: Style.margin
        anchors.verticalCenter: pageTitle.verticalCenter
        spacing: Style.spacing
    }

    Item {
        id: pageContent
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: pageTitle.bottom
        anchors.bottom: hints.top
        anchors.margins: Style.spacing
    }

    Label {
        id: hints
        objectName: "keyHints"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // A page whose keys need more than one line gets a second and a
        // third one.
        height: text.length > 0 ? Math.max(Style.rowHeight, implicitHeight) : 0
        visible: text.length > 0
        leftPadding: Style.margin
        rightPadding: Style.margin
        topPadding: 2
        bottomPadding: 2
        verticalAlignment: Text.AlignVCenter
        text: pageBase.keyHints
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
        background: Rectangle { color: Style.functionKey }
    }
}
