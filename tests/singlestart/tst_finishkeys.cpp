// The operator's keys on a finish that waits for its bib: another bib, annul,
// skip, the same time for the next athlete and the end of that chain; and the
// board sequence a shown finish sends in each display mode.

#include "testmain.h"
#include "trywait.h"

#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "entities/vek3enum.h"
#include "boards/runningdisplayboard.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::StartLine;

// Typed text, the key that ends the entry, and the finishes once it acted.
struct FinishKey
{
    QString text;
    int key;
    QString after;
};
using FinishKeys = QVector<FinishKey>;
Q_DECLARE_METATYPE(FinishKeys)

namespace {

constexpr qint64 FINISH_TICKS = 2000000;
constexpr qint64 ANNULLED = 32;
constexpr qint64 SKIPPED = 32768;



// The finishes made of the input, in order: "bib" with "a" annulled, "s" skipped.
QString finishesAt(StartLine &line, qint64 ticks)
{
    QStringList shown;
    for (const EventPtr &event : line.storedEvents()) {
        if (event->getLogicalChannel() != Vek3Enum::QSTOP || event->getTicks() != ticks)
            continue;
        QString text = QString::number(event->getBibNumber());
        if (event->getFlag() & ANNULLED)
            text += QLatin1Char('a');
        if (event->getFlag() & SKIPPED)
            text += QLatin1Char('s');
        shown << text;
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

class TestFinishKeys : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void acceptanceKeys_data();
    void acceptanceKeys();
    void boardSequencePerDisplayMode_data();
    void boardSequencePerDisplayMode();
    void handheldBibWithNobodyAtTheFinish();
};

void TestFinishKeys::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishKeys::acceptanceKeys_data()
{
    QTest::addColumn<FinishKeys>("keys");

    QTest::newRow("Enter: the bib proposed") << FinishKeys{{"1", Qt::Key_Return, "1"}};
    QTest::newRow("another bib, then Enter") << FinishKeys{{"2", Qt::Key_Return, "2"}, {"2", Qt::Key_Return, "2"}};
    QTest::newRow("F1 annuls") << FinishKeys{{"1", Qt::Key_F1, "1a"}};
    QTest::newRow("F2 skips") << FinishKeys{{"1", Qt::Key_F2, "1s"}};
    QTest::newRow("F3: the same time for bib 2")
        << FinishKeys{{"1", Qt::Key_F3, "1 0"}, {"2", Qt::Key_Return, "1 2"}, {"2", Qt::Key_Return, "1 2"}};
    QTest::newRow("F3, then 0 annuls the copy") << FinishKeys{{"1", Qt::Key_F3, "1 0"}, {"0", Qt::Key_Return, "1 0a"}};
}

void TestFinishKeys::acceptanceKeys()
{
    QFETCH(FinishKeys, keys);

    StartLine line;
    QVERIFY(line.idle());
    line.events().storeBasic(QVariant(), 1, 1, Vek3Enum::QSTART, 1, 1000000, 1);
    line.events().storeBasic(QVariant(), 2, 1, Vek3Enum::QSTART, 1, 1100000, 1);
    StopThread &stop = *line.program().stopThread;
    stop.stopNumber = 1;
    line.finishImpulse(FINISH_TICKS);
    DRAVO_TRY_COMPARE(finishesAt(line, FINISH_TICKS), QStringLiteral("1"));
    // The finish's entry has the edit though the start line did not hold it:
    // its field's focus and the keys typed there are the entry's, and open
    // no bib entry of their own behind it.
    QVERIFY(line.waitForEntry("txtStopNumber"));
    QCOMPARE(stop.editStatus(), SIEnum::STOP_EDIT_ACTIVE);
    for (const FinishKey &key : keys) {
        QVERIFY(line.type("txtStopNumber", key.text, key.key));
        DRAVO_TRY_COMPARE(finishesAt(line, FINISH_TICKS), key.after);
    }
    // Accepted, annulled or skipped: no entry of this input is left, nor
    // any other.
    QVERIFY(SingleStartTest::stopIdle(stop));
    QCOMPARE(finishesAt(line, FINISH_TICKS), keys.last().after);
}

void TestFinishKeys::boardSequencePerDisplayMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("bestTimeOfRuns");
    QTest::addColumn<bool>("showLap");
    QTest::addColumn<QStringList>("sequence");

    // 513 selects the bib's line; 128 shows the finish in a mode; the last
    // total follows when nobody is expected at the finish any more.
    QTest::newRow("run time") << 0 << 1 << false << false << QStringList{"513:1/1/8", "128:1/1/0"};
    QTest::newRow("total, run 1") << 1 << 1 << false << false << QStringList{"513:1/1/8", "128:1/1/1"};
    QTest::newRow("total, run 2") << 1 << 2 << false << false
                                  << QStringList{"513:1/2/8", "128:1/2/1", "128:1/2/0", "128:1/2/1"};
    QTest::newRow("total, run 2, best of runs")
        << 1 << 2 << true << false << QStringList{"513:1/2/8", "128:1/2/0", "128:1/2/1", "128:1/2/1"};
    QTest::newRow("run time with the lap") << 0 << 1 << false << true
                                           << QStringList{"513:1/1/8", "128:1/1/0", "128:1/1/2", "128:1/1/0"};
}

void TestFinishKeys::boardSequencePerDisplayMode()
{
    QFETCH(int, mode);
    QFETCH(int, run);
    QFETCH(bool, bestTimeOfRuns);
    QFETCH(bool, showLap);
    QFETCH(QStringList, sequence);

    SingleStartTest::LineOptions options;
    options.currentRun = run;
    options.bibs = {1};
    options.prepare = [&](RunningRace &race) {
        race.setDisplayMode(Vek3Enum::DisplayMode(mode));
        race.setBestTimeOfRuns(bestTimeOfRuns ? 2 : 0);
        race.displayboard.load()->showLap = showLap;
    };
    StartLine line(options);
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    line.events().storeBasic(QVariant(), 1, run, Vek3Enum::QSTART, 1, 1000000, 1);
    const EventPtr finish = line.events().storeBasic(QVariant(), 1, run, Vek3Enum::QSTOP, 3, FINISH_TICKS, 4);
    line.clearRecords();
    Result result;
    EventPtr lastShown;
    QVERIFY(stop.showFinish(finish, result, &lastShown));
    QCOMPARE(line.boardSequence().filter(QRegularExpression(QStringLiteral("^(513|128):1/"))), sequence);
    // The same finish again sends nothing more.
    QVERIFY(stop.showFinish(finish, result, &lastShown));
    QCOMPARE(line.boardSequence().filter(QRegularExpression(QStringLiteral("^(513|128):1/"))), sequence);
}

// A bib from a handheld makes the next athlete; with nobody at the finish
// line it becomes that line's athlete too, shown on the boards without time.
// With an athlete there, the finish line keeps it.
void TestFinishKeys::handheldBibWithNobodyAtTheFinish()
{
    SingleStartTest::LineOptions options;
    options.bibs = {1, 2, 3, 4};
    StartLine line(options);
    // The finish line's own blank board line after opening comes first; on a
    // loaded machine it may reach the recorder after the lines settled.
    QVERIFY(line.settled());
    DRAVO_TRY_VERIFY(!line.boardSequence().isEmpty());
    StopThread &stop = *line.program().stopThread;
    QCOMPARE(stop.stopNumber.load(), 0);
    line.clearRecords();
    line.program().takeHandheldBib(4);
    DRAVO_TRY_COMPARE(stop.stopNumber.load(), 4);
    const QString mode = QString::number(line.open().race().displayMode());
    const QString shown = QStringLiteral("513:4/1/%1 37:4/1/%1").arg(mode);
    // A blank line of the opening (bib 0) may still come in between.
    const auto withABib = [&line] {
        QStringList sequence = line.boardSequence();
        sequence.erase(std::remove_if(sequence.begin(), sequence.end(),
                                      [](const QString &command) { return command.contains(QLatin1String(":0/0/")); }),
                       sequence.end());
        return sequence.join(QLatin1Char(' '));
    };
    DRAVO_TRY_VERIFY2(withABib().startsWith(shown), qPrintable(line.boardSequence().join(QLatin1Char(' '))));

    line.clearRecords();
    line.program().takeHandheldBib(2);
    QVERIFY(line.idle());
    QCOMPARE(stop.stopNumber.load(), 4);
    QVERIFY2(line.boardSequence().filter(QRegularExpression(QStringLiteral(":2/"))).isEmpty(),
             qPrintable(line.boardSequence().join(QLatin1Char(' '))));
}

template struct DravoTest::Registration<TestFinishKeys>;

#include "tst_finishkeys.moc"
