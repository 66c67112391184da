// The vintage-cars trials of a fixture race: the list of finished runs with
// their trials for the memo page, and the trial printout of a run.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"
#include "raceevents.h"
#include "watchdog.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrialprintout.h"
#include "race/runningrace.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <future>
#include <memory>
#include <thread>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using PrintoutsTest::goldenLine;
using PrintoutsTest::goldenMismatch;
using PrintoutsTest::PieceRecorder;

namespace {

// Checks how a race's stored passages become the list of finished runs and the printed lines of a
// run. One race is opened for the whole class and the passages added to it stay, so the order of
// the slots matters: the test without a finish comes before the shared fixture is seeded, and the
// test that counts the listed runs before later tests add more. Most printouts are made directly
// and their pieces recorded; the last test goes through the program's background jobs. Tests that
// change race settings put them back for those that follow.
constexpr qint64 SECOND = 50000;
// A printout closes with this text plus one more line break in a single piece, so counting the
// plain separator leaves the closing piece out.
const QString SEPARATOR = QStringLiteral("============\r\n");

// Expected text goes through goldenLine to be comparable with the recorder's pieces; text caught
// from the printer's own signal is compared without it.
QString line(const QString &text)
{
    return goldenLine(text, false);
}

// A value line: the label in 10 columns, the value right-aligned in 14 with
// trailing spaces.
QString valueLine(const QString &label, const QString &value, int trailing)
{
    // The trailing spaces count towards the 14 columns. "Time", "40.00" and 2 give "Time" with 6
    // spaces, then 7 spaces, "40.00" and 2 spaces: 24 characters, with no line break at the end.
    return line(label.leftJustified(10, QLatin1Char(' '))
                + (value + QString(trailing, QLatin1Char(' '))).rightJustified(14, QLatin1Char(' ')));
}

} // namespace

class TestVintageTrials : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void alignRightIsExactlyWide_data();
    void alignRightIsExactlyWide();
    void raceWithoutFinishListsNothing();
    void trialsListHasEveryFinishedRun();
    void printoutOfAFinishedRun();
    void printoutOfADnfRun();
    void nothingPrintedWithoutAFinish();
    void distanceAndCutValues();
    void goldens_data();
    void goldens();
    void pickedRunsComputeOffThePrinterLock();

private:
    // These three reach through m_open and can be used only between initTestCase and
    // cleanupTestCase.
    RunningRace &race() { return *m_open->race(); }
    Printer &printer() { return *race().printer; }
    PrgVintageCarsTraining &program() { return *race().prgVintageCarsTraining; }
    void add(qint64 bib, qint64 run, qint64 channel, double seconds, qint64 flags,
             boost::optional<qint64> aux = boost::none, boost::optional<double> penalty = boost::none);
    void setReferences(const QMap<int, double> &seconds);
    // Once: car 7 in runs 1 and 2, car 9 not arrived, car 4 started only.
    void seedFixture();
    QStringList printed(uint bib, uint run);

    std::unique_ptr<RaceTest::OpenRace> m_open;
    // The race keeps its passages from test to test, so seeding again would add each of them a
    // second time.
    bool m_seeded = false;
};

void TestVintageTrials::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("VT_TR"));
    // The expected number lines, such as "N.7 ", hold no name.
    printer().isNamePrintoutEnabled = false;
}

void TestVintageTrials::cleanupTestCase()
{
    // Background printouts may still be using the race and its printer, so they have to end before
    // the race is closed.
    program().waitForPrintouts();
    m_open.reset();
}

void TestVintageTrials::add(qint64 bib, qint64 run, qint64 channel, double seconds, qint64 flags,
                            boost::optional<qint64> aux, boost::optional<double> penalty)
{
    auto event = RaceTest::makeEvent(race(), bib, run, channel, qint64(seconds * SECOND), flags);
    event->setAux(aux);
    event->setPenalty(penalty);
    // A failed QVERIFY returns from this helper only: the test is marked failed, but the calling
    // test runs on with the passage missing.
    QVERIFY(race().eventsModel->add(event));
}

