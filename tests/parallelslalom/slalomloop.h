#pragma once
// A parallel-slalom race timed on the real road: a stepped clock, the intake
// and the event generator, the raw-event buffers, the events model, and a
// page whose init sets the worker's loop going on its own thread. Bib 1 runs
// on track 1 and bib 2 on track 2 in run 1; the lanes keep their sides. The
// lines, with no hold-off:
// physical 1 the start line (channel 0), 4 track 2's start line (1),
// 3 track 1's finish (65535), 2 track 2's finish (2), 5 and 6 the first
// intermediates of tracks 1 and 2 (3, 4), 7 and 8 channels 9 and 8.

#include "eventrecorder.h"
#include "openrace.h"

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/steppedtickclock.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace AppTest {
class TestPage;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class ParallelSlalomThread;
class PrgParallelSlalom;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace SlalomTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

constexpr qint64 SECOND = 50000;
constexpr qint64 HUNDREDTH = SECOND / 100;
constexpr int START_LINE = 1;
constexpr int FINISH_LINE_2 = 2;
constexpr int FINISH_LINE_1 = 3;
constexpr int START_LINE_2 = 4;
constexpr int LAP_LINE_1 = 5;
constexpr int LAP_LINE_2 = 6;
constexpr int LINE_9 = 7;
constexpr int LINE_8 = 8;

// The shared application of a test class, its workers started.
std::unique_ptr<RaceTest::SharedApplication> sharedApplication();

class SlalomLoop
{
public:
    using Prepare = std::function<void(Wenlo::Vek3::UI::PrgParallelSlalom &, Wenlo::Vek3::UI::RunningRace &)>;
    // prepare runs on the program and race once the page's init has run.
    explicit SlalomLoop(const Prepare &prepare = {});
    // A page of the test's own (the program's timing page): the race keeps
    // its lines and settings, and the pair is typed on the page.
    struct Page
    {
        QByteArray qml;
    };
    SlalomLoop(const Page &page, const Prepare &prepare);
    ~SlalomLoop();

    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::PrgParallelSlalom &program();
    Wenlo::Vek3::UI::ParallelSlalomThread &worker();
    EventRecorder &recorder() { return *m_recorder; }
    bool isRunning() const { return m_running; }

    qint64 now() const { return m_clock->now(); }
    // A press and release of the input after the clock moved on by after.
    void press(int physical, qint64 after = 0);
    // Every event of the race in row order.
    QVector<EventPtr> events();
    bool waitForEvents(int count, int timeoutMs = 15000);
    // Waits until the loop has handled every message posted so far.
    bool settle();
    // "bib/run:channel:track roles" of each event from row from on: track R
    // or B, roles S(tart) L(ap) P (stop) K (skip, bib shown as K), "a" when
    // annulled.
    QStringList describe(int from = 0);

    Wenlo::Vek3::UI::SteppedTickClock &clock() { return *m_clock; }
    // The race closed and opened again from its file, with a new page.
    bool reopen();
    AppTest::TestPage &page() { return *m_page; }

private:
    static void mapTestLines(Wenlo::Vek3::UI::RunningRace &open);
    void presetPair(const Prepare &prepare);

    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    QByteArray m_pageQml;
    std::unique_ptr<AppTest::TestPage> m_page;
    std::unique_ptr<EventRecorder> m_recorder;
    bool m_running = false;
};

QString describeEvent(const EventPtr &event);

} // namespace SlalomTest
