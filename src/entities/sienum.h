/*
 * Names the editing states and modes of single-start timing, so that C++ and QML can exchange them
 * as numbers with a shared meaning.
 */
#pragma once
// Vocabulary of the single-start program; built like Vek3Enum (plain Q_ENUMs,
// no members), registered for QML as "SIEnum".

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SIEnum : public QObject
{
    Q_OBJECT
public:
    explicit SIEnum(QObject *parent = nullptr) : QObject(parent) {}

    // Four states each for start, lap and stop editing, in groups from 0, 4 and 8.
    enum EditStatus {
        // The value splits into group and state: STOP_EDIT_ACTIVE is 10, where 10 / 4 = 2 is the
        // stop group and 10 % 4 = 2 the active state. Keep four states per group, or this
        // arithmetic breaks.
        START_EDIT_DISABLED = 0,
        START_EDIT_ENABLED = 1,
        START_EDIT_ACTIVE = 2,
        START_EDIT_SUSPENDED = 3,
        LAP_EDIT_DISABLED = 4,
        LAP_EDIT_ENABLED = 5,
        LAP_EDIT_ACTIVE = 6,
        LAP_EDIT_SUSPENDED = 7,
        STOP_EDIT_DISABLED = 8,
        STOP_EDIT_ENABLED = 9,
        STOP_EDIT_ACTIVE = 10,
        STOP_EDIT_SUSPENDED = 11
    };
    Q_ENUM(EditStatus)

    enum UiStatus {
        // Start states run from 1 to 9, lap states from 10 to 15 and stop states from 16 to 22.
        // The numbers are unrelated to EditStatus: 10 is STATUS_LAP_SELECTED here but
        // STOP_EDIT_ACTIVE there.
        STATUS_DEFAULT = 0,
        STATUS_START_SELECTED = 1,
        STATUS_START_NUMBER_EDIT = 2,
        STATUS_START_NUMBER_EVENT_NO_NUMBER_EDIT = 3,
        STATUS_START_NUMBER_NO_TIME_EDIT = 4,
        STATUS_START_TIME_EDIT = 5,
        STATUS_START_TIME_EDIT_NO_EVENT = 6,
        STATUS_START_RUN_EDIT = 7,
        STATUS_START_RUN_NO_TIME_EDIT = 8,
        STATUS_START_CATEGORY_EDIT = 9,
        STATUS_LAP_SELECTED = 10,
        STATUS_LAP_NUMBER_EDIT = 11,
        STATUS_LAP_EDIT = 12,
        STATUS_LAP_NUMBER_NO_TIME_EDIT = 13,
        STATUS_LAP_TIME_EDIT = 14,
        STATUS_LAP_TIME_EDIT_NO_EVENT = 15,
        STATUS_STOP_SELECTED = 16,
        STATUS_STOP_NUMBER_EDIT = 17,
        STATUS_STOP_NUMBER_NO_TIME_EDIT = 18,
        STATUS_STOP_TIME_EDIT = 19,
        STATUS_STOP_TIME_EDIT_NO_EVENT = 20,
        STATUS_STOP_RUN_EDIT = 21,
        STATUS_STOP_RUN_NO_TIME_EDIT = 22
    };
    Q_ENUM(UiStatus)

    enum SkipMode {
        NO_AUTOSKIP = 0,
        SKIP_AUTO = 1,
        SKIP_SEMIAUTO = 2,
        SKIP_ALL = 3,
        // A bound, not a mode: valid values are 0 to 3, and (mode + 1) % MAX_SKIP_MODE steps from
        // 3 back to 0.
        MAX_SKIP_MODE = 4
    };
    Q_ENUM(SkipMode)

    enum LapMode {
        LAP_MODE_AUTO = 0,
        LAP_MODE_MANUAL = 1,
        MAX_LAP_MODE = 2
    };
    Q_ENUM(LapMode)

    enum RightMenuMode {
        FAST_EDIT = 0,
        NEXT_TO = 1
    };
    Q_ENUM(RightMenuMode)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
