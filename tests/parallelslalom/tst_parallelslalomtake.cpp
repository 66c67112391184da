// What the parallel-slalom loop takes from the raw-event buffers and how it
// tells it (a worker over a real race, its take called directly), the
// operator's question about skipped starts (asked on a thread of its own and
// answered on the window), and the dragster start light's watch on a stepped
// clock.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "eventrecorder.h"
#include "openrace.h"
#include "raceevents.h"
#include "slalomdesk.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Event times are counted in ticks, 50 to a millisecond, as the stepped pauses below also reckon.
// Half a second is 25000 ticks.
constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = SlalomTest::DESK_T0;
constexpr int R = ParallelSlalomThread::TRACK_R;
constexpr int B = ParallelSlalomThread::TRACK_B;
constexpr int S = RawEventsListModel::START_BUFFER;
constexpr int P = RawEventsListModel::STOP_BUFFER;
constexpr int L = RawEventsListModel::LAP_BUFFER;
// Stands in the tables' kind column for a take that yields nothing, because the column is a plain
// int and cannot hold an empty optional.
constexpr int NONE = -1;
// Code of the message the loop finds on its own queue when a take has left something waiting.
constexpr int WAKES = 11;
using EventPtr = Entities::EntityPtr<Entities::Event>;
using Kind = ParallelSlalomThread::TrackEventKind;

using SlalomTest::Desk;
using SlalomTest::drainProgramQueue;

// One queued event: buffer, ticks after T0, channel.
struct Queued
{
    int buffer;
    qint64 after;
    // Has a meaning only together with the buffer: 0 is a start in the Start buffer, but track 2's
    // intermediate in the Lap buffer.
    qint64 channel;
};
using QueuedList = QVector<Queued>;

// Leaves the race's light at rest for the next test: no sequence, no
// cyclic event, off, pausing for real again.
void stopLight(Desk &desk, Sema &light)
{
    light.restoreState(false, true);
    // There may be no cyclic handler, so it is tested before use. Event 6 is the one the
    // generated-start test also stops while it ticks the light by hand.
    if (CyclicHandlerEx *handler = desk.open.app().cyclicHandler())
        handler->stopCyclicEvent(6);
    light.setIsOff(true);
    // The tests' pause functions capture a SteppedTickClock on the stack by reference, and that
    // clock is destroyed before the desk. An empty function drops the reference before it can
    // dangle.
    light.setPause({});
}

} // namespace

// addColumn and QFETCH carry the list through a QVariant, which needs its type declared. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QueuedList)

class TestParallelSlalomTake : public QObject
{
    Q_OBJECT

private slots:
    // One application serves all tests of the class, while each test opens a Desk of its own for
    // race, worker and buffers.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }

    void take_data();
    void take();
    void extraStopThenTheNextImpulse();
    void withoutStartImpulsesAStopOfATrackWithoutBibIsSetAside();
    void manageRequeuesTheSkippedStarts();
    void deleteKeepsARunningTracksStop();
    void runningTrackAsksNothingThatDeletes();
    void noSkippedStartAsksTheGeneralQuestion();
    void dragsterArming_data();
    void dragsterArming();
    void dragsterLampEvents();
    void dragsterLightOffSignalsNothing();
    void generatedStartsOfLanesApart();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Each row sets up a race, queues events and states the outcome of a single take. "taken" reads
// ticks after T0/channel, "left" puts the buffer's letter before the same pair, and "stored" lists
// what the take added to the race's events.
void TestParallelSlalomTake::take_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<bool>("holdTrack1");
    QTest::addColumn<QueuedList>("queued");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("stored");