void TestVintageTrials::seedFixture()
{
    if (m_seeded)
        return;
    m_seeded = true;
    // Car 7's first run has trials of 10 s, 15 s and 15 s. If the manual impulse at 30 s counted,
    // the last 15 s would split into 5 s and 10 s and there would be a trial 4.
    add(7, 1, 0, 0, START_BIT_FLAG);
    add(7, 1, 1, 10, LAP_BIT_FLAG);
    add(7, 1, 2, 25, LAP_BIT_FLAG);
    // A manual impulse: no trial of its own.
    add(7, 1, 3, 30, AUX_BIT_FLAG | LAP_BIT_FLAG);
    add(7, 1, Vek3Enum::QSTOP, 40, STOP_BIT_FLAG);
    add(9, 1, 0, 50, START_BIT_FLAG);
    add(9, 1, 1, 60, LAP_BIT_FLAG);
    add(9, 1, 2, 65, LAP_BIT_FLAG);
    // NA_FLAG on the finish makes this run a DNF: it still counts as finished and is listed and
    // printed, while car 4 below, without a finish, is neither.
    add(9, 1, Vek3Enum::QSTOP, 70, STOP_BIT_FLAG | NA_FLAG);
    add(4, 1, 0, 80, START_BIT_FLAG);
    add(7, 2, 0, 100, START_BIT_FLAG);
    add(7, 2, 1, 112, LAP_BIT_FLAG, qint64(5));
    add(7, 2, Vek3Enum::QSTOP, 130, STOP_BIT_FLAG);
}

QStringList TestVintageTrials::printed(uint bib, uint run)
{
    // The pieces are read right after the call, with no waitForPrintouts: the trial printer is
    // used directly here and not through the program's jobs.
    PieceRecorder recorder(printer());
    program().trialPrinter().printAllData(bib, run, Vek3Enum::QSTOP);
    return recorder.pieces();
}

void TestVintageTrials::alignRightIsExactlyWide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("trailing");
    QTest::addColumn<QString>("aligned");
    // Seven characters and two trailing spaces make 9, so 5 spaces go in front to reach 14. When
    // the text alone fills the width, the trailing spaces are lost first, and a longer text is cut
    // at its right end.
    QTest::newRow("seven, two trailing") << "1:02.50" << 2 << "     1:02.50  ";
    QTest::newRow("speed to the end") << "88.1km/h" << 0 << "      88.1km/h";
    QTest::newRow("one character") << "7" << 0 << "             7";
    QTest::newRow("thirteen characters") << "1234567890123" << 0 << " 1234567890123";
    QTest::newRow("fourteen, trailing dropped") << "12345678901234" << 2 << "12345678901234";
    QTest::newRow("fifteen cut") << "123456789012345" << 2 << "12345678901234";
    QTest::newRow("empty") << "" << 2 << "              ";
}

void TestVintageTrials::alignRightIsExactlyWide()
{
    QFETCH(QString, text);
    QFETCH(int, trailing);
    QFETCH(QString, aligned);
    QCOMPARE(VintageCarsTrialPrintout::alignRight(text, trailing, 14), aligned);
    QCOMPARE(VintageCarsTrialPrintout::alignLeft(QStringLiteral("Avg dev."), 10), QStringLiteral("Avg dev.  "));
    // The left-aligned label is cut in the same way, here from 11 characters to 10.
    QCOMPARE(VintageCarsTrialPrintout::alignLeft(QStringLiteral("Difference!"), 10), QStringLiteral("Difference"));
}

void TestVintageTrials::raceWithoutFinishListsNothing()
{
    // Car 3 starts and laps but never finishes. The empty list expected below holds only while no
    // other test has added a finish, so this slot must stay ahead of those that do.
    add(3, 1, 0, 1, START_BIT_FLAG);
    add(3, 1, 1, 2, LAP_BIT_FLAG);
    QVERIFY(program().getAllTrialsList().isEmpty());
    // Nor does an empty pick print anything.
    PieceRecorder recorder(printer());
    program().printAllData({});
    QVERIFY(program().waitForPrintouts(5000));
    QVERIFY(recorder.pieces().isEmpty());
}

