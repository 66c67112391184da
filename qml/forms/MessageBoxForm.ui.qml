import QtQuick 2.15
import "../customcontrols"

AppStackItem {
    id: messageBoxForm

    BoxPanel {
        headerText: messageBoxForm.headerText
    }
}
