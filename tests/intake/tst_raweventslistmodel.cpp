// The raw-event buffers with a race open: editing a buffered event, copies,
// events from maps, the removal of the locked-events dialog's rows, the sort
// and the net time it shows, the vintage-cars redirect, software events, and
// puts from other threads that never wait for the GUI thread.

#include "testmain.h"

#include "intakefixture.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "entities/poenum.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;

namespace {

// Ticks per second. The net-time table counts in this unit, so 10 * SECOND is 500000 ticks.
constexpr qint64 SECOND = 50000;
constexpr int SHOW_JUMPING = 4;

// Passing boost::none builds an event without a time, which the sort and net-time tests need. The
// logical channel matters to the takes, because it is the value a successful getEventSafe returns.
EventPtr makeEvent(const QString &id, boost::optional<qint64> ticks, qlonglong logicalChannel = 0)
{
    auto event = EventPtr::create(QVariant(id));
    event->setTicks(ticks);
    event->setLogicalChannel(logicalChannel);
    return event;
}

// Reads count() and eventAt(), the buffer as it is now, not rowCount() and data(), the rows a view
// is showing. The two differ between a take on another thread and the GUI thread's next turn, and
// several tests compare them on purpose.
QStringList idsOfRows(const RawEventsListModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.count(); ++row)
        ids << model.eventAt(row)->getidEvent().toString();
    return ids;
}

} // namespace

// The slots share one application and one race, so each test must put back what it changes in the
// race. Slots without a data table run once; the others run once per row, with init() and
// cleanup() around each row.
class TestRawEventsListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void offersItsInvokablesInOrder();
    void editsAnEventThroughItsRoles_data();
    void editsAnEventThroughItsRoles();
    void newEventReplacesTheEventOfItsIdAndIgnoresOtherKeys();
    void copiesAnEventUnderANewId();
    void removedRowsLeaveEveryBuffer();
    void sortsLatestFirstAndEventsWithoutTicksLast();
    void showsTheNetTimeFromTheReferenceEvent_data();
    void showsTheNetTimeFromTheReferenceEvent();
    void vintageCarsRaceQueuesStopAndLapEventsAsStarts();
    void softwareEventJoinsTheOpenRaceWithAJournalRow_data();
    void softwareEventJoinsTheOpenRaceWithAJournalRow();
    void putsFromOtherThreadsNeverWaitForTheGuiThread();
    void aTakeFromAnEmptyBufferNeverWaitsForTheGuiThread();
    void aShownEventIsTakenWithoutTheGuiThreadAndLeavesTheViewsOnItsNextTurn();
    void aQueuedEventIsTakenWithoutTheGuiThreadAndNeverShown();
    void linesCountWhileTheGuiThreadShowsTheQueue();
    void anInputWithoutTicksIsRefusedOnceAndConfirmed_data();
    void anInputWithoutTicksIsRefusedOnceAndConfirmed();

private:
    // Buffer 0 holds starts, 1 stops and 2 laps, while 3 to 5 are the locked buffers. The
    // reference is to the application's own model, the same one that the static functions reach by
    // number.
    RawEventsListModel &buffer(int n) { return *m_fixture->app().getRawEventsModel(n); }

    // One application and race for the class: each test leaves the buffers
    // and the journal empty, and the race open.
    std::unique_ptr<IntakeFixture> m_fixture;
    // Each row of the net-time table stores its events under a bib of its own.
    int m_netTimeRows = 0;
};

void TestRawEventsListModel::initTestCase()
{
    m_fixture = std::make_unique<IntakeFixture>();
    m_fixture->createRace();
}

void TestRawEventsListModel::init()
{
    // The software-event row without a race closes the shared one, so the next test finds none.
    // Reopening here spares each test from depending on which one ran before it.
    if (!m_fixture->race())
        QVERIFY(m_fixture->reopenRace());
}

void TestRawEventsListModel::cleanup()
{
    // Tests compare whole buffers, total counts and journal rows, so anything left behind would
    // show up as a false extra event in the next one.
    IntakeTest::clearBuffersAndJournal();
}

void TestRawEventsListModel::cleanupTestCase()
{
    // Ends the application and the race in the last step of the run, instead of leaving that to
    // the destruction of the test object.
    m_fixture.reset();
}

void TestRawEventsListModel::offersItsInvokablesInOrder()
{
    const QMetaObject &meta = RawEventsListModel::staticMetaObject;
    QStringList signatures;
    // Starting at methodOffset() leaves out what the base classes declare. Moc lists a method with
    // default arguments once for each shorter call, which is why isBufferedEvent appears three
    // times and removeRows twice. The comparison therefore also fails when a default argument is
    // added or dropped, or when two declarations change places.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        signatures << QString::fromLatin1(meta.method(i).methodSignature());
    const QStringList expected{QStringLiteral("add(EntityPtr<Event>)"),
                               QStringLiteral("update(EntityPtr<Event>)"),
                               QStringLiteral("copy(QString)"),
                               QStringLiteral("pop()"),
                               QStringLiteral("empty()"),
                               QStringLiteral("removeRows(int,int,QModelIndex)"),
                               QStringLiteral("removeRows(int,int)"),
                               QStringLiteral("clear()"),
                               QStringLiteral("remove(EntityPtr<Event>)"),
                               QStringLiteral("remove(QString)"),
                               QStringLiteral("setData(QModelIndex,QVariant,int)"),
                               QStringLiteral("handleLockedEvents(QMap<int,bool>,RawEventsListModel&)"),
                               QStringLiteral("putEvent(EntityPtr<Event>)"),
                               QStringLiteral("pushEvent(EntityPtr<Event>)"),
                               QStringLiteral("getEvent()"),
                               QStringLiteral("clearAllEvents()"),
                               QStringLiteral("isBufferedEvent(bool,bool)"),
                               QStringLiteral("isBufferedEvent(bool)"),
                               QStringLiteral("isBufferedEvent()"),
                               QStringLiteral("putLockedEventByIdEvent(QString)"),
                               QStringLiteral("putLockedEvent(int)"),
                               QStringLiteral("newEvent(QVariantMap)")};
    QCOMPARE(signatures, expected);
}

