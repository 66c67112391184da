/*
 * Drives a complete dual-timer race from the test's own thread. A press moves the stepped clock
 * and goes through the event generator and the intake into the raw-event buffers, from which the
 * worker stores events in the race's list; put() enters that path at the buffers. Since intake and
 * worker run on their own, a test calls settle() before it reads stored(), items() or the
 * recorder. race(), program() and worker() dereference without a check, so ready() has to be true
 * before they are used.
 */
#include "dualtimerrace.h"
#include "intakefixture.h"

#include "openrace.h"
#include "testpage.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/messagequeue.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace DualTimerTest {

namespace {

const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgDualTimer\"\nPrgDualTimer {}\n";
// Taken by the worker as no code of its own: the passes before it are done.
constexpr int SENTINEL = 99;
// What the bits of a dual-timer event say: track, couple, kind, skipped,
// disqualified.
constexpr qint64 SHOWN_BITS = 0x6C000000 | 0x7 | Vek3Enum::QSKIPPED | Vek3Enum::QSQ;

} // namespace

// The clock is built before the race, so it is in place when the race opens. A page or worker that
// fails to come up is not reported here: the last steps are skipped and the caller finds out
// through ready().
DualTimerRace::DualTimerRace(const QString &configuration)
    : m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0))))
    , m_open(std::make_unique<RaceTest::OpenRace>(configuration))
{
    // The queue is reached by its number and not through the race, so messages left by an earlier
    // race would otherwise be taken by the new worker.
    while (Utils::takeMessage(DualTimerThread::QUEUE, 0)) {
    }
    // The intake takes the generator's inputs once it runs with the race open.
    m_open->app().startWorkers();
    race().setCurrentRun(1);
    mapLines();
    showPage();
    if (ready()) {
        // The loop's entry resets the new race's run first.
        settle();
        worker().challengeA = 1;
        worker().challengeB = 2;
    }
}

// The mapping is held by the open race object, so reopen() has to call this again.
void DualTimerRace::mapLines()
{
    RunningRace &open = race();
    // The timing unit's lines: start, lap (channel 1), stop, aux (channel 2,
    // the up side's line), without hold-off.
    const std::pair<int, uint> lines[] = {{START_INPUT, uint(Vek3Enum::QSTART)},
                                          {LAP_INPUT, uint(Vek3Enum::QLAP1)},
                                          {STOP_INPUT, uint(Vek3Enum::QSTOP)},
                                          {UP_INPUT, uint(Vek3Enum::QLAP2)}};
    // A hold-off of 0 lets impulses close together count, such as the two starts that
    // startTracks() gives one tick apart.
    for (const auto &line : lines) {
        open.physic2logic.insert(line.first, line.second);
        open.holdoffTimes.insert(line.first, 0);
    }
}

// The recorder comes first, so that it exists while the page loads. It is bound to the display
// board the race has at this moment and is therefore made anew after a reopen. Without a main
// window m_page stays null and ready() answers false.
void DualTimerRace::showPage()
{
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), race().displayboard.load());
    if (QQuickWindow *window = m_open->app().getMainWindow())
        m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), PAGE);
}

// Recorder and page are dropped while the race they were made from is still open. Run and
// challenges are not set as in the constructor, so a test sees what the reopened race brings back
// itself. settle() is skipped when there is no worker to take its messages.
bool DualTimerRace::reopen()
{
    m_recorder.reset();
    m_page.reset();
    m_open->reopen();
    mapLines();
    showPage();
    return ready() && settle();
}

// Written out in the order that the reverse of the member declarations would give too: the users
// of the race, the race, then its clock. The body has to stay in this file, where the types the
// header only declares are complete.
DualTimerRace::~DualTimerRace()
{
    m_recorder.reset();
    m_page.reset();
    m_open.reset();
    m_clock.reset();
}

// Tests the pointers from the page down to the worker, so that none is dereferenced before it is
// known to be set.
bool DualTimerRace::ready() const
{
    return m_page && m_page->root() && m_open->race() && m_open->race()->prgDualTimer
           && m_open->race()->prgDualTimer->worker();
}

