// The training-light worker without its thread: which row a start, stop or
// lap impulse goes to, what a full table or a rejecting window skips, the
// automatic did-not-finish and the late stop that replaces it, the rows
// rebuilt from the stored race, and what a passage shows and sends.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "boxdriver.h"
#include "eventrecorder.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "entities/event.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = TrainingLightThread::EventPtr;

namespace {

// Ticks per second of the clock; the steps below give whole seconds and multiply by it.
constexpr qint64 SECOND = 50000;
// 262144 in decimal, so a stop (4) that carries it is stored as 262148.
constexpr qint64 DEVICE_LINK = 0x40000;

} // namespace

// The worker is built without running its thread: a test calls handleImpulse(), periodic() or a
// page handler itself and then reads the rows. The race's time moves through at(), so time limits
// are reached by jumping the clock and calling periodic(). init() builds a fresh clock, race,
// scheduler and worker for each data row; the application alone is shared. What the worker sends
// to the board, the printer and the serial links is read from the recorder.
class TestTrainingLightImpulses : public QObject
{
    Q_OBJECT

public:
    // Test steps the table rows run.
    void start(int second, qint64 bib = 0) { handle(TrainingLightThread::START_BUFFER, Vek3Enum::QSTART, second, bib); }
    void stop(int second, qint64 bib = 0, qint64 flags = 0)
    {
        handle(TrainingLightThread::STOP_BUFFER, Vek3Enum::QSTOP, second, bib, flags);
    }
    // The channel comes before the bib: lap(30, 2, 1) is a lap on channel 2 for bib 1.
    void lap(int second, qint64 channel = 1, qint64 bib = 0)
    {
        handle(TrainingLightThread::LAP_BUFFER, channel, second, bib);
    }
    // A runner of bib on the row, started at second, without the start stored.
    void place(int row, int bib, int second, int status = TLEnum::STATUS_RUNNING);
    // The stop channel's window: reference and tolerances in seconds.
    void stopWindow(qint64 reference, qint64 lower, qint64 upper);
    void at(int second) { m_clock->jumpTo(m_t0 + second * SECOND); }
    TrainingLightThread &worker() { return *m_worker; }
    EventsListModelEx &events() { return *m_open->race()->eventsModel; }
    RunningRace &openRace() { return *m_open->race(); }

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();

    void assignment_data();
    void assignment();
    void automaticDnfAtTheLongestRunningTime();
    void noAutomaticDnfDuringAnEdit();
    void reloadRebuildsTheRows();
    void reloadWithoutRunnersArmsNoRunningTime();
    void passageTexts_data();
    void passageTexts();
    void lapOffTheLowestRowPutsNoBoardTime();
    void waitingAthleteIsPutOnTheBoardOnce();
    void annulledStopRunsAgainAndF6WaitsForTheCourse();
    void declarations_data();
    void declarations();
    void annulments_data();
    void annulments();
    void typedBibAndRun_data();
    void typedBibAndRun();
    void typedStopTime_data();
    void typedStopTime();
    void noTimeEntryWithoutAStop();
    void entryWithoutValueLeavesTheEdit();
    void typedInfo();

private:
    void handle(int buffer, qint64 channel, int second, qint64 bib, qint64 flags = 0);
    // "bib/status" of rows 0 to 5, "-" for no bib.
    QString rows() const;
    // "bib:channel:flags" of every stored event in order; flags without the
    // owner and confirmed bits.
    QString stored();
    PrgTrainingLight &program() { return *m_open->race()->prgTrainingLight; }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<CyclicHandlerEx> m_handler;
    std::unique_ptr<TrainingLightThread> m_worker;
    std::unique_ptr<EventRecorder> m_recorder;
    qint64 m_t0 = 0;
};

using Steps = std::function<void(TestTrainingLightImpulses &)>;
// Makes the step functions storable in a QtTest data column. The column's type has to match
// exactly, which is why the rows wrap their lambdas in Steps(...).
Q_DECLARE_METATYPE(Steps)

void TestTrainingLightImpulses::init()
{
    // The clock stands at 10:00 today before the race opens, and m_t0 is the origin of the seconds
    // in the steps.
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0)));
    m_t0 = m_clock->now();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_TR"));
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    program().useCyclicHandler(m_handler.get());
    m_worker = std::make_unique<TrainingLightThread>(&program(), nullptr);
    // Not an owner: m_worker keeps the worker, and cleanup() has to clear this pointer before the
    // worker goes.
    program().worker = m_worker.get();
    // Made last, so the opening of the race is not in the record.
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), m_open->race()->displayboard.load());
}

// Reverse of init(): the recorder goes before the board it listens to, the program lets go of the
// worker before it is deleted, and the race goes before the scheduler that its program was given.
// The clock is last, since the others may still ask it for the time.
void TestTrainingLightImpulses::cleanup()
{
    m_recorder.reset();
    program().worker = nullptr;
    m_worker.reset();
    m_open.reset();
    m_handler->quitHandler();
    m_handler.reset();
    m_clock.reset();
}

void TestTrainingLightImpulses::handle(int buffer, qint64 channel, int second, qint64 bib, qint64 flags)
{
    // The clock goes to the impulse's moment first, since the impulse's ticks are read from it and
    // the worker then sees the same time.
    at(second);
    auto impulse = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    impulse->setLogicalChannel(channel);
    impulse->setPhysicalChannel(1);
    // 0 means an impulse without a bib, for which the worker has to choose the row.
    impulse->setBibNumber(bib);
    impulse->setTicks(boost::optional<qint64>(m_clock->now()));
    impulse->setFlag(flags);
    QVERIFY2(m_worker->handleImpulse(buffer, impulse), "the impulse was not settled");
}

