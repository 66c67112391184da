#pragma once
// Records the names of the signals that objects of one class emit while it
// lives, connected or not, through the signal-spy hook of QtCore that
// QtTest's own signal dumper uses. A signal emitted while the sender's
// signals are blocked is not emitted at all and is not recorded. One at a
// time, on the thread that made it.

#include <QMetaObject>
#include <QStringList>

namespace BizTest {

class SignalRecorder
{
public:
    explicit SignalRecorder(const QMetaObject &senderClass);
    ~SignalRecorder();
    SignalRecorder(const SignalRecorder &) = delete;
    SignalRecorder &operator=(const SignalRecorder &) = delete;

    // Signal names ("RaceNameChanged") in the order they were emitted.
    QStringList signalNames() const;
};

} // namespace BizTest
