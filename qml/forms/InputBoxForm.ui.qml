import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

AppStackItem {
    id: inputBoxForm

    property alias textField: textField

    BoxPanel {
        headerText: inputBoxForm.headerText

        TextField {
            id: textField
            objectName: "textField"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 240
            font.pixelSize: Style.headerFontSize
            selectByMouse: true
        }
    }
}