    const int split = PSEnum::START_SDOPPIATO;
    const int single = PSEnum::START_UNICO;
    const int none = PSEnum::START_NON_PRESENTE;
    // Equal ticks cannot decide the order, so this row and the next pin the tie rule: Lap goes
    // before Stop, and Stop before Start. The loser stays in its buffer for a later take.
    QTest::newRow("start and stop at once: the stop") << split << 0u << false
                                                      << QueuedList{{S, 0, 0}, {P, 0, 65535}} << int(Kind::KIND_STOP_1)
                                                      << "0/65535" << QStringList{"S 0/0"} << QStringList();
    QTest::newRow("stop and aux line at once: the aux line")
        << split << 0u << false << QueuedList{{P, 0, 65535}, {L, 0, 2}} << int(Kind::KIND_STOP_2) << "0/2"
        << QStringList{"P 0/65535"} << QStringList();
    // Ticks 0, 1 and 2 put the start first although the tie rule would favour both others: time
    // decides, and the buffer counts only between equals.
    QTest::newRow("the start earliest") << split << 0u << false << QueuedList{{S, 0, 0}, {P, 1, 65535}, {L, 2, 2}}
                                        << int(Kind::KIND_START) << "0/0" << QStringList{"P 1/65535", "L 2/2"}
                                        << QStringList();
    // The Lap buffer's channel 1 is a start only when the tracks start apart. The single-start row
    // below queues the same event and gets no kind, just a skipped entry.
    QTest::newRow("track 2's start line in split start")
        << split << 0u << false << QueuedList{{L, 0, 1}} << int(Kind::KIND_START_2) << "0/1" << QStringList()
        << QStringList();
    // Dropped means that the event is in none of the results: not returned, not left in the buffer
    // and not stored as skipped.
    QTest::newRow("channel 7 inside track 1's hold: dropped")
        << split << 0u << true << QueuedList{{L, 0, 7}} << NONE << "" << QStringList() << QStringList();
    // Same event and same hold as the row above. Only lapToBeStop differs, and with 1 the impulse
    // counts as track 1's lap in spite of the hold.
    QTest::newRow("channel 7 inside the hold, lap to be stop 1")
        << split << 1u << true << QueuedList{{L, 0, 7}} << int(Kind::KIND_LAP_1) << "0/7" << QStringList()
        << QStringList();
    QTest::newRow("channel 0 of the Lap buffer: track 2's intermediate")
        << split << 0u << false << QueuedList{{L, 0, 0}} << int(Kind::KIND_LAP_2) << "0/0" << QStringList()
        << QStringList();
    QTest::newRow("lamp event in the Start buffer") << split << 0u << false << QueuedList{{S, 0, 65527}}
                                                    << int(Kind::KIND_LAMP) << "0/65527" << QStringList()
                                                    << QStringList();
    // A kept event yields no kind but leaves its buffer and enters the race's events. The middle
    // field of the stored text is its channel, here 20.
    QTest::newRow("a line above 14: kept as skipped")
        << split << 0u << false << QueuedList{{L, 0, 20}} << NONE << "" << QStringList()
        << QStringList{"K:20:40008002"};
    QTest::newRow("channel 1 in single start: kept as skipped")
        << single << 0u << false << QueuedList{{L, 0, 1}} << NONE << "" << QStringList()
        << QStringList{"K:1:40008001"};
    QTest::newRow("no start impulse: channel 5 is track 2's arrival")
        << none << 0u << false << QueuedList{{L, 0, 5}} << int(Kind::KIND_STOP_2) << "0/5" << QStringList()
        << QStringList();
    // Without start impulses even channel 0 of the Start buffer, a plain start in the split rows,
    // has no use for the loop and is set aside.
    QTest::newRow("no start impulse: a start line kept as skipped")
        << none << 0u << false << QueuedList{{S, 0, 0}} << NONE << "" << QStringList()
        << QStringList{"K:0:20008001"};
    QTest::newRow("nothing waits") << split << 0u << false << QueuedList() << NONE << "" << QStringList()
                                   << QStringList();
}