void TestVintageTrials::trialsListHasEveryFinishedRun()
{
    seedFixture();
    const QVariantList list = program().getAllTrialsList();
    // Car 7 twice and car 9 once; cars 3 and 4 have no finish. The order checked below is by
    // finish, latest first: 130 s, 70 s, 40 s.
    QCOMPARE(list.size(), 3);
    const auto laps = [](const QVariantMap &entry) {
        QStringList numbers;
        for (const QVariant &lap : entry.value(QStringLiteral("Laps")).toList())
            numbers << lap.toMap().value(QStringLiteral("Lap")).toString();
        return numbers;
    };
    // The later run of car 7 first; its Aux lap is trial 5, its stop one
    // above its highest lap channel.
    const QVariantMap second = list.at(0).toMap();
    QCOMPARE(second.value(QStringLiteral("BibNumber")).toLongLong(), qint64(7));
    QCOMPARE(second.value(QStringLiteral("Run")).toLongLong(), qint64(2));
    QCOMPARE(laps(second), (QStringList{QStringLiteral("5"), QStringLiteral("2")}));
    // 112 s less the start at 100 s: the time counts from the run's own start.
    QCOMPARE(second.value(QStringLiteral("Laps")).toList().at(0).toMap().value(QStringLiteral("Time")).toString(),
             QStringLiteral("12.00"));

    const QVariantMap dnf = list.at(1).toMap();
    QCOMPARE(dnf.value(QStringLiteral("BibNumber")).toLongLong(), qint64(9));
    QCOMPARE(dnf.value(QStringLiteral("Time")).toString(), QStringLiteral("DNF"));
    QVERIFY(dnf.value(QStringLiteral("Laps")).toList().isEmpty());
    QVERIFY(dnf.value(QStringLiteral("LapData")).toString().isEmpty());

    // Laps 1 and 2 and the stop as trial 3; the manual impulse is no trial.
    const QVariantMap first = list.at(2).toMap();
    QCOMPARE(first.value(QStringLiteral("Run")).toLongLong(), qint64(1));
    QCOMPARE(laps(first), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(first.value(QStringLiteral("Time")).toString(), QStringLiteral("40.00"));
    // The lap data opens with the last trial, the finish; only its heading is compared.
    QCOMPARE(first.value(QStringLiteral("LapData")).toString().left(6), QStringLiteral("# TR 3"));
}

void TestVintageTrials::printoutOfAFinishedRun()
{
    seedFixture();
    const QStringList pieces = printed(7, 1);
    // Guards the fixed positions below, since at() past the end would stop the program instead of
    // failing the test.
    QVERIFY2(pieces.size() > 4, qPrintable(pieces.join(QLatin1Char('\n'))));
    QCOMPARE(pieces.at(0), line(SEPARATOR));
    QCOMPARE(pieces.at(1), line(QStringLiteral("N.7 \r\n")));
    QCOMPARE(pieces.at(4), valueLine(QStringLiteral("Time"), QStringLiteral("40.00"), 2));
    QCOMPARE(pieces.last(), line(SEPARATOR + QStringLiteral("\r\n")));
    // One separator opens the printout and one belongs to each of the three trials.
    QCOMPARE(pieces.count(line(SEPARATOR)), 4);
    QVERIFY(pieces.contains(line(QStringLiteral("# TR 1\r\n"))));
    QVERIFY(pieces.contains(line(QStringLiteral("# TR 3\r\n"))));
    QVERIFY(!pieces.contains(line(QStringLiteral("# TR 4\r\n"))));
    // Trials 2 and 3 both last 15 s, so this line alone does not tell which of them was printed.
    QVERIFY(pieces.contains(valueLine(QStringLiteral("Time"), QStringLiteral("15.00"), 2)));
    // Run 2 names its run.
    QCOMPARE(printed(7, 2).value(1), line(QStringLiteral("N.7 Run 2\r\n")));
}

void TestVintageTrials::printoutOfADnfRun()
{
    seedFixture();
    const QStringList pieces = printed(9, 1);
    QCOMPARE(pieces.mid(0, 3),
             (QStringList{line(SEPARATOR), line(QStringLiteral("N.9 \r\n")), line(QStringLiteral("DNF\r\n"))}));
    // Two trial blocks, the DNF finish's separator alone, the closing line.
    QCOMPARE(pieces.count(line(SEPARATOR)), 4);
    QCOMPARE(pieces.at(pieces.size() - 2), line(SEPARATOR));
    QCOMPARE(pieces.last(), line(SEPARATOR + QStringLiteral("\r\n")));
    QVERIFY(pieces.contains(line(QStringLiteral("# TR 2\r\n"))));
}

void TestVintageTrials::nothingPrintedWithoutAFinish()
{
    seedFixture();
    // The trial printer is asked for the run directly, so it has to notice the missing finish
    // itself.
    QVERIFY(printed(4, 1).isEmpty());
}

void TestVintageTrials::distanceAndCutValues()
{
    seedFixture();
    // Lengths are in hundredths of a metre and kept per trial: 1250 is 12.5 m and prints as 12m,
    // cut and not rounded. Trial 2 has no length and so prints no distance at all, unlike trial 3
    // with its 0m.
    race().setAverageSpeedLength(1, 1250);
    race().setAverageSpeedLength(3, 99);
    const QStringList pieces = printed(7, 1);
    // Put back before the first check, because a failing check leaves the function and would hand
    // these lengths on to later tests.
    race().setAverageSpeedLength(1, 0);
    race().setAverageSpeedLength(3, 0);
    QVERIFY2(pieces.contains(line(QStringLiteral("# TR 1 12m\r\n"))), qPrintable(pieces.join(QLatin1Char('\n'))));
    QVERIFY(pieces.contains(line(QStringLiteral("# TR 2\r\n"))));
    // 99 hundredths of a metre are 0 whole metres.
    QVERIFY(pieces.contains(line(QStringLiteral("# TR 3 0m\r\n"))));
}

// Replaces the whole table in one update, keyed by trial number, with seconds turned into ticks.
// An empty map therefore removes all references, which is how tests clean up after themselves.
void TestVintageTrials::setReferences(const QMap<int, double> &seconds)
{
    race().referenceData.update([&](QMap<int, RunningRace::ReferenceData> &map) {
        map.clear();
        for (auto it = seconds.cbegin(); it != seconds.cend(); ++it) {
            RunningRace::ReferenceData data;
            data.Time = qint64(it.value() * SECOND);
            map.insert(it.key(), data);
        }
    });
}

// Deviations are counted in hundredths of a second (the preset's reference
// precision) and shown whole (penalties in units); a lap reference measures
// the trial alone, a split reference the time since the start.
void TestVintageTrials::goldens_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("golden");
    QTest::newRow("lap references, distance and speeds, run 2") << 21 << 2 << "vt_lap_references";
    QTest::newRow("split references") << 23 << 1 << "vt_split_references";
    QTest::newRow("sum of deviations 7.0349 prints 7") << 22 << 1 << "vt_rounded_deviation";
}

