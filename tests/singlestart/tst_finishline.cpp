// A single-start race timed end to end over a real race file, the workers'
// threads, raw buffers 0 and 1, the events and rankings models and the page:
// a start and a finish of bib 1 give its net time and rank at the finish.

#include "crossthreadspy.h"
#include "testmain.h"
#include "trywait.h"

#include "logcapture.h"
#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "biz/rankingsbiz.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QLoggingCategory>
#include <QDateTime>
#include <QSignalSpy>
#include <QUuid>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3::UI;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 START_TICKS = 1000000;
constexpr qint64 NET_TICKS = 123456;

constexpr qint64 SECOND = 50000;
constexpr qint64 START_BIT = 1;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 VALID_MASK = 0x408030;
constexpr qint64 RANK_DNF = 32;
constexpr qint64 DID_NOT_FINISH = 256;

// A press and release of a timing key at that time, through the event generator.
void press(StartLine &line, SteppedTickClock &clock, qint64 ticks, int type)
{
    clock.advance(ticks - clock.now());
    line.open().app().eventGenerator()->generateEvent(type, true);
    line.open().app().eventGenerator()->generateEvent(type, false);
}

EventPtr passage(StartLine &line, int bib, int channel)
{
    return line.events().findPrevious(QVariant(), bib, 1, channel, EventPtr(), 0, VALID_MASK);
}

// The first argument of each recorded emission (a QSignalSpy, or the calls
// of a CrossThreadSpy).
template <class Calls> QStringList texts(const Calls &calls)
{
    QStringList shown;
    for (const auto &arguments : calls)
        shown << arguments.at(0).toString();
    return shown;
}

} // namespace

class TestFinishLine : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void startAndFinishGiveNetTimeAndRank();
    void rankHeldBackByACalculationIsShownAfterIt();
    void trainingRaceRanksEveryFinish();
    void editOfTheShownAthleteReachesTheFinishLine();
    void reenabledBoardsShowTheBibAtTheFinishLine();
    void finishRightAfterADnfKeyIsTheNextBibs();
};

void TestFinishLine::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishLine::startAndFinishGiveNetTimeAndRank()
{
    StartLine line;
    QVERIFY(line.idle());
    QSignalSpy rank(&line.program(), &PrgSingleStart::stopRankChanged);
    line.impulse(START_TICKS);
    DRAVO_TRY_VERIFY(line.startOf(1, 1));
    StopThread &stop = *line.program().stopThread;
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 1);

    line.finishImpulse(START_TICKS + NET_TICKS);
    // The finish waits for Return in the stop-number field.
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    const EventPtr finish = line.events().findPrevious(QVariant(), 1, 1, Vek3Enum::QSTOP, EventPtr(), 0, 0x408030);
    QVERIFY(finish);
    QCOMPARE(finish->getFlag() & 4, qint64(4));
    QCOMPARE(finish->getTicks(), boost::optional<qint64>(START_TICKS + NET_TICKS));
    DRAVO_TRY_VERIFY(!rank.isEmpty() && rank.last().at(0).toString() == QStringLiteral("1"));
}

// A finish shown while a ranking calculation runs has no rank yet: the rank
// comes once the calculation is through, while the finish waits for Return.
void TestFinishLine::rankHeldBackByACalculationIsShownAfterIt()
{
    StartLine line;
    QVERIFY(line.idle());
    RankingsListModelEx &rankings = *line.open().race().realTimeRankingModel;
    DravoTest::CrossThreadSpy rank(&line.program(), &PrgSingleStart::stopRankChanged);
    line.impulse(START_TICKS);
    DRAVO_TRY_VERIFY(line.startOf(1, 1));
    StopThread &stop = *line.program().stopThread;
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 1);
    DRAVO_TRY_VERIFY(rankings.isRankingValid());
    {
        // The calculation waits for its lock as long as the test holds it.
        QMutexLocker calculating(&rankings.calculationMutex());
        rankings.redoRanking(false, false);
        line.finishImpulse(START_TICKS + NET_TICKS);
        // The finish is shown while its entry waits for Return.
        QVERIFY(line.waitForEntry("txtStopNumber"));
        QCoreApplication::processEvents();
        QVERIFY(!rankings.isRankingValid());
        QVERIFY2(!texts(rank.calls()).contains(QStringLiteral("1")), qPrintable(texts(rank.calls()).join('|')));
    }
    DRAVO_TRY_VERIFY2(!rank.isEmpty() && rank.last().at(0).toString() == QStringLiteral("1"),
                      qPrintable(texts(rank.calls()).join('|')));
    QVERIFY(stop.isKeyEntryWaiting());
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    DRAVO_TRY_VERIFY(passage(line, 1, Vek3Enum::QSTOP));
}

