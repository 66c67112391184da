// A finish input taken by the finish line in the settings that change what
// becomes of it: a second finish of a bib, the finish that also starts the
// next run, and the skip modes.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "entities/sienum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"

#include <QLoggingCategory>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 START_TICKS = 1000000;
constexpr qint64 FINISH_TICKS = 2000000;
constexpr qint64 START_BIT = 1;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 ANNULLED = 32;
constexpr qint64 SKIPPED = 32768;
// Has both the ANNULLED (0x20) and the SKIPPED (0x8000) bit in it. The finish lookup passes it
// beside the value 0, so it asks for a finish with neither bit set.
constexpr qint64 VALID_MASK = 0x408030;

// Reads the event again by its id instead of relying on the flags and bib in the object the test
// holds, which may predate the worker's change. Null gives null, so callers that dereference the
// result first wait until the event exists.
EventPtr fromFile(const EventPtr &event)
{
    return event ? Biz::EventsBiz().getSingle(event->getidEvent(), false) : EventPtr();
}

// Bib 1 is fixed, since these tests time a single athlete; run, channel, ticks and flags are what
// vary.
EventPtr store(StartLine &line, int run, int channel, qint64 ticks, qint64 flags)
{
    return line.events().storeBasic(QVariant(), 1, run, channel, 3, boost::optional<qint64>(ticks), flags);
}

// Nothing waits for the operator: the line is idle, or its field took the
// focus back and the bib entry is open again.
bool stopIdle(StopThread &stop)
{
    // A finish still waiting for its bib is at step 2 and matches neither branch, so the wait then
    // runs out and gives false.
    return DravoTest::waitFor(
        [&] {
            return (stop.step() == 0 && stop.isWaitingForMessage() && !stop.isKeyEntryWaiting())
                   || (stop.step() == 1 && stop.isKeyEntryWaiting());
        },
        5000);
}

} // namespace

// Each test builds its own StartLine, sets the stop thread's bib and run by hand and sends one
// finish impulse. The worker takes the impulse on its own thread, so results are polled with the
// TRY macros before anything is compared once.
class TestFinishIntake : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void secondFinishOfABib_data();
    void secondFinishOfABib();
    void finishStartsTheNextRun_data();
    void finishStartsTheNextRun();
    void skipModes_data();
    void skipModes();
};

void TestFinishIntake::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishIntake::secondFinishOfABib_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("newBib");
    QTest::addColumn<bool>("earlierAnnulled");

    // F2 keeps bib 1 on the new finish and annuls the earlier one; F3 leaves the earlier one valid
    // and sets the new one to bib 0.
    QTest::newRow("the earlier one annulled") << int(Qt::Key_F2) << 1 << true;
    QTest::newRow("declined: the new one without bib") << int(Qt::Key_F3) << 0 << false;
}

void TestFinishIntake::secondFinishOfABib()
{
    QFETCH(int, answer);
    QFETCH(int, newBib);
    QFETCH(bool, earlierAnnulled);

    // Declared before the line, so it outlives the StartLine that is given its address.
    RaceTest::AnsweringBox box;
    box.answer = [answer](const QString &) { return answer; };
    LineOptions options;
    options.messageBox = &box;
    StartLine line(options);
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    store(line, 1, Vek3Enum::QSTART, START_TICKS, START_BIT);
    // Stored by this station: it carries OWNER.
    const EventPtr earlier = store(line, 1, Vek3Enum::QSTOP, FINISH_TICKS - 5000, STOP_BIT);
    // A line's refresh after the stores would otherwise overwrite the bib set here.
    QVERIFY(line.settled());
    stop.stopNumber = 1;
    stop.stopRun = 1;
    // Cleared just before the impulse, so that a "64:0" from opening or settling is not taken for
    // the answer's effect.
    line.clearRecords();

    line.finishImpulse(FINISH_TICKS);
    DRAVO_TRY_COMPARE(box.questions.size(), 1);
    QVERIFY2(box.questions.first().startsWith(QLatin1String("Annul previous ")), qPrintable(box.questions.first()));
    // The next check dereferences the stored finish, so it has to exist first.
    DRAVO_TRY_VERIFY(line.storedAt(FINISH_TICKS));
    DRAVO_TRY_COMPARE(int(fromFile(line.storedAt(FINISH_TICKS))->getBibNumber()), newBib);
    // The new finish carries the bib before the question: the annulment is waited for.
    DRAVO_TRY_COMPARE(bool(fromFile(earlier)->getFlag() & ANNULLED), earlierAnnulled);
    // Declined: the boards' finish line is blanked (the board's command
    // follows the stored finish on its own road).
    if (newBib == 0)
        DRAVO_TRY_VERIFY(line.boardCommands().contains(QStringLiteral("64:0")));
    else
        QVERIFY(!line.boardCommands().contains(QStringLiteral("64:0")));
}