void TestRawEventsListModel::editsAnEventThroughItsRoles_data()
{
    // The roles are written as numbers, starting at Qt::UserRole = 256, so inserting a role in the
    // middle of the enumeration fails here although code using the names would still compile.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("shown");

    // shown: what the role gives afterwards (for a refusal, what it gave before).
    QTest::newRow("Index refused") << 0 << 256 << QVariant(7) << false << QVariant(1);
    QTest::newRow("idEvent refused") << 0 << 257 << QVariant(QStringLiteral("other")) << false
                                     << QVariant(QStringLiteral("e"));
    // The net time is computed from a reference event, so it cannot be written. This model has no
    // reference event, hence the empty value.
    QTest::newRow("NetTime refused") << 0 << 274 << QVariant(QStringLiteral("1.00")) << false << QVariant();
    QTest::newRow("a role without a field") << 0 << 300 << QVariant(1) << false << QVariant();
    // The model holds one row, so row 1 gives an invalid index. The test skips the shown value for
    // it, and the last column is only a filler.
    QTest::newRow("a row outside") << 1 << 259 << QVariant(9) << false << QVariant();
    QTest::newRow("Ticks emptied by null") << 0 << 261 << QVariant() << true << QVariant();
    // Text is converted to the field's own type: the string 777 is stored and given back as an
    // integer.
    QTest::newRow("Ticks") << 0 << 261 << QVariant(QStringLiteral("777")) << true << QVariant(777LL);
    QTest::newRow("BibNumber") << 0 << 259 << QVariant(17) << true << QVariant(17LL);
    QTest::newRow("Flag") << 0 << 268 << QVariant(0x800004LL) << true << QVariant(0x800004LL);
    QTest::newRow("Penalty") << 0 << 265 << QVariant(2.5) << true << QVariant(2.5);
    QTest::newRow("Extra") << 0 << 270 << QVariant(QStringLiteral("note")) << true << QVariant(QStringLiteral("note"));
    // A null from QML arrives as a variant holding nullptr, which is not the same as an empty
    // variant. Both must clear an optional field.
    QTest::newRow("DeviceId emptied by null") << 0 << 272 << QVariant::fromValue(nullptr) << true << QVariant();
    // The event starts without a race. Writing an id gives it one, and the role then shows that
    // id.
    QTest::newRow("idRace") << 0 << 273 << QVariant(QStringLiteral("race-x")) << true
                            << QVariant(QStringLiteral("race-x"));
}

void TestRawEventsListModel::editsAnEventThroughItsRoles()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QVariant, shown);

    RawEventsListModel model;
    // Checks the model's signals and indexes at each change and reports a violation as a failure
    // of the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    EventPtr event = makeEvent(QStringLiteral("e"), 1000);
    // Gives the row that empties DeviceId a value to remove; without it the field would be empty
    // from the start and the row would prove nothing.
    event->setDeviceId(boost::optional<qint64>(4));
    model.add(event);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QCOMPARE(model.setData(model.index(row), value, role), accepted);
    // An accepted edit announces itself exactly once, and a refused one stays silent, so views do
    // not redraw for nothing.
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    if (row == 0)
        QCOMPARE(model.data(model.index(0), role), shown);
    // Whatever was written, the id stays: buffers find events by it, and the journal row is tied
    // to it as well.
    QCOMPARE(event->getidEvent(), QVariant(QStringLiteral("e")));
    QCOMPARE(model.count(), 1);
}