RunningRace &DualTimerRace::race()
{
    return *m_open->race();
}

PrgDualTimer &DualTimerRace::program()
{
    return *race().prgDualTimer;
}

DualTimerThread &DualTimerRace::worker()
{
    return *program().worker();
}

QQuickItem *DualTimerRace::page() const
{
    return m_page ? m_page->root() : nullptr;
}

// A short list also clears the remaining tracks: {11} gives track 1 bib 11 and the others NO_BIB.
// The icons are checked last, once the new bibs are in place.
void DualTimerRace::setBibs(const QVector<int> &bibs)
{
    for (int i = 0; i < DualTimerThread::TRACKS; ++i) {
        const int bib = i < bibs.size() ? bibs.at(i) : 0;
        worker().trackBib[std::size_t(i)] = bib == 0 ? DualTimerThread::NO_BIB : bib;
    }
    program().checkIconsOnTrack();
}

// Bibs 0 and 1 of the list belong to the first start impulse, 2 and 3 to the second: two bibs make
// one press, three make two. False means that a press stored no event in time or the worker did
// not come to rest.
bool DualTimerRace::startTracks(const QVector<int> &bibs, uint lapToBeStop)
{
    race().setLapToBeStop(lapToBeStop);
    setBibs(bibs);
    // One start impulse starts a track on each side: couple B takes a second.
    for (int couple = 0; couple < 2 && 2 * couple < bibs.size(); ++couple) {
        const int before = stored().size();
        press(START_INPUT, couple == 0 ? 0 : 1);
        if (!DravoTest::waitFor([&] { return stored().size() > before; }) || !settle())
            return false;
    }
    for (int k = 0; k < bibs.size() && k < DualTimerThread::TRACKS; ++k) {
        if (bibs.at(k) != 0)
            program().setIconsOnTrack(k, false);
    }
    return true;
}

// The clock moves before the input does, so the impulse is timed after the step. Press and release
// fall on the same tick.
void DualTimerRace::press(int input, qint64 afterTicks)
{
    advance(afterTicks);
    EventGenerator *generator = m_open->app().eventGenerator();
    generator->generateEvent(input, true);
    generator->generateEvent(input, false);
}

void DualTimerRace::advance(qint64 ticks)
{
    m_clock->advance(ticks);
}

qint64 DualTimerRace::now() const
{
    return m_clock->now();
}

EventPtr DualTimerRace::put(int n, const boost::optional<qint64> &ticks, qint64 logicalChannel,
                            const boost::optional<qint64> &aux, qint64 flag)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(ticks);
    event->setLogicalChannel(logicalChannel);
    event->setAux(aux);
    event->setFlag(flag);
    // A second handle is passed on, so the one returned to the test does not depend on what the
    // call does with its argument.
    EventPtr put = event;
    RawEventsListModel::putEventSafe(n, put);
    return event;
}

// The count has to match exactly; more impulses than asked for do not end the wait.
bool DualTimerRace::buffered(int inputs)
{
    return DravoTest::waitFor([inputs] { return RawEventsListModel::totalEventCount() == inputs; });
}

bool DualTimerRace::settle(int waiting)
{
    MessageQueue *queue = m_open->app().messageQueue(DualTimerThread::QUEUE);
    // One quiet look could fall between two steps of the intake or the worker, so three in a row
    // are asked for. Looks of still, still, busy, still count 1, 2, 0, 1.
    int quietLooks = 0;
    const bool quiet = DravoTest::waitFor([&] {
        const bool still = RawEventsListModel::totalEventCount() == waiting && queue && queue->count() == 0;
        quietLooks = still ? quietLooks + 1 : 0;
        return quietLooks >= 3;
    });
    // Two rounds: a pass that takes the first may have begun before a
    // queued command reached the worker; the next one runs it first.
    bool taken = true;
    for (int round = 0; round < 2 && taken; ++round) {
        Utils::postMessage(DualTimerThread::QUEUE, SENTINEL);
        QVariant first;
        QVariant second;
        taken = DravoTest::waitFor(
            [&] { return !Utils::findMessage(DualTimerThread::QUEUE, SENTINEL, first, second, false); });
    }
    // The rows the worker wrote join the list on this thread's next turn.
    QCoreApplication::processEvents();
    return quiet && taken;
}

