import QtQuick 2.15
import tessaro.Vek3 1.0

// The events of "LockedRawEventsModelAll" with a START, STOP and LAP filter.
// The answer carries the key, the chosen event's row in
// "LockedRawEventsModelAll" (-1 for none) and the filter.
RawEventsBoxForm {
    id: rawEventsBox

    property int escKey: 0

    signal opening
    signal closing
    signal setResult(int result, int index, var aux)

    function lockedEventsModel() {
        return typeof LockedRawEventsModelAll === "undefined" ? null : LockedRawEventsModelAll
    }

    function setVisible(lineName, strHeader, strF1, strF2, strF3, strF4, strF5, escapeKey) {
        textF1 = textOf(strF1)
        textF2 = textOf(strF2)
        textF3 = textOf(strF3)
        escKey = escapeKey === undefined ? 0 : escapeKey
        var model = lockedEventsModel()
        headerText = qsTr("Handle %1 events").arg(model ? model.rowCount() : 0)
        proxyModelRawEvents.sourceModel = model
        listViewRawEvents.currentIndex = -1
        visible = true
        disablePageStack()
        listViewRawEvents.forceActiveFocus()
        opening()
    }

    function setFocus() {
        listViewRawEvents.forceActiveFocus()
    }

    function setClose() {
        isClosing = true
        visible = false
        proxyModelRawEvents.sourceModel = null
        closing()
        handBackFocus()
    }

    // The selected event's row in the source model; -1 for none.
    function answeredRow() {
        var row = listViewRawEvents.currentIndex
        if (row < 0)
            return -1
        return proxyModelRawEvents.mapToSource(proxyModelRawEvents.index(row, 0)).row
    }

    function answer(key) {
        setResult(key, answeredRow(), proxyModelRawEvents.logicalType)
        setClose()
    }

    function toggleFilter(type) {
        proxyModelRawEvents.logicalType = proxyModelRawEvents.logicalType === type
                ? EventsListsProxyModel.ALL_LOGICAL_TYPE : type
        listViewRawEvents.forceActiveFocus()
    }

    onFunctionButtonPressed: {
        var key = event.key
        if ((isEscapeOrMenu(key) || isEnterOrReturn(key)) && hasNoCaptions()) {
            event.accepted = true
            answer(key)
            return
        }
        if (isEscapeOrMenu(key) || (isEnterOrReturn(key) && hasAllCaptions())) {
            event.accepted = true
            key = escKey
        }
        if (isFunctionKey(key) && captionOf(key) !== "") {
            if (key === Vek3Enum.QKEY_F1 && listViewRawEvents.currentIndex === -1)
                return
            event.accepted = true
            answer(key)
        }
    }

    buttonStart.onClicked: toggleFilter(EventsListsProxyModel.START_LOGICAL_TYPE)
    buttonStop.onClicked: toggleFilter(EventsListsProxyModel.STOP_LOGICAL_TYPE)
    buttonLap.onClicked: toggleFilter(EventsListsProxyModel.LAP_LOGICAL_TYPE)
    buttonQuit.onClicked: setClose()
}
