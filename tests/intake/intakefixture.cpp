/*
 * Takes one application through the life of a race and reads back what its intake recorded. The
 * constructor starts the application and hooks its raceIsOpen signal; the caller then starts the
 * intake and opens a race, in that order, so that the hook runs first. Races are opened through
 * the QML driver, and the file path and id are remembered for reopening. The free functions reduce
 * rows to counts, sets and maps that tests can compare, and the waits all rest on waitFor, which
 * keeps the caller's event loop running.
 */
#include "intakefixture.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "biz/raweventsbiz.h"
#include "database/databasefiles.h"
#include "devices/systemhw.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>

namespace IntakeTest {

using namespace Wenlo::Vek3;
using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::Vek3Enum;

namespace {

constexpr int START_WAIT_MS = 30000;
// How often waitFor looks again; events are handled as they come meanwhile.
constexpr int POLL_MS = 5;

const struct
{
    int physical;
    uint logical;
} TIMING_CHANNELS[] = {{Vek3Enum::QSTART_LINE, Vek3Enum::QSTART}, {Vek3Enum::QLAP_LINE, Vek3Enum::QLAP1},
                       {Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP},   {Vek3Enum::QAUX_LINE, Vek3Enum::QAUX},
                       {Vek3Enum::QSTART_KEY, Vek3Enum::QSTART},  {Vek3Enum::QLAP_KEY, Vek3Enum::QLAP1},
                       {Vek3Enum::QSTOP_KEY, Vek3Enum::QSTOP},    {Vek3Enum::QAUX_KEY, Vek3Enum::QAUX}};

} // namespace

IntakeFixture::IntakeFixture(bool keepFiles)
{
    m_fixture = std::make_unique<AppTest::AppFixture>(keepFiles);
    // Old files have to go before init(), so that the application does not start up with them.
    if (!keepFiles) {
        removeJournal();
        AppTest::clearDataFolder();
    }
    m_fixture->init();
    m_driver = std::make_unique<AppTest::QmlDriver>(m_fixture->engine());
    // Connected before the intake starts, so it runs before the intake hears
    // of the opening.
    QObject::connect(&app(), &Application::raceIsOpen, &app(), [this] {
        RunningRace *opened = race();
        if (!opened)
            return;
        for (const auto &channel : TIMING_CHANNELS)
            opened->physic2logic.insert(channel.physical, channel.logical);
        // Stored too: a test that reloads the race's keys keeps the map.
        opened->saveLinesAssignment();
        // Comes last, so a test's setup can still change the channel map just laid out.
        if (m_onRaceOpen)
            m_onRaceOpen(*opened);
    });
}

IntakeFixture::~IntakeFixture()
{
    // The driver was given the fixture's engine, so it goes first, while that engine still exists.
    m_driver.reset();
    m_fixture->shutDown();
    m_fixture.reset();
}

Application &IntakeFixture::app()
{
    return m_fixture->app();
}

// The bare pointer does not keep the race alive; ask again after closing or reopening.
RunningRace *IntakeFixture::race()
{
    return app().getRunningRace().data();
}

void IntakeFixture::createRace()
{
    m_raceFile = m_driver->call("newDatabase").toString();
    m_idRace = app().generateGUID();
    // Passages without bibs: inputs reach their own buffers with the hold-offs
    // a new race has (the vintage-car configurations send all to the starts).
    const QVariant configuration = QStringLiteral("PC_ST");
    // Both the driver's answer and an open race are required. qFatal ends the process, so callers
    // can use race() without a check.
    if (!m_driver->call("addRace", {m_idRace, QStringLiteral("Intake"), configuration, true}).toBool() || !race())
        qFatal("IntakeFixture: the race did not open");
}

bool IntakeFixture::openRace(const QString &raceFile, const QString &idRace)
{
    // Kept even if the opening fails, so reopenRace() then tries this same race again.
    m_raceFile = raceFile;
    m_idRace = idRace;
    return m_driver->call("reopen", {raceFile, idRace}).toBool() && race();
}

void IntakeFixture::closeRace()
{
    app().closeRace();
}

bool IntakeFixture::waitForIntake(int timeoutMs)
{
    // Shared with the queued lambda, which may still run after a time-out has ended this function.
    auto reached = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        app().handleEventsThread(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return waitFor([reached] { return bool(*reached); }, timeoutMs);
}

void IntakeFixture::startIntake()
{
    app().restartHandleEventsThread();
    // Its thread starts on its own time: inputs count once it has connected.
    std::atomic<bool> started{false};
    QMetaObject::invokeMethod(
        app().handleEventsThread(), [&started] { started = true; }, Qt::QueuedConnection);
    // A time-out ends the process, so the lambda cannot outlive the local flag it refers to.
    // waitForIntake returns instead, and so needs a shared one.
    if (!waitFor([&started] { return bool(started); }, START_WAIT_MS))
        qFatal("IntakeFixture: the intake did not start");
}

EventList IntakeFixture::journalRows()
{
    return Biz::RawEventsBiz().list(false);
}

QString IntakeFixture::journalPath()
{
    return QCoreApplication::instance()->property("DATABASE_NAME_RAW_EVENTS").toString();
}

void IntakeFixture::removeJournal()
{
    // Empty when the application object has no such property; nothing is removed then.
    const QString path = journalPath();
    if (path.isEmpty())
        return;
    // Covers the whole file set of the database, not just its main path. For a file that does not
    // exist, remove() merely returns false.
    for (const QString &file : Dal_QxORM::databaseFileSet(path))
        QFile::remove(file);
}

EventList IntakeFixture::storedEvents(const QString &idRace)
{
    return Biz::EventsBiz().listFilter(idRace, boost::none, boost::none);
}

QString describeExtraRows(const EventList &rows)
{
    // Taken once, before the loop, so all rows are compared with the same set of ids.
    const QSet<QString> waiting = UI::RawEventsListModel::waitingEventIds();
    // The heading counts all rows, the lines only those not waiting: three rows with two in
    // buffers give "3 rows" and one line. Flags are in hexadecimal, so 18 shows as 0x12, and a row
    // without ticks shows -1.
    QStringList lines{QStringLiteral("%1 rows; not in a buffer:").arg(rows.size())};
    for (const EventPtr &row : rows) {
        if (!waiting.contains(row->getidEvent().toString()))
            lines << QStringLiteral("%1 flags 0x%2 channel %3 ticks %4")
                         .arg(row->getidEvent().toString())
                         .arg(row->getFlag(), 0, 16)
                         .arg(row->getPhysicalChannel())
                         .arg(row->getTicks().value_or(-1));
    }
    return lines.join(QLatin1Char('\n'));
}

int confirmedCount(const EventList &rows)
{
    int count = 0;
    for (const EventPtr &row : rows)
        count += (row->getFlag() & UI::HandleEvents::CONFIRMED_FLAG) ? 1 : 0;
    return count;
}

// Reads the journal anew on each call, so it can be polled from waitFor. A row that is present but
// unconfirmed gives false, which differs from none.
boost::optional<bool> journalConfirmed(const EventPtr &stored)
{
    const QString id = stored->getidEvent().toString();
    for (const EventPtr &row : Biz::RawEventsBiz().list(false)) {
        if (row->getidEvent().toString() == id)
            return bool(row->getFlag() & UI::HandleEvents::CONFIRMED_FLAG);
    }
    return boost::none;
}

// The complement of confirmedCount, so the two always add up to the number of rows.
int unconfirmedCount(const EventList &rows)
{
    return rows.size() - confirmedCount(rows);
}

// Rows without a race are left out; the pointer is tested before its id is read. Order is kept.
EventList rowsOf(const EventList &rows, const QString &idRace)
{
    EventList of;
    for (const EventPtr &row : rows) {
        if (row->getidRace() && row->getidRace()->getidRace().toString() == idRace)
            of << row;
    }
    return of;
}

// Repeated ids collapse, so a set smaller than its list reveals duplicates.
QSet<QString> idsOf(const EventList &events)
{
    QSet<QString> ids;
    for (const EventPtr &event : events)
        ids.insert(event->getidEvent().toString());
    return ids;
}

// If an id occurs twice, the later row's flags replace the earlier ones.
QMap<QString, qlonglong> flagsOf(const EventList &rows)
{
    QMap<QString, qlonglong> flags;
    for (const EventPtr &row : rows)
        flags.insert(row->getidEvent().toString(), row->getFlag());
    return flags;
}

// Only builds the row in memory; storing it is up to the caller. The logical channel is the stop
// whatever physical channel is given.
EventPtr journalRow(const QString &idRace, int physical, qlonglong flag, qint64 ticks)
{
    auto row = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    row->setidRace(Entities::EntityPtr<Entities::Race>::create(QVariant(idRace)));
    row->setTicks(boost::optional<qint64>(ticks));
    row->setPhysicalChannel(physical);
    row->setLogicalChannel(Vek3Enum::QSTOP);
    row->setFlag(flag);
    return row;
}

void clearBuffersAndJournal()
{
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
        UI::RawEventsListModel::clearSafe(n);
    Biz::RawEventsBiz().clear();
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// time-out of 0, and one met during the last round still counts. Other events are handled
// meanwhile, so slots may run before this returns.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // The timer ends each round after about POLL_MS, so done() is asked again even if no event
        // arrives.
        QEventLoop loop;
        QTimer::singleShot(POLL_MS, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

protoTimingd::EventInput timingInput(int type, qint64 ticks, int edge, quint32 eventId)
{
    protoTimingd::EventInput input;
    input.set_eventid(eventId);
    input.set_ticks(ticks);
    input.set_type(static_cast<protoTimingd::EventType>(type));
    input.set_edge(static_cast<protoTimingd::EventEdgeType>(edge));
    return input;
}

BeepRecorder::BeepRecorder(Application &app)
{
    // A direct connection runs the lambda in the emitting thread, so a tone is recorded before the
    // emit returns. That thread may differ from the reader's, hence the mutex.
    m_connection = QObject::connect(
        app.systemHw(), &UI::SystemHw::soundRequested, app.systemHw(),
        [this](int frequencyHz, int) {
            QMutexLocker locker(&m_mutex);
            m_tones.append(frequencyHz);
        },
        Qt::DirectConnection);
}

BeepRecorder::~BeepRecorder()
{
    // The lambda holds this, so the connection must end before the mutex and the list are
    // destroyed.
    QObject::disconnect(m_connection);
}

QVector<int> BeepRecorder::tones() const
{
    // The copy is made under the lock, so the caller can go through it while further tones arrive.
    QMutexLocker locker(&m_mutex);
    return m_tones;
}

void BeepRecorder::clear()
{
    QMutexLocker locker(&m_mutex);
    m_tones.clear();
}

} // namespace IntakeTest
