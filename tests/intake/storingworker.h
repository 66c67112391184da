#pragma once
// The least a timing program's worker does with the raw-event buffers, on a
// thread of its own: on every eventReceived it takes the earliest event of
// the start, stop and lap buffers, stores it in the race through the events
// model (bib 0, run 1) and confirms it, until the buffers are empty.
//
// Thread rules: constructed, started and stopped on the GUI thread; the
// taking and storing run on its own thread.

#include <QObject>

#include <atomic>
#include <functional>

class QThread;

namespace Wenlo {
namespace Vek3 {
namespace UI {
class EventsListModelEx;
}
} // namespace Vek3
} // namespace Wenlo

namespace IntakeTest {

class StoringWorker : public QObject
{
    Q_OBJECT
public:
    explicit StoringWorker(Wenlo::Vek3::UI::EventsListModelEx *events);
    ~StoringWorker() override;

    void start();
    // Ends the thread; its database connection goes with it.
    void stop();
    int storedCount() const { return m_stored; }
    // Runs on the worker's thread after each store (the benchmark times it).
    void setOnStored(std::function<void(qint64 ticks)> onStored) { m_onStored = std::move(onStored); }

private slots:
    void drain();

private:
    Wenlo::Vek3::UI::EventsListModelEx *m_events;
    QThread *m_thread;
    std::atomic<int> m_stored{0};
    std::atomic<bool> m_stopping{false};
    std::function<void(qint64)> m_onStored;
};

} // namespace IntakeTest
