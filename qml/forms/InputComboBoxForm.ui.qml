import QtQuick 2.15
import QtQuick.Controls 2.15
import "../customcontrols"
import "../styles"

AppStackItem {
    id: inputComboBoxForm

    property alias comboBox: comboBox

    BoxPanel {
        headerText: inputComboBoxForm.headerText

        ComboBox {
            id: comboBox
            objectName: "comboBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 400
            font.pixelSize: Style.fontSize
            // Return, Enter and the function keys answer the box first.
            Keys.forwardTo: [inputComboBoxForm]
        }
    }
}
