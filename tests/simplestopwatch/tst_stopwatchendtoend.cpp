// A stopwatch race timed from the window, keys only: the timing page opened
// from the main menu, bibs typed, impulses from the event generator on a
// stepped clock, printed and sent to a serial partner, the next competitor
// asked for and confirmed, the lap that becomes the stop typed on its field,
// the results of the run on the page and the trials on the memo page
// (Ctrl+M), newest first. (The heats and a reopened race are in the keys
// tests.) A countdown timed on its own page: paused and resumed, stopped
// by itself at zero, and rebuilt stopped when its race is opened again. Two
// athletes timed on each page with the programs' own pauses at their full
// length, each stop handing over to the next, and the race opened again
// with the trials and the next competitor as they were.

#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"

#include "boxdriver.h"
#include "printerfixture.h"
#include "programpauses.h"
#include "serialpartner.h"
#include "stopwatchloop.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/systemhw.h"
#include "links/serial.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

constexpr int PROGRAM_QUEUE = 3;

QQuickItem *currentPage(QQuickWindow &window)
{
    auto *main = window.findChild<QQuickItem *>(QStringLiteral("mainItem"));
    QObject *stack = main ? main->property("pageStack").value<QObject *>() : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

QString currentPageName(QQuickWindow &window)
{
    QQuickItem *page = currentPage(window);
    return page ? page->objectName() : QString();
}

QString goldenFolder()
{
    return QFINDTESTDATA("golden");
}

void prepare(PrgSimpleStopwatch &program, RunningRace &race)
{
    race.setLapToBeStop(1);
    program.currentLapToBeStop = 1;
    program.timeLapBlocked = 0;
    program.stopTimeAfterArrival = 0;
    program.isNewRaceAfterStop = false;
    program.isFollowTimeOfDay = false;
    program.isPrintAllNetTimesAtStop = false;
    program.baseTime = 0;
}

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

class TestStopwatchEndToEnd : public QObject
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
    void athleticsByKeys();
    void countdownByKeys();
    void twoAthletesClosedAndReopened_data();
    void twoAthletesClosedAndReopened();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchEndToEnd::athleticsByKeys()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), prepare, StopwatchLoop::Page::Timing);
    QVERIFY(loop.isRunning());
    QQuickWindow &window = *loop.open().app().getMainWindow();
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    SimpleStopwatchThread &worker = loop.worker();
    const auto idle = [&] {
        return DravoTest::waitFor([&] {
                   return worker.getUiStatus() == SSEnum::STATUS_DEFAULT && !worker.getKeyControl().isBusy();
               })
            && loop.settle();
    };
    // The page's focus opens the bib entry: ended, then 2 and Enter open it
    // again.
    QVERIFY(loop.endBibEntries());
    QVERIFY(idle());
    QTest::keyClick(&window, '2');
    QTest::keyClick(&window, Qt::Key_Return);
    DRAVO_TRY_COMPARE(worker.currentBibNumber.load(), 2u);
    QVERIFY(idle());

    // Start and stop of bib 2 (L 1).
    loop.recorder().clear();
    SerialPartner partner(*loop.open().app().serial());
    QVERIFY(partner.isConnected());
    Printer &printer = *loop.open().app().printer();
    PrintoutsTest::race().apply(printer, loop.race());
    PrintoutsTest::PieceRecorder printed(printer);
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(1));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    QVERIFY(loop.recorder().boardCommands().contains(QStringLiteral("512:2")));
    QQuickItem *page = loop.timingPage();
    auto *status = page->findChild<QQuickItem *>(QStringLiteral("stopwatchStatus"));
    QVERIFY(status);
    DRAVO_TRY_COMPARE(status->property("text").toString(), QStringLiteral("RUNNING"));
    loop.press(STOP_LINE, 61 * SECOND);
    QVERIFY(loop.waitForEvents(2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    QCOMPARE(loop.describe(), (QStringList{QStringLiteral("2/1:0:S"), QStringLiteral("2/1:65535:P#1")}));
    auto *results = page->findChild<QQuickItem *>(QStringLiteral("runResultsList"));
    QVERIFY(results);
    DRAVO_TRY_COMPARE(results->property("count").toInt(), 1);

    // The next competitor, confirmed: bib 3, reset.
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
    // The box hands the focus back to the bib field, whose entry may open
    // again: the command key below ends it.
    DRAVO_TRY_COMPARE(worker.currentBibNumber.load(), 3u);
    DRAVO_TRY_COMPARE(status->property("text").toString(), QStringLiteral("READY"));

    // L 3 on its field.
    QTest::keyClick(&window, Qt::Key_F3);
    DRAVO_TRY_COMPARE(worker.getUiStatus(), SSEnum::STATUS_EDIT_LAP);
    QVERIFY(loop.waitForEntry("txtMaxLapNumber"));
    QTest::keyClick(&window, Qt::Key_Backspace);
    QTest::keyClick(&window, '3');
    QTest::keyClick(&window, Qt::Key_Return);
    QVERIFY(idle());
    QCOMPARE(loop.race().lapToBeStop(), 3u);
    QCOMPARE(loop.program().currentLapToBeStop.load(), 3);

    // Bib 3: lap, lap, stop.
    loop.press(START_LINE, 10 * SECOND);
    for (int i = 0; i < 3; ++i)
        loop.press(STOP_LINE, 20 * SECOND);
    QVERIFY(loop.waitForEvents(6));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    QCOMPARE(loop.describe(2), (QStringList{QStringLiteral("3/1:0:S"), QStringLiteral("3/1:1:L"),
                                            QStringLiteral("3/1:2:L"), QStringLiteral("3/1:65535:P#1")}));
    DRAVO_TRY_COMPARE(results->property("count").toInt(), 3);
    QVERIFY(loop.settle());

    // What the printer and a partner of the serial hub received: each run's
    // header at its start, a block per lap and arrival; the event records.
    const QStringList printedRace = PrintoutsTest::goldenPieces(QStringLiteral("race_by_keys"), goldenFolder());
    DravoTest::waitFor([&] { return printed.pieces().size() >= printedRace.size(); });
    const QString mismatch = PrintoutsTest::goldenMismatch(printed.pieces(), QStringLiteral("race_by_keys"),
                                                           goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QStringList marks{"2/1:000:0", "2/1:255:0", "3/1:000:0", "3/1:001:0", "3/1:002:0", "3/1:255:0"};
    QVERIFY2(partner.waitForRecords([&](const QList<QByteArray> &records) { return serialMarks(records) == marks; }),
             qPrintable(serialMarks(partner.records()).join(QLatin1Char(' '))));

    // The memo page: the trials, newest first.
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("memoSimpleStopwatch"));
    auto *trials = currentPage(window)->findChild<QQuickItem *>(QStringLiteral("memoTrials"));
    QVERIFY(trials);
    DRAVO_TRY_COMPARE(trials->property("count").toInt(), 2);
    auto *trialModel = trials->property("model").value<QAbstractItemModel *>();
    QVERIFY(trialModel);
    const QHash<int, QByteArray> roles = trialModel->roleNames();
    const int bibRole = roles.key("BibNumber");
    const int runTimeRole = roles.key("RunTime");
    QCOMPARE(trialModel->index(0, 0).data(bibRole).toInt(), 3);
    QCOMPARE(trialModel->index(1, 0).data(bibRole).toInt(), 2);
    QVERIFY(!trialModel->index(1, 0).data(runTimeRole).toString().isEmpty());
    // F5: the chosen trial's times as a workbook.
    QTemporaryDir folder;
    QTest::keyClick(&window, Qt::Key_F5);
    auto *pathField = currentPage(window)->findChild<QQuickItem *>(QStringLiteral("memoExportPathEntry"));
    QVERIFY(pathField);
    DRAVO_TRY_VERIFY(pathField->hasActiveFocus());
    pathField->setProperty("text", folder.filePath(QStringLiteral("trial")));
    QTest::keyClick(&window, Qt::Key_Return);
    DRAVO_TRY_VERIFY(QFile(folder.filePath(QStringLiteral("trial.xlsx"))).size() > 0);
    QTest::keyClick(&window, Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("prgSimpleStopwatch"));
}

void TestStopwatchEndToEnd::countdownByKeys()
{
    constexpr qint64 duration = 60 * SECOND;
    StopwatchLoop loop(QStringLiteral("SS_CO"), [](PrgSimpleStopwatch &program, RunningRace &) {
        program.baseTime = -duration;
        program.isSingleCountdown = true;
        program.isNewRaceAfterStop = false;
        program.isPrintStartTime = false;
    }, StopwatchLoop::Page::Timing);
    QVERIFY(loop.isRunning());
    QQuickWindow &window = *loop.open().app().getMainWindow();
    QCOMPARE(currentPageName(window), QStringLiteral("prgCountdown"));
    QVERIFY(loop.endBibEntries());
    QVERIFY(loop.settle());
    QQuickItem *page = loop.timingPage();
    auto *time = page->findChild<QQuickItem *>(QStringLiteral("txtTime"));
    auto *status = page->findChild<QQuickItem *>(QStringLiteral("countdownStatus"));
    auto *mode = page->findChild<QQuickItem *>(QStringLiteral("countdownMode"));
    QVERIFY(time && status && mode);
    QCOMPARE(mode->property("text").toString(), QStringLiteral("SINGLE"));
    QSignalSpy sounds(loop.open().app().systemHw(), &SystemHw::soundRequested);
    SerialPartner partner(*loop.open().app().serial());
    QVERIFY(partner.isConnected());

    // Start, a stop 10 s later and a resume 5 s after it.
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    const qint64 started = loop.now();
    QVERIFY(loop.waitForEvents(before + 1));
    DRAVO_TRY_COMPARE(status->property("text").toString(), QStringLiteral("RUNNING"));
    QCOMPARE(loop.events().at(before)->getTicks().value(), started + duration);
    QVERIFY(loop.recorder().boardCommands().contains(QStringLiteral("512:1")));
    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(before + 2));
    DRAVO_TRY_COMPARE(status->property("text").toString(), QStringLiteral("STOPPED"));
    QVERIFY(loop.settle());
    QVERIFY(loop.recorder().boardCommands().contains(QStringLiteral("128:1")));
    loop.press(START_LINE, 5 * SECOND);
    QVERIFY(loop.waitForEvents(before + 3));
    DRAVO_TRY_COMPARE(status->property("text").toString(), QStringLiteral("RUNNING"));
    QVERIFY(loop.settle());
    loop.program().countdownRunningTime();
    DRAVO_TRY_COMPARE(time->property("text").toString().trimmed(), QStringLiteral("-50.0"));

    // Zero: one tone, 0 shown, one stop made at zero.
    loop.step(50 * SECOND);
    loop.program().countdownRunningTime();
    QVERIFY(loop.waitForEvents(before + 4));
    DRAVO_TRY_COMPARE(status->property("text").toString(), QStringLiteral("STOPPED"));
    int tones = 0;
    for (const QList<QVariant> &sound : sounds)
        tones += sound.at(0).toInt() == 3686 ? 1 : 0;
    QCOMPARE(tones, 1);
    QVERIFY(loop.settle());
    const QVector<EventPtr> events = loop.events();
    QCOMPARE(events.size(), before + 4);
    QCOMPARE(events.at(before + 3)->getLogicalChannel(), qint64(65535));
    QCOMPARE(events.at(before + 3)->getPhysicalChannel(), qint64(0));
    // The start, the operator's stop and the stop made at zero.
    const QStringList marks{"1/1:000:0", "1/1:255:0", "1/1:255:0"};
    QVERIFY2(partner.waitForRecords([&](const QList<QByteArray> &records) { return serialMarks(records) == marks; }),
             qPrintable(serialMarks(partner.records()).join(QLatin1Char(' '))));
    const QString result = time->property("text").toString();
    QVERIFY2(!result.trimmed().isEmpty(), qPrintable(result));

    // Closed and opened again: the trial is rebuilt stopped, its time shown.
    QVERIFY(loop.reopen());
    QCOMPARE(currentPageName(window), QStringLiteral("prgCountdown"));
    QVERIFY(loop.endBibEntries());
    QVERIFY(loop.settle());
    QCOMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    auto *reopenedTime = loop.timingPage()->findChild<QQuickItem *>(QStringLiteral("txtTime"));
    QVERIFY(reopenedTime);
    DRAVO_TRY_COMPARE(reopenedTime->property("text").toString(), result);
}

