// The journal's unconfirmed rows dispatched again when their race opens: as
// they arrived, never as new inputs (no edge bits read as line locks, no
// synchronisation pulse, no hold-off), quietly, once. The intake worker is
// driven directly on the test's thread, so the replay is done when the race
// has opened.

#include "testmain.h"

#include "intakefixture.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "biz/raweventsbiz.h"
#include "devices/systemhw.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventList;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;

namespace {

constexpr int SINGLE_START = 0;
constexpr qint64 BASE = 4000000000000LL;
constexpr int WAIT_MS = 30000;
// Kept as qlonglong because QTest checks the type of each table cell against its column, so
// WAS_LOCKED | 4 has to come out as a qlonglong.
constexpr qlonglong WAS_LOCKED = HandleEvents::WAS_LOCKED_FLAG;
const QString OTHER_RACE = QStringLiteral("0b7f3f5e-0000-4000-8000-00000000cafe");

EventPtr row(const QString &idRace, int physical, qlonglong flag, qint64 ticks = BASE)
{
    return IntakeTest::journalRow(idRace, physical, flag, ticks);
}

// Finds the row by the id it shares with its event. With no match it returns a null pointer, and
// most callers dereference the result at once, so they rely on the row having been written before.
EventPtr journalRowOf(const QVariant &idEvent)
{
    for (const EventPtr &candidate : IntakeFixture::journalRows()) {
        if (candidate->getidEvent() == idEvent)
            return candidate;
    }
    return EventPtr();
}

// Where the event of that id waits: "B<n>", or "none".
QString bufferOf(const QVariant &idEvent)
{
    // Searches the buffers from 0 upwards and stops at the first match. An event that a worker has
    // already taken is in no buffer, so it reads as "none" here even though the intake still
    // counts it as held.
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n) {
        const RawEventsListModel &buffer = *applicationPointer->getRawEventsModel(n);
        for (int at = 0; at < buffer.count(); ++at) {
            if (buffer.eventAt(at)->getidEvent() == idEvent)
                return QStringLiteral("B%1").arg(n);
        }
    }
    return QStringLiteral("none");
}

// The race's event of the input of that journal row, as a program stores it.
void storeInRace(const EventPtr &written, const QString &idRace)
{
    // The stored event takes the id of the journal row. That shared id is what lets the replay
    // recognise that the race already holds the input.
    auto stored = EventPtr::create(written->getidEvent());
    stored->setidRace(Entities::EntityPtr<Entities::Race>::create(QVariant(idRace)));
    stored->setRowIndex(1);
    stored->setBibNumber(7);
    stored->setRun(1);
    stored->setTicks(written->getTicks());
    // The channels are fixed to the stop line, so this helper only fits rows written for
    // QSTOP_LINE. Both callers use it while the race is open.
    stored->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    stored->setLogicalChannel(Vek3Enum::QSTOP);
    Biz::EventsBiz().add(stored);
}

} // namespace

// Each test writes journal rows, opens the race and then looks in two places: the raw event
// buffers for what was dispatched, and the journal for the flag each row ended up with. The
// fixture and its race are shared by all tests, while the intake worker is built anew for each
// one.
class TestIntakeReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rowIsDispatchedAsItArrived_data();
    void rowIsDispatchedAsItArrived();
    void rowsWithinEachOthersHoldoffAreAllGivenBack();
    void rowWhoseEventTheRaceHoldsIsConfirmedInstead();
    void otherRacesAndConfirmedRowsAreLeftAlone();
    void takenInputIsDispatchedAgainOnlyOnceUnsettled_data();
    void takenInputIsDispatchedAgainOnlyOnceUnsettled();

private:
    // Writes the rows, then opens the race, which replays them.
    void reopenWith(const EventList &rows);

    // Declared before the worker, so that by the order of member destruction the worker goes
    // first.
    std::unique_ptr<IntakeFixture> m_fixture;
    std::unique_ptr<HandleEvents> m_intake;
    // Read by the race-open callback, not passed to it, so a test has to set it before it calls
    // reopenWith. The cleanup puts it back to false.
    bool m_stopLocked = false;
};

