#pragma once
// Vocabulary of the dual-timer program; built like Vek3Enum, registered for
// QML as "DTEnum". Note the CONFIGURATIONE_ prefix (not SWEnum's CONFIGURAZIONE_).

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DTEnum : public QObject
{
    Q_OBJECT
public:
    explicit DTEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum Configuration {
        CONFIGURATIONE_CICLISMO = 0,
        CONFIGURATIONE_PATTINAGGIO = 1,
        CONFIGURATIONE_PATTINAGGIO_QUAD = 2,
        CONFIGURATIONE_RALLY = 3
    };
    Q_ENUM(Configuration)

    // Track colour.
    enum Color {
        NO_COLOR = 0,
        RED = 1,
        BLUE = 2,
        WHITE = 3,
        GREEN = 4,
        YELLOW = 5
    };
    Q_ENUM(Color)

    enum Status {
        RESET_STATE = 0,
        RUNNING_STATE = 1,
        STOPPED_STATE = 2,
        PAUSE_STATE = 3
    };
    Q_ENUM(Status)

    enum UiStatus {
        STATUS_DEFAULT = 0,
        STATUS_ADD_LAP = 1,
        STATUS_REMOVE_LAP = 2,
        STATUS_DELETE_ITEM = 3,
        STATUS_DNF_ITEM = 4
    };
    Q_ENUM(UiStatus)

    enum Limits {
        QMAX_RUN_NUMBER_PHASE_PARALLEL = 3
    };
    Q_ENUM(Limits)

    // The same keys and values as PSEnum::RunPhaseBracket.
    enum RunPhaseBracket {
        MANCHE_QUALIFICAZIONI = 0,
        MANCHE_SEDICESIMI = 160,
        MANCHE_OTTAVI = 80,
        MANCHE_QUARTI = 40,
        MANCHE_SEMIFINALI = 20,
        MANCHE_FINALI = 10
    };
    Q_ENUM(RunPhaseBracket)

    enum RightMenuMode {
        FAST_EDIT = 0,
        START_LIST = 1,
        LOCKED_EVENTS = 2
    };
    Q_ENUM(RightMenuMode)

    enum ListType {
        BEFORE_UP = 0,
        AFTER_UP = 1,
        BEFORE_DOWN = 2,
        AFTER_DOWN = 3
    };
    Q_ENUM(ListType)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
