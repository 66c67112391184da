// Two athletes timed on the stopwatch's and the countdown's timing pages
// with the programs' own pauses at their full length: each stop hands over
// to the next competitor, the race is closed and opened again from its file,
// and the trials and the next competitor come back.

#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"

#include "programpauses.h"
#include "stopwatchloop.h"

#include "app/application.h"
#include "app/utils.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

constexpr int PROGRAM_QUEUE = 3;
constexpr qint64 COUNTDOWN = 60 * SECOND;

// "bib:run time" of each trial of run 1, as the memo page lists them.
QStringList trials(PrgSimpleStopwatch &program)
{
    QStringList shown;
    for (const QVariant &trial : program.getAllTrialsList(1)) {
        const QVariantMap fields = trial.toMap();
        shown << QStringLiteral("%1:%2").arg(fields.value(QStringLiteral("BibNumber")).toString(),
                                            fields.value(QStringLiteral("RunTime")).toString());
    }
    return shown;
}

} // namespace

class TestStopwatchRealPauses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init()
    {
        while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
        }
    }
    void twoAthletesClosedAndReopened_data();
    void twoAthletesClosedAndReopened();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchRealPauses::twoAthletesClosedAndReopened_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("countdown");
    QTest::newRow("stopwatch") << QStringLiteral("SS_AT") << QStringLiteral("prgSimpleStopwatch") << false;
    QTest::newRow("countdown") << QStringLiteral("SS_CO") << QStringLiteral("prgCountdown") << true;
}

void TestStopwatchRealPauses::twoAthletesClosedAndReopened()
{
    QFETCH(QString, code);
    QFETCH(QString, page);
    QFETCH(bool, countdown);
    const DravoTest::RealProgramPauses realPauses;
    StopwatchLoop loop(code, [countdown](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setLapToBeStop(1);
        program.currentLapToBeStop = 1;
        program.timeLapBlocked = 0;
        program.stopTimeAfterArrival = 0;
        program.isNewRaceAfterStop = true;
        program.isFollowTimeOfDay = false;
        program.isPrintAllNetTimesAtStop = false;
        program.baseTime = countdown ? -COUNTDOWN : 0;
        program.isSingleCountdown = countdown;
    }, StopwatchLoop::Page::Timing);
    QVERIFY(loop.isRunning());
    QCOMPARE(loop.timingPage()->objectName(), page);
    QQuickWindow &window = *loop.open().app().getMainWindow();
    // The loop times nothing while the bib entry that the page's focus
    // opens waits: ended with Escape.
    const auto endBibEntry = [&] {
        if (loop.entryOpens("txtBibNumber")) {
            QTest::keyClick(&window, Qt::Key_Escape);
            DravoTest::waitFor([&] { return !loop.worker().getKeyControl().isWaitingForKey(); });
        }
        return loop.settle();
    };
    QVERIFY(endBibEntry());

    // Bibs 1 and 2, each stop followed by the next competitor.
    const int before = loop.events().size();
    for (uint bib = 1; bib <= 2; ++bib) {
        loop.press(START_LINE, SECOND);
        loop.press(STOP_LINE, (10 + bib) * SECOND);
        QVERIFY(loop.waitForEvents(before + 2 * int(bib)));
        DRAVO_TRY_COMPARE(loop.worker().currentBibNumber.load(), bib + 1);
        DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
        QVERIFY(endBibEntry());
    }
    const QStringList timed{"1/1:0:S", "1/1:65535:P#1", "2/1:0:S", "2/1:65535:P#1"};
    QCOMPARE(loop.describe(before), timed);
    const QStringList shown = trials(loop.program());
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(0).startsWith(QLatin1String("2:")) && shown.at(1).startsWith(QLatin1String("1:"))
                 && !shown.at(0).endsWith(QLatin1Char(':')) && !shown.at(1).endsWith(QLatin1Char(':')),
             qPrintable(shown.join(QLatin1Char(' '))));

    // Closed and opened again from its file: the trials as they were, bib 3
    // next, the page ready for it.
    QVERIFY(loop.reopen());
    QCOMPARE(loop.timingPage()->objectName(), page);
    QVERIFY(endBibEntry());
    QCOMPARE(loop.describe(before), timed);
    QCOMPARE(trials(loop.program()), shown);
    QCOMPARE(loop.status(), int(SSEnum::RESET_STATE));
    QCOMPARE(loop.worker().currentBibNumber.load(), 3u);
    auto *bibField = loop.timingPage()->findChild<QQuickItem *>(QStringLiteral("txtBibNumber"));
    QVERIFY(bibField);
    DRAVO_TRY_COMPARE(bibField->property("text").toString().trimmed(), QStringLiteral("3"));
}

template struct DravoTest::Registration<TestStopwatchRealPauses>;

#include "tst_stopwatchrealpauses.moc"
