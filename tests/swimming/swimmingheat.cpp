#include "swimmingheat.h"

#include "waitfor.h"

#include "app/application.h"
#include "app/messagequeue.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QDateTime>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace SwimmingTest {

namespace {

// The bits the swimming rules write: lap, stop, aux, keyboard, disqualified,
// skipped, manual, automatic, third manual.
constexpr qint64 RULE_BITS = 0xE00824E;
constexpr int LAST_INPUT = 560;
// The message that only wakes the loop for a pass.
constexpr int WAKE_ONLY = -1;

} // namespace

SwimmingHeat::SwimmingHeat(const QString &code, const std::function<void(SwimmingTrial &)> &prepare)
    : m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0))))
    , m_race(std::make_unique<SwimmingRace>(code))
{
    m_race->open().app().startWorkers();
    RunningRace &race = m_race->race();
    race.setCurrentRun(1);
    // The timing unit's start and stop lines.
    race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
    race.physic2logic.insert(Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP);
    // The rules, not the hold-off, decide here.
    for (int physical = 0; physical <= LAST_INPUT; ++physical)
        race.holdoffTimes.insert(physical, 0);
    // No time is filled in unless a case asks for it.
    program().autoManual = 0;
    program().autoTouchpad = 0;
    m_recorder = std::make_unique<EventRecorder>(m_race->open().app(), race.displayboard.load());
    if (!m_race->loadPage())
        return;
    m_worker = m_race->runningWorker();
    if (!m_worker)
        return;
    // The page's first init asks the loop to rebuild the current trial from
    // the race file (code 13): done before the trial is prepared, it cannot
    // undo what a case sets.
    const bool rebuilt = DravoTest::waitFor([] {
        QVariant first;
        QVariant second;
        return !Utils::findMessage(SwimmingThread::QUEUE, 13, first, second, false);
    });
    if (rebuilt)
        settle();
    if (prepare)
        m_worker->updateTrial(1, prepare);
}

SwimmingHeat::~SwimmingHeat()
{
    m_recorder.reset();
    m_race.reset();
}

PrgSwimming &SwimmingHeat::program()
{
    return m_race->program();
}

void SwimmingHeat::press(int physical, qint64 after)
{
    m_clock->advance(after);
    EventGenerator *generator = m_race->open().app().eventGenerator();
    generator->generateEvent(physical, true);
    generator->generateEvent(physical, false);
}

qint64 SwimmingHeat::start()
{
    press(1);
    const qint64 ticks = now();

    DravoTest::waitFor([&] { return m_worker->trial(1).raceFlags & SWEnum::FLAG_RACE_STARTED; });
    return ticks;
}

QVector<EventPtr> SwimmingHeat::events()
{
    QVector<EventPtr> all;
    EventsListModelEx &model = *m_race->race().eventsModel;
    EventPtr event;
    for (int row = 0; model.getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

bool SwimmingHeat::waitForEvents(int count)
{
    return DravoTest::waitFor([&] { return events().size() >= count; });
}

bool SwimmingHeat::settle()
{
    const bool empty = DravoTest::waitFor([] {
        return !RawEventsListModel::hasEvents(0) && !RawEventsListModel::hasEvents(1)
            && !RawEventsListModel::hasEvents(2);
    });
    // The pass that took the last impulse ends before the next one starts.
    return passes(2) && empty;
}

bool SwimmingHeat::passes(int count)
{
    const MessageQueue *queue = m_race->open().app().messageQueue(SwimmingThread::QUEUE);
    if (!queue)
        return false;
    // Each wake takes one pass of the loop; the queue is empty once the last
    // one was taken, so every pass but the last has ended.
    for (int i = 0; i <= count; ++i)
        Utils::postMessage(SwimmingThread::QUEUE, WAKE_ONLY);
    const bool taken = DravoTest::waitFor([&] { return queue->count() == 0; });
    // The GUI thread's turns that take what the passes sent it.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return taken;
}

QStringList SwimmingHeat::describe(int from)
{
    QStringList described;
    const QVector<EventPtr> all = events();
    for (int row = from; row < all.size(); ++row) {
        const EventPtr &event = all.at(row);
        const QString aux = event->getAux() ? QString::number(*event->getAux()) : QStringLiteral("-");
        described << QStringLiteral("%1:%2:%3")
                         .arg(aux)
                         .arg(event->getLogicalChannel())
                         .arg(event->getFlag() & RULE_BITS, 0, 16);
    }
    return described;
}

} // namespace SwimmingTest
