import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../customcontrols"
import "../styles"

AppStackItem {
    id: rawEventsBoxForm

    property alias listViewRawEvents: listViewRawEvents
    property alias proxyModelRawEvents: proxyModelRawEvents
    property alias buttonStart: buttonStart
    property alias buttonStop: buttonStop
    property alias buttonLap: buttonLap
    property alias buttonQuit: buttonQuit

    EventsListsProxyModel {
        id: proxyModelRawEvents
    }

    Label {
        id: header
        objectName: "header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        color: Style.text
        font.pixelSize: Style.headerFontSize
        text: rawEventsBoxForm.headerText
    }

    Row {
        id: filterButtons
        anchors.top: header.bottom
        anchors.topMargin: Style.spacing
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Style.spacing

        Button {
            id: buttonStart
            objectName: "buttonStart"
            text: qsTr("START")
            checkable: false
            highlighted: proxyModelRawEvents.logicalType === EventsListsProxyModel.START_LOGICAL_TYPE
        }
        Button {
            id: buttonStop
            objectName: "buttonStop"
            text: qsTr("STOP")
            highlighted: proxyModelRawEvents.logicalType === EventsListsProxyModel.STOP_LOGICAL_TYPE
        }
        Button {
            id: buttonLap
            objectName: "buttonLap"
            text: qsTr("LAP")
            highlighted: proxyModelRawEvents.logicalType === EventsListsProxyModel.LAP_LOGICAL_TYPE
        }
        Button {
            id: buttonQuit
            objectName: "buttonQuit"
            text: qsTr("QUIT")
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: filterButtons.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: Style.spacing
        color: Style.panel
        border.color: Style.panelBorder

        ListView {
            id: listViewRawEvents
            objectName: "listViewRawEvents"
            anchors.fill: parent
            anchors.margins: 2
            clip: true
            model: proxyModelRawEvents
            currentIndex: -1
            highlightMoveDuration: 0
            highlight: Rectangle {
                color: Style.highlight
            }
            delegate: RawEventRow {
                width: listViewRawEvents.width
            }
        }
    }
}
