// A show-jumping round driven by the operator's keys on the page in the
// application's window, offscreen: the intake and the worker on their own
// threads, the radio impulses through the event generator, a stepped clock,
// a partner on the serial hub and a board on the board link. Rider 12 is typed, called, counted down,
// started, faulted and stopped; F4 confirms and prints his result; a
// two-phase round carries a fault from the page's button into each phase;
// two riders ranked, and the race closed and opened again from its file,
// with the programs' own pauses at their full length.

#include "testmain.h"

#include "boardclient.h"
#include "eventrecorder.h"
#include "hubclient.h"
#include "openrace.h"
#include "printerfixture.h"
#include "programpauses.h"
#include "testpage.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "boards/runningdisplayboard.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = 36000 * SECOND;
constexpr int RIDER = 12;
const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgShowJumping\"\nPrgShowJumping {}\n";

QVector<EventPtr> storedEvents(EventsListModelEx &events)
{
    QVector<EventPtr> all;
    EventPtr event;
    for (int row = 0; events.getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

// "run/channel/flags&0xF/penalty/correction/TicksAux" of each stored event,
// as the race file holds it (TicksAux: the time paused, none in these rounds).
QStringList rows(EventsListModelEx &events)
{
    QStringList shown;
    for (const EventPtr &listed : storedEvents(events)) {
        const EventPtr event = Biz::EventsBiz().getSingle(listed->getidEvent(), false);
        if (!event) {
            shown << QStringLiteral("not in the file");
            continue;
        }
        const auto text = [](const auto &value) {
            return value ? QString::number(*value) : QStringLiteral("-");
        };
        shown << QStringLiteral("%1/%2/%3/%4/%5/%6")
                     .arg(event->getRun())
                     .arg(event->getLogicalChannel())
                     .arg(event->getFlag() & 0xF)
                     .arg(text(event->getPenalty()), text(event->getTimeCorrection()), text(event->getTicksAux()));
    }
    return shown;
}

} // namespace

class TestShowJumpingRoundEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void riderByKeys();
    void twoPhasesWithFaults();
    void twoRidersClosedAndReopened();

private:
    Application &app() { return m_open->app(); }
    RunningRace &race() { return *m_open->race(); }
    PrgShowJumping &program() { return *race().prgShowJumping; }
    ShowJumpingThread &worker() { return *program().worker; }
    QQuickWindow *window() { return app().getMainWindow(); }
    void impulse(int type)
    {
        app().eventGenerator()->generateEvent(type, true);
        app().eventGenerator()->generateEvent(type, false);
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), Qt::Key(code), modifiers);
    }
    // Opens the page, starts the intake and types rider 12 into the bib field.
    void openAndTypeRider();
    // Opens the page and starts the intake: the worker waits, idle.
    void openPage();
    // Loads the page, which makes its worker.
    void showPage();
    // F4 calls the rider (unless he is called), the lap key starts his
    // countdown.
    void callAndCountDown();
    // The rider called, counted down, started and stopped after his time
    // (ticks from the countdown's end); the page's key adds faults while he
    // rides.
    void ride(qint64 time, int faults);
    QStringList hubRecords()
    {
        m_received += m_partner->readAll();
        return DravoTest::hubEventRecords(m_received);
    }

    // The round closed and opened again keeps the programs' own pauses whole
    // from its opening on.
    std::unique_ptr<DravoTest::RealProgramPauses> m_realPauses;
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<PrintoutsTest::PieceRecorder> m_pieces;
    std::unique_ptr<AppTest::TestPage> m_page;
    std::unique_ptr<QTcpSocket> m_partner;
    QByteArray m_received;
    std::unique_ptr<DravoTest::BoardLink> m_board;
};

