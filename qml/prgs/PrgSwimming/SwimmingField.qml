import QtQuick 2.15
import "../../customcontrols"

// A field of the swimming page the worker looks up by name and its key
// control drives; it says when it takes the focus.
LineInput {
    signal checkFocus()
    onActiveFocusChanged: if (activeFocus) checkFocus()
}
