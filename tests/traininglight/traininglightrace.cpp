#include "traininglightrace.h"

#include "testpage.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace TrainingLightTest {

namespace {

const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgTrainingLight\"\nPrgTrainingLight {}\n";

} // namespace

TrainingLightRace::TrainingLightRace(const QString &code)
    : m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0))))
    , m_t0(m_clock->now())
    , m_open(std::make_unique<RaceTest::OpenRace>(code))
{
    // The cyclic scheduler and the intake, as main starts them.
    m_open->app().startWorkers();
    mapLines();
    showPage();
}

TrainingLightRace::~TrainingLightRace()
{
    leavePage();
    m_open.reset();
    m_clock.reset();
}

void TrainingLightRace::mapLines()
{
    RunningRace &race = *m_open->race();
    race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
    race.physic2logic.insert(Vek3Enum::QLAP_LINE, 1);
    race.physic2logic.insert(Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP);
}

void TrainingLightRace::showPage()
{
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), m_open->race()->displayboard.load());
    QQuickWindow *window = m_open->app().getMainWindow();
    if (!window)
        return;
    // The page's completion makes the worker; the showing sets it going.
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), PAGE);
    m_shown = m_page->root() && program().worker
              && QMetaObject::invokeMethod(&program(), "init",
                                           Q_ARG(QObject *, static_cast<QObject *>(m_page->root())));
}

void TrainingLightRace::leavePage()
{
    m_recorder.reset();
    if (m_open && m_open->race() && m_open->race()->prgTrainingLight)
        program().closeThreads();
    m_page.reset();
    m_shown = false;
}

bool TrainingLightRace::reopen()
{
    leavePage();
    m_open->reopen();
    mapLines();
    showPage();
    return page() != nullptr;
}

PrgTrainingLight &TrainingLightRace::program()
{
    return *m_open->race()->prgTrainingLight;
}

EventsListModelEx &TrainingLightRace::events()
{
    return *m_open->race()->eventsModel;
}

QQuickItem *TrainingLightRace::page() const
{
    return m_shown ? m_page->root() : nullptr;
}

void TrainingLightRace::at(int second)
{
    m_clock->jumpTo(m_t0 + second * SECOND);
}

void TrainingLightRace::press(int second, int type)
{
    at(second);
    m_open->app().eventGenerator()->generateEvent(type, true);
    m_open->app().eventGenerator()->generateEvent(type, false);
}

QString TrainingLightRace::rows() const
{
    TrainingLightThread *worker = m_open->race()->prgTrainingLight->worker;
    if (!worker)
        return QString();
    QStringList shown;
    for (int r = 0; r < TrainingLightThread::ROW_COUNT; ++r) {
        const TrainingLightThread::Row row = worker->row(r);
        shown << QStringLiteral("%1/%2").arg(row.bibNumber ? QString::number(*row.bibNumber) : QStringLiteral("-"))
                     .arg(row.status);
    }
    return shown.join(QLatin1Char(' '));
}

EventPtr TrainingLightRace::storedOn(qint64 channel, qint64 bib)
{
    for (int i = events().rowCount() - 1; i >= 0; --i) {
        const EventPtr event = events().get(i);
        if (event && event->getLogicalChannel() == channel && event->getBibNumber() == bib)
            return event;
    }
    return EventPtr();
}

} // namespace TrainingLightTest