void TestShowJumpingRoundEndToEnd::init()
{
    if (qstrcmp(QTest::currentTestFunction(), "twoRidersClosedAndReopened") == 0)
        m_realPauses = std::make_unique<DravoTest::RealProgramPauses>();
    m_clock = std::make_unique<SteppedTickClock>(T0);
    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SJ_SJ");
    m_open = std::make_unique<RaceTest::OpenRace>(spec);
    PrintoutsTest::race().apply(*app().printer(), race());
    program().isClockAdvise = false;
    program().isBreakLineAfterEvent = false;
    program().maxTime = 60;
    program().coeffMaxTime = 1.0;
    program().secondsForPoint = SECOND;
    program().startTime = 45;
    program().typeOfStop = 65535;
    program().typeOfStop1 = 65535;
    program().isTakeDelayAfterCountdown = true;
    program().isDeletedAfterPhase1 = false;
    program().setAvailablePenalty1(4);
    // A character board, whose lines travel on the board link.
    QVERIFY(race().displayboard.load()->setVisualizations({0}, true));
    race().displayboard.load()->useCyclicHandler(app().cyclicHandler());
    m_recorder = std::make_unique<EventRecorder>(app(), race().displayboard.load());
    m_pieces = std::make_unique<PrintoutsTest::PieceRecorder>(*app().printer());
    // The hub listens; a partner on loopback reads what it sends.
    app().startDevices();
    m_partner = DravoTest::connectHubClient(*app().serial());
    QVERIFY(m_partner);
    m_received.clear();
    m_board = std::make_unique<DravoTest::BoardLink>(*race().displayboard.load());
    QVERIFY(m_board->isConnected());
}

void TestShowJumpingRoundEndToEnd::cleanup()
{
    if (m_open && program().worker)
        program().closeThreads();
    m_page.reset();
    m_board.reset();
    m_partner.reset();
    m_pieces.reset();
    m_recorder.reset();
    m_open.reset();
    m_clock.reset();
    m_realPauses.reset();
}

void TestShowJumpingRoundEndToEnd::openAndTypeRider()
{
    openPage();
    if (QTest::currentTestFailed())
        return;

    // A digit opens the bib entry with it; the rest is typed into the field.
    QQuickItem *bibField = m_page->item("txtBibNumber");
    key(Qt::Key_1);
    QTRY_VERIFY(bibField->property("isEditActive").toBool());
    QTRY_COMPARE(bibField->property("displayText").toString(), QStringLiteral("1"));
    key(Qt::Key_2);
    key(Qt::Key_Return);
    QTRY_COMPARE(worker().bibNumber.load(), RIDER);
    QTRY_COMPARE(int(worker().uiStatus), int(SJEnum::STATUS_DEFAULT));
    QTRY_COMPARE(bibField->property("text").toString(), QString::number(RIDER));
}

