#pragma once
// The process's memory as Linux reports it in /proc/self/status, for tests
// and benchmarks that bound or print it.

#include <QByteArray>
#include <QFile>
#include <QList>

namespace DravoTest {

// A "Vm..." line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when
// unknown.
inline long processStatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

inline long residentKb()
{
    return processStatusKb("VmRSS");
}

// Starts the peak resident memory (VmHWM) afresh, so that what follows sees
// its own peak.
inline void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace DravoTest