// Runs one table row: set the race up, queue the events, take once, then compare the kind, the
// buffers, the stored events and the wake-up.
void TestParallelSlalomTake::take()
{
    QFETCH(int, startMode);
    QFETCH(uint, lapToBeStop);
    QFETCH(bool, holdTrack1);
    QFETCH(QueuedList, queued);
    QFETCH(int, kind);
    QFETCH(QString, taken);
    QFETCH(QStringList, left);
    QFETCH(QStringList, stored);
    Desk desk;
    desk.program.startMode = startMode;
    desk.race.setLapToBeStop(lapToBeStop);
    // Both tracks run, so that no stop or lap of the table is an extra one for a track already at
    // rest.
    desk.worker.status1 = PSEnum::RUNNING_STATE;
    desk.worker.status2 = PSEnum::RUNNING_STATE;
    // Any count left on software timer 11 is track 1's hold, which the channel 7 rows depend on.
    if (holdTrack1)
        desk.open.app().softwareTimer(11).counter() = 100;
    for (const Queued &q : queued)
        desk.wait(q.buffer, T0 + q.after, q.channel);
    // Events from this index on were added by the take, so stored(before) shows nothing older.
    const int before = desk.eventCount();
    // Each put has woken the program queue already.
    drainProgramQueue();

    EventPtr event;
    const boost::optional<Kind> found = desk.worker.takeNextTrackEvent(event);

    QCOMPARE(found ? int(*found) : NONE, kind);
    // The event is filled only when a kind comes back, so rows that expect NONE must not
    // dereference it.
    if (found)
        QCOMPARE(QStringLiteral("%1/%2").arg(*event->getTicks() - T0).arg(event->getLogicalChannel()), taken);
    QStringList waiting;
    // The fixed order S, P, L is also the order of the "left" column: the row with the earliest
    // start lists its stop before its lap.
    for (const auto &buffer : {std::make_pair(S, "S"), std::make_pair(P, "P"), std::make_pair(L, "L")}) {
        for (const QString &one : desk.waiting(buffer.first))
            waiting << QStringLiteral("%1 %2").arg(QLatin1String(buffer.second), one);
    }
    QCOMPARE(waiting, left);
    QCOMPARE(desk.stored(before), stored);
    // Nothing left waits: no wake-up is posted.
    if (left.isEmpty())
        QCOMPARE(bool(Utils::takeMessage(ParallelSlalomThread::QUEUE, 0)), false);
}

// An impulse set aside ends the take with no result even though a usable one waits behind it. The
// caller has to come back, and the posted wake-up makes it do so.
void TestParallelSlalomTake::extraStopThenTheNextImpulse()
{
    Desk desk;
    // Track 1 has already finished, which makes the Stop buffer's impulse an extra one.
    desk.worker.status1 = PSEnum::STOPPED_STATE;
    desk.worker.status2 = PSEnum::RUNNING_STATE;
    desk.wait(P, T0, 65535);
    // One second later than the stop, so the first take has to deal with the stop before it can
    // reach this lap.
    desk.wait(L, T0 + SECOND, 4);
    const int before = desk.eventCount();
    drainProgramQueue();

    EventPtr event;
    QVERIFY(!desk.worker.takeNextTrackEvent(event));
    // Stored at once as track 1's skipped stop with its bib, sent as 'S'.
    QCOMPARE(desk.stored(before), QStringList{"K:65535:20008004"});
    EventPtr extra;
    // The count from before the take is the index of the first event added since, that is the
    // skipped stop.
    QVERIFY(desk.race.eventsModel->getEventAtIndex(before, extra));
    QCOMPARE(extra->getBibNumber(), qint64(1));
    QVERIFY2(desk.recorder.reasonsOf(extra).contains(QLatin1Char('S')), qPrintable(desk.recorder.reasonsOf(extra)));
    // The lap waits and the loop is told to look again.
    const boost::optional<QueueMessage> wake = Utils::takeMessage(ParallelSlalomThread::QUEUE, 0);
    QVERIFY(wake);
    QCOMPARE(wake->code, WAKES);
    // The second take finds the lap at the front and returns it as track 2's.
    QCOMPARE(desk.worker.takeNextTrackEvent(event), boost::optional<Kind>(Kind::KIND_LAP_2));
}