void TestTrainingLightImpulses::place(int row, int bib, int second, int status)
{
    // Written straight into the row, so no start appears in stored(). The start event doubles as
    // the last event, as for a runner without a passage yet, and its time decides who gets the
    // next lap.
    TrainingLightThread::Row &placed = m_worker->rows[std::size_t(row)];
    placed.status = status;
    placed.bibNumber = bib;
    placed.run = 1;
    placed.startEvent = RaceTest::makeEvent(*m_open->race(), bib, 1, Vek3Enum::QSTART, m_t0 + second * SECOND);
    placed.lastEvent = placed.startEvent;
}

void TestTrainingLightImpulses::stopWindow(qint64 reference, qint64 lower, qint64 upper)
{
    // The reference is turned into ticks while the gaps stay in seconds. With (500, 0, 100) a
    // runner may take 500 + 100 = 600 s. The worker's limit is recomputed here because it is kept
    // in a field and would still hold the old value.
    RunningRace::ReferenceData window;
    window.Time = reference * SECOND;
    window.LowerGap = lower;
    window.UpperGap = upper;
    m_open->race()->referenceData.insert(Vek3Enum::QSTOP, window);
    m_worker->maxRunningTime = m_worker->longestRunningTime();
}

QString TestTrainingLightImpulses::rows() const
{
    // The status is printed as its number, a sum of bits: 136 is 128 + 8, and 8 is STATUS_RUNNING.
    QStringList shown;
    for (int r = 0; r < TrainingLightThread::ROW_COUNT; ++r) {
        const TrainingLightThread::Row row = m_worker->row(r);
        shown << QStringLiteral("%1/%2").arg(row.bibNumber ? QString::number(*row.bibNumber) : QStringLiteral("-"))
                     .arg(row.status);
    }
    return shown.join(QLatin1Char(' '));
}

QString TestTrainingLightImpulses::stored()
{
    QStringList all;
    for (int i = 0; i < events().rowCount(); ++i) {
        const EventPtr event = events().get(i);
        // Masked so the expected texts keep just the passage's kind and its marks: a plain start
        // reads 1, a lap 2 and a stop 4.
        all << QStringLiteral("%1:%2:%3")
                   .arg(event->getBibNumber())
                   .arg(event->getLogicalChannel())
                   .arg(event->getFlag() & ~(OWNER_FLAG | 0x200000));
    }
    return all.join(QLatin1Char(' '));
}