// Boards cleared and re-enabled come back with the athlete on course, taken
// from the finish line's worker.
void TestFinishLine::reenabledBoardsShowTheBibAtTheFinishLine()
{
    StartLine line;
    QVERIFY(line.idle());
    line.impulse(START_TICKS);
    DRAVO_TRY_COMPARE(int(line.program().stopThread->stopNumber), 1);
    // The start's own board line is out before the boards are cleared.
    DRAVO_TRY_VERIFY(!line.boardSequence().filter(QRegularExpression(QStringLiteral("^512:1/1/"))).isEmpty());
    RunningDisplayboard &board = *line.open().race().displayboard.load();
    board.clear(true);
    line.clearRecords();
    board.reenable(false, true);
    const QStringList sequence = line.boardSequence();
    QVERIFY2(sequence.size() == 2, qPrintable(sequence.join(QLatin1Char(' '))));
    for (const QString &command : sequence)
        QVERIFY2(command.startsWith(QLatin1String("512:1/1/")) || command.startsWith(QLatin1String("37:1/1/")),
                 qPrintable(sequence.join(QLatin1Char(' '))));
}

// Starts and finishes pressed on the timing keys of a training race, which
// stores every finish after its edit time: net times to the tick, ranks as
// the finishes come, a tie, a did-not-finish, and the close of the race while
// a finish waits.
void TestFinishLine::trainingRaceRanksEveryFinish()
{
    SteppedTickClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    const qint64 T0 = clock.now();
    LineOptions options;
    options.configuration = QStringLiteral("SI_TR");
    options.bibs = {1, 2, 3, 4};
    options.startEditTime = 1;
    options.stopEditTime = 1;
    // The timing unit's start and stop lines.
    options.prepare = [](RunningRace &race) {
        race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
        race.physic2logic.insert(Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP);
    };
    StartLine line(options);
    QVERIFY(line.idle());
    RankingsListModelEx &rankings = *line.open().race().realTimeRankingModel;
    rankings.redoRanking(false, false);
    // The finish worker and the running time's thread emit these.
    DravoTest::CrossThreadSpy rank(&line.program(), &PrgSingleStart::stopRankChanged);
    DravoTest::CrossThreadSpy time(&line.program(), &PrgSingleStart::stopTimeChanged);
    DravoTest::CrossThreadSpy refreshed(&rankings, &RankingsListModelEx::refreshAfterRank);

    const qint64 starts[] = {T0 + SECOND, T0 + 10 * SECOND, T0 + 20 * SECOND, T0 + 30 * SECOND};
    for (int bib = 1; bib <= 4; ++bib) {
        press(line, clock, starts[bib - 1], EventGenerator::EVT_GEN_TYPE_START_LINE);
        DRAVO_TRY_VERIFY(passage(line, bib, Vek3Enum::QSTART));
        QCOMPARE(passage(line, bib, Vek3Enum::QSTART)->getFlag() & (START_BIT | STOP_BIT), START_BIT);
        QVERIFY(line.idle());
    }
    StopThread &stop = *line.program().stopThread;

    // Bib 1 finishes: 60 s to the tick, rank 1.
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 1);
    rank.clear();
    time.clear();
    press(line, clock, starts[0] + 60 * SECOND, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_VERIFY(passage(line, 1, Vek3Enum::QSTOP));
    const EventPtr first = passage(line, 1, Vek3Enum::QSTOP);
    QCOMPARE(first->getFlag() & (START_BIT | STOP_BIT), STOP_BIT);
    QCOMPARE(*first->getTicks() - *passage(line, 1, Vek3Enum::QSTART)->getTicks(), 60 * SECOND);
    DRAVO_TRY_VERIFY(texts(rank.calls()).contains(QStringLiteral("1")));
    const QStringList times = texts(time.calls());
    QVERIFY2(times.filter(QStringLiteral("1:00.00")).size() == 1, qPrintable(times.join('|')));
    DRAVO_TRY_COMPARE(rankings.getRank(1, 1), 1);

    // Bib 2 is faster: rank 1, and bib 1 shows 2 once the list is refreshed.
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 2);
    refreshed.clear();
    rank.clear();
    press(line, clock, starts[1] + 55 * SECOND, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_VERIFY(passage(line, 2, Vek3Enum::QSTOP));
    DRAVO_TRY_VERIFY(texts(rank.calls()).contains(QStringLiteral("1")));
    DRAVO_TRY_VERIFY(!refreshed.isEmpty());
    DRAVO_TRY_COMPARE(rankings.getRank(2, 1), 1);
    DRAVO_TRY_COMPARE(rankings.getRank(1, 1), 2);

    // Bib 4 ties bib 2 out of order: the tie mode puts the higher bib first.
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 3);
    // Selected as the page does, on the finish line's thread once it is done
    // with bib 2's finish.
    QVERIFY(SingleStartTest::stopIdle(stop));
    QVERIFY(QMetaObject::invokeMethod(&stop, "onNextItemSelected", Qt::QueuedConnection, Q_ARG(int, 4), Q_ARG(int, 1),
                                      Q_ARG(int, Vek3Enum::QSTOP)));
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 4);
    press(line, clock, starts[3] + 55 * SECOND, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_VERIFY(passage(line, 4, Vek3Enum::QSTOP));
    DRAVO_TRY_VERIFY(rankings.getRank(4, 1) != 0);
    DRAVO_TRY_COMPARE(rankings.getRank(4, 1), 1);
    DRAVO_TRY_COMPARE(rankings.getRank(2, 1), 2);
    DRAVO_TRY_COMPARE(rankings.getRank(1, 1), 3);

    // Bib 3 did not finish.
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 3);
    DRAVO_TRY_COMPARE(stop.step(), 0);
    // The program applies the line's status on this thread after the worker
    // asked for it: the edit bib 4's finish took is given back before the
    // key's DNF is taken, as the operator's key would come after it.
    DRAVO_TRY_VERIFY(stop.editStatus() == SIEnum::STOP_EDIT_ENABLED
                     || stop.editStatus() == SIEnum::STOP_EDIT_DISABLED);
    stop.declareDNF();
    DRAVO_TRY_VERIFY(passage(line, 3, Vek3Enum::QSTOP));
    // The list shows the did-not-finish rows.
    rankings.setRankNandbit(rankings.rankNandbit() & ~256u);
    rankings.redoRanking(false, false);
    const auto dnfRow = [&] {
        return Wenlo::Vek3::Biz::RankingsBiz().getElement(rankings.idRankingSet(), 3, 1, Vek3Enum::QSTOP, boost::none);
    };
    DRAVO_TRY_VERIFY(dnfRow() && dnfRow()->getRankingFlag() == RANK_DNF);
    QCOMPARE(rankings.getRank(3, 1), 0);

    // A finish that waits when the race closes: every worker ends.
    press(line, clock, T0 + 200 * SECOND, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_VERIFY(line.storedAt(T0 + 200 * SECOND));
    line.program().closeThreads();
    QCOMPARE(line.program().startThread, nullptr);
    QCOMPARE(line.program().stopThread, nullptr);
    QCOMPARE(line.program().lapThread, nullptr);
}