void TestParallelSlalomTake::withoutStartImpulsesAStopOfATrackWithoutBibIsSetAside()
{
    Desk desk;
    desk.program.startMode = PSEnum::START_NON_PRESENTE;
    // With no bib on track 1 there is nobody to give the arrival to.
    desk.worker.bibNumber1 = ParallelSlalomThread::NO_BIB;
    desk.wait(P, T0, 65535);
    drainProgramQueue();

    EventPtr event;
    QVERIFY(!desk.worker.takeNextTrackEvent(event));
    // For the operator, not left at the front to be taken again and again.
    QCOMPARE(RawEventsListModel::eventCount(P), 0);
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::LOCKED_STOP_BUFFER), 1);
    // A second take returns nothing either, which shows that the stop set aside is not fed back to
    // the loop.
    QVERIFY(!desk.worker.takeNextTrackEvent(event));
}

// Answering F3 puts the skipped starts back into the raw buffers, each where its own track's start
// is read, while the events already stored stay as they are.
void TestParallelSlalomTake::manageRequeuesTheSkippedStarts()
{
    Desk desk;
    AppTest::BoxDriver boxes(desk.open.fixture());
    EventsListModelEx &events = *desk.race.eventsModel;
    // Track 1's start lies one second after T0 and track 2's two seconds after it. The differing
    // times let the checks below tell them apart.
    QVERIFY(events.addSkip(RaceTest::makeEvent(desk.race, 0, 1, 0, T0 + SECOND), 1, R | 1));
    QVERIFY(events.addSkip(RaceTest::makeEvent(desk.race, 0, 1, 0, T0 + 2 * SECOND), 1, B | 1));
    // An annulled skipped start is no longer asked about.
    EventPtr old = events.addSkip(RaceTest::makeEvent(desk.race, 0, 1, 0, T0), 1, R | 1);
    QVERIFY(old);
    QVERIFY(events.annulEvent(old, false));
    // Counts the three skipped starts above, including the annulled one.
    const int before = desk.eventCount();
    // With the start light's false-start time set, what waited is wiped:
    // never the starts fed again.
    desk.race.sema.load()->setTimeFalseStart = 1;
    desk.wait(P, T0 + 3 * SECOND, 65535);

    // The question does not return until its box is answered. It therefore runs beside the test,
    // which stays free to find the box and press the key; calling it directly here would leave
    // nobody to answer.
    AppTest::Asker<bool> asker([&desk] {
        desk.worker.askDeleteAcquiredEvents(uint(R | B));
        return true;
    });
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    boxes.press(Qt::Key_F3);
    QVERIFY(asker.waitDone());

    // before - 3 is the first of the three skipped starts, and mid(0, 2) leaves out the annulled
    // third. The last field begins with 2 for track 1 and with 4 for track 2.
    QCOMPARE(desk.stored(before - 3).mid(0, 2), (QStringList{"K:0:20008021", "K:0:40008021"}));
    // Fed again: track 1's at the Start buffer, track 2's on its start line.
    QCOMPARE(desk.waiting(S), QStringList{QStringLiteral("%1/0").arg(SECOND)});
    // Track 2's start was stored with channel 0 but comes back as channel 1 of the Lap buffer,
    // 100000/1, which a split start reads as track 2's start.
    QCOMPARE(desk.waiting(L), QStringList{QStringLiteral("%1/1").arg(2 * SECOND)});
    QVERIFY(desk.waiting(P).isEmpty());
    // Feeding the starts again neither adds to the race's events nor takes any away.
    QCOMPARE(desk.eventCount(), before);
    desk.race.sema.load()->setTimeFalseStart = 0;
}