QVector<EventPtr> DualTimerRace::stored()
{
    QVector<EventPtr> all;
    EventsListModelEx &model = *race().eventsModel;
    EventPtr event;
    for (int row = 0; model.getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

// A missing buffer reads like an empty one.
QVector<EventPtr> DualTimerRace::locked()
{
    QVector<EventPtr> waiting;
    RawEventsListModel *buffer = m_open->app().getRawEventsModel(RawEventsListModel::LOCKED_STOP_BUFFER);
    for (int row = 0; buffer && row < buffer->count(); ++row)
        waiting << buffer->eventAt(row);
    return waiting;
}

namespace {

// A number that is none of the three named types gives the after-down list too.
DualTimerItemsListModelEx *listOf(PrgDualTimer &program, int listType)
{
    switch (listType) {
    case DTEnum::BEFORE_UP:
        return program.listBeforeUp;
    case DTEnum::AFTER_UP:
        return program.listAfterUp;
    case DTEnum::BEFORE_DOWN:
        return program.listBeforeDown;
    default:
        return program.listAfterDown;
    }
}

} // namespace

QString DualTimerRace::items(int listType)
{
    DualTimerItemsListModelEx *list = listOf(program(), listType);
    QStringList indexes;
    for (int row = 0; list && list->get(row); ++row)
        indexes << QString::number(list->get(row)->getItemIndex());
    return indexes.join(QLatin1Char(','));
}

void DualTimerRace::placeIcons(const QString &beforeUp, const QString &beforeDown, const QString &afterUp,
                               const QString &afterDown)
{
    const std::pair<int, QString> lists[] = {{DTEnum::BEFORE_UP, beforeUp},
                                             {DTEnum::BEFORE_DOWN, beforeDown},
                                             {DTEnum::AFTER_UP, afterUp},
                                             {DTEnum::AFTER_DOWN, afterDown}};
    for (const auto &list : lists)
        listOf(program(), list.first)->clear();
    for (const auto &list : lists) {
        // Skipping empty parts matters for an empty list: its one empty part would turn into the
        // number 0 and place the icon of the first track.
        for (const QString &index : list.second.split(QLatin1Char(','), Qt::SkipEmptyParts))
            listOf(program(), list.first)->addItem(index.toInt(), false);
    }
}

// Returns once the worker reports that it waits, so bibs and icon lists can then be changed
// without it working on them. After a false answer it may still be running.
bool DualTimerRace::pause()
{
    worker().pauseWorker();
    return DravoTest::waitFor([this] { return worker().isWaitingResume(); });
}

void DualTimerRace::resume()
{
    worker().resumeWorker();
}

QString describe(const QVector<EventPtr> &events)
{
    QStringList described;
    for (const EventPtr &event : events) {
        const QString aux = event->getAux() ? QString::number(*event->getAux()) : QStringLiteral("-");
        described << QStringLiteral("%1:%2").arg(aux).arg(event->getFlag() & SHOWN_BITS, 0, 16);
    }
    return described.join(QLatin1Char(' '));
}

QString describePassages(const QVector<EventPtr> &events)
{
    QStringList described;
    for (const EventPtr &event : events) {
        const QString aux = event->getAux() ? QString::number(*event->getAux()) : QStringLiteral("-");
        described << QStringLiteral("%1/%2/%3").arg(aux).arg(event->getBibNumber()).arg(event->getLogicalChannel());
    }
    return described.join(QLatin1Char(' '));
}

bool journalConfirmed(const EventPtr &stored)
{
    return IntakeTest::journalConfirmed(stored).value_or(true);
}

} // namespace DualTimerTest
