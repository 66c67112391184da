import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.folderlistmodel 2.15
import "../customcontrols"
import "../styles"

// The import and export page: the folder's files of the kind that
// parameter names ("ExportJson", "ImportJson": .json files; "ExportExcel",
// "ImportExcel": .xlsx files) and the path of the file to write or read.
// Up and Down choose a file, Enter on a folder opens it, Backspace goes to
// the folder above; Enter on a file or in the path field hands the path to
// accept (its caller's function) and goes back. Tab moves between the list
// and the path field, Escape goes back without a file.
PageBase {
    id: importExport
    objectName: "importExportPage"

    // "ExportJson", "ImportJson", "ExportExcel" or "ImportExcel".
    property string parameter: "ExportJson"
    // The name proposed for an export.
    property string fileName: ""
    // function (path): what the caller does with the chosen file.
    property var accept: null
    readonly property bool isExport: parameter.indexOf("Export") === 0
    readonly property string suffix: parameter.indexOf("Excel") >= 0 ? ".xlsx" : ".json"

    keyHints: qsTr("Up/Down: file   Enter: choose   Backspace: folder above   Tab: path   Esc: back")

    function localPath(url) {
        var text = String(url)
        return text.indexOf("file://") === 0 ? decodeURIComponent(text.slice(7)) : text
    }

    function openFolder(path) {
        files.folder = "file://" + path
        pathField.text = isExport && fileName !== "" ? path + "/" + fileName + suffix : path + "/"
    }

    function finish(path) {
        var chosen = pathField.withSuffix(path.trim())
        if (chosen === "" || chosen.slice(-1) === "/")
            return
        var handler = accept
        accept = null
        goBack()
        if (handler)
            handler(chosen)
    }

    function choose(row) {
        if (row < 0 || row >= files.count)
            return
        var path = localPath(files.get(row, "fileURL"))
        if (files.isFolder(row))
            openFolder(path)
        else
            finish(path)
    }

    Component.onCompleted: {
        // The export folder used last, else the folder the model starts in
        // (the process's own).
        var last = typeof application !== "undefined" && application ? application.databaseExportDirectory : ""
        openFolder(last.length > 0 ? last : localPath(files.folder))
        fileList.forceActiveFocus()
    }

    FolderListModel {
        id: files
        nameFilters: ["*" + importExport.suffix]
        showDirsFirst: true
        showDotAndDotDot: false
        sortField: FolderListModel.Name
    }

    Label {
        id: folderLabel
        objectName: "importExportFolder"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Style.rowHeight
        verticalAlignment: Text.AlignVCenter
        text: importExport.localPath(files.folder)
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
    }

    ListView {
        id: fileList
        objectName: "importExportFiles"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: folderLabel.bottom
        anchors.bottom: pathField.top
        anchors.bottomMargin: Style.spacing
        clip: true
        model: files
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        KeyNavigation.tab: pathField.field

        onCurrentIndexChanged: {
            if (currentIndex >= 0 && currentIndex < files.count && !files.isFolder(currentIndex))
                pathField.text = importExport.localPath(files.get(currentIndex, "fileURL"))
        }

        Keys.onPressed: {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                importExport.choose(currentIndex)
            } else if (event.key === Qt.Key_Backspace) {
                var above = importExport.localPath(files.parentFolder)
                if (above !== "")
                    importExport.openFolder(above)
            } else {
                return
            }
            event.accepted = true
        }

        delegate: Rectangle {
            objectName: "importExportFile_" + fileName
            width: fileList.width
            height: Style.rowHeight
            color: ListView.isCurrentItem && fileList.activeFocus ? Style.highlight : Style.background

            Label {
                anchors.fill: parent
                leftPadding: Style.margin
                verticalAlignment: Text.AlignVCenter
                text: fileIsDir ? fileName + "/" : fileName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: fileIsDir ? Style.dimText : Style.text
                font.pixelSize: Style.fontSize
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    fileList.currentIndex = index
                    fileList.forceActiveFocus()
                }
                onDoubleClicked: importExport.choose(index)
            }
        }
    }

    FilePathField {
        id: pathField
        objectName: "importExportPath"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        caption: importExport.isExport ? qsTr("Export to") : qsTr("Import from")
        suffix: importExport.suffix
        nextField: fileList
        onPathEntered: importExport.finish(path)
    }
}
