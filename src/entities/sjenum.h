#pragma once
// Vocabulary of the show-jumping program; built like Vek3Enum, registered for
// QML as "SJEnum". RESET_STATE and COUNTDOWN differ from SSEnum's.

#include <QMetaType>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SJEnum : public QObject
{
    Q_OBJECT
public:
    explicit SJEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum ConcourseType {
        ONE_PHASE = 0,
        TWO_PHASES_CONS = 1,
        TWO_PHASES_SEP = 2,
        BARRAGE = 3,
        POINTS_RACE = 4,
        POINTS_RACE_WITH_CON_ELIMINATED = 5
    };
    Q_ENUM(ConcourseType)

    enum Status {
        IDLE = 0,
        RESET_STATE = 1,
        WAITING = 2,
        WAITING_NO_COUNTDOWN = 3,
        IDLE_COUNTDOWN = 4,
        IDLE_RUN = 5,
        IDLE_AND_CONFIRM = 6,
        BARRAGE_PAUSE = 7,
        COUNTDOWN = 8,
        COUNTDOWN_2 = 9,
        HORSE_RUNNING = 10,
        HORSE_RUNNING_1 = 11,
        HORSE_RUNNING_2 = 12,
        HORSE_ARRIVED = 13,
        RUNNING_STOPPED = 14,
        COUNTDOWN_STOPPED = 15
    };
    Q_ENUM(Status)

    enum UiStatus {
        STATUS_DEFAULT = 0,
        STATUS_EDIT_BIB_NUMBER = 1,
        STATUS_EDIT_RUN = 2,
        STATUS_EDIT_PHASE_1 = 3,
        STATUS_REVIEW = 4
    };
    Q_ENUM(UiStatus)

    // Stored per run under the run-definition key "PhaseRankType".
    enum PhaseRankType {
        BASED_ON_2ND_PHASE = 0,
        BASED_ON_TOTAL = 1,
        BASED_ON_1ST_PHASE = 2,
        BASED_ON_POINT_SECOND_AND_TIME_FIRST = 3,
        BASED_ON_OPTIMAL_TIME_ONE_SIDE = 4,
        BASED_ON_OPTIMAL_TIME_DOUBLE_SIDE = 5
    };
    Q_ENUM(PhaseRankType)

    enum WhenAddPenTabC {
        ADD_TABLE_C_AT_END = 0,
        ADD_TABLE_C_IMMEDIATLY = 1,
        ADD_TABLE_C_AS_TIME_CORRECTION = 2
    };
    Q_ENUM(WhenAddPenTabC)

    enum WhenAddTime {
        NO_ADD_TIMES = 0,
        ADD_TIME_AND_PENALTY_AT_BEGINNING = 1,
        ADD_TIME_AND_PENALTY_AT_END = 2,
        ADD_ONLY_PENALTY_AT_BEGINNING = 3,
        ADD_ONLY_PENALTY_AT_END = 4,
        ADD_ONLY_TIME_AT_BEGINNING = 5,
        ADD_ONLY_TIME_AT_END = 6
    };
    Q_ENUM(WhenAddTime)

    enum UISelectionMode {
        UI_NO_SELECTION_MODE = 0,
        UI_PENALTY = 1,
        UI_TIME_CORRECTION = 2
    };
    Q_ENUM(UISelectionMode)

    enum RightMenuMode {
        START_LIST = 0,
        LOCKED_EVENTS = 1
    };
    Q_ENUM(RightMenuMode)

    // Travels through queued calls as a meta-type but is not published to QML;
    // the show-jumping program adds its keys when it ranks by table.
    enum TableRankType {
    };
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::SJEnum::TableRankType)
