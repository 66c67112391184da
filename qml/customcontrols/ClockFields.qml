import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// A time and a date typed to set the clock with; Tab goes from one to the
// other. setClock makes the instant tick the typed time and date (origin
// says how it was synchronised), switching the start light off first: a
// light running on the old clock would switch at wrong instants.
Column {
    id: clockFields

    property alias timeField: timeField
    property alias dateField: dateField
    // The item Tab goes to from the date; the time when none.
    property Item nextItem: null

    // The clock's time and date now in the fields.
    function fillNow() {
        timeField.text = dateTimeUtil.displayTime(dateTimeUtil.getTime(), 0).trim()
        dateField.text = dateTimeUtil.displayDate(dateTimeUtil.getDateTime())
    }

    // False, and the clock as it was, when the time or the date is no valid one.
    function setClock(origin, tick) {
        if (typeof sema !== "undefined" && sema)
            sema.setSemaOff()
        return dateTimeUtil.setDateTime(origin, tick, timeField.text, dateField.text)
    }

    spacing: Style.spacing

    DateTimeUtil {
        id: dateTimeUtil
    }

    Label {
        text: qsTr("Time")
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
    }
    TextField {
        id: timeField
        objectName: "timeField"
        width: 240
        font.pixelSize: Style.fontSize
        validator: TimeValidator {}
        KeyNavigation.tab: dateField
    }
    Label {
        text: qsTr("Date")
        color: Style.dimText
        font.pixelSize: Style.smallFontSize
    }
    TextField {
        id: dateField
        objectName: "dateField"
        width: 240
        font.pixelSize: Style.fontSize
        validator: DateValidator {}
        KeyNavigation.tab: clockFields.nextItem ? clockFields.nextItem : timeField
    }
}
