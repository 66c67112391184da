import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

// The timer's own settings and readings: Up and Down choose, Enter or an
// entry's F-key opens it, Escape goes back.
PageBase {
    id: deviceMenu
    objectName: "deviceMenu"

    title: qsTr("Device")
    keyHints: qsTr("Enter: open   F1-F%1: entry   Esc: back").arg(entries.count)

    function activate(row) {
        if (row < 0 || row >= entries.count)
            return
        entryList.currentIndex = row
        pushPage(entries.get(row).page)
    }

    ListModel {
        id: entries
        ListElement { entryName: "display"; title: QT_TR_NOOP("Display and keys"); page: "qrc:/menu/DisplaySettings.qml" }
        ListElement { entryName: "gps"; title: QT_TR_NOOP("GPS"); page: "qrc:/menu/GPS.qml" }
        ListElement { entryName: "lineVoltages"; title: QT_TR_NOOP("Line voltages"); page: "qrc:/menu/LineVoltages.qml" }
        ListElement { entryName: "systemStatus"; title: QT_TR_NOOP("System status"); page: "qrc:/menu/SystemStatus.qml" }
        ListElement { entryName: "testCalibration"; title: QT_TR_NOOP("Test oscillator calibration"); page: "qrc:/menu/TestOscillatorCalibration.qml" }
        ListElement { entryName: "executeCalibration"; title: QT_TR_NOOP("Execute oscillator calibration"); page: "qrc:/menu/ExecuteOscillatorCalibration.qml" }
        ListElement { entryName: "synchro"; title: QT_TR_NOOP("Synchronization"); page: "qrc:/menu/Synchro.qml" }
    }

    ListView {
        id: entryList
        objectName: "deviceEntryList"
        anchors.fill: parent
        focus: true
        clip: true
        model: entries
        keyNavigationEnabled: true
        highlightMoveDuration: 0

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                deviceMenu.activate(currentIndex)
                event.accepted = true
            } else if (event.key >= Qt.Key_F1 && event.key < Qt.Key_F1 + entries.count) {
                deviceMenu.activate(event.key - Qt.Key_F1)
                event.accepted = true
            }
        }

        delegate: Rectangle {
            objectName: "deviceEntry_" + entryName
            width: entryList.width
            height: Style.rowHeight + 4
            color: ListView.isCurrentItem ? Style.highlight : Style.background
            border.width: ListView.isCurrentItem && entryList.activeFocus ? 2 : 0
            border.color: Style.focusFrame

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: "F" + (index + 1) + "   " + qsTr(title)
                elide: Text.ElideRight
                color: Style.text
                font.pixelSize: Style.fontSize
            }
            MouseArea {
                anchors.fill: parent
                onClicked: deviceMenu.activate(index)
            }
        }
    }
}
