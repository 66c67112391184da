#pragma once
// A simple-stopwatch race timed on the real road: a stepped clock, the
// intake and the event generator, the raw-event buffers, the events model
// and results list, the program's page with init called, so that its worker
// runs the stopwatch loop on its own thread; the serial marks, printed text
// and board commands recorded. Start line on physical 1 (channel 0), stop
// line on 3 (65535), lap line on 2 (channel 2, the split line) and on 4
// (channel 1); no hold-off.

#include "eventrecorder.h"
#include "stopwatchrace.h"

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/steppedtickclock.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class QQuickItem;
class QQuickWindow;
#include <QVector>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class SimpleStopwatchThread;
}
} // namespace Vek3
} // namespace Wenlo

namespace StopwatchTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

constexpr qint64 SECOND = 50000;
constexpr int START_LINE = 1;
constexpr int SPLIT_LINE = 2;
constexpr int STOP_LINE = 3;
constexpr int LAP_LINE = 4;

class StopwatchLoop
{
public:
    // Which page the worker serves: a plain one of its fields, or the
    // program's own timing page opened from the main menu (Timing, F7), as
    // the operator opens it.
    enum class Page { Plain, Timing };

    // prepare runs on the program and race before the page's init.
    explicit StopwatchLoop(const QString &code = QStringLiteral("SS_AT"),
                           const std::function<void(Wenlo::Vek3::UI::PrgSimpleStopwatch &,
                                                    Wenlo::Vek3::UI::RunningRace &)> &prepare = {},
                           Page page = Page::Plain);
    ~StopwatchLoop();

    StopwatchRace &open() { return *m_race; }
    Wenlo::Vek3::UI::RunningRace &race() { return m_race->race(); }
    Wenlo::Vek3::UI::PrgSimpleStopwatch &program() { return m_race->program(); }
    Wenlo::Vek3::UI::SimpleStopwatchThread &worker();
    EventRecorder &recorder() { return *m_recorder; }
    bool isRunning() const { return m_running; }

    qint64 now() const { return m_clock->now(); }
    void step(qint64 ticks) { m_clock->advance(ticks); }
    // A press and release of the input after the clock moved on by after.
    void press(int physical, qint64 after = 0);

    // Every event of the race in row order.
    QVector<EventPtr> events();
    // Waits until the race holds count events; false after 5 s.
    bool waitForEvents(int count);
    // Waits until the loop has handled every message posted so far.
    bool settle();
    // "bib/run:channel:roles[:a]" of each event from row from on; roles
    // from S(tart) L(ap) P (stop) X (split) K (skip), "a" when annulled.
    QStringList describe(int from = 0);
    int status();
    // The worker waits in an entry of the field of that name, which has the
    // keyboard, so that what is typed now is the entry's; false after
    // timeoutMs.
    bool waitForEntry(const char *fieldName, int timeoutMs = 5000);
    // Whether what the worker was just given (a field's focus, a key) opens
    // the entry of that field: true once it waits as waitForEntry sees it,
    // false once the worker handled it without one.
    bool entryOpens(const char *fieldName);
    // With Page::Timing: leaves the timing page, closes the race and opens
    // it again from its file, lines mapped as before, and opens the timing
    // page anew (a new program object and worker); false when it did not.
    bool reopen();
    // The timing page, with Page::Timing.
    QQuickItem *timingPage() const { return m_timingPage; }
    // Ends with Escape each bib entry that the page's focus opens, once the
    // page shows it, until none opens: the loop, which times nothing while
    // one waits, runs again. False when one did not end.
    bool endBibEntries();
    // Waits until the race holds count events, ending the bib entries that
    // open meanwhile; false after 15 s.
    bool waitForEventsPastEntries(int count);

private:
    bool isInEntry(const char *fieldName);
    // As settle, or until the worker waits in an entry (the timing page's
    // focus opens the bib entry at reset).
    bool settleOrEnter();
    // As settle, or until instead holds.
    bool settleOr(const std::function<bool()> &instead);
    void mapLines();
    bool openTimingPage();
    void leaveTimingPage();

    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<StopwatchRace> m_race;
    std::unique_ptr<EventRecorder> m_recorder;
    bool m_running = false;
    QQuickItem *m_timingPage = nullptr;
};

// Whether what the program's worker was just given (a field's focus, a key)
// opens the entry of that field: true once it waits there with the field
// active in window, false once the worker handled it without one.
bool entryOpens(Wenlo::Vek3::UI::PrgSimpleStopwatch &program, QQuickWindow *window, const char *fieldName);

// "bib/run:channel:kind" of the event records (kinds '0' and 'a') among the
// on-line records a partner of the serial hub received.
QStringList serialMarks(const QList<QByteArray> &records);

// Events of a race described as StopwatchLoop::describe does.
QString describeEvent(const EventPtr &event);

} // namespace StopwatchTest