// An edit in the events list of the athlete the finish line shows: his
// finish is shown at once; a lap of his goes to the lap line.
void TestFinishLine::editOfTheShownAthleteReachesTheFinishLine()
{
    StartLine line;
    // The lines' own messages of the opening are through: from here on the
    // finish line takes code 5 only from the start line.
    QVERIFY(line.settled());
    DravoTest::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false\ndravo.singlestart.debug=true"));
    line.impulse(START_TICKS);
    StopThread &stop = *line.program().stopThread;
    // The start line tells the finish line of the start (code 5) as its edit
    // time begins; a finish stored before the finish line took that would
    // be found there already, and the line would pass on to the next bib.
    DRAVO_TRY_VERIFY(log.count(QtDebugMsg, QStringLiteral("StopThread takes code 5")) == 1
                     && stop.step() == 0 && stop.isWaitingForMessage());
    QCOMPARE(int(stop.stopNumber), 1);
    QSignalSpy time(&line.program(), &PrgSingleStart::stopTimeChanged);
    QSignalSpy rank(&line.program(), &PrgSingleStart::stopRankChanged);
    // Stored without notice, as the list's edit stores it.
    const EventPtr finish =
        line.events().storeBasic(QVariant(), 1, 1, Vek3Enum::QSTOP, 3, START_TICKS + NET_TICKS, STOP_BIT);
    QVERIFY(finish);
    // The race's opening ranking may still be calculated: a calculation
    // under way holds the rank back, and the line passes on to the next bib
    // (which drops a rank held back) before it is through.
    DRAVO_TRY_VERIFY(line.open().race().realTimeRankingModel->isRankingValid());
    Utils::postEventChangeMessage(finish, false, true);
    DRAVO_TRY_VERIFY(texts(rank).contains(QStringLiteral("1")));
    QVERIFY(!texts(time).filter(QStringLiteral("2.46")).isEmpty());
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("StopThread takes code 7")), 1);

    // A lap of another athlete stays away from the lap line; his goes there.
    const EventPtr otherLap = line.events().storeBasic(QVariant(), 2, 1, 1, 2, START_TICKS + 500, 0);
    Utils::postEventChangeMessage(otherLap, false, true);
    // Set once the finish line is through with what came before.
    DRAVO_TRY_VERIFY(stop.step() == 0 && stop.isWaitingForMessage());
    stop.stopNumber = 1;
    const EventPtr lap = line.events().storeBasic(QVariant(), 1, 1, 1, 2, START_TICKS + 1000, 0);
    Utils::postEventChangeMessage(lap, false, true);
    DRAVO_TRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("LapThread takes code 10")), 1);
}