void TestRawEventsListModel::newEventReplacesTheEventOfItsIdAndIgnoresOtherKeys()
{
    RawEventsListModel &lap = buffer(2);
    QAbstractItemModelTester tester(&lap, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Both events start with channel 3, so that a field carried over from the replaced event would
    // be noticed below.
    lap.add(makeEvent(QStringLiteral("a"), 100, 3));
    lap.add(makeEvent(QStringLiteral("b"), 200, 3));

    // A map whose id is already buffered replaces the whole event instead of merging into it.
    // Numbers may come as text: 12 and 2.5 arrive as strings and are stored as numbers.
    QVERIFY(lap.newEvent({{QStringLiteral("idEvent"), QStringLiteral("a")},
                          {QStringLiteral("BibNumber"), QStringLiteral("12")},
                          {QStringLiteral("Ticks"), 500},
                          {QStringLiteral("Penalty"), QStringLiteral("2.5")},
                          {QStringLiteral("Aux"), QStringLiteral("not a number")},
                          {QStringLiteral("Run"), 2},
                          {QStringLiteral("LastModifiedDate"), 99},
                          {QStringLiteral("X"), 1.5}}));
    // The replacement takes the old event's row, so a stays before b.
    QCOMPARE(idsOfRows(lap), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    const EventPtr replaced = lap.eventAt(0);
    QCOMPARE(replaced->getBibNumber(), 12LL);
    QCOMPARE(replaced->getRun(), 2LL);
    QCOMPARE(replaced->getTicks(), boost::optional<qint64>(500));
    QCOMPARE(replaced->getPenalty(), boost::optional<double>(2.5));
    // Named, so present, even though the text is no number.
    QCOMPARE(replaced->getAux(), boost::optional<qint64>(0));
    // Keys that are not listed, and the fields nobody named, keep a new event's values.
    QCOMPARE(replaced->getLastModifiedDate(), EventPtr::create()->getLastModifiedDate());
    QCOMPARE(replaced->getX(), boost::optional<double>());
    // The old event had channel 3, but the map does not name LogicalChannel. The 0 shows that the
    // field comes from a new event and not from the one replaced.
    QCOMPARE(replaced->getLogicalChannel(), 0LL);
    QVERIFY(!replaced->getTicksAux());

    // An id that no buffered event has adds a row at the end, even when the map holds nothing
    // else.
    QVERIFY(lap.newEvent({{QStringLiteral("idEvent"), QStringLiteral("c")}}));
    QCOMPARE(idsOfRows(lap), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

void TestRawEventsListModel::copiesAnEventUnderANewId()
{
    RawEventsListModel &stop = buffer(1);
    EventPtr original = makeEvent(QStringLiteral("o"), 4321, Vek3Enum::QSTOP);
    // A place in the race's list that the copy must not take over; the last check compares it with
    // that of a new event.
    original->setRowIndex(8);
    original->setBibNumber(5);
    original->setRun(2);
    original->setFlag(0x800004);
    original->setPenalty(boost::optional<double>(1.5));
    original->setExtra(boost::optional<QString>(QStringLiteral("x")));
    original->setidRace(Entities::EntityPtr<Entities::Race>::create(QVariant(m_fixture->idRace())));
    stop.add(original);
    // Stands behind the original, so that a copy put at the end can be told from one put right
    // after its original.
    stop.add(makeEvent(QStringLiteral("later"), 5000, Vek3Enum::QSTOP));

    // An unknown id is refused and adds no row: the count after the real copy is 3, not 4.
    QVERIFY(!stop.copy(QStringLiteral("none")));
    QVERIFY(stop.copy(QStringLiteral("o")));
    QCOMPARE(stop.count(), 3);
    const EventPtr copied = stop.eventAt(2);
    QVERIFY(copied != original);
    // A UUID written without braces has 36 characters. The copy needs an id of its own, because
    // buffers and the journal tell events apart by it.
    QCOMPARE(copied->getidEvent().toString().size(), 36);
    QVERIFY(copied->getidEvent() != original->getidEvent());
    QCOMPARE(copied->getBibNumber(), 5LL);
    QCOMPARE(copied->getRun(), 2LL);
    QCOMPARE(copied->getTicks(), original->getTicks());
    QCOMPARE(copied->getLogicalChannel(), qlonglong(Vek3Enum::QSTOP));
    QCOMPARE(copied->getFlag(), 0x800004LL);
    QCOMPARE(copied->getPenalty(), original->getPenalty());
    QCOMPARE(copied->getExtra(), original->getExtra());
    QCOMPARE(copied->getidRace()->getidRace(), QVariant(m_fixture->idRace()));
    // The place in the race's list is not copied.
    QCOMPARE(copied->getRowIndex(), EventPtr::create()->getRowIndex());
}

void TestRawEventsListModel::removedRowsLeaveEveryBuffer()
{
    RawEventsListModel listed;
    QAbstractItemModelTester tester(&listed, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVector<EventPtr> events;
    for (int i = 0; i < 5; ++i)
        events << makeEvent(QStringLiteral("e%1").arg(i), 100 * i);
    // The dialog's rows are the locked buffers' events; e4 waits in a normal buffer too.
    const int bufferOf[] = {3, 4, 3, 5, 4};
    // Spreads the five events over the locked buffers: e0 and e2 go to 3, e1 and e4 to 4, e3 to 5.
    // The same objects also go into the list, which belongs to no buffer number, as the dialog's
    // list does.
    for (int i = 0; i < 5; ++i) {
        buffer(bufferOf[i]).add(events.at(i));
        listed.add(events.at(i));
    }
    buffer(1).add(events.at(4));

    // A negative first row and a count of 0 remove nothing, yet they return true, so a caller
    // cannot tell from the result whether rows went.
    QVERIFY(listed.removeRows(-1, 2));
    QVERIFY(listed.removeRows(1, 0));
    QCOMPARE(listed.count(), 5);
    // Ten rows from row 2 reach past the end, so the range is cut to rows 2 to 4. That removes e2,
    // e3 and e4 from the list and from each buffer holding them, which is why buffer 1 also loses
    // its e4.
    QVERIFY(listed.removeRows(2, 10));
    QCOMPARE(idsOfRows(listed), (QStringList{QStringLiteral("e0"), QStringLiteral("e1")}));
    QCOMPARE(idsOfRows(buffer(3)), QStringList{QStringLiteral("e0")});
    QCOMPARE(idsOfRows(buffer(4)), QStringList{QStringLiteral("e1")});
    QVERIFY(buffer(5).empty());
    QVERIFY(buffer(1).empty());
}

void TestRawEventsListModel::sortsLatestFirstAndEventsWithoutTicksLast()
{
    RawEventsListModel listed;
    listed.add(makeEvent(QStringLiteral("10"), 10));
    listed.add(makeEvent(QStringLiteral("none"), boost::none));
    listed.add(makeEvent(QStringLiteral("30"), 30));
    listed.add(makeEvent(QStringLiteral("20"), 20));
    // The rows are added out of order, with the event without a time in the middle, so an unsorted
    // list cannot pass by chance.
    listed.sortByTicks();
    QCOMPARE(idsOfRows(listed),
             (QStringList{QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("none")}));
}

void TestRawEventsListModel::showsTheNetTimeFromTheReferenceEvent_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<int>("concourseType");
    QTest::addColumn<qlonglong>("referenceRun");
    QTest::addColumn<qint64>("netTime");

    // The bib took 40 s in run 2, the first phase of run 101 (101 - 99); the
    // event is 10 s after the reference.
    QTest::newRow("first phase") << SHOW_JUMPING << 1 << 1LL << 10 * SECOND;
    // Consecutive phases add the time already ridden: 10 s since the reference plus the 40 s of
    // the first phase make 50 s.
    QTest::newRow("second phase of consecutive phases") << SHOW_JUMPING << 1 << 101LL << 50 * SECOND;
    // Concourse type 2 starts the second phase from zero, so only the 10 s since the reference
    // count.
    QTest::newRow("second phase of separate phases") << SHOW_JUMPING << 2 << 101LL << 10 * SECOND;
    // Run 101 has its special meaning only in show jumping. With another program type the same
    // data gives the plain difference of 10 s.
    QTest::newRow("another program") << 0 << 1 << 101LL << 10 * SECOND;
}

void TestRawEventsListModel::showsTheNetTimeFromTheReferenceEvent()
{
    QFETCH(int, programType);
    QFETCH(int, concourseType);
    QFETCH(qlonglong, referenceRun);
    QFETCH(qint64, netTime);

    RunningRace &race = *m_fixture->race();
    const qint64 start = 36000 * SECOND;
    // The stored starts and stops stay in the shared race after a row ends. A new bib for each
    // row, beginning with 5, keeps the times of earlier rows out of the calculation.
    const int bib = 5 + m_netTimeRows++;
    // Stores the first phase that the second one may build on: a start at 36000 s and a stop 40 s
    // later, both in run 2.
    for (const auto &stored : {std::make_pair(start, Vek3Enum::QSTART), std::make_pair(start + 40 * SECOND, Vek3Enum::QSTOP)}) {
        EventPtr event = makeEvent(QUuid::createUuid().toString(QUuid::WithoutBraces), stored.first, stored.second);
        QVERIFY(race.eventsModel->storeEvent(bib, event, 2, stored.second == Vek3Enum::QSTART ? 1 : 4));
    }
    PrgShowJumping showJumping;
    showJumping.concourseType = concourseType;
    // The race outlives this test, while showJumping lives on the stack. The race's own program
    // and type are kept here so that they can go back before the local object ends.
    PrgShowJumping *const ownProgram = race.prgShowJumping;
    const int ownType = race.programType();
    race.prgShowJumping = &showJumping;
    race.setProgramType(programType);
    // The race's program is the show-jumping one only in a show-jumping race.
    if (programType == SHOW_JUMPING)
        race.lendProgram(&showJumping);

    RawEventsListModel listed;
    EventPtr reference = makeEvent(QStringLiteral("reference"), start + 100 * SECOND);
    reference->setBibNumber(bib);
    reference->setRun(referenceRun);
    // The event comes 110 s after the start and the reference 100 s after it, so their plain
    // difference is 10 s.
    listed.add(makeEvent(QStringLiteral("event"), start + 110 * SECOND, Vek3Enum::QSTOP));
    listed.add(makeEvent(QStringLiteral("no ticks"), boost::none, Vek3Enum::QSTOP));
    const QModelIndex row = listed.index(0);
    // Without a reference event there is nothing to measure from, and the role gives no value
    // rather than 0.
    QVERIFY(!listed.data(row, RawEventsListModel::NetTimeRole).isValid());
    listed.setReferenceEvent(reference);
    const QVariant shown = listed.data(row, RawEventsListModel::NetTimeRole);
    const QVariant withoutTicks = listed.data(listed.index(1), RawEventsListModel::NetTimeRole);

    // The shown values are read first and compared only after this restoration. A failing QCOMPARE
    // returns from the test at once and would otherwise leave the race pointing to a program that
    // no longer exists.
    race.prgShowJumping = ownProgram;
    race.setProgramType(ownType);
    race.lendProgram(nullptr);
    QCOMPARE(shown, QVariant(DateTime::displayNetTime(netTime, 0)));
    // Guards the comparison above, which would also hold if both texts were empty.
    QVERIFY(!shown.toString().isEmpty());
    QVERIFY(!withoutTicks.isValid());
}

void TestRawEventsListModel::vintageCarsRaceQueuesStopAndLapEventsAsStarts()
{
    RunningRace &race = *m_fixture->race();
    PrgPcOnline pcOnline;
    PrgPcOnline *const ownProgram = race.prgPcOnline;
    // The redirect looks at the race's current program, so a local one is put in place and the
    // original goes back before this function ends.
    race.prgPcOnline = &pcOnline;
    race.lendProgram(&pcOnline);

    pcOnline.setConfiguration(POEnum::AUTOSTORICHE);
    EventPtr stop = makeEvent(QStringLiteral("stop"), 100, Vek3Enum::QSTOP);
    EventPtr lap = makeEvent(QStringLiteral("lap"), 200, 1);
    EventPtr locked = makeEvent(QStringLiteral("locked"), 300, Vek3Enum::QSTOP);
    // The stop is put at the end and the lap pushed to the front. Both land in buffer 0, and the
    // lap comes first there, so the redirect keeps the difference between put and push.
    RawEventsListModel::putEventSafe(1, stop);
    RawEventsListModel::pushEventSafe(2, lap);
    // A locked buffer is not redirected even in this configuration. The event stays in buffer 4
    // and is marked as having been locked.
    RawEventsListModel::putEventSafe(4, locked);
    QCOMPARE(idsOfRows(buffer(0)), (QStringList{QStringLiteral("lap"), QStringLiteral("stop")}));
    QVERIFY(buffer(1).empty() && buffer(2).empty());
    QCOMPARE(idsOfRows(buffer(4)), QStringList{QStringLiteral("locked")});
    QCOMPARE(locked->getFlag(), qlonglong(Vek3Enum::QWAS_LOCKED));

    // With the same program but another configuration the stop stays in buffer 1, so it is the
    // configuration that decides, not merely the program being open.
    pcOnline.setConfiguration(POEnum::ASSEGNAZIONE_PETTORALI);
    EventPtr otherStop = makeEvent(QStringLiteral("other stop"), 400, Vek3Enum::QSTOP);
    RawEventsListModel::putEventSafe(1, otherStop);
    race.prgPcOnline = ownProgram;
    race.lendProgram(nullptr);
    QCOMPARE(idsOfRows(buffer(1)), QStringList{QStringLiteral("other stop")});
}

void TestRawEventsListModel::softwareEventJoinsTheOpenRaceWithAJournalRow_data()
{
    QTest::addColumn<uint>("logicalChannel");
    QTest::addColumn<uint>("physicalChannel");
    QTest::addColumn<int>("buffer");
    QTest::addColumn<bool>("raceOpen");

    // The channel selects the buffer: 65535 is the stop and goes to 1, 0 is the start and goes to
    // 0, and a lap channel such as 3 goes to 2.
    QTest::newRow("stop key") << 65535u << 7u << 1 << true;
    QTest::newRow("lap 3") << 3u << 6u << 2 << true;
    QTest::newRow("start") << 0u << 0u << 0 << true;
    QTest::newRow("stop, no race") << 65535u << 7u << 1 << false;
}

void TestRawEventsListModel::softwareEventJoinsTheOpenRaceWithAJournalRow()
{
    QFETCH(uint, logicalChannel);
    QFETCH(uint, physicalChannel);
    QFETCH(int, buffer);
    QFETCH(bool, raceOpen);

    if (!raceOpen)
        m_fixture->closeRace();
    // An event already waiting shows that the generated one queues behind it, at position 1. It is
    // put before the spy exists, so it does not add to the count of announcements.
    EventPtr older = makeEvent(QStringLiteral("older"), 1, qlonglong(logicalChannel));
    RawEventsListModel::putEventSafe(buffer, older);
    QSignalSpy received(&m_fixture->app(), &Application::eventReceived);

    m_fixture->app().generateEvent(logicalChannel, physicalChannel);

    QCOMPARE(received.count(), 1);
    QCOMPARE(RawEventsListModel::eventCount(buffer), 2);
    // Two in total as well as in this buffer, so the generated event has not landed in a second
    // buffer.
    QCOMPARE(RawEventsListModel::totalEventCount(), 2);
    // The local variable from the data table hides the member function of the same name, hence the
    // explicit this.
    const EventPtr generated = this->buffer(buffer).eventAt(1);
    QCOMPARE(generated->getLogicalChannel(), qlonglong(logicalChannel));
    QCOMPARE(generated->getPhysicalChannel(), qlonglong(physicalChannel));
    QVERIFY(generated->getTicks());
    const IntakeTest::EventList rows = IntakeFixture::journalRows();
    if (!raceOpen) {
        // Without a race the event is still buffered and timed, but it belongs to no race and
        // leaves no journal row.
        QVERIFY(!generated->getidRace());
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(generated->getidRace()->getidRace(), QVariant(m_fixture->idRace()));
    // Only the generated event is journaled. The older one went straight through putEventSafe,
    // which writes no row by itself.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->getidEvent(), generated->getidEvent());
    QCOMPARE(rows.at(0)->getidRace()->getidRace(), QVariant(m_fixture->idRace()));
    QCOMPARE(rows.at(0)->getTicks(), generated->getTicks());
    QCOMPARE(rows.at(0)->getLogicalChannel(), qlonglong(logicalChannel));
    // The row must stay unconfirmed while its event is only waiting in the buffer, since nothing
    // has taken the event yet.
    QCOMPARE(IntakeTest::unconfirmedCount(rows), 1);
}

void TestRawEventsListModel::putsFromOtherThreadsNeverWaitForTheGuiThread()
{
    RawEventsListModel &stop = buffer(1);
    QAbstractItemModelTester tester(&stop, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // What a line counts in the stop buffer each time eventReceived is
    // emitted, on the thread that emits it.
    QVector<int> countedAtEachAnnouncement;
    QObject scope; // the connection ends with the test
    // The direct connection runs the lambda on the emitting thread at the moment of the signal. As
    // scope lives in the GUI thread, an automatic connection would be queued, and the counts would
    // be read only after all three puts.
    connect(&m_fixture->app(), &Application::eventReceived, &scope,
            [&] { countedAtEachAnnouncement << RawEventsListModel::eventCount(1); }, Qt::DirectConnection);
    int countedByTheWorker = 0;
    QSet<QString> waitingSeenByTheWorker;
    // The worker writes these local variables by reference. That holds because the test reads them
    // only after the thread has ended.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (const char *id : {"a", "b"}) {
            EventPtr event = makeEvent(QString::fromLatin1(id), 100, Vek3Enum::QSTOP);
            RawEventsListModel::putEventSafe(1, event);
        }
        // Pushed last but meant to come first: the order checked below is front, a, b.
        EventPtr front = makeEvent(QStringLiteral("front"), 50, Vek3Enum::QSTOP);
        RawEventsListModel::pushEventSafe(1, front);
        countedByTheWorker = RawEventsListModel::eventCount(1);
        waitingSeenByTheWorker = RawEventsListModel::waitingEventIds();
    }));

    // This thread handles no event meanwhile: a put that waited for it would never return.
    QVERIFY2(DravoTest::endsWithoutThisThread(*worker), "a put from another thread waited for the GUI thread");
    // The count and the waiting ids include queued events at once, whereas rowCount() stays 0
    // until the GUI thread has shown them. Code that needs to know what is waiting must use the
    // first two.
    QCOMPARE(countedByTheWorker, 3);
    QCOMPARE(waitingSeenByTheWorker, (QSet<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("front")}));
    QCOMPARE(stop.rowCount(), 0);
    // Each announced while queued, before the GUI thread showed it.
    QCOMPARE(countedAtEachAnnouncement, (QVector<int>{1, 2, 3}));

    // The GUI thread's own put comes after what was queued before it.
    EventPtr own = makeEvent(QStringLiteral("own"), 200, Vek3Enum::QSTOP);
    // A put on the GUI thread first brings in what other threads queued. If it added its own event
    // directly, own would stand before a and b although it came later.
    RawEventsListModel::putEventSafe(1, own);
    QCOMPARE(idsOfRows(stop),
             (QStringList{QStringLiteral("front"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("own")}));
    // Once each, never again when shown.
    QCOMPARE(countedAtEachAnnouncement, (QVector<int>{1, 2, 3, 4}));
    // Lets the work queued for this thread run, so that an announcement repeated on showing would
    // be counted.
    QCoreApplication::processEvents();
    QCOMPARE(countedAtEachAnnouncement.size(), 4);
}

// Every line looks at its buffer at every input: the lines whose buffers
// are empty must not queue behind a busy GUI thread.
void TestRawEventsListModel::aTakeFromAnEmptyBufferNeverWaitsForTheGuiThread()
{
    // Starts as 0 and not as none, so the check below proves that the take reported an empty
    // buffer instead of leaving the variable untouched.
    boost::optional<int> taken = 0;
    EventPtr event;
    std::unique_ptr<QThread> worker(QThread::create([&] { taken = RawEventsListModel::getEventSafe(0, event); }));
    // This thread handles no event meanwhile.
    QVERIFY2(DravoTest::endsWithoutThisThread(*worker), "a take from an empty buffer waited for the GUI thread");
    QVERIFY(!taken);
    QVERIFY(!event);

    // A buffered event is still taken.
    EventPtr queued = makeEvent(QStringLiteral("a"), 100, Vek3Enum::QSTART);
    RawEventsListModel::putEventSafe(0, queued);
    // This time the test waits with qWaitFor, which keeps handling events, because the point here
    // is only that the event arrives.
    worker.reset(QThread::create([&] { taken = RawEventsListModel::getEventSafe(0, event); }));
    worker->start();
    QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    // A successful take returns the event's logical channel, here the start, and hands the event
    // over through the second argument.
    QCOMPARE(taken, boost::optional<int>(Vek3Enum::QSTART));
    QCOMPARE(event->getidEvent().toString(), QStringLiteral("a"));
}

// In a burst the finish line takes an input at every pass: it must not queue
// behind a busy GUI thread for it, and the views must stay consistent.
void TestRawEventsListModel::aShownEventIsTakenWithoutTheGuiThreadAndLeavesTheViewsOnItsNextTurn()
{
    RawEventsListModel &stop = buffer(RawEventsListModel::STOP_BUFFER);
    QAbstractItemModelTester tester(&stop, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char *id : {"a", "b", "c"}) {
        EventPtr event = makeEvent(QLatin1String(id), 100, Vek3Enum::QSTOP);
        RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, event);
    }
    // Puts made on the GUI thread are shown at once, so all three events are already rows before
    // the worker takes one.
    QCOMPARE(stop.rowCount(), 3);

    boost::optional<int> taken;
    EventPtr event;
    const auto take = [&] { taken = RawEventsListModel::getEventSafe(RawEventsListModel::STOP_BUFFER, event); };
    std::unique_ptr<QThread> worker(QThread::create(take));
    // This thread handles no event meanwhile.
    QVERIFY2(DravoTest::endsWithoutThisThread(*worker), "a take of a shown event waited for the GUI thread");
    QCOMPARE(taken, boost::optional<int>(Vek3Enum::QSTOP));
    QCOMPARE(event->getidEvent().toString(), QStringLiteral("a"));

    // Gone from the buffer at once, still shown until this thread's next turn.
    QCOMPARE(idsOfRows(stop), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 2);
    QCOMPARE(RawEventsListModel::waitingEventIds(), (QSet<QString>{QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(stop.rowCount(), 3);
    QCOMPARE(stop.data(stop.index(0), RawEventsListModel::IdEventRole).toString(), QStringLiteral("a"));
    // A view's row is the row it shows: the taken one is not edited.
    QVERIFY(!stop.setData(stop.index(0), 7, RawEventsListModel::BibNumberRole));
    // Writes to b, the second row shown. Used directly as a position in the buffer, 1 would have
    // hit c; eventAt(0) proves that b got the bib.
    QVERIFY(stop.setData(stop.index(1), 7, RawEventsListModel::BibNumberRole));
    QCOMPARE(stop.eventAt(0)->getBibNumber(), 7);

    QCoreApplication::processEvents();
    QCOMPARE(stop.rowCount(), 2);
    QCOMPARE(stop.data(stop.index(0), RawEventsListModel::IdEventRole).toString(), QStringLiteral("b"));
    // The index is counted from 1 and moves up: b was second and is first once the taken row has
    // gone.
    QCOMPARE(stop.data(stop.index(0), RawEventsListModel::IndexRole).toInt(), 1);

    // An input given back by a worker goes before the shown ones.
    worker.reset(QThread::create([&] {
        RawEventsListModel::pushEventSafe(RawEventsListModel::STOP_BUFFER, event);
        // Cleared so that the id checked afterwards can only come from the take that follows, not
        // from the event just given back.
        event.reset();
        take();
    }));
    worker->start();
    QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    QCOMPARE(event->getidEvent().toString(), QStringLiteral("a"));
    QCoreApplication::processEvents();
    // The returned event was taken again before the GUI thread's turn, so it leaves no trace in
    // the buffer or in the view.
    QCOMPARE(idsOfRows(stop), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(stop.rowCount(), 2);
}

// In a burst the GUI thread lags behind the intake: a line takes the inputs
// queued for it as they come, in order, behind the shown ones.
void TestRawEventsListModel::aQueuedEventIsTakenWithoutTheGuiThreadAndNeverShown()
{
    RawEventsListModel &stop = buffer(RawEventsListModel::STOP_BUFFER);
    QAbstractItemModelTester tester(&stop, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Put on the GUI thread and therefore shown, while a and b from the intake thread stay queued.
    // The takes must treat the two kinds as one sequence.
    EventPtr shown = makeEvent(QStringLiteral("shown"), 50, Vek3Enum::QSTOP);
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, shown);
    QStringList takenIds;
    int left = -1;
    std::unique_ptr<QThread> intake(QThread::create([] {
        for (const char *id : {"a", "b"}) {
            EventPtr event = makeEvent(QLatin1String(id), 100, Vek3Enum::QSTOP);
            RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, event);
        }
    }));
    QVERIFY(DravoTest::endsWithoutThisThread(*intake));
    std::unique_ptr<QThread> line(QThread::create([&] {
        // Two takes from three events: the first gets the shown one, the second the oldest queued
        // one, and b is left over.
        for (int i = 0; i < 2; ++i) {
            EventPtr event;
            if (RawEventsListModel::getEventSafe(RawEventsListModel::STOP_BUFFER, event))
                takenIds << event->getidEvent().toString();
        }
        left = RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER);
    }));
    // This thread handles no event meanwhile.
    QVERIFY2(DravoTest::endsWithoutThisThread(*line), "a take of a queued event waited for the GUI thread");
    QCOMPARE(takenIds, (QStringList{QStringLiteral("shown"), QStringLiteral("a")}));
    QCOMPARE(left, 1);

    // The GUI thread's next turn shows what is left, and the taken row goes.
    QCoreApplication::processEvents();
    QCOMPARE(idsOfRows(stop), QStringList{QStringLiteral("b")});
    QCOMPARE(stop.rowCount(), 1);
    // The event a was taken while queued, so it appears neither as a row nor among the waiting ids
    // once the queue has been shown.
    QCOMPARE(RawEventsListModel::waitingEventIds(), QSet<QString>{QStringLiteral("b")});
}

// The lines count their buffers at every pass while the GUI thread shows
// what the intake queued: a count on a line's thread reads nothing that
// thread writes (a thread-sanitizer build reports any such read).
void TestRawEventsListModel::linesCountWhileTheGuiThreadShowsTheQueue()
{
    constexpr int INPUTS = 40;
    RawEventsListModel &stop = buffer(RawEventsListModel::STOP_BUFFER);
    // Tells the counting thread that all inputs are in. The flag alone would not do, since the
    // last ones may still be queued, so the loop also waits for the row count.
    std::atomic<bool> put{false};
    std::unique_ptr<QThread> intake(QThread::create([&] {
        for (int i = 0; i < INPUTS; ++i) {
            EventPtr event = makeEvent(QString::number(i), 100 + i, Vek3Enum::QSTOP);
            RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, event);
        }
        put = true;
    }));
    // Written by the counting thread and read here. The start value -1 is no possible count, so a
    // loop that never stored anything would be noticed.
    std::atomic<int> counted{-1};
    std::unique_ptr<QThread> line(QThread::create([&] {
        // Until the GUI thread has shown every input, counting all the while.
        while (!put || stop.rowCount() < INPUTS)
            counted = RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER);
        // Counts once more after the loop, because the last count inside it may date from before
        // the final input was put.
        counted = RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER);
    }));
    // The counting begins before the first put, so it overlaps the whole time in which the queue
    // fills and is shown.
    line->start();
    intake->start();
    // This thread shows the queue meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return line->isFinished(); }, 10000));
    // Both threads use local variables of this function by reference, so the test waits for the
    // intake too before it reads the results and returns.
    QVERIFY(intake->wait(10000));
    QCOMPARE(counted.load(), INPUTS);
    QCOMPARE(stop.rowCount(), INPUTS);
}