void TestShowJumpingRoundEndToEnd::openPage()
{
    program().saveRunSettings(int(race().currentRun()), false);
    race().setIsNewRace(Vek3Enum::NEW_RACE);
    app().restartHandleEventsThread();
    std::atomic<bool> intake{false};
    QMetaObject::invokeMethod(app().handleEventsThread(), [&intake] { intake = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(intake);
    showPage();
    QTRY_COMPARE(int(worker().status), int(SJEnum::IDLE));
}

void TestShowJumpingRoundEndToEnd::showPage()
{
    QVERIFY(window());
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window()->contentItem(), PAGE);
    QVERIFY(m_page->root());
    QTRY_VERIFY(program().worker);
    m_page->root()->forceActiveFocus();
}

void TestShowJumpingRoundEndToEnd::riderByKeys()
{
    program().writeConcourseType(SJEnum::ONE_PHASE);
    openAndTypeRider();
    if (QTest::currentTestFailed())
        return;
    EventsListModelEx &events = *race().eventsModel;

    // F4 calls him; the lap key starts the countdown.
    key(Qt::Key_F4);
    QTRY_COMPARE(int(worker().status), int(SJEnum::WAITING));
    QTRY_COMPARE(m_page->item("keyCaption4")->property("text").toString(), QStringLiteral("F4 Insert start"));
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_LAP14);
    QTRY_COMPARE(int(worker().status), int(SJEnum::COUNTDOWN));

    // Started 2 s after the countdown's end (the time runs from its end),
    // 4 faults from the page's key, stopped 62.34 s after the countdown.
    m_clock->advance(47 * SECOND);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_START);
    QTRY_COMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    key(Qt::Key_A);
    QTRY_COMPARE(rows(events).value(1), QStringLiteral("1/0/1/4/0/0"));
    m_clock->advance(60 * SECOND + 17000);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    QTRY_COMPARE(int(worker().status), int(SJEnum::HORSE_ARRIVED));
    QTRY_COMPARE(rows(events), (QStringList{"1/65524/8/-/-/0", "1/0/1/4/0/0", "1/65535/4/-/-/0"}));
    const QVector<EventPtr> stored = storedEvents(events);
    // The start counts from the countdown's end; the stop is the impulse's.
    QCOMPARE(stored.at(1)->getTicks().value_or(0) - T0, 45 * SECOND);
    QCOMPARE(stored.at(2)->getTicks().value_or(0) - T0, 107 * SECOND + 17000);

    // F4 confirms: the result block, sent with '@', and the next rider.
    m_pieces = std::make_unique<PrintoutsTest::PieceRecorder>(*app().printer());
    key(Qt::Key_F4);
    QTRY_VERIFY(worker().status != SJEnum::HORSE_ARRIVED && worker().status != SJEnum::IDLE_AND_CONFIRM);
    // The one-phase golden's block (62.34 s, 3 points over the maximum, 4
    // faults), started right at the countdown's end, then the count.
    QStringList golden = PrintoutsTest::goldenPieces(QStringLiteral("sj_one_phase"), QFINDTESTDATA("golden"));
    QCOMPARE(golden.value(2), QStringLiteral("L|       2.00s\\r\\n"));
    golden[2] = QStringLiteral("L|       0.00s\\r\\n");
    golden << QStringLiteral("N|Started run  1:    1\\r\\n") << QStringLiteral("L|\\r") << QStringLiteral("L|\\n");
    // The arrival's own lines may still come in before the block.
    const auto block = [this, &golden] {
        const QStringList pieces = m_pieces->pieces();
        return pieces.mid(pieces.indexOf(golden.first()), golden.size());
    };
    QTRY_COMPARE(block(), golden);

    const QString rider = QStringLiteral("000%1").arg(RIDER);
    // The start and stop sent as new, the fault as '$', the confirmed stop
    // as '@'; the hub's partner reads the rider's records.
    QTRY_COMPARE(m_recorder->reasonsOf(stored.at(1)), QStringLiteral("0,$"));
    QTRY_COMPARE(m_recorder->reasonsOf(stored.at(2)), QStringLiteral("0,@"));
    // In order: the start, the fault's penalty, the stop with its paused
    // time, then the confirmed result's records.
    QStringList letters;
    for (const char letter : QByteArray("0I0U12uGHJIp"))
        letters << rider + QLatin1Char(':') + QLatin1Char(letter);
    QTRY_COMPARE(hubRecords(), letters);
    QVERIFY(m_recorder->boardCommands().contains(QStringLiteral("128:%1").arg(RIDER)));
    // The board link carried every frame the boards made, whole and in order.
    QVERIFY(!m_board->sent().isEmpty());
    QTRY_COMPARE(m_board->received(), m_board->sent());
    // The last line is the arrival's time, 62.34 s after the countdown.
    QVERIFY(m_board->received().endsWith(QByteArray("\x1b" "AS01 1:02.34\x03\x15")));
}

void TestShowJumpingRoundEndToEnd::twoPhasesWithFaults()
{
    program().writeConcourseType(SJEnum::TWO_PHASES_CONS);
    program().isTakePointForPhase2 = true;
    program().startTime2 = 0;
    openAndTypeRider();
    if (QTest::currentTestFailed())
        return;
    EventsListModelEx &events = *race().eventsModel;
    callAndCountDown();
    m_clock->advance(45 * SECOND);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_START);
    QTRY_COMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING_1));

    // A fault in phase 1 from the page's button.
    QVERIFY(QMetaObject::invokeMethod(m_page->item("penalty1"), "clicked"));
    QTRY_COMPARE(rows(events).value(1), QStringLiteral("1/0/1/4/0/0"));
    m_clock->advance(30 * SECOND);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    QTRY_COMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING_2));
    QCOMPARE(race().currentRun(), 100u);
    QCOMPARE(m_page->item("txtRun")->property("text").toString(), QStringLiteral("1"));

    // Another in phase 2, from the key.
    key(Qt::Key_A);
    QTRY_COMPARE(rows(events).value(3), QStringLiteral("100/0/1/4/0/0"));
    m_clock->advance(20 * SECOND);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    QTRY_COMPARE(int(worker().status), int(SJEnum::HORSE_ARRIVED));
    QTRY_COMPARE(rows(events), (QStringList{"1/65524/8/-/-/0", "1/0/1/4/0/0", "1/65535/4/-/-/0", "100/0/1/4/0/0",
                                           "100/65535/4/-/-/0"}));
    // Both faults count: 8 shown, the rider ranked first.
    QTRY_COMPARE(m_page->item("penalty")->property("text").toString().toDouble(), 8.0);
    QTRY_COMPARE(race().rankingModel->rowCount(), 1);
    QTRY_COMPARE(m_page->item("rank")->property("text").toString(), QStringLiteral("1"));
}

