import QtQuick 2.15
import QtQuick.Controls 2.15

// The window title is set by the application ("Dravo - <version>").
ApplicationWindow {
    id: mainForm
    objectName: "MainForm"
    visible: true
    width: 800
    height: 480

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

    Connections {
        target: application
        function onNewReleaseAvailable(currentVersion, webVersion) {
            // Ours first: an argument inserted last is never scanned for markers.
            releaseNotice.text = qsTr("A new release is available: %2 (this is %1)").arg(currentVersion).arg(webVersion)
                    + application.languageChanged
        }
    }
}
