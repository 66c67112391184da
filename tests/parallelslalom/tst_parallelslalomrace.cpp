// A parallel-slalom race timed from the window, keys only: the program's
// timing page offscreen, the pair typed into its bib fields, the event
// generator's lines through the real intake, buffers and loop on a stepped
// clock, the results printed and ranked, and the heat confirmed with Enter;
// a second heat with the lanes on the other sides, reopened mid-heat with
// the first heat's ranking kept. The race's starting list holds the two
// pairs; the programs' own pauses keep their full length throughout.

#include "testmain.h"
#include "trywait.h"

#include "boardclient.h"
#include "boxdriver.h"
#include "hubclient.h"
#include "intakefixture.h"
#include "printerfixture.h"
#include "programpauses.h"
#include "slalomloop.h"
#include "testpage.h"
#include "watchdog.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtConcurrent>
#include <QtTest>

#include <chrono>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace SlalomTest;

namespace {

const QByteArray TIMING_PAGE = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgParallelSlalom\"\n"
                               "PrgParallelSlalom { width: 800; height: 480 }\n";

void type(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

qint64 trackFlags(const EventPtr &event)
{
    return event->getFlag() & 0x7000FFFF;
}

// The generator's lines: start, track 2's start, finish, track 2's finish;
// run 1, no stop-line laps, red on the left.
void prepareHeat(PrgParallelSlalom &program, RunningRace &open)
{
    open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_START_LINE, Vek3Enum::QSTART);
    open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_LAP_LINE, 1);
    open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_STOP_LINE, Vek3Enum::QSTOP);
    open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 2);
    open.restoreCurrentRun(1);
    open.setLapToBeStop(0);
    program.setLeftTrackSide(uint(ParallelSlalomThread::TRACK_R));
    program.isBreakLineAfterEvent = false;
}

// From the run field, where the page starts, Tab to track 1's bib; bibs 1
// and 2 typed, each with Enter, until the worker holds both.
bool typeFirstPair(SlalomLoop &race, QQuickWindow *window)
{
    if (!QTest::qWaitFor([&] { return race.page().item("txtRun")->hasActiveFocus(); }))
        return false;
    QTest::keyClick(window, Qt::Key_Tab);
    if (!race.page().item("txtBibNumber1")->hasActiveFocus())
        return false;
    type(window, QStringLiteral("1"));
    QTest::keyClick(window, Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return race.page().item("txtBibNumber2")->hasActiveFocus(); }))
        return false;
    type(window, QStringLiteral("2"));
    QTest::keyClick(window, Qt::Key_Return);
    return QTest::qWaitFor([&] { return race.worker().bibNumber2.load() == 2; });
}

// The running race's window, active, with the first pair typed and taken;
// null when any of it fails.
QQuickWindow *windowWithFirstPair(SlalomLoop &race)
{
    QQuickWindow *window = race.isRunning() ? race.open().app().getMainWindow() : nullptr;
    if (!window)
        return nullptr;
    window->requestActivate();
    return typeFirstPair(race, window) && race.settle() ? window : nullptr;
}

// Both tracks start, track 2 a tenth after track 1; the events' count before.
int startBothTracks(SlalomLoop &race)
{
    const int before = race.events().size();
    race.press(EventGenerator::EVT_GEN_TYPE_START_LINE, SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_LAP_LINE, 10 * HUNDREDTH);
    return before;
}

// Types 9 over track 1's bib and Return; true once the question is shown.
bool typeNineOverBibOne(QQuickWindow *window, QQuickItem *bib1, AppTest::BoxDriver &boxes)
{
    bib1->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    type(window, QStringLiteral("9"));
    QTest::keyClick(window, Qt::Key_Return);
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    return box
           && box->property("headerText").toString().section('\n', 0, 0) == QStringLiteral("Change bib number 1 to 9");
}

QStringList confirmed(int count)
{
    QStringList states;
    for (int i = 0; i < count; ++i)
        states << QStringLiteral("confirmed");
    return states;
}

// "confirmed", "unconfirmed" or "missing" for the journal row of each event.
QStringList journalStates(const QVector<EventPtr> &events)
{
    QStringList states;
    for (const EventPtr &event : events) {
        const boost::optional<bool> confirmed = IntakeTest::journalConfirmed(event);
        states << (!confirmed ? QStringLiteral("missing")
                              : (*confirmed ? QStringLiteral("confirmed") : QStringLiteral("unconfirmed")));
    }
    return states;
}

// The printer's event lines off for a scope: the goldens hold the program's
// own lines.
struct NoEventLines
{
    explicit NoEventLines(Printer &printer)
        : printer(printer)
    {
        printer.isPrintCrono = false;
    }
    ~NoEventLines() { printer.isPrintCrono = true; }
    Printer &printer;
};

} // namespace

class TestParallelSlalomRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = SlalomTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void heatTimedFromTheWindow();
    void bibTypedWhileTheDisplayCapsATrack();
    void bibTypedAfterBothArrived();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomRace::heatTimedFromTheWindow()
{
    // The close's and the running time's pauses keep their full length.
    const DravoTest::RealProgramPauses realPauses;
    SlalomLoop race(SlalomLoop::Page{TIMING_PAGE}, [](PrgParallelSlalom &program, RunningRace &open) {
        prepareHeat(program, open);
        program.maxGap = 0;
        program.isPrintAllNetTimesAtStop = false;
        // Two challenges of run 1: bibs 1 and 2, then 3 and 4.
        for (const int bib : {1, 2, 3, 4}) {
            auto row = Entities::EntityPtr<Entities::StartingList>::create();
            row->setBibNumber(boost::optional<qint64>(bib));
            row->setRun(boost::optional<qint64>(1));
            QVERIFY(open.startingListModel->addElement(row));
        }
    });
    QVERIFY(race.isRunning());
    Application &app = race.open().app();
    QQuickWindow *window = app.getMainWindow();
    QVERIFY(window);
    window->requestActivate();
    AppTest::BoxDriver boxes(race.open().fixture());
    // A partner on the hub reads the serial records; a character board
    // sends its frames on the board link.
    app.startDevices();
    const std::unique_ptr<QTcpSocket> partner = DravoTest::connectHubClient(*app.serial());
    QVERIFY(partner);
    QByteArray hubReceived;
    RunningDisplayboard *displayboard = race.race().displayboard.load();
    QVERIFY(displayboard->setVisualizations({0}, true));
    displayboard->useCyclicHandler(app.cyclicHandler());
    auto boardLink = std::make_unique<DravoTest::BoardLink>(*displayboard);
    QVERIFY(boardLink->isConnected());
    const NoEventLines noEventLines(*app.printer());
    PrintoutsTest::PieceRecorder pieces(*app.printer());
    ParallelSlalomThread &worker = race.worker();
    QQuickItem *bib1 = race.page().item("txtBibNumber1");
    QQuickItem *bib2 = race.page().item("txtBibNumber2");
    QVERIFY(bib1 && bib2);

    // The pair, typed.
    QVERIFY(typeFirstPair(race, window));
    QCOMPARE(worker.bibNumber1.load(), 1);
    QVERIFY(race.settle());

    // Start line, track 2's start on the lap line, then the finishes.
    const int before = startBothTracks(race);
    race.press(EventGenerator::EVT_GEN_TYPE_STOP_LINE, 30 * SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 50 * HUNDREDTH);
    QVERIFY2(race.waitForEvents(before + 4), qPrintable(race.describe(before).join(' ')));
    QVERIFY(race.settle());
    QCOMPARE(race.describe(before), (QStringList{"1/1:0:RS", "2/1:0:BS", "1/1:65535:RP", "2/1:65535:BP"}));
    const QVector<EventPtr> all = race.events();
    const QList<qint64> flags{0x20000001, 0x40000001, 0x20000004, 0x40000004};
    // The first challenge of the starting list.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(trackFlags(all.at(before + i)), flags.at(i));
        QCOMPARE(all.at(before + i)->getAux(), boost::optional<qint64>(1));
    }
    // The generator's inputs are settled in the journal.
    DRAVO_TRY_COMPARE(journalStates(all.mid(before, 4)), confirmed(4));
    // Each goes out on the serial lines once, as a new event, and a partner
    // on the hub reads them in their order.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(race.recorder().reasonsOf(all.at(before + i)), QStringLiteral("0"));
    const auto hubRecords = [&] {
        hubReceived += partner->readAll();
        return DravoTest::hubEventRecords(hubReceived);
    };
    // Each finish is followed by its run and total time records.
    DRAVO_TRY_COMPARE(hubRecords(), (QStringList{"00001:0", "00002:0", "00001:0", "00001:1", "00001:2", "00002:0",
                                            "00002:1", "00002:2"}));
    // The boards: both bibs, both running times, both results.
    const QStringList boards = race.recorder().boardCommands();
    for (const char *command : {"37:1", "37:2", "512:1", "512:2", "128:1", "128:2"})
        QVERIFY2(boards.contains(QLatin1String(command)), command);
    // The board link carried every frame the board made, whole and in order.
    DRAVO_TRY_VERIFY(!boardLink->sent().isEmpty());
    DRAVO_TRY_COMPARE(boardLink->received(), boardLink->sent());
    // Net times: the tick differences.
    QCOMPARE(worker.lastLapOf(1)->time, 30 * SECOND + 10 * HUNDREDTH);
    QCOMPARE(worker.lastLapOf(2)->time, 30 * SECOND + 50 * HUNDREDTH);
    QCOMPARE(worker.status1.load(), int(PSEnum::STOPPED_STATE));
    QCOMPARE(worker.status2.load(), int(PSEnum::STOPPED_STATE));
    QCOMPARE(worker.runWinnerFlags.load(), ParallelSlalomThread::TRACK_R);
    const QString printed = race.recorder().printedText();
    QVERIFY2(printed.contains(QStringLiteral("STOP RED")) && printed.contains(QStringLiteral("STOP BLUE")),
             qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("GAP BLUE")), qPrintable(printed));
    DRAVO_TRY_COMPARE(race.race().realTimeRankingModel->rowCount(), 2);

    // Enter on the held bib confirms the heat.
    QVERIFY(bib2->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Return);
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    QCOMPARE(box->property("headerText").toString().section('\n', 0, 0), QStringLiteral("Confirm result"));
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(worker.bibNumber1.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(worker.bibNumber2.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(worker.lastBibNumber.load(), 2);
    DRAVO_TRY_VERIFY(race.recorder().printedText().contains(QStringLiteral("________________________")));
    const QString mismatch = PrintoutsTest::goldenMismatch(
        pieces.pieces(), QStringLiteral("ps_heat_red_wins_confirmed"), QFINDTESTDATA("golden"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    DRAVO_TRY_VERIFY(bib1->hasActiveFocus());
    DRAVO_TRY_COMPARE(bib1->property("text").toString(), QString());
    QCOMPARE(bib2->property("text").toString(), QString());
    QCOMPARE(worker.status1.load(), int(PSEnum::RESET_STATE));
    // The next pair is the starting list's second challenge.
    DRAVO_TRY_COMPARE(race.page().item("nextBib1")->property("text").toString(), QStringLiteral("Next 3"));
    QCOMPARE(race.page().item("nextBib2")->property("text").toString(), QStringLiteral("Next 4"));
    boardLink.reset();

    // A second heat with blue on the left: the lanes change sides, and the
    // start line is track 2's.
    race.program().setLeftTrackSide(uint(ParallelSlalomThread::TRACK_B));
    type(window, QStringLiteral("3"));
    QTest::keyClick(window, Qt::Key_Return);
    DRAVO_TRY_VERIFY(bib2->hasActiveFocus());
    type(window, QStringLiteral("4"));
    QTest::keyClick(window, Qt::Key_Return);
    DRAVO_TRY_COMPARE(worker.bibNumber2.load(), 4);
    QVERIFY(race.settle());
    const int second = race.events().size();
    race.press(EventGenerator::EVT_GEN_TYPE_START_LINE, SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_LAP_LINE, 10 * HUNDREDTH);

    // Reopened mid-heat: the pair is shown again and both tracks run on.
    // Once the race file holds both starts.
    EventsListModelEx &file = *race.race().eventsModel;
    DRAVO_TRY_VERIFY(file.findEvent(QVariant(), 3, 1, 0, {}) && file.findEvent(QVariant(), 4, 1, 0, {}));
    // Settled before the race closes (the opening clears the settled rows).
    DRAVO_TRY_COMPARE(journalStates(race.events().mid(second, 2)), confirmed(2));
    const QStringList ranked = RaceTest::rankingRows(*race.race().realTimeRankingModel);
    QCOMPARE(ranked.size(), 2);
    QVERIFY(race.reopen());
    // The first heat ranked as before.
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.race().realTimeRankingModel), ranked);
    ParallelSlalomThread &reopened = race.worker();
    DRAVO_TRY_COMPARE(reopened.status1.load(), int(PSEnum::RUNNING_STATE));
    DRAVO_TRY_COMPARE(reopened.status2.load(), int(PSEnum::RUNNING_STATE));
    QCOMPARE(reopened.bibNumber1.load(), 3);
    QCOMPARE(reopened.bibNumber2.load(), 4);
    // Each field takes its bib by a signal of its own.
    DRAVO_TRY_COMPARE(race.page().item("txtBibNumber1")->property("text").toString(), QStringLiteral("3"));
    DRAVO_TRY_COMPARE(race.page().item("txtBibNumber2")->property("text").toString(), QStringLiteral("4"));

    race.press(EventGenerator::EVT_GEN_TYPE_STOP_LINE, 20 * SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 20 * HUNDREDTH);
    QVERIFY2(race.waitForEvents(second + 4), qPrintable(race.describe(second).join(' ')));
    QVERIFY(race.settle());
    ParallelSlalomThread &worker2 = race.worker();
    QCOMPARE(race.describe(second), (QStringList{"4/1:0:BS", "3/1:0:RS", "4/1:65535:BP", "3/1:65535:RP"}));
    const QVector<EventPtr> heat2 = race.events().mid(second, 4);
    for (const EventPtr &event : heat2)
        QCOMPARE(event->getAux(), boost::optional<qint64>(2));
    DRAVO_TRY_COMPARE(journalStates(heat2.mid(2)), confirmed(2));
    QCOMPARE(worker2.lastLapOf(2)->time, 20 * SECOND + 10 * HUNDREDTH);
    QCOMPARE(worker2.lastLapOf(1)->time, 20 * SECOND + 20 * HUNDREDTH);
    DRAVO_TRY_VERIFY(race.page().item("track2")->x() < race.page().item("track1")->x());
}

// The running display caps track 1 at the max gap (its cycle runs on a task
// thread of the scheduler) while the operator's new bib for track 1 waits
// for an answer: neither waits for the other, and the capped finish is the
// new athlete's.
void TestParallelSlalomRace::bibTypedWhileTheDisplayCapsATrack()
{
    SlalomLoop race(SlalomLoop::Page{TIMING_PAGE}, [](PrgParallelSlalom &program, RunningRace &open) {
        prepareHeat(program, open);
        program.maxGap = SECOND;
        program.isAutoMaxGap = true;
    });
    QQuickWindow *window = windowWithFirstPair(race);
    QVERIFY(window);
    AppTest::BoxDriver boxes(race.open().fixture());
    QQuickItem *bib1 = race.page().item("txtBibNumber1");
    QVERIFY(bib1);

    // Both start; track 2 arrives after 20 s.
    const int before = startBothTracks(race);
    race.press(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 20 * SECOND);
    QVERIFY2(race.waitForEvents(before + 3), qPrintable(race.describe(before).join(' ')));
    QVERIFY(race.settle());
    const qint64 start1 = *race.events().at(before)->getTicks();

    const DravoTest::Watchdog watchdog(std::chrono::seconds(60), "a bib typed while the display caps a track");
    // Track 1 is 2 s behind, 1 s past the max gap.
    race.clock().advance(2 * SECOND);
    QVERIFY(typeNineOverBibOne(window, bib1, boxes));
    QFuture<void> cycle = QtConcurrent::run([&race] { race.program().onRunningTime(0); });
    DRAVO_TRY_VERIFY(cycle.isFinished());
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(race.worker().bibNumber1.load(), 9);
    QCOMPARE(race.worker().maxGapOverflowFlags.load(), ParallelSlalomThread::TRACK_R);

    // The capped finish: track 1's stop, 1 s behind track 2's time.
    QVERIFY2(race.waitForEvents(before + 4), qPrintable(race.describe(before).join(' ')));
    QVERIFY(race.settle());
    QCOMPARE(race.describe(before), (QStringList{"9/1:0:RS", "2/1:0:BS", "2/1:65535:BP", "9/1:65535:RP"}));
    QCOMPARE(*race.events().at(before + 3)->getTicks(), start1 + 21 * SECOND);
    QCOMPARE(race.worker().lastLapOf(1)->time, 21 * SECOND);
    DRAVO_TRY_COMPARE(bib1->property("text").toString(), QStringLiteral("9"));
}

// The Return that hands track 1's new bib over moves the focus to track 2:
// it is the field's key, never also the page's "confirm the arrived heat".
void TestParallelSlalomRace::bibTypedAfterBothArrived()
{
    SlalomLoop race(SlalomLoop::Page{TIMING_PAGE}, [](PrgParallelSlalom &program, RunningRace &open) {
        prepareHeat(program, open);
    });
    QQuickWindow *window = windowWithFirstPair(race);
    QVERIFY(window);
    AppTest::BoxDriver boxes(race.open().fixture());
    QQuickItem *bib1 = race.page().item("txtBibNumber1");
    QVERIFY(bib1);

    const int before = startBothTracks(race);
    race.press(EventGenerator::EVT_GEN_TYPE_STOP_LINE, 30 * SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 50 * HUNDREDTH);
    QVERIFY2(race.waitForEvents(before + 4), qPrintable(race.describe(before).join(' ')));
    QVERIFY(race.settle());
    QCOMPARE(race.worker().status1.load(), int(PSEnum::STOPPED_STATE));
    QCOMPARE(race.worker().status2.load(), int(PSEnum::STOPPED_STATE));

    QVERIFY(typeNineOverBibOne(window, bib1, boxes));
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(race.worker().bibNumber1.load(), 9);
    QVERIFY(race.settle());
    QVERIFY(!boxes.openBox());
    QCOMPARE(race.worker().bibNumber1.load(), 9);
    QCOMPARE(race.worker().status1.load(), int(PSEnum::STOPPED_STATE));
}

template struct DravoTest::Registration<TestParallelSlalomRace>;
#include "tst_parallelslalomrace.moc"
