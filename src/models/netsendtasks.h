#pragma once
// The send tasks of one list model for the PC-to-PC link: each runs on the
// global thread pool holding the link's mutex, so the texts for the peers are
// built one at a time; the owner's destructor waits for them.
//
// Thread rules: start may be called from any thread; the destructor waits.

#include <QFuture>
#include <QMutex>
#include <QVector>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class VekNet;

class NetSendTasks
{
public:
    NetSendTasks() = default;
    ~NetSendTasks();
    NetSendTasks(const NetSendTasks &) = delete;
    NetSendTasks &operator=(const NetSendTasks &) = delete;

    // Runs send under the link's mutex on a pool thread; nothing when there
    // is no link or it is not active.
    void start(VekNet *net, std::function<void()> send);
    void waitForAll();

private:
    QMutex m_mutex;
    QVector<QFuture<void>> m_tasks;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