void TestFinishIntake::finishStartsTheNextRun_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("startedBefore"); // the next run has a start already
    QTest::addColumn<bool>("startsNext");

    QTest::newRow("run 1") << 1 << false << true;
    QTest::newRow("run 2") << 2 << false << true;
    // The start stored beforehand must be moved to the finish's ticks, not joined by a second one.
    QTest::newRow("run 2, its next start moved") << 2 << true << true;
    QTest::newRow("run 3: the last") << 3 << false << false;
}

void TestFinishIntake::finishStartsTheNextRun()
{
    QFETCH(int, run);
    QFETCH(bool, startedBefore);
    QFETCH(bool, startsNext);

    LineOptions options;
    options.currentRun = run;
    StartLine line(options);
    QVERIFY(line.idle());
    // With 3 set here, finishes of runs 1 and 2 start runs 2 and 3, while a finish of run 3 starts
    // nothing.
    line.program().setStopToIncreaseRun(3);
    StopThread &stop = *line.program().stopThread;
    store(line, run, Vek3Enum::QSTART, START_TICKS, START_BIT);
    // 500 differs from FINISH_TICKS, so a start left where it was cannot pass for a moved one.
    const EventPtr next = startedBefore ? store(line, run + 1, Vek3Enum::QSTART, 500, START_BIT) : EventPtr();
    stop.stopNumber = 1;
    stop.stopRun = run;

    line.finishImpulse(FINISH_TICKS);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    DRAVO_TRY_VERIFY(line.events().findPrevious(QVariant(), 1, run, Vek3Enum::QSTOP, EventPtr(), 0, VALID_MASK));
    if (startsNext)
        DRAVO_TRY_VERIFY(line.startOf(1, run + 1) && line.startOf(1, run + 1)->getTicks() == FINISH_TICKS);
    // For run 3 there is no start to wait for; the line must come to rest before its absence means
    // anything.
    QVERIFY(stopIdle(stop));
    const EventPtr start = line.startOf(1, run + 1);
    // The start may be null after the last run, hence the test before its ticks are read.
    QCOMPARE(start && start->getTicks() == boost::optional<qint64>(FINISH_TICKS), startsNext);
    // The same id shows that the existing start was changed in place. The comparison above has
    // already ruled out a null start here.
    if (next)
        QCOMPARE(start->getidEvent().toString(), next->getidEvent().toString());
    if (startsNext)
        QCOMPARE(int(stop.stopRun), run + 1);
}

void TestFinishIntake::skipModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("stopNumber");
    QTest::addColumn<bool>("skipped");

    QTest::newRow("all skipped") << int(SIEnum::SKIP_ALL) << 1 << true;
    // In this mode the stop bib decides: with 0 the finish is skipped, with 1 it is kept and waits
    // for the operator.
    QTest::newRow("semi-automatic, no stop bib") << int(SIEnum::SKIP_SEMIAUTO) << 0 << true;
    QTest::newRow("semi-automatic, a stop bib") << int(SIEnum::SKIP_SEMIAUTO) << 1 << false;
}

void TestFinishIntake::skipModes()
{
    QFETCH(int, mode);
    QFETCH(int, stopNumber);
    QFETCH(bool, skipped);

    StartLine line;
    QVERIFY(line.idle());
    line.program().setAutoSkip(SIEnum::SkipMode(mode));
    StopThread &stop = *line.program().stopThread;
    store(line, 1, Vek3Enum::QSTART, START_TICKS, START_BIT);
    stop.stopNumber = stopNumber;
    stop.stopRun = 1;

    line.finishImpulse(FINISH_TICKS);
    // Waits for the worker to store the finish; its flag is read straight afterwards.
    DRAVO_TRY_VERIFY(line.storedAt(FINISH_TICKS));
    const EventPtr stored = line.storedAt(FINISH_TICKS);
    QCOMPARE(bool(stored->getFlag() & SKIPPED), skipped);
    if (skipped) {
        // Nothing waits for the operator.
        QVERIFY(stopIdle(stop));
        // The start stored above and the skipped finish, with no further event made from the
        // impulse.
        QCOMPARE(line.storedEvents().size(), 2);
    } else {
        QCOMPARE(int(stored->getBibNumber()), stopNumber);
        QVERIFY(line.waitForEntry("txtStopNumber"));
        // Step 2 is the entry of a pending finish; a bib entry opened without one would be at step
        // 1.
        QCOMPARE(stop.step(), 2);
    }
}

template struct DravoTest::Registration<TestFinishIntake>;

#include "tst_finishintake.moc"
