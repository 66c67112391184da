import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

// The operator's settings: language, window layout, date and time formats,
// the high-contrast timing page, the PIN, and the other hosts each port takes
// once it is opened to the network (addresses or subnets; none: this
// computer only). Each choice is stored at once, a partner list on Enter;
// a new PIN needs the old one first. F3 prints the release header, F4
// ("Print setup") the whole configuration; F5 opens the printer's options.
PageBase {
    id: settingsForm
    objectName: "settingsForm"

    title: qsTr("Settings")
    keyHints: qsTr("Up/Down, Tab: field  Left/Right: choose  Enter: store partners  F2: PIN  F3: print version  F4: Print setup  F5: printer  Esc: back")

    readonly property var languages: ["en_EN", "it_IT", "de_DE", "fr_FR", "es_ES", "zh_CN"]
    readonly property var languageNames: ["English", "Italiano", "Deutsch", "Français", "Español", "中文"]

    function storePartners(row, key) {
        var refusal = PartnerLists.setList(key, row.text)
        if (refusal.length > 0)
            infoBarMessage.showInfoMessage(refusal, 3000, Style.warning)
        else
            infoBarMessage.showInfoMessage(qsTr("Partners stored"), 2000, Style.confirmation)
        row.text = PartnerLists.list(key)
    }

    function changePin() {
        pinPanel.ask(qsTr("The current PIN, then the new one"))
    }

    function storeNewPin() {
        var pin = parseInt(newPinField.text, 10)
        if (isNaN(pin) || newPinField.text.length < 4) {
            infoBarMessage.showInfoMessage(qsTr("A PIN has at least four digits"), 2000, Style.warning)
            return
        }
        application.setPIN(pin)
        application.saveSettings()
        newPinPanel.visible = false
        settingsList.forceActiveFocus()
        infoBarMessage.showInfoMessage(qsTr("PIN changed"), 2000, Style.confirmation)
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F2) {
            changePin()
            event.accepted = true
        } else if (event.key === Qt.Key_F3 && typeof printer !== "undefined") {
            printer.printReleaseVersion()
            event.accepted = true
        } else if (event.key === Qt.Key_F4 && typeof printer !== "undefined") {
            printer.printGlobalConfiguration()
            event.accepted = true
        } else if (event.key === Qt.Key_F5) {
            pushPage("qrc:/forms/PrinterSettingsForm.qml")
            event.accepted = true
        }
    }

    Column {
        id: settingsList
        objectName: "settingsList"
        anchors.fill: parent
        spacing: 4

        // Up/Down and Tab/Shift+Tab go from row to row; a row takes
        // Left/Right itself.
        function move(by) {
            var rows = [languageChoice, layoutChoice, dateChoice, timeChoice, contrastChoice, logChoice,
                        serialPartners, boardPartners, netPartners]
            for (var i = 0; i < rows.length; ++i) {
                if (rows[i].activeFocus || (rows[i].field && rows[i].field.activeFocus)) {
                    var next = rows[Math.max(0, Math.min(rows.length - 1, i + by))]
                    if (next.field)
                        next.focusEntry()
                    else
                        next.forceActiveFocus()
                    return
                }
            }
            rows[0].forceActiveFocus()
        }
        Keys.onPressed: {
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
                move(1)
            } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Backtab) {
                move(-1)
            } else {
                return
            }
            event.accepted = true
        }

        ChoiceRow {
            width: Math.min(parent.width, 640)
            id: languageChoice
            objectName: "languageChoice"
            focus: true
            caption: qsTr("Language")
            model: settingsForm.languageNames
            currentIndex: Math.max(0, settingsForm.languages.indexOf(application.currentLanguage))
            onChosen: {
                application.currentLanguage = settingsForm.languages[index]
                application.saveSettings()
            }
        }
        ChoiceRow {
            width: Math.min(parent.width, 640)
            id: layoutChoice
            objectName: "layoutChoice"
            caption: qsTr("Window layout")
            model: [qsTr("800 x 480"), qsTr("HD ready (1280 x 720)")]
            currentIndex: application.useHDReadyResolution ? 1 : 0
            onChosen: {
                application.useHDReadyResolution = index === 1
                application.saveSettings()
            }
        }
        ChoiceRow {
            width: Math.min(parent.width, 640)
            id: dateChoice
            objectName: "dateChoice"
            caption: qsTr("Date format")
            model: ["dd/MM/yyyy", "MM/dd/yyyy", "yyyy/MM/dd"]
            currentIndex: Math.max(0, Math.min(2, application.dateFormat))
            onChosen: {
                application.dateFormat = index
                application.saveSettings()
            }
        }
        ChoiceRow {
            width: Math.min(parent.width, 640)
            id: timeChoice
            objectName: "timeChoice"
            caption: qsTr("Time format")
            model: [qsTr("24 hours"), qsTr("12 hours")]
            currentIndex: Math.max(0, Math.min(1, application.timeFormat))
            onChosen: {
                application.timeFormat = index
                application.saveSettings()
            }
        }
        ChoiceRow {
            width: Math.min(parent.width, 640)
            id: contrastChoice
            objectName: "contrastChoice"
            caption: qsTr("High-contrast timing page")
            model: [qsTr("Off"), qsTr("On")]
            currentIndex: application.isHighContrastTimingMenu ? 1 : 0
            onChosen: {
                application.isHighContrastTimingMenu = index === 1
                application.saveSettings()
            }
        }
        ChoiceRow {
            width: Math.min(parent.width, 640)
            id: logChoice
            objectName: "logChoice"
            caption: qsTr("Log view")
            model: [qsTr("Off"), qsTr("On")]
            currentIndex: application.isLogEnabled ? 1 : 0
            onChosen: {
                application.isLogEnabled = index === 1
                application.saveSettings()
            }
        }
        FormField {
            width: Math.min(parent.width, 640)
            id: serialPartners
            objectName: "serialPartners"
            captionWidth: 260
            caption: qsTr("Serial link partners")
            text: PartnerLists.list("SerialAllowedPartners")
            onEntered: settingsForm.storePartners(serialPartners, "SerialAllowedPartners")
        }
        FormField {
            width: Math.min(parent.width, 640)
            id: boardPartners
            objectName: "boardPartners"
            captionWidth: 260
            caption: qsTr("Displayboard partners")
            text: PartnerLists.list("DisplayboardAllowedPartners")
            onEntered: settingsForm.storePartners(boardPartners, "DisplayboardAllowedPartners")
        }
        FormField {
            width: Math.min(parent.width, 640)
            id: netPartners
            objectName: "netPartners"
            captionWidth: 260
            caption: qsTr("PC-to-PC partners")
            text: PartnerLists.list("NetAllowedPartners")
            onEntered: settingsForm.storePartners(netPartners, "NetAllowedPartners")
        }
    }

    PinPanel {
        id: pinPanel
        onAccepted: {
            newPinPanel.visible = true
            newPinField.text = ""
            newPinField.focusEntry()
        }
        onRejected: settingsList.forceActiveFocus()
    }

    Rectangle {
        id: newPinPanel
        objectName: "newPinPanel"
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        height: Style.rowHeight + 2 * Style.margin
        visible: false
        color: Style.panel
        border.color: Style.focusFrame
        border.width: 2
        z: 3
        Keys.onEscapePressed: {
            visible = false
            settingsList.forceActiveFocus()
        }
        FormField {
            id: newPinField
            objectName: "newPin"
            anchors.fill: parent
            anchors.margins: Style.margin
            caption: qsTr("New PIN")
            echoMode: TextInput.Password
            validator: IntValidator { bottom: 0 }
            onEntered: settingsForm.storeNewPin()
        }
    }
}