template struct DravoTest::Registration<TestFinishLine>;

#include "tst_finishline.moc"

// The did-not-finish key, pressed twice, and a finish impulse reach the
// finish line's queue before its worker takes any: bib 1 alone is declared,
// and the finish belongs to the bib after it, never to none.
void TestFinishLine::finishRightAfterADnfKeyIsTheNextBibs()
{
    LineOptions options;
    options.startEditTime = 1;
    StartLine line(options);
    QVERIFY(line.settled());
    line.impulse(START_TICKS);
    DRAVO_TRY_VERIFY(line.startOf(1, 1));
    QVERIFY(line.idle());
    line.impulse(START_TICKS + 10 * SECOND);
    DRAVO_TRY_VERIFY(line.startOf(2, 1));
    QVERIFY(line.settled());
    StopThread &stop = *line.program().stopThread;
    QCOMPARE(int(stop.stopNumber), 1);

    stop.suspend();
    QVERIFY(DravoTest::waitFor([&] { return stop.isWaitingInPause(); }));
    stop.declareDNF();
    stop.declareDNF();
    line.finishImpulse(START_TICKS + 60 * SECOND);
    stop.resume();

    QVERIFY(line.waitForEntry("txtStopNumber"));
    QCOMPARE(int(stop.stopNumber), 2);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("2"), Qt::Key_Return));
    DRAVO_TRY_VERIFY(passage(line, 2, Vek3Enum::QSTOP));
    QCOMPARE(passage(line, 2, Vek3Enum::QSTOP)->getTicks(), boost::optional<qint64>(START_TICKS + 60 * SECOND));
    // Every finish row of the two, annulled ones too.
    const auto lastFinish = [&](int bib) {
        return line.events().findPrevious(QVariant(), bib, 1, Vek3Enum::QSTOP, EventPtr(), 0, 0);
    };
    QVERIFY(lastFinish(1) && (lastFinish(1)->getFlag() & DID_NOT_FINISH));
    QCOMPARE(lastFinish(2)->getidEvent(), passage(line, 2, Vek3Enum::QSTOP)->getidEvent());
    QCOMPARE(lastFinish(2)->getFlag() & DID_NOT_FINISH, qint64(0));
}