// F2 discards the skipped start of the track asked about, but must not reach an impulse that a run
// on the other track still needs.
void TestParallelSlalomTake::deleteKeepsARunningTracksStop()
{
    Desk desk;
    AppTest::BoxDriver boxes(desk.open.fixture());
    // Track 2 is under way, so the Lap buffer's channel 2 is the finish it waits for.
    desk.worker.status2 = PSEnum::RUNNING_STATE;
    desk.race.eventsModel->addSkip(RaceTest::makeEvent(desk.race, 0, 1, 0, T0 + SECOND), 1, R | 1);
    desk.wait(L, T0 + 40 * SECOND, 2);

    AppTest::Asker<bool> asker([&desk] {
        desk.worker.askDeleteAcquiredEvents(uint(R));
        return true;
    });
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    boxes.press(Qt::Key_F2);
    QVERIFY(asker.waitDone());

    // The skipped start stays in the race's events; deleting means here that it is not fed to the
    // Start buffer again.
    QCOMPARE(desk.stored(), QStringList{"K:0:20008021"});
    QVERIFY(desk.waiting(S).isEmpty());
    // Track 2's finish still waits for it.
    QCOMPARE(desk.waiting(L), QStringList{QStringLiteral("%1/2").arg(40 * SECOND)});
}

// With track 1 running and no skipped start stored, the call comes back without a question, and
// the waiting stop survives.
void TestParallelSlalomTake::runningTrackAsksNothingThatDeletes()
{
    Desk desk;
    AppTest::BoxDriver boxes(desk.open.fixture());
    desk.race.setLapToBeStop(2);
    desk.worker.status1 = PSEnum::RUNNING_STATE;
    desk.wait(P, T0 + 40 * SECOND, 65535);

    AppTest::Asker<bool> asker([&desk] {
        desk.worker.askDeleteAcquiredEvents(uint(R | B));
        return true;
    });
    // The call has to finish by itself. Looking for a box only afterwards makes sure that none can
    // still come up from it.
    QVERIFY(asker.waitDone());
    QVERIFY(!boxes.openBox());
    QCOMPARE(desk.waiting(P), QStringList{QStringLiteral("%1/65535").arg(40 * SECOND)});
}

void TestParallelSlalomTake::noSkippedStartAsksTheGeneralQuestion()
{
    Desk desk;
    AppTest::BoxDriver boxes(desk.open.fixture());
    // A raw start waits, but none is stored as skipped. The question is then about the waiting
    // input itself.
    desk.wait(S, T0, 0);

    AppTest::Asker<bool> asker([&desk] {
        desk.worker.askDeleteAcquiredEvents(uint(R));
        return true;
    });
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY2(box, "the question about waiting inputs");
    // "Manage": what waits stays.
    boxes.press(Qt::Key_F3);
    QVERIFY(asker.waitDone());
    QCOMPARE(desk.waiting(S), QStringList{"0/0"});
}

// The two automatic modes arm the light once both lanes have been staged long enough. In the
// manual modes the same staging must leave it alone.
void TestParallelSlalomTake::dragsterArming_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("arms");

    QTest::newRow("sport") << int(PSEnum::DRAGSTER_PARTENZA_SPORT) << true;
    QTest::newRow("pro") << int(PSEnum::DRAGSTER_PARTENZA_PRO) << true;
    QTest::newRow("sport, manual") << int(PSEnum::DRAGSTER_PARTENZA_SPORT_MANUALE) << false;
    QTest::newRow("pro, manual") << int(PSEnum::DRAGSTER_PARTENZA_PRO_MANUALE) << false;
}

