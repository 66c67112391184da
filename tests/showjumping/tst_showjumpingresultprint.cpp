// The final-result block of a show-jumping run against the goldens: the
// one-phase run, the start without a countdown against a negative start,
// the two phases with the first phase's lines, the barrage's second
// countdown, table C, the elimination over the time limit, points labels,
// the started count and the heading alone; and a failure midway that frees
// the printer at once.

#include "testmain.h"

#include "jumpingrace.h"
#include "printerfixture.h"

#include "printouts/printer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>
#include <QThread>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;
using PrintoutsTest::goldenMismatch;
using PrintoutsTest::PieceRecorder;

namespace {

constexpr qint64 T0 = 1000 * SECOND;
constexpr qint64 START_FLAG = 1;
constexpr qint64 STOP_FLAG = 4;
constexpr qint64 COUNTDOWN_FLAG = 8;
constexpr qint64 ANNULLED = 32;
constexpr qint64 TABLE_C_1 = 0x4000000LL;
constexpr qint64 TIME_LIMIT = 0x80000000LL;
constexpr int COUNTDOWN = 65524;
constexpr int STOP = 65535;
constexpr int BIB = 5;

qint64 at(double seconds)
{
    return T0 + qint64(seconds * SECOND);
}

// A case's events: the stop to print, or none to print by bib and run.
using Setup = std::function<EventPtr(JumpingRace &)>;

// A one-phase run with a maximum of 60 s: a point a second over it.
void onePhaseRules(JumpingRace &race)
{
    race.program().concourseType = SJEnum::ONE_PHASE;
    race.program().maxTime = 60;
    race.program().coeffMaxTime = 1.0;
    race.program().secondsForPoint = SECOND;
}

// Countdown at 0 s, start at startAt (the countdown lasts 45 s) with 4
// faults, stop 62.34 s later: 3 points over the maximum.
EventPtr onePhaseFrom(JumpingRace &race, double startAt)
{
    onePhaseRules(race);
    race.program().startTime = 45;
    race.stored(BIB, 1, COUNTDOWN, at(0), COUNTDOWN_FLAG);
    race.stored(BIB, 1, 0, at(startAt), START_FLAG, 4.0);
    return race.stored(BIB, 1, STOP, at(startAt + 62.34), STOP_FLAG);
}

// A start 2 s after the countdown's end.
EventPtr onePhase(JumpingRace &race)
{
    return onePhaseFrom(race, 47);
}

// Phase 1: 60 s with 4 faults; phase 2 after a 20 s countdown with a 3 s
// delay: 30 s with 8. The first phase's stop into firstStop.
EventPtr twoPhases(JumpingRace &race, int concourse, EventPtr *firstStop = nullptr)
{
    race.program().concourseType = concourse;
    race.program().isTakePointForPhase2 = true;
    race.program().startTime = 45;
    race.program().startTime2 = 20;
    race.stored(BIB, 1, 0, at(0), START_FLAG, 4.0);
    const EventPtr first = race.stored(BIB, 1, STOP, at(60), STOP_FLAG);
    if (firstStop)
        *firstStop = first;
    race.stored(BIB, 100, COUNTDOWN, at(70), COUNTDOWN_FLAG);
    race.stored(BIB, 100, 0, at(93), START_FLAG, 8.0);
    return race.stored(BIB, 100, STOP, at(123), STOP_FLAG);
}

// Translates the started-count format of the worker as it is told.
class StartedTranslator : public QTranslator
{
public:
    explicit StartedTranslator(QString translation) : m_translation(std::move(translation))
    {
        QCoreApplication::installTranslator(this);
    }
    ~StartedTranslator() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "ShowJumpingThread") == 0 && qstrcmp(sourceText, "Started run %2u:%5u") == 0)
            return m_translation;
        return QString();
    }
    bool isEmpty() const override { return false; }

private:
    const QString m_translation;
};

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestShowJumpingResultPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init()
    {
        m_race = std::make_unique<JumpingRace>();
        PrintoutsTest::race().apply(printer(), m_race->race());
    }
    void cleanup() { m_race.reset(); }
    void cleanupTestCase() { m_shared.reset(); }

    void goldens_data();
    void goldens();
    void startedCountThroughItsTranslation_data();
    void startedCountThroughItsTranslation();
    void failureMidwayFreesThePrinter();

