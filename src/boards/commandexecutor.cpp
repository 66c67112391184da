/*
 * Runs one board group's queue: process sleeps until wake or quit sets a flag under the mutex,
 * then calls m_run with the mutex released. Wakes during a run merge into one further run, and
 * quit takes precedence over a pending wake.
 */
#include "boards/commandexecutor.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

CommandExecutor::CommandExecutor(int group, std::function<void()> run)
    : m_group(group)
    , m_run(std::move(run))
{
    // The direct connection runs quitHandler on the emitting thread; a queued one would wait for
    // an event loop that process keeps blocked.
    connect(this, &CommandExecutor::quit, this, &CommandExecutor::quitHandler, Qt::DirectConnection);
}

void CommandExecutor::wake()
{
    QMutexLocker locker(&m_wakeMutex);
    m_wakePending = true;
    m_wakeCondition.wakeAll();
}

void CommandExecutor::quitHandler()
{
    QMutexLocker locker(&m_wakeMutex);
    m_quit = true;
    m_wakeCondition.wakeAll();
}

void CommandExecutor::process()
{
    for (;;) {
        {
            QMutexLocker locker(&m_wakeMutex);
            while (!m_wakePending && !m_quit)
                m_wakeCondition.wait(&m_wakeMutex);
            if (m_quit)
                break;
            m_wakePending = false;
        }
        m_run();
    }
    emit finished();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
