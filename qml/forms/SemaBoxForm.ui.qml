import QtQuick 2.15
import "../customcontrols"

AppStackItem {
    id: semaBoxForm
    objectName: "semaBox"

    functionKeyCount: 5
}
