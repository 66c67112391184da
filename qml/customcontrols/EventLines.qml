import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// The events of an events proxy, one line each (row, bib, run, channel,
// time of day), drawn row by row as the list scrolls: a race may hold many.
ListView {
    id: eventLines

    clip: true
    highlightMoveDuration: 0
    keyNavigationEnabled: true

    DateTimeUtil {
        id: dateTimeUtil
    }

    delegate: Label {
        width: eventLines.width
        height: 24
        leftPadding: Style.spacing
        verticalAlignment: Text.AlignVCenter
        text: [model.RowIndex, qsTr("Bib") + " " + model.BibNumber, qsTr("Run") + " " + model.Run,
               qsTr("Ch.") + " " + model.LogicalChannel,
               model.Ticks === undefined || model.Ticks === null ? "" : dateTimeUtil.displayTime(model.Ticks)]
            .join("   ")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Style.text
        font.pixelSize: Style.smallFontSize
        background: Rectangle {
            color: eventLines.currentIndex === index && eventLines.activeFocus ? Style.highlight : "transparent"
        }
    }
}
