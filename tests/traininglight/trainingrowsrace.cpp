/*
 * Runs a training program's page and worker against an open race with a stepped clock, so that a
 * test decides the moment of each key press. The constructor opens the race, maps its lines and
 * shows the page; reopen() repeats the mapping and the showing on the recalled race. The
 * program-specific parts come in through Program.
 */
#include "trainingrowsrace.h"

#include "testpage.h"

#include "app/application.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/prgtrainingrows.h"
#include "programs/traininglight/trainingrowsworker.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

using namespace Wenlo::Vek3::UI;

namespace TrainingRowsTest {

// The members start in their declaration order: the clock stands at 10:00 today before the race
// opens, and m_t0 is the origin for later jumps.
TrainingRowsRace::TrainingRowsRace(const QString &code, Program program, const RaceStep &prepare)
    : m_program(std::move(program))
    , m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0))))
    , m_t0(m_clock->now())
    , m_open(std::make_unique<RaceTest::OpenRace>(code))
{
    // The cyclic scheduler and the intake, as main starts them.
    m_open->app().startWorkers();
    m_partner = std::make_unique<SerialPartner>(*m_open->app().serial());
    m_program.mapLines(race());
    if (prepare)
        prepare(race());
    showPage();
}

TrainingRowsRace::~TrainingRowsRace()
{
    // The page and its worker go first, then the race they use, and the clock last.
    leavePage();
    m_partner.reset();
    m_open.reset();
    m_clock.reset();
}

void TrainingRowsRace::showPage()
{
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), race().displayboard.load());
    QQuickWindow *window = m_open->app().getMainWindow();
    if (!window)
        return;
    // The page's completion makes the worker; the showing sets it going.
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), m_program.page);
    // Without a root item init is not called, and page() then returns null.
    m_shown = m_page->root()
              && QMetaObject::invokeMethod(m_program.of(race()), "init",
                                           Q_ARG(QObject *, static_cast<QObject *>(m_page->root())));
}

void TrainingRowsRace::leavePage()
{
    m_recorder.reset();
    // The worker's threads are closed while the page and the race still exist.
    if (PrgTrainingRows *program = m_open && m_open->race() ? m_program.of(race()) : nullptr)
        program->closeThreads();
    m_page.reset();
    m_shown = false;
}

bool TrainingRowsRace::reopen()
{
    leavePage();
    m_open->reopen();
    m_program.mapLines(race());
    showPage();
    return page() != nullptr;
}

RunningRace &TrainingRowsRace::race()
{
    return *m_open->race();
}

EventsListModelEx &TrainingRowsRace::events()
{
    return *race().eventsModel;
}

QQuickItem *TrainingRowsRace::page() const
{
    return m_shown ? m_page->root() : nullptr;
}

void TrainingRowsRace::at(qint64 ticks)
{
    // Counted from m_t0, not from the last jump: at(2 * SECOND) is 100000 ticks after 10:00.
    m_clock->jumpTo(m_t0 + ticks);
}

void TrainingRowsRace::press(qint64 ticks, int type)
{
    at(ticks);
    m_open->app().eventGenerator()->generateEvent(type, true);
    m_open->app().eventGenerator()->generateEvent(type, false);
}

EventPtr TrainingRowsRace::storedOn(qint64 channel, qint64 bib)
{
    // Backwards, so the newest match wins.
    for (int i = events().rowCount() - 1; i >= 0; --i) {
        const EventPtr event = events().get(i);
        if (event && event->getLogicalChannel() == channel && event->getBibNumber() == bib)
            return event;
    }
    return EventPtr();
}

QString TrainingRowsRace::rowsOf(const TrainingRowsWorker *worker, bool upToLastBib)
{
    if (!worker)
        return QString();
    int count = worker->rowCount();
    if (upToLastBib) {
        // Row 0 is kept even without a bib.
        while (count > 1 && !worker->row(count - 1).bibNumber)
            --count;
    }
    QStringList shown;
    for (int r = 0; r < count; ++r) {
        const TrainingRowsWorker::Row row = worker->row(r);
        shown << QStringLiteral("%1/%2").arg(row.bibNumber ? QString::number(*row.bibNumber) : QStringLiteral("-"))
                     .arg(row.status);
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace TrainingRowsTest