void TestRawEventsListModel::anInputWithoutTicksIsRefusedOnceAndConfirmed_data()
{
    QTest::addColumn<bool>("journaled");
    QTest::addColumn<bool>("fromAnotherThread");

    // The first two rows differ only in the thread that takes: the time has to be restored from
    // the journal in either case.
    QTest::newRow("journaled, the GUI thread takes it") << true << false;
    QTest::newRow("journaled, a line's thread takes it") << true << true;
    QTest::newRow("no journal row") << false << false;
}

// An input whose time an edit took away is timed with the time it came with,
// which its journal row holds; one that has no row to tell it is refused
// once, with a log line, instead of vanishing from its buffer unsaid.
void TestRawEventsListModel::anInputWithoutTicksIsRefusedOnceAndConfirmed()
{
    QFETCH(bool, journaled);
    QFETCH(bool, fromAnotherThread);
    constexpr qint64 CAME_AT = 123456;
    EventPtr input = makeEvent(QUuid::createUuid().toString(QUuid::WithoutBraces), CAME_AT, Vek3Enum::QSTOP);
    if (journaled)
        RawEventsListModel::journalOutsideEvent(input);
    // Put from the GUI thread, so the event is a row at once and can be edited through index 0.
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, input);
    QVERIFY(buffer(RawEventsListModel::STOP_BUFFER)
                .setData(buffer(RawEventsListModel::STOP_BUFFER).index(0), QVariant(), RawEventsListModel::TicksRole));
    // The buffer holds the same object as this pointer, so the edit made through the model is
    // visible here.
    QVERIFY(!input->getTicks());

    // The expected message is registered before the take that writes it: information when the time
    // can be restored, a warning when the input is refused.
    if (journaled)
        DravoTest::expectMessage(QtInfoMsg, QStringLiteral("takes the time it came with"));
    else
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("A timing input without a time is refused"));
    EventPtr taken;
    boost::optional<int> channel;
    if (fromAnotherThread) {
        std::unique_ptr<QThread> line(QThread::create(
            [&] { channel = RawEventsListModel::getEventSafe(RawEventsListModel::STOP_BUFFER, taken); }));
        line->start();
        QVERIFY(IntakeTest::waitFor([&] { return line->isFinished(); }, 10000));
    } else {
        channel = RawEventsListModel::getEventSafe(RawEventsListModel::STOP_BUFFER, taken);
    }
    // The buffer is empty in both cases. A refused input leaves it too, so it cannot be refused
    // again at each pass of a line.
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 0);
    if (!journaled) {
        // A refusal looks to the caller like an empty buffer: no channel and no event. Only the
        // log line tells the two apart.
        QVERIFY(!channel);
        QVERIFY(!taken);
        return;
    }
    QCOMPARE(channel, boost::optional<int>(int(Vek3Enum::QSTOP)));
    // The very event that was put comes back with its time filled in again, 123456, not a copy
    // read from the journal.
    QCOMPARE(taken, input);
    QCOMPARE(taken->getTicks(), boost::optional<qint64>(CAME_AT));
    // Being taken does not confirm the journal row: it still counts as unconfirmed after the time
    // was restored from it.
    QCOMPARE(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 1);
}

template struct DravoTest::Registration<TestRawEventsListModel>;

#include "tst_raweventslistmodel.moc"
