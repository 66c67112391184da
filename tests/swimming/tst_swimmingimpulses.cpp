// The swimming worker's impulse checks without its loop: which lane, side
// and kind an impulse gets, the rowing lanes, a balance that comes as a
// finish, and the take-off check with its printout.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "entities/event.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::Entities::Event;
using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Event>;

namespace {

constexpr qint64 SECOND = 50000;
// The two sides and the manual button are separate bits, so classification can mask all three at
// once and also notice a mark that should not be there.
constexpr qint64 SIDE_0 = 0x10000000;
constexpr qint64 SIDE_1 = 0x20000000;
constexpr qint64 MANUAL_BUTTON = 0x10;

// Builds a bare event under a fresh UUID, so two impulses in one test never share an id. Flag and
// Aux are left alone here: what the tests later read from them does not come from this helper.
EventPtr impulse(qint64 logical, qint64 physical, qint64 ticks)
{
    auto event = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    event->setLogicalChannel(logical);
    event->setPhysicalChannel(physical);
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

} // namespace

// Calls the worker's methods directly on the test's own thread. QtTest runs init and cleanup
// around each data row, so a row may change the program's settings or the trial without restoring
// them; the application alone is shared by the whole run.
class TestSwimmingImpulses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();
    void classification_data();
    void classification();
    void aBalanceThatComesAsAFinishIsIgnored();
    void falseStart_data();
    void falseStart();

private:
    // Goes through m_open, so the reference is good only between init and cleanup.
    PrgSwimming &program() { return *m_open->race()->prgSwimming; }

    // Members are destroyed in reverse order, so the worker still goes before the race it points
    // into, as in cleanup.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<SwimmingThread> m_worker;
    qint64 m_start = 0;
};

void TestSwimmingImpulses::init()
{
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0)));
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_A2"));
    m_open->race()->setCurrentRun(1);
    // Worker and program point at each other with raw pointers: the worker gets the program here,
    // the program gets the worker on the next line. cleanup has to undo both.
    m_worker = std::make_unique<SwimmingThread>(&program(), nullptr);
    program().setWorker(m_worker.get());
    // A heat of four laps, started 20 s ago.
    m_start = m_clock->now() - 20 * SECOND;
    const EventPtr start = impulse(0, 1, m_start);
    m_worker->updateTrial(1, [&](SwimmingTrial &t) {
        t.totalLaps = 4;
        t.startEvent = start;
        t.raceFlags = SWEnum::FLAG_RACE_STARTED;
        // All lanes get the same value in both entries, so a row can use any lane without further
        // setup.
        for (SwimmingLane &lane : t.lanes)
            lane.laneFlags = {3 | SWEnum::FLAG_LANE_PARTITA, 3 | SWEnum::FLAG_LANE_PARTITA};
    });
}

// The order matters: the program drops its raw pointer before the worker is deleted, and the
// worker goes before the race that holds its program.
void TestSwimmingImpulses::cleanup()
{
    program().setWorker(nullptr);
    m_worker.reset();
    m_open.reset();
    m_clock.reset();
}

// With two sides the answer is 1 for a lane impulse and 0 otherwise, and the lane is read from
// Aux. In the rowing rows the answer is the lane itself, as in 10 for physical channel 161.
void TestSwimmingImpulses::classification_data()
{
    // QtTest insists that a streamed value has exactly its column's type, hence the qint64(...)
    // and int(...) casts in the rows.
    QTest::addColumn<int>("configuration");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<qint64>("logical");
    QTest::addColumn<qint64>("physical");
    // The answer; the Aux (-1: none), the kind and the low marks given.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("aux");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("marks");

    const int twoSides = SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI;
    const int rowing = SWEnum::CONFIGURAZIONE_CANOTTAGGIO;
    QTest::newRow("40: lane 10's touchpad on side 0, kind 8")
        << twoSides << false << qint64(40) << qint64(51) << 1 << 10 << 8 << SIDE_0;
    // Same channels as the next row; the inversion alone moves the impulse from side 1 to side 0,
    // while lane 5 and kind 8 stay.
    QTest::newRow("135 with the inputs inverted on two sides: side 0")
        << twoSides << true << qint64(135) << qint64(70) << 1 << 5 << 8 << SIDE_0;
    QTest::newRow("135: side 1") << twoSides << false << qint64(135) << qint64(70) << 1 << 5 << 8 << SIDE_1;
    QTest::newRow("11: lane 1's manual button") << twoSides << false << qint64(11) << qint64(16) << 1 << 1 << 0
                                                << (SIDE_0 | MANUAL_BUTTON);
    QTest::newRow("151: lane 1's start pad, a balance of kind 1")
        << int(SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START) << false << qint64(151) << qint64(98) << 1 << 1 << 1
        << SIDE_1;
    // Only the lane inputs of the channel map are lanes.
    QTest::newRow("105: no lane input") << twoSides << false << qint64(105) << qint64(70) << 0 << -1 << 0 << qint64(0);
    QTest::newRow("65535: the finish is no lane")
        << twoSides << false << qint64(65535) << qint64(3) << 0 << -1 << 0 << qint64(0);
    QTest::newRow("1: a lap channel is no lane") << twoSides << false << qint64(1) << qint64(2) << 0 << -1 << 0
                                                 << qint64(0);
    // The logical channel is the finish's 65535, which is no lane with two sides; here the
    // physical channel decides.
    QTest::newRow("rowing 161: lane 10") << rowing << false << qint64(65535) << qint64(161) << 10 << 10 << 0
                                         << qint64(0);
    // Past the lane records (was 11 to 16).
    QTest::newRow("rowing 162: no lane") << rowing << false << qint64(65535) << qint64(162) << 0 << 0 << 0
                                         << qint64(0);
    QTest::newRow("rowing 16: lane 1") << rowing << false << qint64(2) << qint64(16) << 1 << 1 << 0 << qint64(0);
}

