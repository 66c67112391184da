import QtQml 2.15
import tessaro.Vek3 1.0

// What the keys do on the single-start page, by the UI status of the line
// that has the edit: the page's hint bar shows the text of the status the
// program reported last. One table, so a key that changes its meaning is
// mended in one place.
QtObject {
    readonly property string idle: qsTr("Digits/Enter: bib entry  Up/Down: athlete  F2: auto skip  F3: category  "
                                        + "F4: start light  F10: start  F11: intermediate  F12: finish  "
                                        + "Ctrl+E/Ctrl+R/Ctrl+T: export events/ranking/results  "
                                        + "Ctrl+D/Ctrl+Shift+D: ranking/results PDF  Menu: menu")
    readonly property string timeEntry: qsTr("Digits: time  Enter: store the time  Esc: leave it unchanged")
    readonly property string runEntry: qsTr("Digits: run  Enter: take the run  Esc: back")

    readonly property var texts: ({
        [SIEnum.STATUS_DEFAULT]: idle,
        [SIEnum.STATUS_START_SELECTED]: qsTr("Digits/Enter: start bib  Up/Down: athlete  Shift+F10: DNS of the shown bib  "
                                             + "F2: auto skip  F3: category  F4: start light  F10: start  F11: intermediate  "
                                             + "F12: finish  Menu: menu"),
        [SIEnum.STATUS_START_NUMBER_EDIT]: qsTr("Start waits  Enter: confirm the bib typed  F10: next start to Memory  "
                                                + "Esc: keeps waiting  F1: annul  F2/Ctrl+F10: skip  F3: same time for next  "
                                                + "F4: time  F5: run  Up/Down: athlete"),
        [SIEnum.STATUS_START_NUMBER_EVENT_NO_NUMBER_EDIT]: qsTr("Start without bib  Digits, Enter: its bib  "
                                                                + "F10: next start to Memory  F1: annul  "
                                                                + "F2/Ctrl+F10: skip  Up/Down: athlete"),
        [SIEnum.STATUS_START_NUMBER_NO_TIME_EDIT]: qsTr("Bib without start  Enter: show it  Esc: back  F1: annul its start  "
                                                        + "F2: substitute  F3: DNS  F4: time  F5: run  Up/Down: bib"),
        [SIEnum.STATUS_START_TIME_EDIT]: timeEntry,
        [SIEnum.STATUS_START_TIME_EDIT_NO_EVENT]: timeEntry,
        [SIEnum.STATUS_START_RUN_EDIT]: runEntry,
        [SIEnum.STATUS_START_RUN_NO_TIME_EDIT]: runEntry,
        [SIEnum.STATUS_START_CATEGORY_EDIT]: qsTr("Digits: category  Enter: take it  Esc: back"),
        [SIEnum.STATUS_LAP_SELECTED]: qsTr("Digits/Enter: intermediate bib  Up/Down: athlete  F3: skipped lap  F4: DNF  "
                                           + "F5: lap mode  F2: auto skip  F10: start  F11: intermediate  F12: finish  "
                                           + "Menu: menu"),
        [SIEnum.STATUS_LAP_NUMBER_EDIT]: qsTr("Intermediate waits  Enter: confirm the bib  F11: next one to Memory  "
                                              + "Esc: keeps waiting  F1: annul  F2: skip  F3: same time for next  F4: time  "
                                              + "F5: lap  Up/Down: athlete"),
        [SIEnum.STATUS_LAP_EDIT]: qsTr("Digits: lap  Enter: take it  Esc: back"),
        [SIEnum.STATUS_LAP_NUMBER_NO_TIME_EDIT]: qsTr("Bib without intermediate  Enter: show it  Esc: back  F1: annul its time  "
                                                      + "F2: substitute  F3: skipped lap  Alt+F3: DNF  F5: lap  "
                                                      + "Up/Down: bib"),
        [SIEnum.STATUS_LAP_TIME_EDIT]: timeEntry,
        [SIEnum.STATUS_LAP_TIME_EDIT_NO_EVENT]: timeEntry,
        [SIEnum.STATUS_STOP_SELECTED]: qsTr("Digits/Enter: finish bib  Up/Down: athlete  Shift+F12: DNF of the shown bib  "
                                            + "F2: auto skip  F3: category  F4: start light  F10: start  F11: intermediate  "
                                            + "F12: finish  Menu: menu"),
        [SIEnum.STATUS_STOP_NUMBER_EDIT]: qsTr("Finish waits  Enter: confirm  Other bib, Enter: moves the finish, Enter again "
                                               + "confirms  F12: next finish to Memory  Esc: keeps waiting  F1: annul  "
                                               + "F2/Ctrl+F12: skip  F3: same time for next  F4: time  F5: run"),
        [SIEnum.STATUS_STOP_NUMBER_NO_TIME_EDIT]: qsTr("Bib without finish  Enter: show it  Esc: back  F1: annul its finish  "
                                                       + "F2: substitute  F3: DNF  F4: time  F5: run  Up/Down: bib"),
        [SIEnum.STATUS_STOP_TIME_EDIT]: timeEntry,
        [SIEnum.STATUS_STOP_TIME_EDIT_NO_EVENT]: timeEntry,
        [SIEnum.STATUS_STOP_RUN_EDIT]: runEntry,
        [SIEnum.STATUS_STOP_RUN_NO_TIME_EDIT]: qsTr("Digits: run of the waiting finish  Enter: take it, back to its bib")
    })

    function text(status) {
        var shown = texts[status]
        return shown === undefined ? idle : shown
    }
}