// Each entry gives steps, the rows they leave and the events they store. Athlete 1 waits in row 0
// at the beginning. A skipped impulse is stored too, with 32768 added to its kind (32769 start,
// 32770 lap, 32772 stop), and these entries expect it under bib 1. periodic() runs only where the
// steps call it, so started runners otherwise keep 136.
void TestTrainingLightImpulses::assignment_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("stored");

    QTest::newRow("a start takes row 0") << Steps([](auto &t) { t.start(0); }) << "1/136 -/1 -/1 -/1 -/1 -/1"
                                         << "1:0:1";
    // The first runner has not been moved down by periodic() yet, so the second start does it: bib
    // 1 goes to row 1 and bib 2 starts in row 0 without having waited there.
    QTest::newRow("a start inside the start window pushes the first down")
        << Steps([](auto &t) {
               t.start(0);
               t.start(2);
           })
        << "2/136 1/136 -/1 -/1 -/1 -/1" << "1:0:1 2:0:1";
    // Six starts fill the table, the first runner lowest. The seventh finds no free row to push
    // down into; the rows stay as they are and the start is kept as 32768 + 1 = 32769.
    QTest::newRow("the seventh start is skipped") << Steps([](auto &t) {
        for (int s = 0; s < 7; ++s)
            t.start(s);
    }) << "6/136 5/136 4/136 3/136 2/136 1/136"
       << "1:0:1 2:0:1 3:0:1 4:0:1 5:0:1 6:0:1 1:0:32769";
    QTest::newRow("a start with bib 12 starts bib 12") << Steps([](auto &t) { t.start(0, 12); })
                                                       << "12/136 -/1 -/1 -/1 -/1 -/1" << "12:0:1";
    // Bib 12 already has a start in its last run, so the bib on the impulse cannot be used and the
    // start falls to athlete 1.
    QTest::newRow("bib 12 without a further run: the start goes to row 0's athlete")
        << Steps([](auto &t) {
               EventPtr last = RaceTest::makeEvent(t.openRace(), 12, Vek3Enum::QMAX_RUN_NUMBER,
                                                   Vek3Enum::QSTART, 1, START_BIT_FLAG);
               t.events().add(last);
               t.start(0, 12);
           })
        << "1/136 -/1 -/1 -/1 -/1 -/1" << "12:0:1 1:0:1";
    QTest::newRow("nobody in row 0: the start is kept as a skip, row 0 stays free") << Steps([](auto &t) {
        t.worker().rows[0].bibNumber = boost::none;
        t.start(0);
    }) << "-/1 -/1 -/1 -/1 -/1 -/1"
       << "1:0:32769";
    // Bib 2 has used its last run, so nobody follows athlete 1. The first periodic() moves runner
    // 1 to row 1; the second, with row 0 empty, must not push the runner on to row 2. The start at
    // 30 s then finds nobody and is stored as a skip.
    QTest::newRow("no next athlete: the rows move down once, row 0 left free") << Steps([](auto &t) {
        EventPtr last = RaceTest::makeEvent(t.openRace(), 2, Vek3Enum::QMAX_RUN_NUMBER, Vek3Enum::QSTART, 1,
                                            START_BIT_FLAG);
        t.events().add(last);
        t.start(0);
        t.at(10);
        t.worker().periodic();
        t.at(20);
        t.worker().periodic();
        t.start(30);
    }) << "-/3 1/8 -/1 -/1 -/1 -/1"
       << "2:0:1 1:0:1 1:0:32769";
    QTest::newRow("a stop without bib goes to the earliest start") << Steps([](auto &t) {
        t.start(0);
        t.start(10);
        t.start(20);
        t.stop(30);
    }) << "3/136 2/136 1/96 -/1 -/1 -/1"
       << "1:0:1 2:0:1 3:0:1 1:65535:4";
    // The window begins at 100 - 10 = 90 s. The earliest runner has 60 s at the stop, too short,
    // and the impulse is stored as 32768 + 4 = 32772 instead of going to bib 2.
    QTest::newRow("a stop the window refuses is skipped, no other row tried") << Steps([](auto &t) {
        t.stopWindow(100, 10, 0);
        t.start(0);
        t.start(50);
        t.stop(60);
    }) << "2/136 1/136 -/1 -/1 -/1 -/1"
       << "1:0:1 2:0:1 1:65535:32772";
    // The rows hold 4, 3, 2, 1 before the stop. Bib 3 leaves row 1, bibs 2 and 1 move up one, and
    // 3 lands in row 3 below them.
    QTest::newRow("a stop with bib moves its runner past the running rows") << Steps([](auto &t) {
        for (int s = 0; s < 4; ++s)
            t.start(s * 10);
        t.stop(50, 3);
    }) << "4/136 2/136 1/136 3/96 -/1 -/1"
       << "1:0:1 2:0:1 3:0:1 4:0:1 3:65535:4";
    // A single runner is still in row 0 at the stop; moving it to row 1 frees row 0, where athlete
    // 2 waits with status 1.
    QTest::newRow("a stop of row 0 alone pushes it down; row 0 takes the next")
        << Steps([](auto &t) {
               t.start(0);
               t.stop(30);
           })
        << "2/1 1/96 -/1 -/1 -/1 -/1" << "1:0:1 1:65535:4";
    // Bib 14 started at 0 s and bib 12 at 20 s, so the first lap goes to row 4 and the second to
    // row 2. Both then show a fresh lap, and the third, a second later, finds no row.
    QTest::newRow("laps go to rows 4 and 2, a third is skipped") << Steps([](auto &t) {
        t.place(2, 12, 20);
        t.place(4, 14, 0);
        t.lap(40);
        t.lap(41);
        t.lap(42);
    }) << "1/1 -/1 12/16 -/1 14/16 -/1"
       << "14:1:2 12:1:2 1:1:32770";
    // The limit is 600 s, so the pass at 601 s stores a DNF and frees the row. The stop is then
    // handled with the clock set back to 590 s, within the window. Both events stay stored, and
    // the row stays free.
    QTest::newRow("a late device stop replaces the automatic DNF") << Steps([](auto &t) {
        t.stopWindow(500, 0, 100);
        t.start(0);
        t.at(601);
        t.worker().periodic();
        t.stop(590, 0, DEVICE_LINK);
    }) << "2/1 -/1 -/1 -/1 -/1 -/1"
       << "1:0:1 1:65535:2340 1:65535:262148";
}

void TestTrainingLightImpulses::assignment()
{
    QFETCH(Steps, steps);
    QFETCH(QString, rows);
    QFETCH(QString, stored);

    // this-> is needed below, since the fetched rows and stored hide the member functions of the
    // same names.
    steps(*this);
    QCOMPARE(this->rows(), rows);
    QCOMPARE(this->stored(), stored);
}

void TestTrainingLightImpulses::automaticDnfAtTheLongestRunningTime()
{
    // The limit is 500 + 100 = 600 s. The passes at 599 s and 601 s lie on both sides of it for
    // runner 1, who started at 0 s; runner 2 started at 30 s and goes over at 630 s, which the
    // pass at 631 s sees.
    stopWindow(500, 0, 100);
    start(0);
    start(30);
    at(599);
    worker().periodic();
    // Past the start window the started runner moved down, row 0 waits.
    QCOMPARE(rows(), QStringLiteral("3/1 2/8 1/136 -/1 -/1 -/1"));
    at(601);
    worker().periodic();
    // Stamped at start + 600 s, not at the pass that saw it.
    const EventPtr dnf = events().get(2);
    QCOMPARE(dnf->getFlag() & ~(OWNER_FLAG | 0x200000), STOP_BIT_FLAG | NA_FLAG | AUTO_FLAG);
    QCOMPARE(*dnf->getTicks(), m_t0 + 600 * SECOND);
    QCOMPARE(dnf->getBibNumber(), 1);
    QCOMPARE(m_recorder->reasonsOf(dnf), QStringLiteral("A"));
    QCOMPARE(rows(), QStringLiteral("3/1 2/8 -/1 -/1 -/1 -/1"));
    at(631);
    worker().periodic();
    QCOMPARE(rows(), QStringLiteral("3/1 -/1 -/1 -/1 -/1 -/1"));
}

