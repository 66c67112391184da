#pragma once
// The executor of one board group: sleeps until its group is woken (the
// group's hold ended or was released) and then runs the group's queue. A
// wake that comes before the executor waits is kept, never lost.
//
// Thread rules: process runs on the executor's own thread; wake and
// quitHandler from any thread. The group's wake mutex guards the pending
// wake and the quit flag.

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CommandExecutor : public QObject
{
    Q_OBJECT
public:
    // run executes the group's queue; it must not throw.
    CommandExecutor(int group, std::function<void()> run);

    int group() const { return m_group; }
    void wake();
    // Sets the quit flag and wakes the executor; process then ends.
    void quitHandler();

public slots:
    void process();

signals:
    void quit();
    void finished();

private:
    const int m_group;
    const std::function<void()> m_run;
    QMutex m_wakeMutex;
    QWaitCondition m_wakeCondition;
    bool m_wakePending = false;
    bool m_quit = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
