import QtQuick 2.15
import QtQuick.Controls 2.15

// A field of the swimming page the worker looks up by name; it says when it
// takes the focus.
TextField {
    signal checkFocus()
    selectByMouse: true
    onActiveFocusChanged: if (activeFocus) checkFocus()
}
