// A hippodrome race ("SS_IP") on the real road: a course of three passages
// chosen, the start line starts the run, each input is matched at intake to
// its passage (laps, then the stop), an input of no passage in its window is
// kept as a skip, the split and arrival lines print with distances. And the
// sequences page, reached from the program's menu and edited by keys alone.

#include "testmain.h"
#include "windowreads.h"
#include "trywait.h"

#include "boxdriver.h"
#include "printerfixture.h"
#include "stopwatchloop.h"
#include "waitfor.h"

#include "app/application.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "intakefixture.h"
#include "models/eventslistmodelex.h"
#include "race/datetime.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;
using PrintoutsTest::PieceRecorder;

namespace {

QString sequencesFile()
{
    return QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).first()
        + QStringLiteral("/Tessaro/Dravo/HippodromeSequences.csv");
}

QByteArray sequencesBytes()
{
    QFile file(sequencesFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString focusName(QQuickWindow &window)
{
    return DravoTest::namedFocusOf(window);
}

QString currentPage(QQuickWindow &window)
{
    QQuickItem *page = DravoTest::currentPageOf(window);
    return page ? page->objectName() : QString();
}

// Replaces the text of the field in hand.
void typeInto(QQuickWindow &window, const char *text)
{
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    for (const char *c = text; *c; ++c)
        QTest::keyClick(&window, *c);
}

} // namespace

class TestHippodromeEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void courseTimedThroughTheIntake();
    void passagesBeforeTheWorkerRunsAreTimedByIt();
    void pageEditedByKeys();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestHippodromeEndToEnd::courseTimedThroughTheIntake()
{
    // Passage 1 on the lap line, 2 on the split line from 20 s to 60 s, the
    // finish on the stop line.
    const QString course = QStringLiteral(
        "[{\"Code\":\"D1\",\"Name\":\"Derby\",\"TotalDistance\":1200,\"Items\":["
        "{\"PhysicalChannel\":%1,\"Distance\":800},"
        "{\"PhysicalChannel\":%2,\"FromTime\":1000000,\"ToTime\":3000000,\"Distance\":400},"
        "{\"PhysicalChannel\":%3,\"Distance\":0}]}]")
                               .arg(LAP_LINE)
                               .arg(SPLIT_LINE)
                               .arg(STOP_LINE);
    bool listSet = false;
    StopwatchLoop loop(QStringLiteral("SS_IP"), [&](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
        program.stopTimeAfterArrival = 0;
        program.isNewRaceAfterStop = false;
        program.isPrintStartTime = false;
        program.timeLapBlocked = 0;
        listSet = program.setListHippodromeSequence(course);
    });
    QVERIFY(listSet);
    QVERIFY(loop.isRunning());
    // The worker took the course's passages as the laps of a run.
    QCOMPARE(loop.race().lapToBeStop(), 3u);
    Printer &printer = *loop.open().app().printer();
    PieceRecorder recorder(printer);

    const auto pass = [&](int line, qint64 seconds, int events) {
        loop.press(line, seconds * SECOND);
        return loop.waitForEvents(events) && loop.settle();
    };
    QVERIFY(pass(START_LINE, 1, 1));
    QVERIFY(pass(LAP_LINE, 10, 2));
    // 15 s: before passage 2's window.
    QVERIFY(pass(SPLIT_LINE, 5, 3));
    QVERIFY(pass(SPLIT_LINE, 10, 4));
    QVERIFY(pass(STOP_LINE, 20, 5));
    // After the finish nothing is a passage.
    QVERIFY(pass(LAP_LINE, 1, 6));

    const QStringList events = loop.describe();
    QCOMPARE(events.size(), 6);
    QCOMPARE(events.at(0), QStringLiteral("1/1:0:S"));
    QCOMPARE(events.at(1), QStringLiteral("1/1:1:L"));
    QVERIFY2(events.at(2).contains(QLatin1Char('K')), qPrintable(events.at(2)));
    QCOMPARE(events.at(3), QStringLiteral("1/1:2:L"));
    QCOMPARE(events.at(4), QStringLiteral("1/1:65535:P#1"));
    QVERIFY2(events.at(5).contains(QLatin1Char('K')), qPrintable(events.at(5)));
    QCOMPARE(loop.status(), int(SSEnum::STOPPED_STATE));

    const QString printed = recorder.pieces().join(QLatin1Char('\n'));
    // The course's name in the run's header, the distance to go at each passage.
    for (const char *expected : {"Derby", "SPLIT  800m", "SPLIT  400m", "ARRIVE"})
        QVERIFY2(printed.contains(QLatin1String(expected)), qPrintable(expected + QStringLiteral(" in\n") + printed));
}

// A start and a passage that come before the stopwatch's worker runs (the
// race open, its page not shown yet) wait for it and are timed like the
// others, not kept as skips because nobody could match the passage yet.
void TestHippodromeEndToEnd::passagesBeforeTheWorkerRunsAreTimedByIt()
{
    const QString course = QStringLiteral("[{\"Code\":\"D1\",\"Name\":\"Derby\",\"TotalDistance\":800,\"Items\":["
                                          "{\"PhysicalChannel\":%1,\"Distance\":400},"
                                          "{\"PhysicalChannel\":%2,\"Distance\":0}]}]")
                               .arg(LAP_LINE)
                               .arg(STOP_LINE);
    bool handled = false;
    StopwatchLoop loop(QStringLiteral("SS_IP"), [&](PrgSimpleStopwatch &program, RunningRace &race) {
        program.stopTimeAfterArrival = 0;
        program.isNewRaceAfterStop = false;
        program.timeLapBlocked = 0;
        if (!program.setListHippodromeSequence(course))
            return;
        // The start, then passage 1, as the timing unit sends them.
        EventGenerator &generator = *applicationPointer->eventGenerator();
        const qint64 now = DateTime::getDateTime();
        emit generator.signalEvent(IntakeTest::timingInput(START_LINE, now + SECOND), QString());
        emit generator.signalEvent(IntakeTest::timingInput(LAP_LINE, now + 10 * SECOND), QString());
        handled = DravoTest::waitFor(
            [&] { return RawEventsListModel::totalEventCount() + race.eventsModel->rowCount() >= 2; });
    });
    QVERIFY(handled);
    QVERIFY(loop.isRunning());
    QVERIFY2(loop.waitForEvents(2) && loop.settle(),
             qPrintable(loop.describe().join(QLatin1Char(' ')) + QStringLiteral(", waiting: %1").arg(
                            RawEventsListModel::totalEventCount())));
    QCOMPARE(loop.describe(), (QStringList{QStringLiteral("1/1:0:S"), QStringLiteral("1/1:1:L")}));
}

void TestHippodromeEndToEnd::pageEditedByKeys()
{
    QFile::remove(sequencesFile());
    StopwatchRace open(QStringLiteral("SS_IP"));
    PrgSimpleStopwatch &program = open.program();
    QVERIFY(program.getListHippodromeSequence().isEmpty());
    QQuickWindow &window = *open.app().getMainWindow();
    window.requestActivate();
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("mainMenu"));
    window.findChild<QQuickItem *>(QStringLiteral("menuList"))->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_F12);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("menuSimpleStopwatch"));
    // The eighth entry in a hippodrome race.
    QTest::keyClick(&window, Qt::Key_F8);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("hippodromeSequence"));
    DRAVO_TRY_COMPARE(focusName(window), QStringLiteral("courseList"));

    // A course, then two passages; times in seconds.
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(focusName(window), QStringLiteral("codeField"));
    typeInto(window, "D1");
    QTest::keyClick(&window, Qt::Key_Tab);
    typeInto(window, "Derby; long");
    QTest::keyClick(&window, Qt::Key_Tab);
    typeInto(window, "1200");
    QTest::keyClick(&window, Qt::Key_F2);
    QCOMPARE(focusName(window), QStringLiteral("channelField"));
    typeInto(window, "4");
    QTest::keyClick(&window, Qt::Key_Tab);
    typeInto(window, "5");
    QTest::keyClick(&window, Qt::Key_Tab);
    typeInto(window, "60");
    QTest::keyClick(&window, Qt::Key_Tab);
    typeInto(window, "800");
    QTest::keyClick(&window, Qt::Key_F2);
    typeInto(window, "3");
    QTest::keyClick(&window, Qt::Key_F2);
    typeInto(window, "9");
    QTest::keyClick(&window, Qt::Key_F4);
    const QByteArray header = "Code;Name;TotalDistance[m];PhysicalChannel;FromTime[s];ToTime[s];Distance[m]\n";
    QCOMPARE(sequencesBytes(), header + "D1;\"Derby; long\";1200;4;5;60;800\nD1;\"Derby; long\";1200;3;0;0;0\n"
                                        "D1;\"Derby; long\";1200;9;0;0;0\n");
    const QVariantList items =
        program.getListHippodromeSequence().value(0).toMap().value(QStringLiteral("Items")).toList();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).toMap().value(QStringLiteral("FromTime")).toInt(), 250000);
    QCOMPARE(items.at(0).toMap().value(QStringLiteral("ToTime")).toInt(), 3000000);
    QCOMPARE(program.getCurrentHippodromeSequence(), 0);
    AppTest::BoxDriver(open.open().fixture()).grab(QStringLiteral("hippodrome_sequences"));

    // The last passage removed, and the page left: saved on leaving.
    QCOMPARE(focusName(window), QStringLiteral("passage_2"));
    QTest::keyClick(&window, Qt::Key_F3);
    QTest::keyClick(&window, Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("menuSimpleStopwatch"));
    QCOMPARE(sequencesBytes(), header + "D1;\"Derby; long\";1200;4;5;60;800\nD1;\"Derby; long\";1200;3;0;0;0\n");
    QCOMPARE(program.getListHippodromeSequence().value(0).toMap().value(QStringLiteral("Items")).toList().size(), 2);
    QTest::keyClick(&window, Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("mainMenu"));
}

template struct DravoTest::Registration<TestHippodromeEndToEnd>;

#include "tst_hippodromeendtoend.moc"