void TestShowJumpingRoundEndToEnd::callAndCountDown()
{
    if (worker().status == SJEnum::IDLE)
        key(Qt::Key_F4);
    QTRY_COMPARE(int(worker().status), int(SJEnum::WAITING));
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_LAP14);
    QTRY_COMPARE(int(worker().status), int(SJEnum::COUNTDOWN));
}

void TestShowJumpingRoundEndToEnd::ride(qint64 time, int faults)
{
    callAndCountDown();
    // Started 2 s after the countdown's end; the time runs from its end.
    m_clock->advance(47 * SECOND);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_START);
    QTRY_COMPARE(int(worker().status), int(SJEnum::HORSE_RUNNING));
    // Each fault adds its penalty to the start.
    for (int fault = 1; fault <= faults; ++fault) {
        key(Qt::Key_A);
        QTRY_COMPARE(rows(*race().eventsModel).last(), QStringLiteral("1/0/1/%1/0/0").arg(4 * fault));
    }
    m_clock->advance(time - 2 * SECOND);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    QTRY_COMPARE(int(worker().status), int(SJEnum::HORSE_ARRIVED));
}

void TestShowJumpingRoundEndToEnd::twoRidersClosedAndReopened()
{
    QVERIFY(m_realPauses);
    program().writeConcourseType(SJEnum::ONE_PHASE);
    openAndTypeRider();
    if (QTest::currentTestFailed())
        return;

    // Rider 12 with 4 faults in 62.34 s, rider 13 clear in 58 s: each leads
    // once arrived, and F4 confirms him and calls the next.
    struct Ride
    {
        int bib;
        qint64 time;
        int faults;
    };
    for (const Ride ride : {Ride{RIDER, 62 * SECOND + 17000, 1}, Ride{RIDER + 1, 58 * SECOND, 0}}) {
        QTRY_COMPARE(worker().bibNumber.load(), ride.bib);
        this->ride(ride.time, ride.faults);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(m_page->item("rank")->property("text").toString(), QStringLiteral("1"));
        key(Qt::Key_F4);
        QTRY_COMPARE(worker().bibNumber.load(), ride.bib + 1);
        QTRY_COMPARE(int(worker().status), int(SJEnum::WAITING));
    }
    const QStringList stored = rows(*race().eventsModel);
    const QStringList ranked{QStringLiteral("13/1:%1").arg(58 * SECOND),
                             QStringLiteral("12/1:%1").arg(62 * SECOND + 17000)};
    QTRY_COMPARE(RaceTest::rankingRows(*race().rankingModel), ranked);
    // Rider 14 called next.
    const QString next = QString::number(RIDER + 2);
    QTRY_COMPARE(m_page->item("txtBibNumber")->property("text").toString(), next);

    // Closed and opened again from its file: the rounds, the ranking and the
    // rider called, as they were.
    m_board.reset();
    m_recorder.reset();
    m_page.reset();
    m_open->reopen();
    showPage();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rows(*race().eventsModel), stored);
    QTRY_COMPARE(RaceTest::rankingRows(*race().rankingModel), ranked);
    QTRY_COMPARE(int(worker().status), int(SJEnum::WAITING));
    QTRY_COMPARE(worker().bibNumber.load(), RIDER + 2);
    QTRY_COMPARE(m_page->item("txtBibNumber")->property("text").toString(), next);
}

template struct DravoTest::Registration<TestShowJumpingRoundEndToEnd>;

#include "tst_showjumpingroundendtoend.moc"
