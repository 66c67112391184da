#include "vintagerace.h"

#include "testpage.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantList>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace VintageTest {

namespace {

const QByteArray PAGE =
    "import QtQuick 2.15\nimport \"qrc:/prgs/PrgVintageCarsTraining\"\nPrgVintageCarsTraining {}\n";

} // namespace

VintageRace::VintageRace(const QString &code)
    : m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0))))
    , m_t0(m_clock->now())
    , m_open(std::make_unique<RaceTest::OpenRace>(code))
{
    m_open->app().startWorkers();
    mapTubes();
    RunningRace &race = *m_open->race();
    program().setListTubesSequence({QVariantList{1, 2, 20 * SECOND}, QVariantList{2, 3, 30 * SECOND}});
    for (const auto &reference : {std::make_pair(1, 20), std::make_pair(2, 30)}) {
        RunningRace::ReferenceData data;
        data.Time = reference.second * SECOND;
        race.referenceData.insert(reference.first, data);
    }
    // Deviations counted in seconds and kept to the hundredth (the intake
    // keeps hundredths), so an average of 2.345 reaches the row.
    race.setPrecisionReferenceTime(Vek3Enum::POINT_PRECISION_UNIT);
    race.setPointPrecision(Vek3Enum::POINT_PRECISION_CEN);
    showPage();
}

VintageRace::~VintageRace()
{
    leavePage();
    m_open.reset();
    m_clock.reset();
}

void VintageRace::mapTubes()
{
    RunningRace &race = *m_open->race();
    race.physic2logic.insert(Vek3Enum::QSTART_LINE, 2);
    race.physic2logic.insert(Vek3Enum::QLAP_LINE, 4);
    race.physic2logic.insert(Vek3Enum::QSTOP_LINE, 6);
}

void VintageRace::showPage()
{
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), m_open->race()->displayboard.load());
    m_partner = std::make_unique<SerialPartner>(*m_open->app().serial());
    QQuickWindow *window = m_open->app().getMainWindow();
    if (!window || !m_partner->isConnected())
        return;
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), PAGE);
    m_shown = m_page->root() && program().worker
              && QMetaObject::invokeMethod(&program(), "init",
                                           Q_ARG(QObject *, static_cast<QObject *>(m_page->root())));
}

void VintageRace::leavePage()
{
    m_partner.reset();
    m_recorder.reset();
    if (m_open && m_open->race() && m_open->race()->prgVintageCarsTraining)
        program().closeThreads();
    m_page.reset();
    m_shown = false;
}

bool VintageRace::reopen()
{
    leavePage();
    m_open->reopen();
    mapTubes();
    showPage();
    return page() != nullptr;
}

PrgVintageCarsTraining &VintageRace::program()
{
    return *m_open->race()->prgVintageCarsTraining;
}

EventsListModelEx &VintageRace::events()
{
    return *m_open->race()->eventsModel;
}

QQuickItem *VintageRace::page() const
{
    return m_shown ? m_page->root() : nullptr;
}

void VintageRace::at(qint64 ticks)
{
    m_clock->jumpTo(m_t0 + ticks);
}

void VintageRace::press(qint64 ticks, int type)
{
    at(ticks);
    m_open->app().eventGenerator()->generateEvent(type, true);
    m_open->app().eventGenerator()->generateEvent(type, false);
}

QString VintageRace::rows() const
{
    VintageCarsTrainingThread *worker = m_open->race()->prgVintageCarsTraining->worker;
    if (!worker)
        return QString();
    int last = 0;
    for (int r = 0; r < VintageCarsTrainingThread::ROW_COUNT; ++r) {
        if (worker->row(r).bibNumber)
            last = r;
    }
    QStringList shown;
    for (int r = 0; r <= last; ++r) {
        const VintageCarsTrainingThread::Row row = worker->row(r);
        shown << QStringLiteral("%1/%2").arg(row.bibNumber ? QString::number(*row.bibNumber) : QStringLiteral("-"))
                     .arg(row.status);
    }
    return shown.join(QLatin1Char(' '));
}

EventPtr VintageRace::storedOn(qint64 channel, qint64 bib)
{
    for (int i = events().rowCount() - 1; i >= 0; --i) {
        const EventPtr event = events().get(i);
        if (event && event->getLogicalChannel() == channel && event->getBibNumber() == bib)
            return event;
    }
    return EventPtr();
}

} // namespace VintageTest