private:
    Printer &printer() { return *m_race->app().printer(); }
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

void TestShowJumpingResultPrint::goldens_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("byBib");
    QTest::addColumn<bool>("startedCount");
    QTest::addColumn<QString>("golden");
    QTest::newRow("one phase") << Setup(onePhase) << false << false << "sj_one_phase";
    QTest::newRow("one phase found by bib and run") << Setup(onePhase) << true << false << "sj_one_phase";
    QTest::newRow("a start without a correction: 0") << Setup([](JumpingRace &race) {
        const EventPtr stop = onePhase(race);
        race.events().findStart(QVariant(), BIB, 1, stop, false, false)->setTimeCorrection(boost::none);
        return stop;
    }) << false << false << "sj_one_phase";
    QTest::newRow("start without countdown") << Setup([](JumpingRace &race) {
        // The start came with the countdown's beginning: the delay is minus
        // the countdown's length, which the rider's reset also marks.
        race.program().countdownOffset = -45 * SECOND;
        return onePhaseFrom(race, 0);
    }) << false << false << "sj_without_countdown";
    QTest::newRow("same delay, another offset") << Setup([](JumpingRace &race) {
        race.program().countdownOffset = 0;
        return onePhaseFrom(race, 0);
    }) << false << false << "sj_negative_start";
    QTest::newRow("time correction: the run time apart") << Setup([](JumpingRace &race) {
        const EventPtr stop = onePhase(race);
        race.events().findStart(QVariant(), BIB, 1, stop, false, false)->setTimeCorrection(qint64(2 * SECOND));
        return stop;
    }) << false << false << "sj_correction";
    QTest::newRow("two phases") << Setup([](JumpingRace &race) { return twoPhases(race, SJEnum::TWO_PHASES_CONS); })
                                << false << false << "sj_two_phases";
    QTest::newRow("two phases by bib: the second phase first")
        << Setup([](JumpingRace &race) {
               twoPhases(race, SJEnum::TWO_PHASES_CONS);
               return EventPtr();
           })
        << true << false << "sj_two_phases";
    QTest::newRow("two phases, points") << Setup([](JumpingRace &race) {
        race.race().setPenaltyPointVisualizationMode(Vek3Enum::PTS);
        return twoPhases(race, SJEnum::TWO_PHASES_CONS);
    }) << false << false << "sj_two_phases_points";
    QTest::newRow("barrage: the second countdown") << Setup([](JumpingRace &race) {
        return twoPhases(race, SJEnum::BARRAGE);
    }) << false << false << "sj_barrage";
    QTest::newRow("first phase's stop of a two-phase run") << Setup([](JumpingRace &race) {
        EventPtr first;
        twoPhases(race, SJEnum::TWO_PHASES_CONS, &first);
        return first;
    }) << false << false << "sj_first_phase_stop";
    QTest::newRow("table C") << Setup([](JumpingRace &race) {
        onePhaseRules(race);
        race.stored(BIB, 1, 0, at(0), START_FLAG | TABLE_C_1, 4.0);
        return race.stored(BIB, 1, STOP, at(62.34), STOP_FLAG | TABLE_C_1);
    }) << false << false << "sj_table_c";
    QTest::newRow("eliminated over the time limit") << Setup([](JumpingRace &race) {
        onePhaseRules(race);
        race.stored(BIB, 1, 0, at(0), START_FLAG | TIME_LIMIT, 0.0);
        return race.stored(BIB, 1, STOP, at(62.34), STOP_FLAG | TIME_LIMIT);
    }) << false << false << "sj_eliminated";
    QTest::newRow("started count") << Setup([](JumpingRace &race) {
        // Another rider's start counts, an annulled one and a second phase's do not.
        race.stored(BIB + 1, 1, 0, at(-300), START_FLAG, 0.0);
        race.stored(BIB + 2, 1, 0, at(-200), START_FLAG | ANNULLED, 0.0);
        race.stored(BIB + 1, 100, 0, at(-100), START_FLAG, 0.0);
        return onePhase(race);
    }) << false << true << "sj_started_count";
    QTest::newRow("no stop: the heading alone") << Setup([](JumpingRace &race) {
        race.stored(BIB, 1, 0, at(0), START_FLAG, 0.0);
        race.stored(BIB + 1, 1, STOP, at(60), STOP_FLAG);
        return EventPtr();
    }) << true << false << "sj_heading";
    QTest::newRow("stop without start: the heading alone") << Setup([](JumpingRace &race) {
        return race.stored(BIB, 1, STOP, at(62.34), STOP_FLAG);
    }) << false << false << "sj_heading";
    QTest::newRow("annulled start: the heading alone") << Setup([](JumpingRace &race) {
        race.stored(BIB, 1, 0, at(0), START_FLAG | ANNULLED, 0.0);
        return race.stored(BIB, 1, STOP, at(62.34), STOP_FLAG);
    }) << false << false << "sj_heading";
}

