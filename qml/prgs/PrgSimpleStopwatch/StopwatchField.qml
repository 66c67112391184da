import QtQuick 2.15
import "../../customcontrols"

// An entry field of the stopwatch page: the program's worker opens the
// field's entry when the field takes the focus (checkFocus).
LineInput {
    signal checkFocus()

    holdsKeysAfterEnter: true

    onActiveFocusChanged: {
        if (activeFocus)
            checkFocus()
    }
}
