/*
 * Times a parallel-slalom race from input to stored event inside a test. A pressed input goes
 * through the event generator and the raw-event buffers to the worker's loop, which stores events
 * in the race's model, where events() and describe() read them. The loop runs on its own thread
 * and calls back into this one, so the waits have to keep serving those calls. Construction opens
 * the race, clears old input, lets a page start the worker and waits for it to settle before the
 * presets are applied; destruction stops the worker before the page goes.
 */
#include "slalomloop.h"

#include "testpage.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/messagequeue.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QDate>
#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTime>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace SlalomTest {

namespace {

constexpr int PROGRAM_QUEUE = 3;
// A code the loop does nothing with: once it is taken, every message
// before it was handled.
constexpr int MARKER = 99;
constexpr int LAST_INPUT = 560;

// The page's signals and fields the program and its worker look for.
const QByteArray PAGE = R"(import QtQuick 2.15
import "qrc:/customcontrols"
FocusScope {
    signal keyPressed(int key, int modifiers)
    signal setQuit()
    signal quitFromSettings()
    signal tableViewEventChanged(int row)
    signal handleBDispKey(bool altPressed)
    signal handleLampKey(bool altPressed)
    Column {
        LineInput { objectName: "txtRun" }
        LineInput { objectName: "txtBibNumber1" }
        LineInput { objectName: "txtBibNumber2" }
    }
    Component.onCompleted: prgParallelSlalom.init(this)
}
)";

} // namespace

std::unique_ptr<RaceTest::SharedApplication> sharedApplication()
{
    RaceTest::SharedApplication::Hooks hooks;
    // The cyclic scheduler and the intake, as main starts them.
    hooks.started = [](AppTest::AppFixture &fixture) { fixture.app().startWorkers(); };
    return std::make_unique<RaceTest::SharedApplication>(hooks);
}

// A start on channel 0 by bib 1 in run 1 with flags 0x20000001 gives 1/1:0:RS. Adding bit 32 gives
// 1/1:0:RS:a; adding 32768 instead replaces the bib and gives K/1:0:RSK.
QString describeEvent(const EventPtr &event)
{
    const qint64 flag = event->getFlag();
    QString roles = flag & 0x20000000 ? QStringLiteral("R") : (flag & 0x40000000 ? QStringLiteral("B") : QString());
    if (flag & 1)
        roles += QLatin1Char('S');
    if (flag & 2)
        roles += QLatin1Char('L');
    if (flag & 4)
        roles += QLatin1Char('P');
    const bool skipped = flag & 32768;
    if (skipped)
        roles += QLatin1Char('K');
    QString text = QStringLiteral("%1/%2:%3:%4")
                       .arg(skipped ? QStringLiteral("K") : QString::number(event->getBibNumber()))
                       .arg(event->getRun())
                       .arg(event->getLogicalChannel())
                       .arg(roles);
    if (flag & 32)
        text += QStringLiteral(":a");
    return text;
}

SlalomLoop::SlalomLoop(const Prepare &prepare)
    : SlalomLoop(Page(), prepare)
{
}

SlalomLoop::SlalomLoop(const Page &page, const Prepare &prepare)
    : m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0))))
    , m_open(std::make_unique<RaceTest::OpenRace>(QStringLiteral("PS_SN")))
{
    RunningRace &open = race();
    if (page.qml.isEmpty())
        mapTestLines(open);
    // The loop, not the hold-off, decides here.
    for (int physical = 0; physical <= LAST_INPUT; ++physical)
        open.holdoffTimes.insert(physical, 0);
    PrgParallelSlalom &slalom = program();
    // The application is shared between races, so input left by an earlier one is dropped here,
    // before the page starts a worker that would take it.
    RawEventsListModel::clearAllEvents();
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), open.displayboard.load());
    QQuickWindow *window = m_open->app().getMainWindow();
    if (!window) {
        qWarning("no main window");
        return;
    }
    m_pageQml = page.qml.isEmpty() ? PAGE : page.qml;
    // Completing the page runs its init, which starts the worker. If there is no worker or it does
    // not settle, m_running stays false, so callers check isRunning().
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), m_pageQml);
    if (!slalom.worker || !settle()) {
        qWarning("the worker did not start");
        return;
    }
    if (!page.qml.isEmpty()) {
        if (prepare)
            prepare(slalom, open);
        m_running = true;
        return;
    }
    presetPair(prepare);
}