// Watches the light three times with unchanged inputs: at the start, exactly at the limit and one
// tick past it.
void TestParallelSlalomTake::dragsterArming()
{
    QFETCH(int, mode);
    QFETCH(bool, arms);
    Desk desk;
    SteppedTickClock clock(T0);
    Sema &light = *desk.race.sema;
    // A pause moves the stepped clock instead of sleeping: 20 ms advance it by 1000 ticks. The
    // minimum of 1 ms keeps time moving in a loop that pauses for 0.
    light.setPause([&clock](int ms) { clock.advance(qMax(ms, 1) * 50); });
    light.restoreState(false, false);
    light.setIsOff(false);
    light.offMode = 0;
    desk.program.dragsterMode = mode;
    // Both lanes ready: a and c set, b clear, in both groups.
    desk.worker.readStartLightInputs = [](ParallelSlalomThread::StartLightInputs &in) {
        in = {true, false, true, true, false, true};
        return 1;
    };
    // Set up before the first watch, as a spy records only what is emitted after its creation.
    QSignalSpy written(desk.open.app().serial(), &Serial::written);

    desk.worker.watchStartLight();
    // The first watch notes when staging began, in the manual modes too; the 2 s are counted from
    // there.
    QVERIFY(desk.worker.stagedSince);
    // The changed inputs light the four lamps of the external light, once.
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0), (QVariantList{2, QByteArray("#01000F\r")}));
    // 100000 ticks are 2 x 50000, exactly the limit, and the limit itself is not enough.
    clock.advance(100000);
    desk.worker.watchStartLight();
    QVERIFY2(!light.sequenceBase(), "exactly 2 s staged arms nothing");
    // At 100001 ticks the limit is passed, and an armed light shows by having a sequence base.
    clock.advance(1);
    desk.worker.watchStartLight();
    QCOMPARE(bool(light.sequenceBase()), arms);
    stopLight(desk, light);
}

void TestParallelSlalomTake::dragsterLampEvents()
{
    Desk desk;
    SteppedTickClock clock(T0);
    Sema &light = *desk.race.sema;
    light.setPause([&clock](int ms) { clock.advance(qMax(ms, 1) * 50); });
    // A manual sequence activated now, ticked on to its second step.
    light.startAutoSequence();
    light.setActivationTime();
    // Every round is 5000 ticks, or 100 ms, followed by one tick of the sequence. An empty step
    // differs from 1 as well, so the loop also goes on before the first step.
    while (light.currentStep() != boost::optional<int>(1)) {
        clock.advance(5000);
        light.sequenceTick(0);
    }
    light.offMode = 1;
    int word = 1;
    ParallelSlalomThread::StartLightInputs inputs{true, false, false, true, false, false};
    // Captures word and inputs by reference, so assigning new values is enough to change what the
    // next watch reads.
    desk.worker.readStartLightInputs = [&](ParallelSlalomThread::StartLightInputs &in) {
        in = inputs;
        return word;
    };
    QSignalSpy lamps(&desk.worker, &ParallelSlalomThread::semaRadioButtonChanged);

    // Both lanes changed: one lamp event each, both at the Start buffer's front.
    desk.worker.watchStartLight();
    DRAVO_TRY_COMPARE(RawEventsListModel::eventCount(S), 2);
    RawEventsListModel *start = desk.open.app().getRawEventsModel(S);
    // Track 1's lamp event comes first and track 2's second, although both carry the same ticks.
    const EventPtr first = start->eventAt(0);
    const EventPtr second = start->eventAt(1);
    QCOMPARE(first->getLogicalChannel(), qint64(ParallelSlalomThread::LAMP_CHANNEL_1));
    QCOMPARE(second->getLogicalChannel(), qint64(ParallelSlalomThread::LAMP_CHANNEL_2));
    // The events must be two objects with two ids. A shared object would give both lanes one
    // channel, and a shared id could not tell their journal rows apart.
    QVERIFY(first != second && first->getidEvent() != second->getidEvent());
    QCOMPARE(first->getTicks(), second->getTicks());
    // Each has its journal row, so a crash before the loop takes it keeps it.
    QSet<QString> journaled;
    for (const EventPtr &row : Biz::RawEventsBiz().list(false))
        journaled.insert(row->getidEvent().toString());
    QVERIFY(journaled.contains(first->getidEvent().toString()));
    QVERIFY(journaled.contains(second->getidEvent().toString()));
    QCOMPARE(lamps.count(), 4);
    QCOMPARE(lamps.at(0).at(1).toBool(), true);
    QCOMPARE(lamps.at(3).at(1).toBool(), false);

    // Only track 1's lane (group 2) changes next.
    word = 2;
    // Differs from the first reading in the last input only.
    inputs = {true, false, false, true, false, true};
    desk.worker.watchStartLight();
    // The two earlier lamp events have not been taken, so one more makes three. An event for each
    // lane would make four.
    DRAVO_TRY_COMPARE(RawEventsListModel::eventCount(S), 3);
    QCOMPARE(start->eventAt(0)->getLogicalChannel(), qint64(ParallelSlalomThread::LAMP_CHANNEL_1));
    stopLight(desk, light);
}

