// A parallel-slalom race timed from the window, keys only: the program's
// timing page offscreen, the pair typed into its bib fields, the event
// generator's lines through the real intake, buffers and loop on a stepped
// clock, the results printed and ranked, and the heat confirmed with Enter;
// a second heat with the lanes on the other sides, reopened mid-heat.

#include "testmain.h"

#include "boxdriver.h"
#include "slalomloop.h"
#include "testpage.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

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

} // namespace

class TestParallelSlalomRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = SlalomTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void heatTimedFromTheWindow();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomRace::heatTimedFromTheWindow()
{
    SlalomLoop race(SlalomLoop::Page{TIMING_PAGE}, [](PrgParallelSlalom &program, RunningRace &open) {
        // The generator's lines: start, track 2's start, finish, track 2's finish.
        open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_START_LINE, Vek3Enum::QSTART);
        open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_LAP_LINE, 1);
        open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_STOP_LINE, Vek3Enum::QSTOP);
        open.physic2logic.insert(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 2);
        open.restoreCurrentRun(1);
        open.setLapToBeStop(0);
        program.setLeftTrackSide(uint(ParallelSlalomThread::TRACK_R));
        program.maxGap = 0;
        program.isBreakLineAfterEvent = false;
    });
    QVERIFY(race.isRunning());
    QQuickWindow *window = race.open().app().getMainWindow();
    QVERIFY(window);
    window->requestActivate();
    AppTest::BoxDriver boxes(race.open().fixture());
    ParallelSlalomThread &worker = race.worker();
    QQuickItem *bib1 = race.page().item("txtBibNumber1");
    QQuickItem *bib2 = race.page().item("txtBibNumber2");
    QVERIFY(bib1 && bib2);

    // The pair, typed.
    QTRY_VERIFY(race.page().item("txtRun")->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(bib1->hasActiveFocus());
    type(window, QStringLiteral("1"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(bib2->hasActiveFocus());
    type(window, QStringLiteral("2"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(worker.bibNumber2.load(), 2);
    QCOMPARE(worker.bibNumber1.load(), 1);
    QVERIFY(race.settle());

    // Start line, track 2's start on the lap line, then the finishes.
    const int before = race.events().size();
    race.press(EventGenerator::EVT_GEN_TYPE_START_LINE, SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_LAP_LINE, 10 * HUNDREDTH);
    race.press(EventGenerator::EVT_GEN_TYPE_STOP_LINE, 30 * SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 50 * HUNDREDTH);
    QVERIFY2(race.waitForEvents(before + 4), qPrintable(race.describe(before).join(' ')));
    QVERIFY(race.settle());
    QCOMPARE(race.describe(before), (QStringList{"1/1:0:RS", "2/1:0:BS", "1/1:65535:RP", "2/1:65535:BP"}));
    const QVector<EventPtr> all = race.events();
    const QList<qint64> flags{0x20000001, 0x40000001, 0x20000004, 0x40000004};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(trackFlags(all.at(before + i)), flags.at(i));
        QCOMPARE(all.at(before + i)->getAux(), boost::optional<qint64>(worker.challengeNumber.load()));
    }
    // Each goes out on the serial lines once, as a new event.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(race.recorder().reasonsOf(all.at(before + i)), QStringLiteral("0"));
    // The boards: both bibs, both running times, both results.
    const QStringList boards = race.recorder().boardCommands();
    for (const char *command : {"37:1", "37:2", "512:1", "512:2", "128:1", "128:2"})
        QVERIFY2(boards.contains(QLatin1String(command)), command);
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
    QTRY_COMPARE(race.race().realTimeRankingModel->rowCount(), 2);

    // Enter on the held bib confirms the heat.
    QVERIFY(bib2->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Return);
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    QCOMPARE(box->property("headerText").toString().section('\n', 0, 0), QStringLiteral("Confirm result"));
    boxes.press(Qt::Key_F2);
    QTRY_COMPARE(worker.bibNumber1.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(worker.bibNumber2.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(worker.lastBibNumber.load(), 2);
    QTRY_VERIFY(race.recorder().printedText().contains(QStringLiteral("WINS RED N1")));
    QVERIFY(race.recorder().printedText().contains(QStringLiteral("________________________")));
    QTRY_VERIFY(bib1->hasActiveFocus());
    QTRY_COMPARE(bib1->property("text").toString(), QString());
    QCOMPARE(bib2->property("text").toString(), QString());
    QCOMPARE(worker.status1.load(), int(PSEnum::RESET_STATE));

    // A second heat with blue on the left: the lanes change sides, and the
    // start line is track 2's.
    race.program().setLeftTrackSide(uint(ParallelSlalomThread::TRACK_B));
    type(window, QStringLiteral("3"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(bib2->hasActiveFocus());
    type(window, QStringLiteral("4"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(worker.bibNumber2.load(), 4);
    QVERIFY(race.settle());
    const int second = race.events().size();
    race.press(EventGenerator::EVT_GEN_TYPE_START_LINE, SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_LAP_LINE, 10 * HUNDREDTH);

    // Reopened mid-heat: the pair is shown again and both tracks run on.
    // Once the race file holds both starts.
    EventsListModelEx &file = *race.race().eventsModel;
    QTRY_VERIFY(file.findEvent(QVariant(), 3, 1, 0, {}) && file.findEvent(QVariant(), 4, 1, 0, {}));
    QVERIFY(race.reopen());
    ParallelSlalomThread &reopened = race.worker();
    QTRY_COMPARE(reopened.status1.load(), int(PSEnum::RUNNING_STATE));
    QTRY_COMPARE(reopened.status2.load(), int(PSEnum::RUNNING_STATE));
    QCOMPARE(reopened.bibNumber1.load(), 3);
    QCOMPARE(reopened.bibNumber2.load(), 4);
    QTRY_COMPARE(race.page().item("txtBibNumber1")->property("text").toString(), QStringLiteral("3"));
    QCOMPARE(race.page().item("txtBibNumber2")->property("text").toString(), QStringLiteral("4"));

    race.press(EventGenerator::EVT_GEN_TYPE_STOP_LINE, 20 * SECOND);
    race.press(EventGenerator::EVT_GEN_TYPE_AUX_LINE, 20 * HUNDREDTH);
    QVERIFY2(race.waitForEvents(second + 4), qPrintable(race.describe(second).join(' ')));
    QVERIFY(race.settle());
    ParallelSlalomThread &worker2 = race.worker();
    QCOMPARE(race.describe(second), (QStringList{"4/1:0:BS", "3/1:0:RS", "4/1:65535:BP", "3/1:65535:RP"}));
    QCOMPARE(worker2.lastLapOf(2)->time, 20 * SECOND + 10 * HUNDREDTH);
    QCOMPARE(worker2.lastLapOf(1)->time, 20 * SECOND + 20 * HUNDREDTH);
    QTRY_VERIFY(race.page().item("track2")->x() < race.page().item("track1")->x());
}

template struct DravoTest::Registration<TestParallelSlalomRace>;
#include "tst_parallelslalomrace.moc"