void SlalomLoop::mapTestLines(RunningRace &open)
{
    open.physic2logic.insert(START_LINE, Vek3Enum::QSTART);
    open.physic2logic.insert(START_LINE_2, 1);
    open.physic2logic.insert(FINISH_LINE_1, Vek3Enum::QSTOP);
    open.physic2logic.insert(FINISH_LINE_2, 2);
    open.physic2logic.insert(LAP_LINE_1, 3);
    open.physic2logic.insert(LAP_LINE_2, 4);
    open.physic2logic.insert(LINE_9, 9);
    open.physic2logic.insert(LINE_8, 8);
}

void SlalomLoop::presetPair(const Prepare &prepare)
{
    RunningRace &open = race();
    PrgParallelSlalom &slalom = program();
    // The settings the page's init applied give way to the test's.
    slalom.leftTrackSide = 0x20000000;
    slalom.isStartLikeStop = false;
    slalom.startMode = PSEnum::START_SDOPPIATO;
    slalom.maxGap = 0;
    slalom.isBreakLineAfterEvent = false;
    open.restoreCurrentRun(1);
    open.setLapToBeStop(0);
    // Runs after the defaults so that a test can override them, but before the worker's runs, bibs
    // and flags, which are overwritten below whatever it does.
    if (prepare)
        prepare(slalom, open);
    ParallelSlalomThread &loop = worker();
    loop.run1 = 1;
    loop.run2 = 1;
    loop.bibNumber1 = 1;
    loop.bibNumber2 = 2;
    // Both tracks take part (the page's first reload found no bibs).
    loop.outFlags = 0;
    loop.disqualifiedFlags = 0;
    m_running = true;
}

bool SlalomLoop::reopen()
{
    // The recorder and page are tied to the old race and go before it is replaced. References
    // taken earlier from race(), program() or worker() must be fetched again afterwards.
    m_recorder.reset();
    m_page.reset();
    const auto entity = race().race();
    m_open->app().loadRace(entity);
    if (!m_open->race())
        return false;
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), race().displayboard.load());
    QQuickWindow *window = m_open->app().getMainWindow();
    if (!window)
        return false;
    // The test lines, hold-off times and presets are not applied again: the reopened race has what
    // its file and the page's init provide.
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), m_pageQml);
    return program().worker && settle();
}

SlalomLoop::~SlalomLoop()
{
    m_recorder.reset();
    // The constructor may have given up without a worker. A running one is stopped while the page
    // whose fields it looks for still exists.
    if (program().worker)
        program().closeThreads();
    m_page.reset();
    RawEventsListModel::clearAllEvents();
    m_open.reset();
}

RunningRace &SlalomLoop::race()
{
    return *m_open->race();
}

PrgParallelSlalom &SlalomLoop::program()
{
    return *race().prgParallelSlalom;
}

ParallelSlalomThread &SlalomLoop::worker()
{
    return *program().worker;
}

// The clock moves first, so press and release both come at the new time: press(FINISH_LINE_1, 30 *
// SECOND) falls 1500000 ticks after the previous input.
void SlalomLoop::press(int physical, qint64 after)
{
    m_clock->advance(after);
    EventGenerator *generator = m_open->app().eventGenerator();
    generator->generateEvent(physical, true);
    generator->generateEvent(physical, false);
}

QVector<EventPtr> SlalomLoop::events()
{
    QVector<EventPtr> all;
    EventsListModelEx &model = *race().eventsModel;
    EventPtr event;
    for (int row = 0; model.getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

// More events than asked for end the wait too; a test of an exact number must compare the count
// itself.
bool SlalomLoop::waitForEvents(int count, int timeoutMs)
{
    // The loop takes each event by a blocking call into this thread: served
    // as it comes, not after a pause between looks.
    return DravoTest::waitServingCalls([&] { return events().size() >= count; }, timeoutMs);
}

bool SlalomLoop::settle()
{
    // The marker goes behind the messages already posted. Timing inputs travel through the
    // raw-event buffers, not this queue, hence the separate check that those are empty as well.
    Utils::postMessage(PROGRAM_QUEUE, MARKER);
    const MessageQueue *queue = m_open->app().messageQueue(PROGRAM_QUEUE);
    return DravoTest::waitServingCalls([&] {
        QVariant first;
        QVariant second;
        return !Utils::findMessage(PROGRAM_QUEUE, MARKER, first, second, false) && queue && queue->count() == 0
               && RawEventsListModel::totalEventCount() == 0;
    });
}

QStringList SlalomLoop::describe(int from)
{
    QStringList described;
    const QVector<EventPtr> all = events();
    // A start row past the end gives an empty list; with five events, describe(3) gives the last
    // two.
    for (int row = from; row < all.size(); ++row)
        described << describeEvent(all.at(row));
    return described;
}

} // namespace SlalomTest