// The inputs are those that count as both lanes ready in the arming test, and a change is
// reported. With the light off they cause neither a lamp signal nor a raw event.
void TestParallelSlalomTake::dragsterLightOffSignalsNothing()
{
    Desk desk;
    Sema &light = *desk.race.sema;
    light.restoreState(false, true);
    light.setIsOff(true);
    desk.worker.readStartLightInputs = [](ParallelSlalomThread::StartLightInputs &in) {
        in = {true, false, true, true, false, true};
        return 3;
    };
    QSignalSpy lamps(&desk.worker, &ParallelSlalomThread::semaRadioButtonChanged);
    desk.worker.watchStartLight();
    QCOMPARE(lamps.count(), 0);
    QCOMPARE(RawEventsListModel::eventCount(S), 0);
}

// Lanes that start apart: the light's generated start goes to the Start
// buffer for lane 0, and lane 1 gets a start event of its own (channel 1,
// Lap buffer), never the first one changed and handed over again.
void TestParallelSlalomTake::generatedStartsOfLanesApart()
{
    Desk desk;
    SteppedTickClock clock(T0);
    Sema &light = *desk.race.sema;
    light.setPause([&clock](int ms) { clock.advance(qMax(ms, 1) * 50); });
    light.restoreState(false, false);
    light.setIsOff(false);
    light.setIsGenerateStart(true);
    light.startAutoSequence();
    light.setActivationTime();
    // The moment the sequence counts from, and the ticks both generated starts must carry.
    const boost::optional<qint64> base = light.sequenceBase();
    QVERIFY(base);
    // Runs the light to 12 s past the base, 600000 ticks, in steps of 100 ms, so at most 120
    // rounds after the base.
    while (DateTime::getDateTime() < *base + 12 * SECOND) {
        clock.advance(5000);
        if (CyclicHandlerEx *handler = desk.open.app().cyclicHandler())
            handler->stopCyclicEvent(6);
        light.sequenceTick(0);
    }
    // The starts are not handed over within the tick itself, so the buffers are read only after
    // this wait.
    light.waitForGeneratedStarts();

    DRAVO_TRY_COMPARE(RawEventsListModel::eventCount(S), 1);
    DRAVO_TRY_COMPARE(RawEventsListModel::eventCount(L), 1);
    const EventPtr lane0 = desk.open.app().getRawEventsModel(S)->eventAt(0);
    const EventPtr lane1 = desk.open.app().getRawEventsModel(L)->eventAt(0);
    QCOMPARE(lane0->getTicks(), base);
    QCOMPARE(lane1->getTicks(), base);
    QCOMPARE(lane0->getLogicalChannel(), qint64(0));
    // Channel 1 of the Lap buffer is what the take reads as track 2's start in a split start, so
    // lane 1 needs no handling of its own there.
    QCOMPARE(lane1->getLogicalChannel(), qint64(1));
    QVERIFY(lane0 != lane1 && lane0->getidEvent() != lane1->getidEvent());
    QSet<QString> journaled;
    for (const EventPtr &row : Biz::RawEventsBiz().list(false))
        journaled.insert(row->getidEvent().toString());
    QVERIFY(journaled.contains(lane0->getidEvent().toString()));
    QVERIFY(journaled.contains(lane1->getidEvent().toString()));
    // stopLight does not touch this setting, so it is put back here.
    light.setIsGenerateStart(false);
    stopLight(desk, light);
}

// Explicit instantiation makes the class known to the test runner, as there is no main here. The
// moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
template struct DravoTest::Registration<TestParallelSlalomTake>;
#include "tst_parallelslalomtake.moc"
