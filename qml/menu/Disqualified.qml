import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The declarations of the open race: disqualified, did not start, did not
// finish. Left and Right choose the kind (kept with the race; it has the
// focus first), Tab goes to the bib, the run and the list of the athletes so
// declared; Enter on the bib or the run declares that bib in that run,
// Delete on the list takes the declaration of the chosen row back. Escape
// goes back.
PageBase {
    id: disqualifiedPage
    objectName: "disqualifiedPage"

    readonly property var race: typeof currentRace !== "undefined" ? currentRace : null
    readonly property var events: typeof EventsModel !== "undefined" ? EventsModel : null
    // The event flags of the three kinds, in the order of the choice.
    readonly property var kinds: [512, 128, 256]
    readonly property int kind: kinds[typeChoice.currentIndex]

    title: qsTr("Disqualified/DNS/DNF")
    keyHints: qsTr("Left/Right: kind   Tab: field   Enter: declare   Delete: take back   Esc: back")

    function numberOf(field) {
        var value = parseInt(field.text, 10)
        return isNaN(value) || value <= 0 ? 0 : value
    }

    function declare() {
        var bib = numberOf(bibField)
        var run = numberOf(runField)
        if (!events || bib === 0 || run === 0)
            return
        if (kind === 512) {
            // The model's call switches: a disqualified athlete stays so.
            if (events.isDisqualified(bib, run) !== true)
                events.setQualifiedDisqualified(bib, run)
        } else if (kind === 128) {
            events.setDNS(bib, run)
        } else {
            events.setDNF(bib, run)
        }
        declared.refreshFilter()
        // Ready for the next bib.
        bibField.text = ""
        bibField.focusEntry()
    }

    function takeBack(row) {
        if (!events || row < 0 || row >= declaredList.count)
            return
        var item = declaredList.itemAtIndex(row)
        if (!item)
            return
        if (kind === 512)
            events.setQualifiedDisqualified(item.bib, item.run)
        else if (kind === 128)
            events.resetDNS(item.bib, item.run, item.channel)
        else
            events.resetDNF(item.bib, item.run)
        declared.refreshFilter()
    }

    Component.onCompleted: {
        var index = race ? kinds.indexOf(race.disqualifiedFormType) : 0
        typeChoice.currentIndex = index < 0 ? 0 : index
        runField.text = race ? String(race.currentRun) : "1"
        typeChoice.forceActiveFocus()
    }

    EventsListsProxyModel {
        id: declared
        objectName: "declaredEvents"
        source: disqualifiedPage.events
        andFlag: disqualifiedPage.kind
        // Annulled events declare nothing.
        nandFlag: 32
        unique: true
    }

    Column {
        id: fields
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 4

        ChoiceRow {
            id: typeChoice
            objectName: "declarationKind"
            width: Math.min(parent.width, 560)
            caption: qsTr("Kind")
            model: [qsTr("Disqualified"), qsTr("Did not start"), qsTr("Did not finish")]
            KeyNavigation.tab: bibField.field
            onChosen: {
                if (disqualifiedPage.race)
                    disqualifiedPage.race.disqualifiedFormType = disqualifiedPage.kinds[index]
            }
        }
        FormField {
            id: bibField
            objectName: "declarationBib"
            width: Math.min(parent.width, 560)
            captionWidth: 260
            caption: qsTr("Bib")
            validator: IntValidator { bottom: 1; top: 99999 }
            nextField: runField
            onEntered: disqualifiedPage.declare()
        }
        FormField {
            id: runField
            objectName: "declarationRun"
            width: Math.min(parent.width, 560)
            captionWidth: 260
            caption: qsTr("Run")
            validator: IntValidator { bottom: 1; top: 999 }
            nextField: declaredList
            onEntered: disqualifiedPage.declare()
        }
    }

    ListView {
        id: declaredList
        objectName: "declaredList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: fields.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        clip: true
        model: declared
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        KeyNavigation.tab: typeChoice
        Keys.onDeletePressed: disqualifiedPage.takeBack(currentIndex)
        onActiveFocusChanged: {
            if (activeFocus && currentIndex < 0 && count > 0)
                currentIndex = 0
        }

        delegate: Rectangle {
            readonly property int bib: model.BibNumber
            readonly property int run: model.Run
            readonly property int channel: model.LogicalChannel
            objectName: "declared_" + model.BibNumber + "_" + model.Run
            width: declaredList.width
            height: Style.rowHeight
            color: ListView.isCurrentItem && declaredList.activeFocus ? Style.highlight : Style.background

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Bib %1   Run %2").arg(model.BibNumber).arg(model.Run)
                textFormat: Text.PlainText
                color: Style.text
                font.pixelSize: Style.fontSize
            }
        }
    }
}
