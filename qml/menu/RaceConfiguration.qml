import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The configurations of the open race's program, the race's own marked: Up
// and Down choose, Enter or an entry's F-key makes the chosen one the
// race's, after a question, and applies its settings as a new race of it
// gets them. Escape goes back.
PageBase {
    id: raceConfiguration
    objectName: "raceConfigurationPage"

    property string current: ""

    title: qsTr("SELECT CONFIGURATION")
    keyHints: qsTr("Enter: choose   F1-F%1: configuration   Esc: back").arg(choices.count)

    function fill() {
        choices.clear()
        current = ProgramPages.configurationCode()
        var list = ProgramPages.configurationChoices()
        for (var i = 0; i < list.length; ++i)
            choices.append({"entryName": list[i].idConfiguration, "title": list[i].ConfigurationName})
    }

    function choose(row) {
        var entry = choices.get(row)
        if (entry.entryName === current)
            return
        if (!messageBox.sure(qsTr("Apply the configuration %1?").arg(entry.title)))
            return
        if (ProgramPages.changeConfiguration(entry.entryName))
            infoBarMessage.showInfoMessage(entry.title, 2000, Style.confirmation)
        else
            infoBarMessage.showInfoMessage(qsTr("The configuration could not be changed"), 3000, Style.error)
        fill()
    }

    Component.onCompleted: {
        fill()
        for (var i = 0; i < choices.count; ++i) {
            if (choices.get(i).entryName === current)
                choiceList.currentIndex = i
        }
        choiceList.forceActiveFocus()
    }

    ListModel {
        id: choices
    }

    EntryList {
        id: choiceList
        objectName: "configurationList"
        anchors.fill: parent
        model: choices
        entryPrefix: "configuration_"
        rowText: function (values) {
            return values.entryName === raceConfiguration.current ? values.title + "   " + qsTr("(current)")
                                                                  : values.title
        }
        onActivated: raceConfiguration.choose(row)
    }
}
