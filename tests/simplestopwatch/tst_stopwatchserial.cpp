// The stopwatch loop's serial marks as a partner of the serial hub reads
// them on a loopback connection: '0' for a start, the laps and the stop, and
// 'a' then '0' for each lap that an annulment renumbers.

#include "testmain.h"

#include "serialpartner.h"
#include "stopwatchloop.h"

#include "app/application.h"
#include "app/utils.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

// The queue that init() empties, so that no message left by earlier work reaches the loop under
// test.
constexpr int PROGRAM_QUEUE = 3;

} // namespace

class TestStopwatchSerial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    // Qt Test calls this before each test function. The loop takes messages until a call finds
    // none.
    void init()
    {
        while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
        }
    }
    void marksOfARunAndAnAnnulledLap();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchSerial::marksOfARunAndAnAnnulledLap()
{
    // The lap to stop at is set to 5 in both the race and the program. Five passages on the stop
    // line therefore make four laps and a stop.
    StopwatchLoop loop(QStringLiteral("SS_AT"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setLapToBeStop(5);
        program.currentLapToBeStop = 5;
        program.timeLapBlocked = 0;
        program.stopTimeAfterArrival = 0;
        program.isNewRaceAfterStop = false;
        program.isHandleBibNumber = false;
        program.baseTime = 0;
    });
    QVERIFY(loop.isRunning());
    SerialPartner partner(*loop.open().app().serial());
    QVERIFY(partner.isConnected());
    // The list may already hold events, so the later count and index are relative to this size.
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    for (int i = 0; i < 5; ++i)
        loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 6));
    QVERIFY(loop.settle());
    const QStringList run{"1/1:000:0", "1/1:001:0", "1/1:002:0", "1/1:003:0", "1/1:004:0", "1/1:255:0"};
    // The whole list must match, order included: channel 000 for the start, 001 to 004 for the
    // laps, 255 for the stop. On failure the marks received so far are printed.
    QVERIFY2(partner.waitForRecords([&](const QList<QByteArray> &records) { return serialMarks(records) == run; }),
             qPrintable(serialMarks(partner.records()).join(QLatin1Char(' '))));

    // Drops the marks of the run, so that the next comparison sees only what the annulment sends.
    partner.clear();
    // The start is at index before and lap 1 at before + 1, which puts lap 2 at before + 2.
    EventPtr lap2 = loop.events().at(before + 2);
    QVERIFY(loop.race().eventsModel->annulEvent(lap2, false));
    QVERIFY(loop.settle());
    // The annulled lap itself, then laps 3 and 4 each before and after.
    const QStringList renumbered{"1/1:002:a", "1/1:003:a", "1/1:002:0", "1/1:004:a", "1/1:003:0"};
    // Each later lap is withdrawn under its old number before it is sent under the new one: 003
    // goes and returns as 002, then 004 goes and returns as 003. The stop keeps its channel and
    // sends nothing.
    QVERIFY2(partner.waitForRecords([&](const QList<QByteArray> &records) { return serialMarks(records) == renumbered; }),
             qPrintable(serialMarks(partner.records()).join(QLatin1Char(' '))));
}

template struct DravoTest::Registration<TestStopwatchSerial>;

#include "tst_stopwatchserial.moc"
