#pragma once
// A countdown in 10 ms ticks that the cyclic scheduler counts down. The
// Application holds 33 of them for the whole run. For now the objects exist
// without behaviour; the countdown, its lock and timerEnd come with the
// worker threads.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TimerSoftware : public QObject
{
    Q_OBJECT
public:
    explicit TimerSoftware(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