void TestShowJumpingResultPrint::goldens()
{
    QFETCH(Setup, setup);
    QFETCH(bool, byBib);
    QFETCH(bool, startedCount);
    QFETCH(QString, golden);
    ShowJumpingThread &worker = m_race->detached();
    const EventPtr stop = setup(*m_race);
    PieceRecorder recorder(printer());
    // A bib and run the stop given overrides.
    if (byBib)
        worker.printResult(BIB, 1, STOP, EventPtr(), startedCount);
    else
        worker.printResult(BIB + 40, 7, STOP, stop, startedCount);
    const QString mismatch = goldenMismatch(recorder.pieces(), golden, QFINDTESTDATA("golden"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// A translation reading other arguments than the format's source is not
// used: the source is printed, after a result and after a deleted run.
void TestShowJumpingResultPrint::startedCountThroughItsTranslation_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("line");
    QTest::newRow("same conversions") << "Partiti %2u:%5u" << "N|Partiti  1:    1\\r\\n";
    QTest::newRow("a string for a number") << "Started %s:%5u" << "N|Started run  1:    1\\r\\n";
    QTest::newRow("one argument more") << "Started %2u:%5u %u" << "N|Started run  1:    1\\r\\n";
}

void TestShowJumpingResultPrint::startedCountThroughItsTranslation()
{
    QFETCH(QString, translation);
    QFETCH(QString, line);
    const StartedTranslator translator(translation);
    ShowJumpingThread &worker = m_race->detached();
    const EventPtr stop = onePhase(*m_race);
    PieceRecorder recorder(printer());
    if (line.contains(QStringLiteral("Started run")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has other conversions than its source")));
    worker.printResult(0, 0, 0, stop, true);
    QVERIFY2(recorder.pieces().contains(line), qPrintable(recorder.pieces().join(QLatin1Char('\n'))));
    // A deleted run prints the count too, with the start made for it.
    PieceRecorder deleted(printer());
    if (line.contains(QStringLiteral("Started run")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has other conversions than its source")));
    worker.deleteRun(BIB + 1, 1, false);
    const QString counted = QString(line).replace(QStringLiteral("1:    1"), QStringLiteral("1:    2"));
    QVERIFY2(deleted.pieces().contains(counted), qPrintable(deleted.pieces().join(QLatin1Char('\n'))));
}

// A piece that cannot be printed ends the block there: what was printed
// stays, and another thread prints at once.
void TestShowJumpingResultPrint::failureMidwayFreesThePrinter()
{
    ShowJumpingThread &worker = m_race->detached();
    const EventPtr stop = onePhase(*m_race);
    PieceRecorder recorder(printer());
    connect(
        &printer(), &Printer::newText, this,
        [](const QString &text, bool) {
            if (text == QStringLiteral(" T.Corr.  "))
                throw std::runtime_error("paper jammed");
        },
        Qt::DirectConnection);
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("ShowJumpingThread::printResult.*paper jammed")));
    worker.printResult(0, 0, 0, stop, true);
    const QStringList pieces = recorder.pieces();
    QCOMPARE(pieces.last(), PrintoutsTest::goldenLine(QStringLiteral(" T.Corr.  "), true));
    QVERIFY(!pieces.join(QString()).contains(QStringLiteral("____")));
    bool locked = false;
    QThread *other = QThread::create([&] {
        locked = printer().mutex.tryLock();
        if (locked)
            printer().mutex.unlock();
    });
    other->start();
    QVERIFY(other->wait(5000));
    delete other;
    QVERIFY(locked);
}

template struct DravoTest::Registration<TestShowJumpingResultPrint>;

#include "tst_showjumpingresultprint.moc"