void TestIntakeReplay::initTestCase()
{
    m_fixture = std::make_unique<IntakeFixture>();
    // Runs at each opening of the race. The locked row of the table counts on these settings being
    // in place before the replay dispatches it.
    m_fixture->setOnRaceOpen([this](RunningRace &race) {
        race.setProgramType(SINGLE_START);
        // This entry decides whether the stop counts as locked. The hardware lock below is set for
        // each row of the table, yet a plain stop with false here is still expected in B1.
        race.lineStatusStop.insert(Vek3Enum::QSTOP, m_stopLocked);
        // Opening a race unlocks the lines.
        m_fixture->app().systemHw()->setLineStatusStopLocked(true);
    });
    m_fixture->createRace();
}

void TestIntakeReplay::cleanupTestCase()
{
    m_fixture.reset();
}

void TestIntakeReplay::init()
{
    // The race is closed before the worker exists, so the opening that replays is the one the test
    // itself triggers after writing its rows.
    m_fixture->closeRace();
    m_intake = std::make_unique<HandleEvents>();
    m_intake->process();
}

void TestIntakeReplay::cleanup()
{
    m_intake.reset();
    m_stopLocked = false;
    // This flag belongs to the application, which outlives the test. Left set, it would make the
    // next test's intake await a synchronisation.
    m_fixture->app().setIsCheckSynchro(false);
    IntakeTest::clearBuffersAndJournal();
}

void TestIntakeReplay::reopenWith(const EventList &rows)
{
    {
        // The inner scope destroys the store before the race is opened, so all rows are written
        // and the store is gone when the replay starts.
        Biz::RawEventsBiz store;
        for (const EventPtr &written : rows)
            store.add(written);
    }
    // A failing QVERIFY leaves only this helper. The calling test is marked as failed but runs on
    // into its own checks.
    QVERIFY(m_fixture->reopenRace());
}

void TestIntakeReplay::rowIsDispatchedAsItArrived_data()
{
    QTest::addColumn<int>("physical");
    QTest::addColumn<qlonglong>("rowFlag");
    QTest::addColumn<bool>("stopLocked");
    QTest::addColumn<bool>("synchroAwaited");
    QTest::addColumn<QString>("buffer");
    // The flag expected on the dispatched event, where -1 means that no event is expected and the
    // check is skipped. The next column is the flag of the journal row, which can differ: a plain
    // stop has 0 on its event and 1 on its row.
    QTest::addColumn<qlonglong>("eventFlag");
    QTest::addColumn<qlonglong>("rowFlagAfter");

    const qlonglong confirmed = HandleEvents::CONFIRMED_FLAG;
    QTest::newRow("a falling-edge stop is a plain stop")
        << 3 << qlonglong(1) << false << false << "B1" << qlonglong(0) << qlonglong(1);
    QTest::newRow("a rising-edge lap is a plain lap")
        << 2 << qlonglong(2) << false << false << "B2" << qlonglong(0) << qlonglong(2);
    // The lock replaces the row's flag instead of being added to it: the row goes in with 1 and
    // comes out as WAS_LOCKED alone. The event gets WAS_LOCKED | 4, where 4 marks the stop.
    QTest::newRow("a stop on a line locked now waits locked, and its row says so")
        << 3 << qlonglong(1) << true << false << "B4" << (WAS_LOCKED | 4) << WAS_LOCKED;
    // The line is not locked at this opening, so the lock comes from the row's own flag. The row
    // already says so and keeps its 1 as well.
    QTest::newRow("a stop that arrived locked waits locked, its row untouched")
        << 3 << (WAS_LOCKED | 1) << false << false << "B4" << (WAS_LOCKED | 4) << (WAS_LOCKED | 1);
    QTest::newRow("the stop key is never locked")
        << 7 << qlonglong(1) << true << false << "B1" << qlonglong(0) << qlonglong(1);
    QTest::newRow("a start while a synchronisation is awaited is no pulse")
        << 1 << qlonglong(1) << false << true << "B0" << qlonglong(0) << qlonglong(1);
    QTest::newRow("a software stop keeps its channel: no input maps it")
        << 0 << qlonglong(1) << false << false << "B1" << qlonglong(0) << qlonglong(1);
    // Confirming also replaces the flag, so the 1 the row was written with is gone and the
    // confirmed bit stands alone.
    QTest::newRow("aux times nothing: confirmed")
        << 4 << qlonglong(1) << false << false << "none" << qlonglong(-1) << confirmed;
}

