#pragma once
// The periodic engine of the application, one for the whole run, on the
// "CyclicHandler thread". process returns to the thread's event loop; quit
// reaches quitHandler through that loop, which ends the thread by emitting
// finished. For now that is all it does: the 10 ms tick, its task threads and
// the software-timer countdown come with the running race.
//
// Thread rules: constructed on the GUI thread and moved to its own thread;
// quit may be emitted from any thread.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandler : public QObject
{
    Q_OBJECT
public:
    explicit CyclicHandler(QObject *parent = nullptr);

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