void TestTrainingLightImpulses::noAutomaticDnfDuringAnEdit()
{
    stopWindow(500, 0, 100);
    start(0);
    // While the page is in an edit, the periodic pass leaves the rows alone: at 700 s the runner
    // is past the limit of 600 s, yet nothing moves. The first pass after the edit catches up and
    // stores the DNF.
    program().setCurrentUiStatus(TLEnum::STATUS_EDIT_INFO);
    at(700);
    worker().periodic();
    QCOMPARE(rows(), QStringLiteral("1/136 -/1 -/1 -/1 -/1 -/1"));
    program().setCurrentUiStatus(TLEnum::STATUS_DEFAULT);
    worker().periodic();
    QCOMPARE(events().get(1)->getFlag() & NA_FLAG, NA_FLAG);
}

void TestTrainingLightImpulses::reloadRebuildsTheRows()
{
    RunningRace &race = *m_open->race();
    // Puts events into the race without telling the worker; the rows follow when reloadSettings()
    // rebuilds them.
    const auto add = [&](qint64 bib, qint64 channel, int second, qint64 flags) {
        EventPtr event = RaceTest::makeEvent(race, bib, 1, channel, m_t0 + second * SECOND, flags);
        events().add(event);
    };
    // Three runners started 10:00, 10:01, 10:02; the first has a lap 2 s
    // old, the second one 10 s old; a fourth did not arrive.
    add(1, Vek3Enum::QSTART, 0, START_BIT_FLAG);
    add(2, Vek3Enum::QSTART, 60, START_BIT_FLAG);
    add(3, Vek3Enum::QSTART, 120, START_BIT_FLAG);
    add(1, 1, 178, LAP_BIT_FLAG);
    add(2, 1, 170, LAP_BIT_FLAG);
    at(180);
    worker().reloadSettings();
    // The latest start is on top. At 180 s the lap of runner 1 is 2 s old and is still shown (16);
    // that of runner 2 is 10 s old, so the row is back to running (8).
    QCOMPARE(rows(), QStringLiteral("3/8 2/8 1/16 -/1 -/1 -/1"));
    QVERIFY(m_handler->cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT));
    // The running time counts from the earliest start on course.
    QCOMPARE(program().runningTimeOrigin(), boost::optional<qint64>(m_t0));

    add(1, Vek3Enum::QSTOP, 190, STOP_BIT_FLAG | NA_FLAG);
    at(200);
    QSignalSpy times(m_worker.get(), &TrainingLightThread::timeChanged);
    worker().reloadSettings();
    QCOMPARE(rows(), QStringLiteral("3/8 2/8 1/256 -/1 -/1 -/1"));
    QString shown;
    for (const QList<QVariant> &args : times)
        if (args.at(0).toInt() == 2)
            shown = args.at(1).toString();
    QCOMPARE(shown, QStringLiteral("DNF"));
}

// A start with its stop leaves nobody on course: the running-time event must not be armed, and
// there is no origin to count from.
void TestTrainingLightImpulses::reloadWithoutRunnersArmsNoRunningTime()
{
    EventPtr event = RaceTest::makeEvent(*m_open->race(), 1, 1, Vek3Enum::QSTART, m_t0, START_BIT_FLAG);
    events().add(event);
    EventPtr stop = RaceTest::makeEvent(*m_open->race(), 1, 1, Vek3Enum::QSTOP, m_t0 + SECOND, STOP_BIT_FLAG);
    events().add(stop);
    at(100);
    worker().reloadSettings();
    QVERIFY(!m_handler->cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT));
    QVERIFY(!program().runningTimeOrigin());
}

// Two starts put runner 1 in row 1, and a stop or lap without a bib goes to that earliest start.
// Final lap: 30 - 20 = 10 s of 30 s; lap on channel 3: 20 - 10 = 10 s of 20 s. A lapSeconds of -1
// expects an empty lap text.
void TestTrainingLightImpulses::passageTexts_data()
{
    QTest::addColumn<Steps>("steps");
    // The last texts of row 1: lap data, speed data (a prefix; "" for none)
    // and the time, as seconds formatted at the race's precision.
    QTest::addColumn<QString>("lapData");
    QTest::addColumn<int>("lapSeconds");
    QTest::addColumn<QString>("speedPrefix");
    QTest::addColumn<int>("timeSeconds");

    QTest::newRow("a stop after a lap: the final lap") << Steps([](auto &t) {
        t.start(0);
        t.start(1);
        t.lap(20, 3);
        t.stop(30);
    }) << "LAP F " << 10 << QString() << 30;
    QTest::newRow("a lap on channel 3") << Steps([](auto &t) {
        t.start(0);
        t.start(1);
        t.lap(10, 2);
        t.lap(20, 3);
    }) << "LAP 3 " << 10 << QString() << 20;
    QTest::newRow("only an average speed: SA alone") << Steps([](auto &t) {
        t.openRace().averageSpeedLength.insert(Vek3Enum::QLAP_GENERIC, 1000);
        t.openRace().averageSpeedLength.insert(0, 1000);
        t.start(0);
        t.start(1);
        t.stop(40);
    }) << QString() << -1 << "SA " << 40;
}