void TestVintageTrials::goldens()
{
    QFETCH(int, bib);
    QFETCH(int, run);
    QFETCH(QString, golden);
    RunningRace &open = race();
    // Kept to be restored below, since one of the cases changes it.
    const Vek3Enum::PointPrecision points = open.pointPrecision();
    switch (bib) {
    case 21:
        // Trial 1 takes 11.5 s against 10 s and trial 2 takes 13.5 s against 15 s, so there is one
        // deviation in each direction. The finish is trial 3 and has no reference.
        setReferences({{1, 10}, {2, 15}});
        open.setAverageSpeedLength(1, 25000);
        open.setAverageSpeedLength(0, 100000);
        add(21, 2, 0, 1000, START_BIT_FLAG);
        add(21, 2, 1, 1011.5, LAP_BIT_FLAG);
        add(21, 2, 2, 1025, LAP_BIT_FLAG);
        add(21, 2, Vek3Enum::QSTOP, 1040, STOP_BIT_FLAG);
        break;
    case 23:
        // The finish is trial 2, and its 30 s since the start are measured against 25 s, 5 s over.
        // Measured alone it would be 18.5 s and fall below the reference, so the two kinds of
        // reference cannot be confused.
        setReferences({{1, 10}, {2, 25}});
        open.setReferenceTimeType(Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT);
        add(23, 1, 0, 1100, START_BIT_FLAG);
        add(23, 1, 1, 1111.5, LAP_BIT_FLAG);
        add(23, 1, Vek3Enum::QSTOP, 1130, STOP_BIT_FLAG);
        break;
    default:
        // With no references left, the sum comes from the penalty put on the finish itself and not
        // from the trial's time.
        setReferences({});
        open.setPointPrecision(Vek3Enum::POINT_PRECISION_MIL);
        add(22, 1, 0, 1200, START_BIT_FLAG);
        add(22, 1, Vek3Enum::QSTOP, 1230, STOP_BIT_FLAG, boost::none, 7.0349);
        break;
    }
    const QStringList pieces = printed(uint(bib), uint(run));
    // The settings go back before the comparison, so a mismatch cannot disturb the tests that
    // follow.
    setReferences({});
    open.setReferenceTimeType(Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP);
    open.setPointPrecision(points);
    open.setAverageSpeedLength(1, 0);
    open.setAverageSpeedLength(0, 0);
    // An empty text means that the pieces match the golden file.
    const QString mismatch = goldenMismatch(pieces, golden, QFINDTESTDATA("golden"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// The pool works each car's lines out before it takes the printer. Once the
// first car is printed, the next car's computation is held up (on the
// reference table, taken from inside the first printout): the GUI thread
// then gets the printer at once and its line comes between the two cars.
void TestVintageTrials::pickedRunsComputeOffThePrinterLock()
{
    constexpr int CARS = 60;
    QVariantList picked;
    for (int car = 1; car <= CARS; ++car) {
        // Starts are 100 s apart and a run lasts 30 s, so the runs do not overlap: car 301 starts
        // at 2100 s, car 360 at 8000 s.
        const double at = 2000 + car * 100;
        add(300 + car, 1, 0, at, START_BIT_FLAG);
        add(300 + car, 1, 1, at + 10, LAP_BIT_FLAG);
        add(300 + car, 1, Vek3Enum::QSTOP, at + 30, STOP_BIT_FLAG);
        picked << QVariantMap{{QStringLiteral("BibNumber"), 300 + car}, {QStringLiteral("Run"), 1}};
    }
    // Each car's trial 1 gets a reference, so working out its lines needs the table that is held
    // up below.
    setReferences({{1, 10}});
    const QString closing = SEPARATOR + QStringLiteral("\r\n");
    const QString gui = QStringLiteral("GUI line\r\n");
    // The waits on the futures below have no time limit of their own.
    const DravoTest::Watchdog watchdog(std::chrono::seconds(60), "printAllData beside a held computation");
    PieceRecorder recorder(printer());
    std::promise<void> held;
    std::future<void> isHeld = held.get_future();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Started inside the printout but joined at the end of the test. Destroying a thread that was
    // not joined ends the program, so no check that could return early may stand between the start
    // of the printing and the join; the results are kept in flags until then.
    std::thread holder;
    bool first = true;
    // Declared after the locals that the connected function uses and so destroyed before them,
    // which ends the connection first.
    QObject context;
    connect(
        &printer(), &Printer::newText, &context,
        [&](const QString &text, bool) {
            // Only the first closing piece counts. The comparison is with the raw text, as the
            // signal carries it.
            if (!first || text != closing)
                return;
            first = false;
            std::promise<void> taken;
            std::future<void> isTaken = taken.get_future();
            holder = std::thread([&] {
                // The table stays taken for as long as this function runs, which is until the test
                // releases it.
                race().referenceData.update([&](QMap<int, RunningRace::ReferenceData> &) {
                    taken.set_value();
                    held.set_value();
                    released.wait();
                });
            });
            // The first printout may not go on before the table is taken, or the next car could be
            // worked out before anything holds it up.
            isTaken.wait();
        },
        Qt::DirectConnection);
    program().printAllData(picked);
    isHeld.wait();
    // The first car's printout still ends; a job that took the printer again
    // before computing would keep it past this wait. Polled, not waited for,
    // so the printer is never handed over between two cars.
    bool printerFree = false;
    QDeadlineTimer deadline(3000);
    while (!(printerFree = printer().mutex.tryLock()) && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    bool stillFree = false;
    if (printerFree) {
        // Printed while this thread holds the printer, so no car's lines can mix with it.
        printer().printText(1, 2, gui, false);
        printer().mutex.unlock();
        // Only to show that nothing takes the printer meanwhile: by now the
        // next car's search has long ended and its computation is held up.
        QThread::msleep(100);
        stillFree = printer().mutex.tryLock();
        // The lock was only a probe; keeping it would block the printouts of the remaining cars.
        if (stillFree)
            printer().mutex.unlock();
    }
    // Release before join: the holder ends only after the release, so the other order would wait
    // for ever.
    release.set_value();
    holder.join();
    QVERIFY(printerFree);
    QVERIFY(stillFree);
    QVERIFY(program().waitForPrintouts(30000));
    // Cleared only after the jobs have ended, as they read the table for every car.
    setReferences({});
    const QStringList pieces = recorder.pieces();
    QCOMPARE(pieces.count(line(closing)), CARS);
    // indexOf finds the first closing piece, so the GUI line must come directly after car 301 and
    // before anything of the next car.
    QCOMPARE(pieces.indexOf(line(gui)), pieces.indexOf(line(closing)) + 1);
}

template struct DravoTest::Registration<TestVintageTrials>;

#include "tst_vintagetrials.moc"
