import QtQuick 2.15
import QtQuick.Window 2.15

// An entry field a worker looks up by name and drives through its key
// control; it says when it takes the focus, so that the worker can open the
// field's entry then. The focus it gets back as the last box of the window
// closes is none it was moved to: it opens no entry.
LineInput {
    signal checkFocus()

    onActiveFocusChanged: {
        if (activeFocus && !(Window.window && Window.window.focusBackFromBoxes === true))
            checkFocus()
    }
}