void TestTrainingLightImpulses::passageTexts()
{
    QFETCH(Steps, steps);
    QFETCH(QString, lapData);
    QFETCH(int, lapSeconds);
    QFETCH(QString, speedPrefix);
    QFETCH(int, timeSeconds);

    QSignalSpy laps(m_worker.get(), &TrainingLightThread::lapDataChanged);
    QSignalSpy speeds(m_worker.get(), &TrainingLightThread::speedDataChanged);
    QSignalSpy times(m_worker.get(), &TrainingLightThread::timeChanged);
    steps(*this);
    const auto lastOfRow1 = [](QSignalSpy &spy) {
        QString text = QStringLiteral("<none>");
        for (const QList<QVariant> &args : spy)
            if (args.at(0).toInt() == 1)
                text = args.at(1).toString();
        return text;
    };
    const RunningRace &race = *m_open->race();
    const auto formatted = [&](int seconds) {
        return DateTime::displayTime(seconds * SECOND, race.timePrecision() | Vek3Enum::QFMT_RUNNING,
                                     race.isOnlySeconds());
    };
    const QString lap = lastOfRow1(laps);
    if (lapSeconds < 0)
        QCOMPARE(lap, QString());
    else
        QCOMPARE(lap, lapData + formatted(lapSeconds) + QLatin1Char(' '));
    const QString speed = lastOfRow1(speeds);
    QVERIFY2(speedPrefix.isEmpty() ? speed.isEmpty() : speed.startsWith(speedPrefix),
             qPrintable(QStringLiteral("[%1]").arg(speed)));
    QVERIFY2(!speed.contains(QStringLiteral("SL")) && !speed.contains(QStringLiteral("SR")), qPrintable(speed));
    QCOMPARE(lastOfRow1(times), formatted(timeSeconds));
}

// A lap puts its time on the board (code 128) when its row is the lowest occupied one. After the
// two starts that is row 1 with runner 1. Placing bib 9 in row 2 makes it the lowest instead, so a
// lap given to bib 1 must then send no 128.
void TestTrainingLightImpulses::lapOffTheLowestRowPutsNoBoardTime()
{
    start(0);
    start(10);
    m_recorder->clear();
    lap(20);
    // The lap goes to row 1 (the earliest start), the lowest row: code 128.
    QVERIFY(m_recorder->boardCommands().join(QLatin1Char(' ')).contains(QStringLiteral("128:1")));
    m_recorder->clear();
    // A lap given to row 1's runner by bib while row 2 holds an earlier start.
    place(2, 9, 0);
    lap(30, 2, 1);
    QVERIFY2(!m_recorder->boardCommands().join(QLatin1Char(' ')).contains(QStringLiteral("128:")),
             qPrintable(m_recorder->boardCommands().join(QLatin1Char(' '))));
}

void TestTrainingLightImpulses::waitingAthleteIsPutOnTheBoardOnce()
{
    m_recorder->clear();
    worker().updateDisplayboard();
    DRAVO_TRY_COMPARE(m_recorder->boardCommands().filter(QStringLiteral("37:")).size(), 1);
    worker().updateDisplayboard();
    // Gives a repeated command time to arrive; without the wait the count could be taken too
    // early.
    QTest::qWait(50);
    QCOMPARE(m_recorder->boardCommands().filter(QStringLiteral("37:")).size(), 1);
}

// The stop after a lap annulled: the runner's row shows the lap again and
// runs, so F6 is refused; once the runner is stopped again F6 switches the
// forerunner mode and leaves only row 0.
void TestTrainingLightImpulses::annulledStopRunsAgainAndF6WaitsForTheCourse()
{
    RunningRace &race = *m_open->race();
    // The mode found at the start is kept, so the test holds whichever way the race begins.
    const bool was = race.isForerunnerEnabled();
    // The table shifts as runners stop, so the row is looked up by bib; -1 when no row has it.
    const auto rowOf = [this](int bib) {
        for (int r = 0; r < TrainingLightThread::ROW_COUNT; ++r) {
            if (worker().row(r).bibNumber == bib)
                return r;
        }
        return -1;
    };
    start(0);
    lap(10);
    stop(20);
    const int finished = rowOf(1);
    QVERIFY(finished > 0);
    QSignalSpy reset(&program(), &PrgTrainingLight::resetAfterDeclare);
    worker().onDeclareAnnul(finished);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(worker().row(finished).status, int(TLEnum::STATUS_RUNNING));
    QCOMPARE(worker().row(finished).lastEvent->getLogicalChannel(), qint64(1));
    // The annulled stop stays stored and gets ANN_FLAG; the row falls back to the lap on channel 1
    // before it.
    QVERIFY(events().get(events().rowCount() - 1)->getFlag() & ANN_FLAG);
    worker().onKeyPressed(Qt::Key_F6, 0);
    QCOMPARE(race.isForerunnerEnabled(), was);
    stop(40);
    QVERIFY(!(worker().row(rowOf(1)).status & (TLEnum::STATUS_RUNNING | TLEnum::STATUS_SHOW_LAP)));
    worker().onKeyPressed(Qt::Key_F6, 0);
    QCOMPARE(race.isForerunnerEnabled(), !was);
    QCOMPARE(rows(), QStringLiteral("2/1 -/1 -/1 -/1 -/1 -/1"));
}

