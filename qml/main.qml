import QtQuick 2.15
import QtQuick.Controls 2.15

ApplicationWindow {
    id: mainForm
    objectName: "MainForm"
    visible: true
    width: 800
    height: 480
    title: Qt.application.name + " - " + Qt.application.version
}