void TestSwimmingImpulses::classification()
{
    QFETCH(int, configuration);
    QFETCH(bool, inverted);
    QFETCH(qint64, logical);
    QFETCH(qint64, physical);
    QFETCH(int, answer);
    QFETCH(int, aux);
    QFETCH(int, kind);
    QFETCH(qint64, marks);

    program().configuration = configuration;
    program().totalSides = configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO ? 1 : 2;
    // Changes this one field and keeps the laps, start and lane flags from init.
    m_worker->updateTrial(1, [&](SwimmingTrial &t) { t.isPennetInverted = inverted; });
    const EventPtr event = impulse(logical, physical, m_clock->now());
    // Has to run before the checks below, because it writes the lane and the marks into the event
    // itself.
    QCOMPARE(m_worker->classifyImpulse(1, event), answer);
    // -1 stands for an empty Aux, to tell it from a stored 0, which the rowing 162 row expects.
    QCOMPARE(event->getAux() ? int(*event->getAux()) : -1, aux);
    QCOMPARE(SwimmingThread::impulseKind(event), kind);
    QCOMPARE(event->getFlag() & (SIDE_0 | SIDE_1 | MANUAL_BUTTON), marks);
}

// The refused balance comes first, while the lane is still empty. The second has the same physical
// channel and lane but logical channel 1, and is stored, which shows that the finish channel made
// the difference.
void TestSwimmingImpulses::aBalanceThatComesAsAFinishIsIgnored()
{
    EventsListModelEx *events = m_open->race()->eventsModel;
    QVERIFY(events);
    const EventPtr balance = impulse(65535, 98, m_clock->now());
    m_worker->storeBalance(balance, 1);
    QVERIFY(!m_worker->trial(1).lanes[1].laneExtraEvent);
    QCOMPARE(balance->getLogicalChannel(), qint64(65535));

    const EventPtr taken = impulse(1, 98, m_clock->now());
    m_worker->storeBalance(taken, 1);
    // The checks read the lane's own event, so they hold whether or not the worker keeps the same
    // object.
    const EventPtr kept = m_worker->trial(1).lanes[1].laneExtraEvent;
    QVERIFY(kept);
    QCOMPARE(kept->getLogicalChannel(), qint64(65517));
    QCOMPARE(kept->getFlag() & 8, qint64(8));
}

// Offsets are in ticks from the start. Both limits belong to the window: 1000 ms is 50000 ticks
// and 125 ms is 6250, and one tick further out prints nothing.
void TestSwimmingImpulses::falseStart_data()
{
    QTest::addColumn<qint64>("takeOff");
    // The printed text; empty: nothing printed.
    QTest::addColumn<QString>("printed");

    // timeFalseStartAnte 1000 ms and timeFalseStartPost 125 ms, 50 ticks a ms.
    QTest::newRow("exactly 1000 ms before the start: an advance") << qint64(-50000) << QStringLiteral("ADVANCE");
    QTest::newRow("one tick earlier: nothing") << qint64(-50001) << QString();
    QTest::newRow("exactly 125 ms after: a delay") << qint64(6250) << QStringLiteral("DELAY");
    QTest::newRow("one tick later: nothing") << qint64(6251) << QString();
    QTest::newRow("at the start's own tick: nothing") << qint64(0) << QString();
}

void TestSwimmingImpulses::falseStart()
{
    QFETCH(qint64, takeOff);
    QFETCH(QString, printed);

    program().timeFalseStartAnte = 1000;
    program().timeFalseStartPost = 125;
    Printer &printer = *m_open->app().printer();
    printer.setIsEnabled(true);
    QString all;
    // The lambda holds a reference to the local string and appends, since the text may come in
    // several pieces. It must be disconnected before the function returns; a failing QVERIFY
    // returns at once, so the checks stay below the disconnect.
    const QMetaObject::Connection connection =
        QObject::connect(&printer, &Printer::newText, [&](const QString &text, bool) { all += text; });
    // The judgement waits for the start's post window plus 500 ms; the
    // balance is 20 s old, past the rearm time: move the start up.
    const qint64 start = m_clock->now() - 700 * 50;
    // 700 ms ago is enough, as 125 + 500 = 625 ms have to pass. The balance is put straight into
    // lane 3 with channel 65517, the one storeBalance gives, and lies takeOff ticks from the
    // start: for -50000 that is 1.7 s before now.
    m_worker->updateTrial(1, [&](SwimmingTrial &t) {
        t.startEvent = impulse(0, 1, start);
        t.lanes[3].laneExtraEvent = impulse(65517, 98, start + takeOff);
    });
    m_worker->checkFalseStart(3);
    QObject::disconnect(connection);

    // Other printed text is allowed here; just the false start message must be missing.
    if (printed.isEmpty()) {
        QVERIFY2(!all.contains(QStringLiteral("FALSE START")), qPrintable(all));
        return;
    }
    QVERIFY2(all.contains(QStringLiteral("FALSE START LANE 3\r\n")), qPrintable(all));
    QVERIFY(all.contains(printed));
    QVERIFY(all.contains(takeOff < 0 ? QLatin1Char('-') : QLatin1Char('+')));
    // Once printed, the balance is gone from the lane.
    QVERIFY(!m_worker->trial(1).lanes[3].laneExtraEvent);
}

template struct DravoTest::Registration<TestSwimmingImpulses>;

#include "tst_swimmingimpulses.moc"
