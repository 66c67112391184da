#pragma once
// The 10 ms tick of the cyclic scheduler: a precise, repeating QTimer whose
// timeout it passes on.
//
// Thread rules: the thread it lives on (the scheduler's) starts and stops it
// and receives its timeouts.

#include <QObject>
#include <QTimer>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

class Timer10ms : public QObject
{
    Q_OBJECT
public:
    static constexpr int INTERVAL_MS = 10;

    explicit Timer10ms(QObject *parent = nullptr);

    void start();
    void stop();

signals:
    void timeout();

private:
    QTimer m_timer;
};

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
