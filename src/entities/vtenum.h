#pragma once
// Vocabulary of the vintage-cars training program; built like Vek3Enum,
// registered for QML as "VTEnum". UiStatus has no info edit and no missed
// gate, so its numbers differ from TLEnum's.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class VTEnum : public QObject
{
    Q_OBJECT
public:
    explicit VTEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum Configuration {
        TRAINING = 0,
        RACE = 1
    };
    Q_ENUM(Configuration)

    enum Status {
        STATUS_CLEARED = 1,
        STATUS_TO_CLEAR = 3,
        STATUS_TO_CLEAR_NO_TIME = 7,
        STATUS_RUNNING = 8,
        STATUS_SHOW_LAP = 16,
        STATUS_SHOW_STOP = 32,
        STATUS_SHOW_STOP_TO_PRN = 96,
        STATUS_STARTED = 128,
        STATUS_DNF = 256
    };
    Q_ENUM(Status)

    enum UiStatus {
        STATUS_DEFAULT = 0,
        STATUS_EDIT_BIB_NUMBER = 1,
        STATUS_EDIT_RUN = 2,
        STATUS_EDIT_TIME = 3,
        STATUS_SELECT_DNF = 4,
        STATUS_SELECT_ANNUL = 5,
        STATUS_SELECT_DSQ = 6,
        STATUS_DRAGGING = 7
    };
    Q_ENUM(UiStatus)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