void TestStopwatchEndToEnd::twoAthletesClosedAndReopened_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("countdown");
    QTest::newRow("stopwatch") << QStringLiteral("SS_AT") << QStringLiteral("prgSimpleStopwatch") << false;
    QTest::newRow("countdown") << QStringLiteral("SS_CO") << QStringLiteral("prgCountdown") << true;
}

void TestStopwatchEndToEnd::twoAthletesClosedAndReopened()
{
    QFETCH(QString, code);
    QFETCH(QString, page);
    QFETCH(bool, countdown);
    const DravoTest::RealProgramPauses realPauses;
    StopwatchLoop loop(code, [countdown](PrgSimpleStopwatch &program, RunningRace &race) {
        prepare(program, race);
        program.isNewRaceAfterStop = true;
        program.baseTime = countdown ? -60 * SECOND : 0;
        program.isSingleCountdown = countdown;
    }, StopwatchLoop::Page::Timing);
    QVERIFY(loop.isRunning());
    QCOMPARE(loop.timingPage()->objectName(), page);

    // Bibs 1 and 2, each stop followed by the next competitor; the bib entry
    // that the page's focus opens after a reset holds the impulses until it
    // ends.
    const int before = loop.events().size();
    for (uint bib = 1; bib <= 2; ++bib) {
        loop.press(START_LINE, SECOND);
        loop.press(STOP_LINE, (10 + bib) * SECOND);
        QVERIFY(loop.waitForEventsPastEntries(before + 2 * int(bib)));
        DRAVO_TRY_COMPARE(loop.worker().currentBibNumber.load(), bib + 1);
        DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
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
    QCOMPARE(loop.describe(before), timed);
    QCOMPARE(trials(loop.program()), shown);
    QCOMPARE(loop.status(), int(SSEnum::RESET_STATE));
    QCOMPARE(loop.worker().currentBibNumber.load(), 3u);
    auto *bibField = loop.timingPage()->findChild<QQuickItem *>(QStringLiteral("txtBibNumber"));
    QVERIFY(bibField);
    DRAVO_TRY_COMPARE(bibField->property("text").toString().trimmed(), QStringLiteral("3"));
}

template struct DravoTest::Registration<TestStopwatchEndToEnd>;

#include "tst_stopwatchendtoend.moc"
