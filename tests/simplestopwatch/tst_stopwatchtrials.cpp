// The trials of the memo page from a real race file: every run newest first,
// one run, a start with a lap and a stop, a start without a stop, a
// disqualified result, a trial without a start and an annulled start.

#include "testmain.h"

#include "stopwatchrace.h"

#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

constexpr qint64 T0 = 1800000000LL;
constexpr qint64 SECOND = 50000;
// The event types are single bits that are combined with |, so an annulled start is 1 | 32 = 33
// and still has its START bit.
constexpr qint64 START = 1;
constexpr qint64 LAP = 2;
constexpr qint64 STOP = 4;
constexpr qint64 SPEED = 16;
constexpr qint64 ANNULLED = 32;
constexpr qint64 DISQUALIFIED = 512;
constexpr qint64 STOP_CHANNEL = 65535;

// The precision comes from the race, so the expected text follows the race file's setting instead
// of a fixed number of decimals.
QString runTime(const RunningRace &race, qint64 ticks)
{
    return DateTime::displayTime(ticks, race.timePrecision() | 0x2060);
}

// Builds the complete map getTrial() must return. All five keys are there even when a time is
// missing; a missing time is an empty string.
QVariantMap trial(qint64 bib, qint64 run, const QString &start, const QString &run_, const QString &lap)
{
    return {{QStringLiteral("BibNumber"), bib},
            {QStringLiteral("Run"), run},
            {QStringLiteral("StartTime"), start},
            {QStringLiteral("RunTime"), run_},
            {QStringLiteral("LapTime"), lap}};
}

QString idOf(const QVariant &entry)
{
    const QVariantMap map = entry.toMap();
    return QStringLiteral("%1/%2").arg(map.value(QStringLiteral("BibNumber")).toString(),
                                       map.value(QStringLiteral("Run")).toString());
}

} // namespace

class TestStopwatchTrials : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyRunNewestFirst();
    void oneRun();
    void trialTimes();
    void trialWithoutStart();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // Opened once and shared by all the tests, which only read from it, so their order does not
    // matter.
    std::unique_ptr<StopwatchRace> m_open;
};

void TestStopwatchTrials::initTestCase()
{
    m_shared = StopwatchTest::sharedApplication();
    m_open = std::make_unique<StopwatchRace>(QStringLiteral("SS_AT"));
    StopwatchRace &open = *m_open;
    // Run 1 holds a full trial of bib 1 (start at 0 s, lap at 10 s, stop at 30 s) and a start of
    // bib 2 without a stop. Run 2 holds an annulled start of bib 3 at 20 s, a speed event of bib
    // 4, and bib 3's valid start at 22 s with a disqualified stop at 62 s.
    open.store(1, 1, 0, T0, START);
    open.store(2, 1, 0, T0 + 5 * SECOND, START);
    open.store(1, 1, 1, T0 + 10 * SECOND, LAP);
    open.store(1, 1, STOP_CHANNEL, T0 + 30 * SECOND, STOP, qint64(1));
    open.store(3, 2, 0, T0 + 20 * SECOND, START | ANNULLED);
    open.store(4, 2, 0, T0 + 21 * SECOND, START | SPEED);
    open.store(3, 2, 0, T0 + 22 * SECOND, START);
    open.store(3, 2, STOP_CHANNEL, T0 + 62 * SECOND, STOP | DISQUALIFIED, qint64(1));
}

void TestStopwatchTrials::cleanupTestCase()
{
    // The race goes first, since it was opened while the shared application existed and must not
    // outlive it.
    m_open.reset();
    m_shared.reset();
}

void TestStopwatchTrials::everyRunNewestFirst()
{
    // Run 0 asks for all runs. The order follows the start times, newest first: 3/2 at 22 s, 2/1
    // at 5 s, 1/1 at 0 s.
    const QVariantList trials = m_open->program().getAllTrialsList(0);
    QStringList ids;
    for (const QVariant &entry : trials)
        ids << idOf(entry);
    // Neither the annulled start of 3/2 nor 4's speed event is a trial.
    QCOMPARE(ids, (QStringList{"3/2", "2/1", "1/1"}));
    // Each list entry must equal what getTrial() gives for the same bib and run, so the two ways
    // to a trial cannot drift apart.
    for (const QVariant &entry : trials)
        QCOMPARE(entry.toMap(), m_open->program().getTrial(entry.toMap().value("BibNumber").toInt(),
                                                         entry.toMap().value("Run").toInt()));
}

void TestStopwatchTrials::oneRun()
{
    const QVariantList trials = m_open->program().getAllTrialsList(1);
    QCOMPARE(trials.size(), 2);
    QCOMPARE(idOf(trials.at(0)), QStringLiteral("2/1"));
    QCOMPARE(idOf(trials.at(1)), QStringLiteral("1/1"));
    // A run without events gives an empty list, not an error or the list of all runs.
    QVERIFY(m_open->program().getAllTrialsList(7).isEmpty());
}

void TestStopwatchTrials::trialTimes()
{
    PrgSimpleStopwatch &program = m_open->program();
    const RunningRace &race = m_open->race();
    // The run time is 30 - 0 = 30 s; the lap time counts from the last lap to the stop, 30 - 10 =
    // 20 s.
    QCOMPARE(program.getTrial(1, 1), trial(1, 1, DateTime::displayCronoTime(T0), runTime(race, 30 * SECOND),
                                           runTime(race, 20 * SECOND)));
    QCOMPARE(program.getTrial(2, 1), trial(2, 1, DateTime::displayCronoTime(T0 + 5 * SECOND), QString(), QString()));
    // The disqualified result keeps what it has, never a lap time.
    const QVariantMap disqualified = program.getTrial(3, 2);
    // The start shown is the valid one at 22 s, not the annulled one at 20 s. The run time is
    // deliberately not compared here.
    QCOMPARE(disqualified.value("StartTime").toString(), DateTime::displayCronoTime(T0 + 22 * SECOND));
    QCOMPARE(disqualified.value("LapTime").toString(), QString());
}

void TestStopwatchTrials::trialWithoutStart()
{
    // Bib 7 has no events at all and bib 4 only a speed event. Both still give a map with their
    // bib and run, and empty times.
    QCOMPARE(m_open->program().getTrial(7, 1), trial(7, 1, QString(), QString(), QString()));
    QCOMPARE(m_open->program().getTrial(4, 2), trial(4, 2, QString(), QString(), QString()));
}

template struct DravoTest::Registration<TestStopwatchTrials>;

#include "tst_stopwatchtrials.moc"
