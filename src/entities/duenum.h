#pragma once
// Vocabulary of the head-to-head programs' shared run phases and statuses;
// built like Vek3Enum, registered for QML as "DUEnum".

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DUEnum : public QObject
{
    Q_OBJECT
public:
    explicit DUEnum(QObject *parent = nullptr) : QObject(parent) {}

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

    enum DUStatusType {
        DU_RESET_STATE = 0,
        DU_RUNNING_STATE = 1,
        DU_STOPPED_STATE = 2,
        DU_PAUSE_STATE = 3,
        DU_REVIEW_STATE = 4,
        DU_COMING_STOP = 5,
        DU_WAIT_FOR_START = 6,
        DU_DISACTIVE_STATE = 7,
        DU_SEND_RESULT = 8,
        DU_FIRST_RUNNING_STATE = 9
    };
    Q_ENUM(DUStatusType)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