// Each declaration as the page sends it, answered yes: what is stored and
// told, and the page told the declaration ended.
void TestTrainingLightImpulses::declarations_data()
{
    // course brings the race to the state before the declaration and declare sends it; lastStored
    // is the newest event afterwards, empty when nothing is stored. The flags add up: 260 is a
    // stop (4) + 256 for DNF, 129 a start (1) + 128 for DNS, 516 a stop + 512 for DSQ. A refused
    // declaration leaves the former event last, as 1:0:1 after a start.
    QTest::addColumn<Steps>("course");
    QTest::addColumn<Steps>("declare");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("lastStored");
    const Steps none = [](TestTrainingLightImpulses &) {};
    const Steps started = [](TestTrainingLightImpulses &t) { t.start(0); };
    const Steps stopped = [](TestTrainingLightImpulses &t) {
        t.start(0);
        t.stop(20);
    };
    QTest::newRow("DNF of a started row") << started
                                          << Steps([](TestTrainingLightImpulses &t) { t.worker().onDeclareDNF(0); })
                                          << "" << "" << "1:65535:260";
    const Steps dns = [](TestTrainingLightImpulses &t) { t.worker().onDeclareDNS(); };
    QTest::newRow("DNS of a started row") << started << dns << "" << "Athlete is running" << "1:0:1";
    QTest::newRow("DNS of the waiting athlete") << none << dns << "Declare 1 DNS" << "" << "1:0:129";
    const Steps dsq = [](TestTrainingLightImpulses &t) { t.worker().onDeclareDSQ(-1, 1, 1); };
    QTest::newRow("DSQ without start") << none << dsq << "" << "Athlete is not started" << "";
    QTest::newRow("DSQ without stop") << started << dsq << "" << "Athlete is not arrived" << "1:0:1";
    QTest::newRow("DSQ of a stopped run") << stopped << dsq << "Declare 1 DSQ" << "" << "1:65535:516";
    const Steps disqualified = [](TestTrainingLightImpulses &t) {
        t.start(0);
        t.stop(20);
        t.worker().doDeclareDSQ(-1, 1, 1);
    };
    const Steps gate = [](TestTrainingLightImpulses &t) { t.worker().onDeclareMissedGate(0, 0, 0); };
    QTest::newRow("missed gate without start") << none << gate << "" << "Athlete is not started" << "";
    QTest::newRow("missed gate of a running athlete") << started << gate << "Declare 1 missed gate" << ""
                                                      << "1:65521:0";
    // gate is captured by value: the data function has returned, and its locals are gone, when the
    // row runs.
    const Steps gateStored = [gate](TestTrainingLightImpulses &t) {
        t.start(0);
        gate(t);
    };
    QTest::newRow("missed gate twice") << gateStored << gate << "" << "Missed gate already inserted for N.1"
                                       << "1:65521:0";
    // The second DSQ takes the 512 off again, so the stop is back at 4.
    QTest::newRow("DSQ twice: qualified again") << disqualified << dsq << "Declare 1 DSQ" << "" << "1:65535:4";
}

void TestTrainingLightImpulses::declarations()
{
    QFETCH(Steps, course);
    QFETCH(Steps, declare);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(QString, lastStored);
    RaceTest::AnsweringBox box;
    box.answer = [](const QString &) { return int(Qt::Key_F2); };
    // Installed before the course, since a course may ask a question too; those questions are
    // cleared before the declaration under test.
    m_open->app().messageBox().setMessageBox(&box);
    course(*this);
    box.questions.clear();
    QSignalSpy reset(&program(), &PrgTrainingLight::resetAfterDeclare);
    m_recorder->clear();
    declare(*this);
    // Taken out before the checks: a failing one returns at once, and the application must not
    // keep a pointer to the local box.
    m_open->app().messageBox().setMessageBox(nullptr);
    // Also for a refused declaration the page is told once that it ended.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(box.questions.isEmpty() ? QString() : box.questions.first().section(QLatin1Char('\n'), 0, 0), question);
    QCOMPARE(m_recorder->messages().join(QLatin1Char('|')), message);
    QCOMPARE(stored().section(QLatin1Char(' '), -1), lastStored);
    // A missed gate stored now goes out once on the serial links and once
    // to the printer, on its own line.
    if (lastStored.contains(QStringLiteral(":65521:")) && !question.isEmpty()) {
        const EventPtr gate = events().get(events().rowCount() - 1);
        DRAVO_TRY_COMPARE(m_recorder->reasonsOf(gate), QStringLiteral("0"));
        DRAVO_TRY_COMPARE(m_recorder->formsOf(gate), QStringLiteral("14"));
        // The runner's result is marked by it.
        Result result;
        // Computes the run from the start event at index 0; the stored gate has to show in the
        // result's flag.
        events().calcEventTimes(QVariant(), 0, 0, 0, events().get(0), true, result, nullptr, boost::none, 0, false,
                                true);
        QVERIFY(result.Flag & Vek3Enum::QRANK_JG);
    }
}

// The annulment of a row's last passage: the stop after laps on channels 1
// and 2 gives the row lap 2 again, running; row 1's start with row 0 free
// puts runner 1 back to wait in row 0, without events.
void TestTrainingLightImpulses::annulments_data()
{
    // lastChannel is the channel of the row's last event after the annulment; -1 stands for a row
    // 0 left without start and last event.
    QTest::addColumn<Steps>("course");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("rowsAfter");
    QTest::addColumn<qint64>("lastChannel");
    QTest::newRow("the stop after laps 1 and 2") << Steps([](TestTrainingLightImpulses &t) {
        t.start(0);
        t.lap(10, 1);
        t.lap(15, 2);
        t.stop(20);
    }) << 1 << "2/1 1/8 -/1 -/1 -/1 -/1" << qint64(2);
    // The pass at 40 s moved runner 1 to row 1 and brought in athlete 2, who has not started; the
    // annulment drops 2 and puts 1 back in row 0.
    QTest::newRow("row 1's start with row 0 free") << Steps([](TestTrainingLightImpulses &t) {
        t.start(0);
        t.at(40);
        t.worker().periodic();
    }) << 1 << "1/1 -/1 -/1 -/1 -/1 -/1" << qint64(-1);
}