void TestIntakeReplay::rowIsDispatchedAsItArrived()
{
    QFETCH(int, physical);
    QFETCH(qlonglong, rowFlag);
    QFETCH(bool, stopLocked);
    QFETCH(bool, synchroAwaited);
    QFETCH(QString, buffer);
    QFETCH(qlonglong, eventFlag);
    QFETCH(qlonglong, rowFlagAfter);

    // Both settings have to precede reopenWith, because the replay is finished when that call
    // returns. The recorder is created before it too, or the check for silence would prove
    // nothing.
    m_stopLocked = stopLocked;
    m_fixture->app().setIsCheckSynchro(synchroAwaited);
    IntakeTest::BeepRecorder beeps(m_fixture->app());
    const EventPtr written = row(m_fixture->idRace(), physical, rowFlag);
    reopenWith({written});

    QCOMPARE(bufferOf(written->getidEvent()), buffer);
    if (eventFlag >= 0) {
        // "B4" gives 4. Index 0 is the right event because the cleanup empties the buffers after
        // each test, so the replayed event is alone in its buffer.
        const int n = buffer.mid(1).toInt();
        QCOMPARE(m_fixture->app().getRawEventsModel(n)->eventAt(0)->getFlag(), eventFlag);
    }
    QCOMPARE(journalRowOf(written->getidEvent())->getFlag(), rowFlagAfter);
    QCOMPARE(beeps.tones(), QVector<int>{});
    // For the start row this shows that the awaited synchronisation is still open. A live start
    // input would have ended it.
    QCOMPARE(m_fixture->app().isCheckSynchro(), synchroAwaited);
}

void TestIntakeReplay::rowsWithinEachOthersHoldoffAreAllGivenBack()
{
    const QString idRace = m_fixture->idRace();
    // The rows are 100 ticks apart on one channel, far closer than, for example, the 2500 ticks
    // within which a live key press is held off. Both still have to come back.
    const EventPtr first = row(idRace, Vek3Enum::QSTOP_LINE, 1, BASE);
    const EventPtr second = row(idRace, Vek3Enum::QSTOP_LINE, 1, BASE + 100);
    reopenWith({first, second});

    const RawEventsListModel &stops = *m_fixture->app().getRawEventsModel(1);
    QCOMPARE(stops.count(), 2);
    // The buffer has to keep the order of arrival, BASE before BASE + 100.
    QCOMPARE(stops.eventAt(0)->getidEvent(), first->getidEvent());
    QCOMPARE(stops.eventAt(1)->getidEvent(), second->getidEvent());
}

void TestIntakeReplay::rowWhoseEventTheRaceHoldsIsConfirmedInstead()
{
    const QString idRace = m_fixture->idRace();
    const EventPtr written = row(idRace, Vek3Enum::QSTOP_LINE, 1);
    // The race stored the event; the crash took its confirmation.
    QVERIFY(m_fixture->reopenRace());
    // The order matters here. The row is not in the journal during the first opening, so nothing
    // is dispatched then. The event is stored, the race closed, and only reopenWith brings row and
    // stored event together.
    storeInRace(written, idRace);
    m_fixture->closeRace();

    reopenWith({written});

    QCOMPARE(bufferOf(written->getidEvent()), QStringLiteral("none"));
    QVERIFY(journalRowOf(written->getidEvent())->getFlag() & HandleEvents::CONFIRMED_FLAG);
    // Still one event: the replay has confirmed the row without adding a second copy to the race.
    QCOMPARE(IntakeFixture::storedEvents(idRace).size(), 1);
}

