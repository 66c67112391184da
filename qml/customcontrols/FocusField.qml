import QtQuick 2.15

// An entry field a worker looks up by name and drives through its key
// control; it says when it takes the focus, so that the worker can open the
// field's entry then.
LineInput {
    signal checkFocus()

    onActiveFocusChanged: if (activeFocus) checkFocus()
}