void TestTrainingLightImpulses::annulments()
{
    QFETCH(Steps, course);
    QFETCH(int, row);
    QFETCH(QString, rowsAfter);
    QFETCH(qint64, lastChannel);
    course(*this);
    QCOMPARE(worker().row(row).bibNumber, boost::optional<int>(1));
    QSignalSpy reset(&program(), &PrgTrainingLight::resetAfterDeclare);
    worker().onDeclareAnnul(row);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(rows(), rowsAfter);
    QVERIFY(events().get(events().rowCount() - 1)->getFlag() & ANN_FLAG);
    const TrainingLightThread::Row after = worker().row(lastChannel < 0 ? 0 : row);
    if (lastChannel < 0) {
        QVERIFY(!after.startEvent && !after.lastEvent);
    } else {
        QCOMPARE(after.status, int(TLEnum::STATUS_RUNNING));
        QCOMPARE(after.lastEvent->getLogicalChannel(), lastChannel);
    }
}

// Runner 1 started and moved to row 1, runner 2 waiting in row 0; a bib or
// run typed for a row: "bib/status" of the rows, the bib of the stored
// start, the message, and the race's current run after a bib for row 0.
void TestTrainingLightImpulses::typedBibAndRun_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("rowsAfter");
    QTest::addColumn<qint64>("startBib");
    QTest::addColumn<QString>("message");
    QTest::newRow("bib without further run") << "bib" << 1 << 9 << "2/1 1/8 -/1 -/1 -/1 -/1" << qint64(1)
                                             << "No race available!";
    QTest::newRow("row 1 to the bib waiting in row 0: row 0 takes the next")
        << "bib" << 1 << 2 << "3/1 2/8 -/1 -/1 -/1 -/1" << qint64(2) << "";
    // Row 0 has no start yet, so just the waiting athlete changes; the stored start still belongs
    // to bib 1.
    QTest::newRow("row 0 to a bib in its second run") << "bib" << 0 << 5 << "5/1 1/8 -/1 -/1 -/1 -/1" << qint64(1)
                                                      << "";
    // An annulled start still occupies its run, so run 2 is refused for bib 1.
    QTest::newRow("run with an annulled start") << "run" << 1 << 2 << "2/1 1/8 -/1 -/1 -/1 -/1" << qint64(1)
                                                << "ATTENTION: competitor n.1 run 2 already started";
}

void TestTrainingLightImpulses::typedBibAndRun()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(int, typed);
    QFETCH(QString, rowsAfter);
    QFETCH(qint64, startBib);
    QFETCH(QString, message);
    // Bib 9 has no run left; bib 1 has an annulled start in run 2; bib 5
    // ran once.
    QVERIFY(events().add(RaceTest::makeEvent(openRace(), 9, Vek3Enum::QMAX_RUN_NUMBER, Vek3Enum::QSTART, 1,
                                             START_BIT_FLAG)));
    // The prepared events have ticks 1 to 3, far before the start at 10 s, so runner 1's start is
    // the last stored event that is read below.
    QVERIFY(events().add(RaceTest::makeEvent(openRace(), 1, 2, Vek3Enum::QSTART, 2, START_BIT_FLAG | ANN_FLAG)));
    QVERIFY(events().add(RaceTest::makeEvent(openRace(), 5, 1, Vek3Enum::QSTART, 3, START_BIT_FLAG)));
    start(10);
    at(40);
    worker().periodic();
    QCOMPARE(rows(), QStringLiteral("2/1 1/8 -/1 -/1 -/1 -/1"));
    m_recorder->clear();
    if (field == QLatin1String("bib"))
        worker().giveRowBibNumber(row, typed);
    else
        worker().giveRowRun(row, typed);
    QCOMPARE(rows(), rowsAfter);
    const EventPtr stored = events().get(events().rowCount() - 1);
    QCOMPARE(stored->getBibNumber(), startBib);
    QCOMPARE(m_recorder->messages().join(QLatin1Char('|')), message);
    // Bib 5 has run once, so taking it into row 0 moves the race to run 2.
    if (row == 0)
        QCOMPARE(openRace().currentRun(), 2u);
}

// Runner 1 started at 0 and stopped at 20 s in SHOW_TOTAL with a base time
// of 60 s: the field proposes the time the row shows (80 s); what is typed
// is that time too, so the stop lands typed - 60 s after the start. Enter on
// the proposal and Escape store nothing.
void TestTrainingLightImpulses::typedStopTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("stopAfterStart");
    QTest::addColumn<bool>("typedFlag");
    // 2:05.50 is 125.5 s; less the base time of 60 s the stop lies 65.5 s after the start.
    QTest::newRow("a new time") << "00:02:05.50" << int(Qt::Key_Return) << qint64(65.5 * SECOND) << true;
    // 1:20 is 20 + 60 s, the time already shown, so the stop stays at 20 s and gets no KEYB_FLAG.
    QTest::newRow("Enter on the proposal") << "00:01:20.00" << int(Qt::Key_Return) << 20 * SECOND << false;
    QTest::newRow("Escape") << "00:02:05.50" << int(Qt::Key_Escape) << 20 * SECOND << false;
}