void TestIntakeReplay::otherRacesAndConfirmedRowsAreLeftAlone()
{
    // Three cases in one journal: this race's row that is already confirmed, another race's
    // waiting row and another race's confirmed row. None of them may be dispatched or changed by
    // this opening.
    const EventPtr confirmed = row(m_fixture->idRace(), Vek3Enum::QSTOP_LINE, 1 | HandleEvents::CONFIRMED_FLAG);
    const EventPtr otherWaiting = row(OTHER_RACE, Vek3Enum::QSTOP_LINE, 1);
    const EventPtr otherConfirmed = row(OTHER_RACE, Vek3Enum::QSTART_LINE, 1 | HandleEvents::CONFIRMED_FLAG);
    reopenWith({confirmed, otherWaiting, otherConfirmed});

    // Locked events are counted apart from the others, so both totals are needed to show that no
    // buffer received anything.
    QCOMPARE(RawEventsListModel::totalEventCount() + RawEventsListModel::totalLockedEventCount(), 0);
    for (const EventPtr &written : {confirmed, otherWaiting, otherConfirmed})
        QCOMPARE(journalRowOf(written->getidEvent())->getFlag(), written->getFlag());
}

void TestIntakeReplay::takenInputIsDispatchedAgainOnlyOnceUnsettled_data()
{
    // What happens to the event between its being taken from the buffer and the second replay.
    // "nothing" matches no branch in the test, so the event simply stays taken.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<bool>("stored");

    QTest::newRow("still held by the worker: not again") << "nothing" << "none" << false;
    QTest::newRow("stored: confirmed, not again") << "stored" << "none" << true;
    QTest::newRow("its store refused: again") << "refused" << "B1" << false;
    QTest::newRow("its race closed with it unstored: again") << "closed" << "B1" << false;
}

void TestIntakeReplay::takenInputIsDispatchedAgainOnlyOnceUnsettled()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, buffer);
    QFETCH(bool, stored);

    const QString idRace = m_fixture->idRace();
    const EventPtr written = row(idRace, Vek3Enum::QSTOP_LINE, 1);
    const QVariant id = written->getidEvent();
    reopenWith({written});
    QCOMPARE(bufferOf(id), QStringLiteral("B1"));

    // A program's worker takes it, as its line does.
    EventPtr taken;
    // Taking the event empties the buffer, but its id stays among the waiting or taken ones. That
    // is what keeps a second replay from dispatching it while a worker may still store it.
    QVERIFY(RawEventsListModel::getEventSafe(RawEventsListModel::STOP_BUFFER, taken));
    QCOMPARE(taken->getidEvent(), id);

    if (meanwhile == QLatin1String("stored")) {
        storeInRace(written, idRace);
        // The event is stored first and only then reported for confirmation, so the row is never
        // confirmed for an event the race lacks.
        m_intake->queueConfirmation(id);
    } else if (meanwhile == QLatin1String("refused")) {
        emit m_fixture->race()->eventsModel->storeRefused(id);
        // The refusal may take effect only later, so the test waits until the id is released.
        // Replaying earlier would find the event still held and not dispatch it.
        QVERIFY(IntakeTest::waitFor([&] { return !RawEventsListModel::waitingOrTakenEventIds().contains(id.toString()); },
                                    WAIT_MS));
    } else if (meanwhile == QLatin1String("closed")) {
        m_fixture->closeRace();
    }
    // The replay of an opening the intake hears of late, or of an intake
    // that restarted while the race stays open.
    if (meanwhile == QLatin1String("closed"))
        QVERIFY(m_fixture->reopenRace());
    else
        m_intake->onRaceIsOpen();

    QCOMPARE(bufferOf(id), buffer);
    QCOMPARE(IntakeTest::idsOf(IntakeFixture::storedEvents(idRace)).contains(id.toString()), stored);
    const EventPtr journaled = journalRowOf(id);
    QVERIFY(journaled);
    // The row is confirmed exactly when the race holds the event. In the three other cases it
    // stays unconfirmed and can be replayed again.
    QCOMPARE(bool(journaled->getFlag() & HandleEvents::CONFIRMED_FLAG), stored);
}

template struct DravoTest::Registration<TestIntakeReplay>;

#include "tst_intakereplay.moc"
