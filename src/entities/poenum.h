#pragma once
// Vocabulary of the PC-online program; built like Vek3Enum, registered for
// QML as "POEnum". Configurations 1 to 3 work with bibs, 0 without.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class POEnum : public QObject
{
    Q_OBJECT
public:
    explicit POEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum Configuration {
        NO_ASSEGNAZIONE_PETTORALI = 0,
        ASSEGNAZIONE_PETTORALI = 1,
        AUTOSTORICHE = 2, // vintage cars
        START_MODE = 3
    };
    Q_ENUM(Configuration)

    enum RightMenuMode {
        STATIONS = 0,
        EVENTS_TO_HANDLE = 1
    };
    Q_ENUM(RightMenuMode)

    enum BibMode {
        BIB_MODE_CLEAR_BIB = 0,
        BIB_MODE_MAINTAIN_BIB = 1,
        BIB_MODE_INCREASE_BIB = 2,
        BIB_MODE_DECREASE_BIB = 3
    };
    Q_ENUM(BibMode)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