void TestTrainingLightImpulses::typedStopTime()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(qint64, stopAfterStart);
    QFETCH(bool, typedFlag);
    openRace().setDisplayMode(Vek3Enum::SHOW_TOTAL);
    start(0);
    stop(20);
    int finished = -1;
    for (int r = 0; r < TrainingLightThread::ROW_COUNT; ++r) {
        if (worker().row(r).bibNumber == 1)
            finished = r;
    }
    QVERIFY(finished >= 0);
    worker().rows[std::size_t(finished)].baseTime = 60 * SECOND;
    const EventPtr startEvent = worker().row(finished).startEvent;
    const EventPtr stopEvent = worker().row(finished).lastEvent;
    m_recorder->clear();
    QObject field;
    field.setProperty("displayText", typed);
    TrainingLightThread *edited = m_worker.get();
    // onTimeCheckFocus() does not return until the entry ends, so it runs through an Asker while
    // this function sends the key. field is declared before it and so outlives it.
    AppTest::Asker<bool> entry([edited, &field, finished] {
        edited->onTimeCheckFocus(finished, QVariant::fromValue(&field));
        return true;
    });
    // The key is sent once the entry waits for it; sooner, nothing would be there to take it.
    DRAVO_TRY_VERIFY(worker().keyControl().isWaitingForKey());
    QCOMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_EDIT_TIME));
    worker().keyControl().onKeyPressed(key, 0);
    QVERIFY(entry.waitDone());
    QCOMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_DEFAULT));
    const EventPtr after = worker().row(finished).lastEvent;
    QCOMPARE(*after->getTicks() - *startEvent->getTicks(), stopAfterStart);
    QCOMPARE(bool(after->getFlag() & KEYB_FLAG), typedFlag);
    QCOMPARE(*events().get(events().rowCount() - 1)->getTicks(), *after->getTicks());
    // A typed stop goes out and is printed again; an unchanged one does not.
    if (typedFlag) {
        DRAVO_TRY_COMPARE(m_recorder->reasonsOf(after), QStringLiteral("0"));
        DRAVO_TRY_VERIFY(!m_recorder->formsOf(after).isEmpty());
    } else {
        QCOMPARE(m_recorder->reasonsOf(stopEvent), QString());
    }
}

// Only a row showing its stop opens the time entry: a running runner's row
// and the waiting row leave the page's status alone.
void TestTrainingLightImpulses::noTimeEntryWithoutAStop()
{
    start(0);
    QSignalSpy status(&program(), &PrgTrainingLight::currentUIStatusChanged);
    for (int r = 0; r < 2; ++r)
        worker().onTimeCheckFocus(r, QVariant::fromValue(static_cast<QObject *>(nullptr)));
    QCOMPARE(status.size(), 0);
    QVERIFY(!worker().keyControl().isBusy());
}

// The bib entry of a row without a bib ended from outside returns no value:
// it counts as cancelled, the row stays free and the page's status goes
// back to default, so the periodic part runs again.
void TestTrainingLightImpulses::entryWithoutValueLeavesTheEdit()
{
    QObject field;
    TrainingLightThread *edited = m_worker.get();
    AppTest::Asker<bool> entry([edited, &field] {
        edited->onBibNumberCheckFocus(1, QVariant::fromValue(&field));
        return true;
    });
    DRAVO_TRY_VERIFY(worker().keyControl().isWaitingForKey());
    QCOMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_EDIT_BIB_NUMBER));
    // Ends the wait without a key, so the entry has no value to return.
    QVERIFY(worker().keyControl().setQuit());
    QVERIFY(entry.waitDone());
    QCOMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_DEFAULT));
    QVERIFY(!worker().row(1).bibNumber);
    QCOMPARE(events().rowCount(), 0);
}

// The info typed for a started runner: the row and its start take it, and
// the start goes out again; Escape keeps the old text.
void TestTrainingLightImpulses::typedInfo()
{
    start(0);
    const EventPtr startEvent = worker().row(0).startEvent;
    QVERIFY(startEvent);
    // One entry from focus to key; the checks on the page's status around it show that the edit
    // begins, and that it ends with either key.
    const auto type = [this](const QString &text, int key) {
        QObject field;
        field.setProperty("displayText", text);
        TrainingLightThread *edited = m_worker.get();
        AppTest::Asker<bool> entry([edited, &field] {
            edited->onInfoCheckFocus(0, QVariant::fromValue(&field));
            return true;
        });
        DRAVO_TRY_VERIFY(worker().keyControl().isWaitingForKey());
        QCOMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_EDIT_INFO));
        worker().keyControl().onKeyPressed(key, 0);
        QVERIFY(entry.waitDone());
        QCOMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_DEFAULT));
    };
    // Clears the output of the start itself, so the reason "O" found below comes from the typed
    // info.
    m_recorder->clear();
    type(QStringLiteral("windy"), Qt::Key_Return);
    QCOMPARE(worker().row(0).info, QStringLiteral("windy"));
    QCOMPARE(EventsListModelEx::getExtraInfo(events().get(0)), QStringLiteral("windy"));
    DRAVO_TRY_COMPARE(m_recorder->reasonsOf(events().get(0)), QStringLiteral("O"));
    type(QStringLiteral("calm"), Qt::Key_Escape);
    QCOMPARE(worker().row(0).info, QStringLiteral("windy"));
    QCOMPARE(EventsListModelEx::getExtraInfo(events().get(0)), QStringLiteral("windy"));
}

template struct DravoTest::Registration<TestTrainingLightImpulses>;
#include "tst_traininglightimpulses.moc"
