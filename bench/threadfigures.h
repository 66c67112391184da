#pragma once
// What each live thread of this process has used so far, read from
// /proc/self/task: CPU seconds (user and system) and the times it parked
// and was woken again (voluntary context switches), by thread id with the
// thread's name; and the difference of two readings by name, most CPU first.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <vector>

struct ThreadFigures
{
    struct Thread
    {
        QString name;
        double cpuSeconds = 0;
        long wakeUps = 0;
    };

    // Live threads by thread id.
    QMap<QString, Thread> threads;

    static ThreadFigures now()
    {
        ThreadFigures figures;
        const double ticks = double(sysconf(_SC_CLK_TCK));
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
            QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
            if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The name is in parentheses and may hold spaces; fields 14 and
            // 15 (user and system time) follow the closing one.
            const int open = line.indexOf('(');
            const int close = line.lastIndexOf(')');
            if (open < 0 || close < open)
                continue;
            const QList<QByteArray> fields = line.mid(close + 2).split(' ');
            if (fields.size() < 13)
                continue;
            Thread thread;
            thread.name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
            thread.cpuSeconds = (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
            for (const QByteArray &entry : status.readAll().split('\n')) {
                if (entry.startsWith("voluntary_ctxt_switches:"))
                    thread.wakeUps = entry.mid(entry.indexOf(':') + 1).trimmed().toLong();
            }
            figures.threads.insert(tid, thread);
        }
        return figures;
    }

    // What each thread name used since before, most CPU first; a thread
    // that ended meanwhile is not counted.
    std::vector<Thread> sinceByName(const ThreadFigures &before) const
    {
        QMap<QString, Thread> byName;
        for (auto it = threads.cbegin(); it != threads.cend(); ++it) {
            const Thread earlier = before.threads.value(it.key(), Thread{it->name, 0, 0});
            Thread &sum = byName[it->name];
            sum.name = it->name;
            sum.cpuSeconds += it->cpuSeconds - earlier.cpuSeconds;
            sum.wakeUps += it->wakeUps - earlier.wakeUps;
        }
        std::vector<Thread> sorted(byName.cbegin(), byName.cend());
        std::sort(sorted.begin(), sorted.end(),
                  [](const Thread &a, const Thread &b) { return a.cpuSeconds > b.cpuSeconds; });
        return sorted;
    }
};
