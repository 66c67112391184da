import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import tessaro.Vek3 1.0
import "../forms"
import "../styles"

// The start-up synchronisation prompt, in a window of its own: the message
// box "messageBox" asks the question; showSynchro opens the page that sets
// the clock to a typed time and date (F2), or closes the window (Escape).
// The window is a child of a plain object: under an item without a window of
// its own it would not show.
QtObject {
    property Window window: Window {
        id: startSynchro
        objectName: "StartSynchro"
        width: 800
        height: 480
        visible: true
        color: Style.background

        function showSynchro() {
            clock.fillNow()
            synchroPage.visible = true
            clock.timeField.forceActiveFocus()
        }

        DateTimeUtil {
            id: dateTimeUtil
        }

        FocusScope {
            id: synchroPage
            objectName: "synchroPage"
            anchors.fill: parent
            anchors.margins: Style.margin
            visible: false

            Keys.onPressed: {
                if (event.key === Qt.Key_F2) {
                    event.accepted = true
                    if (clock.setClock(Vek3Enum.SYNC_BUTTON_ORIGIN, dateTimeUtil.getDateTime()))
                        startSynchro.close()
                    else
                        notice.text = qsTr("Time or date not valid")
                } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Menu) {
                    event.accepted = true
                    startSynchro.close()
                }
            }

            Column {
                anchors.centerIn: parent
                spacing: Style.spacing

                ClockFields {
                    id: clock
                }
                Label {
                    id: notice
                    objectName: "notice"
                    color: Style.warning
                    font.pixelSize: Style.smallFontSize
                    textFormat: Text.PlainText
                }
                Label {
                    text: qsTr("F2: set the clock    Esc: close")
                    color: Style.dimText
                    font.pixelSize: Style.smallFontSize
                }
            }
        }

        MessageBox {
            objectName: "messageBox"
        }
    }
}
