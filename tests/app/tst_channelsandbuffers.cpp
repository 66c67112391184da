/*
 * Checks the Application's six raw-event buffers, its channel names and its radio notices. Events
 * go in and out through static RawEventsListModel calls that take a buffer index, while the model
 * object with the same index shows them as rows. Indexes 0 to 2 are start, stop and lap, and 3 to
 * 5 are their locked counterparts. Other threads may make these calls, but rows change on the GUI
 * thread, so a test has to let events run before it looks at the rows. Each test starts from a new
 * fixture and thus from empty buffers.
 */
#include "testmain.h"
#include "trywait.h"

#include "appfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::Entities::Event;
using EventPtr = RawEventsListModel::EventPtr;

namespace {

// Passing boost::none makes an event without a time, which the buffers treat specially: it is
// dropped on taking unless the radio test is on.
EventPtr makeEvent(const QString &id, boost::optional<qint64> ticks, qlonglong logicalChannel = 0)
{
    auto event = EventPtr::create(QVariant(id));
    event->setTicks(ticks);
    event->setLogicalChannel(logicalChannel);
    return event;
}

// A null pointer gives an empty string, so a failed take shows up as a failed comparison and not
// as a crash.
QString idOf(const EventPtr &event)
{
    return event ? event->getidEvent().toString() : QString();
}

} // namespace

class TestChannelsAndBuffers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void publishesTheSixBuffers();
    void namesPhysicalChannelsThroughTheApplication();
    void showsTheRadioNotices_data();
    void showsTheRadioNotices();
    void buffersKeepArrivalOrderAndMarkEvents();
    void givesWorkersTheirEventsAndChangesRowsOnTheGuiThreadOnly();
    void takesTheEarliestFrontEvent_data();
    void takesTheEarliestFrontEvent();
    void dropsAnEventWithoutTicksOutsideTheRadioTest();
    void showsBufferedEventsThroughItsRoles();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

// QtTest runs this before each test function and again before each data row, so no row sees the
// events of another.
void TestChannelsAndBuffers::init()
{
    m_fixture.reset(new AppTest::AppFixture);
    m_fixture->init();
}

void TestChannelsAndBuffers::cleanup()
{
    // Needed although init() assigns a new fixture: init() builds the new one before the old would
    // be released, so two Applications would exist at once.
    m_fixture.reset();
}

void TestChannelsAndBuffers::publishesTheSixBuffers()
{
    // The position in this list is the buffer index, so the order matters: a locked buffer's index
    // is that of its open one plus 3.
    const char *const names[] = {"StartRawEventsList",       "StopRawEventsList",       "LapRawEventsList",
                                 "LockedStartRawEventsList", "LockedStopRawEventsList", "LockedLapRawEventsList"};
    for (int n = 0; n < 6; ++n) {
        RawEventsListModel *buffer = m_fixture->app().getRawEventsModel(n);
        QVERIFY(buffer);
        QCOMPARE(buffer->bufferIndex(), boost::optional<int>(n));
        QCOMPARE(buffer->parent(), &m_fixture->app());
        QCOMPARE(m_fixture->contextObject(names[n]), buffer);
        QVERIFY(buffer->empty());
    }
    // An index just past the last buffer answers null.
    QCOMPARE(m_fixture->app().getRawEventsModel(6), nullptr);
}

void TestChannelsAndBuffers::namesPhysicalChannelsThroughTheApplication()
{
    QCOMPARE(Utils::getPhysicalChannelString(1), QStringLiteral("Line  Start"));
    QCOMPARE(Utils::getPhysicalChannelString(217), QStringLiteral("PC "));
    // Channels without a name give an empty string.
    QCOMPARE(Utils::getPhysicalChannelString(560), QString());
    QCOMPARE(Utils::getPhysicalChannelString(65535), QString());
    // The default channel map is in place as well.
    QCOMPARE(m_fixture->app().physic2LogicMap().value(4), 2);
    // Looking up a missing key would give 0, so 65535 shows that channel 191 has an entry of its
    // own.
    QCOMPARE(m_fixture->app().physic2LogicMap().value(191), 65535);
}

void TestChannelsAndBuffers::showsTheRadioNotices_data()
{
    QTest::addColumn<bool>("interrupted");
    QTest::addColumn<uint>("channel");
    QTest::addColumn<QString>("text");

    // Channel 13 has no name, so in its row the spaces on both sides of the name meet and the text
    // holds two in a row. The comparison is exact, spaces included.
    QTest::newRow("interrupted") << true << 177u << "!!!ATTENTION Radio Rad 1 Lap 1 INTERRUPTED!!";
    QTest::newRow("interrupted, no name") << true << 13u << "!!!ATTENTION Radio  INTERRUPTED!!";
    QTest::newRow("low battery") << false << 191u << "Radio Rad 1 Stop  in low battery";
}

void TestChannelsAndBuffers::showsTheRadioNotices()
{
    QFETCH(bool, interrupted);
    QFETCH(uint, channel);
    QFETCH(QString, text);

    Application &app = m_fixture->app();
    // The spy is set up before the thread starts, so the notice cannot slip past it.
    QSignalSpy shown(&app.infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // The intake emits them on its own thread.
    std::unique_ptr<QThread> intake(QThread::create([&app, interrupted, channel] {
        if (interrupted)
            emit app.radioInterruptedEvent(channel);
        else
            emit app.radioLowBatteryEvent(channel);
    }));
    intake->start();
    // wait() runs the event loop, without which a notice queued from the other thread would not be
    // delivered here. The wait on the thread after it makes sure that it has ended before its
    // QThread is destroyed.
    QVERIFY(shown.wait());
    intake->wait();

    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), text);
    QCOMPARE(shown.at(0).at(1).toInt(), 3000);
    QCOMPARE(shown.at(0).at(2).toString(), QStringLiteral("#d29730"));
}

void TestChannelsAndBuffers::buffersKeepArrivalOrderAndMarkEvents()
{
    QSignalSpy received(&m_fixture->app(), &Application::eventReceived);
    EventPtr first = makeEvent(QStringLiteral("a"), 100);
    // Sets the confirmed bit together with bit 1. Buffering must clear the first and keep the
    // other, so the flag is 1 afterwards.
    first->setFlag(RawEventsListModel::CONFIRMED_FLAG | 1);
    EventPtr second = makeEvent(QStringLiteral("b"), 200);
    EventPtr locked = makeEvent(QStringLiteral("c"), 300);

    RawEventsListModel::putEventSafe(0, first);
    RawEventsListModel::putEventSafe(0, second);
    RawEventsListModel::putEventSafe(4, locked);
    EventPtr returned = makeEvent(QStringLiteral("r"), 50);
    // Pushing returns an event to the front, while putting appends. Buffer 0 now holds r, a, b,
    // although r was the last to come.
    RawEventsListModel::pushEventSafe(0, returned);

    // Three puts and one push: a returned event is announced like a new one, and so is an event
    // for a locked buffer.
    QCOMPARE(received.count(), 4);
    QCOMPARE(RawEventsListModel::eventCount(0), 3);
    // The total leaves out the locked buffers. The event in buffer 4 is counted by the locked
    // total alone.
    QCOMPARE(RawEventsListModel::totalEventCount(), 3);
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 1);
    QVERIFY(RawEventsListModel::hasAnyEvent());
    QCOMPARE(first->getFlag(), 1LL);
    // The event started with no flag; being put into a locked buffer is what marks it.
    QCOMPARE(locked->getFlag(), qlonglong(Wenlo::Vek3::UI::Vek3Enum::QWAS_LOCKED));

    EventPtr taken;
    QCOMPARE(RawEventsListModel::getEventSafe(0, taken), boost::optional<int>(0));
    QCOMPARE(idOf(taken), QStringLiteral("r"));
    RawEventsListModel::getEventSafe(0, taken);
    QCOMPARE(idOf(taken), QStringLiteral("a"));
    RawEventsListModel::getEventSafe(0, taken);
    QCOMPARE(idOf(taken), QStringLiteral("b"));
    // Taking from an empty buffer returns nothing and leaves the argument as it was, so taken
    // still holds b.
    QVERIFY(!RawEventsListModel::getEventSafe(0, taken));
    QCOMPARE(idOf(taken), QStringLiteral("b"));

    RawEventsListModel::clearSafe(4);
    QVERIFY(!RawEventsListModel::hasEvents(4));
}

void TestChannelsAndBuffers::givesWorkersTheirEventsAndChangesRowsOnTheGuiThreadOnly()
{
    RawEventsListModel *start = m_fixture->app().getRawEventsModel(0);
    std::atomic<bool> done{false};
    QString takenId;
    QThread *guiThread = QThread::currentThread();
    // The worker puts and takes without waiting for the GUI thread in between. It sets done last,
    // so takenId is complete once done is seen.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        EventPtr event = makeEvent(QStringLiteral("w"), 10);
        RawEventsListModel::putEventSafe(0, event);
        EventPtr taken;
        RawEventsListModel::getEventSafe(0, taken);
        takenId = idOf(taken);
        done = true;
    }));
    // The worker may take its event before it is ever a row; a row that
    // comes and goes does so on the GUI thread.
    QVector<QThread *> changingThreads;
    // The direct connection runs the lambda on the thread that emits the signal, so
    // currentThread() names the thread that changed the rows. A queued one would report the GUI
    // thread in every case.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(start, signal, this, [&] { changingThreads << QThread::currentThread(); }, Qt::DirectConnection);

    worker->start();
    DRAVO_TRY_VERIFY(done); // any blocking call runs while this thread pumps events
    worker->wait();
    // Handles what the worker left queued for this thread, so that the model has caught up before
    // it is checked for being empty.
    QCoreApplication::processEvents();

    QCOMPARE(takenId, QStringLiteral("w"));
    for (QThread *thread : qAsConst(changingThreads))
        QCOMPARE(thread, guiThread);
    QVERIFY(start->empty());
}

void TestChannelsAndBuffers::takesTheEarliestFrontEvent_data()
{
    QTest::addColumn<qlonglong>("startTicks");
    QTest::addColumn<qlonglong>("stopTicks");
    QTest::addColumn<qlonglong>("lapTicks");
    QTest::addColumn<int>("from");

    // -1: the buffer is empty; -2: an event without ticks.
    QTest::newRow("tie: stop over start") << 1000LL << 1000LL << -1LL << 1;
    // The fronts are 1000, 1100 and 950, so the event comes from buffer 2.
    QTest::newRow("lap earliest") << 1000LL << 1100LL << 950LL << 2;
    QTest::newRow("start earliest") << 900LL << 1100LL << 950LL << 0;
    QTest::newRow("only lap") << -1LL << -1LL << 5LL << 2;
    // The event without ticks in buffer 1 goes ahead of 5 and 10, as if its time were before both.
    QTest::newRow("no ticks counts as earliest") << 10LL << -2LL << 5LL << 1;
}

void TestChannelsAndBuffers::takesTheEarliestFrontEvent()
{
    QFETCH(qlonglong, startTicks);
    QFETCH(qlonglong, stopTicks);
    QFETCH(qlonglong, lapTicks);
    QFETCH(int, from);

    const qlonglong ticks[] = {startTicks, stopTicks, lapTicks};
    int filled = 0;
    for (int n = 0; n < 3; ++n) {
        // A value of -1 adds no event, which differs from -2, where an event is there but has no
        // time.
        if (ticks[n] == -1)
            continue;
        ++filled;
        const boost::optional<qint64> eventTicks = ticks[n] == -2 ? boost::none : boost::optional<qint64>(ticks[n]);
        EventPtr event = makeEvent(QString::number(n), eventTicks);
        RawEventsListModel::putEventSafe(n, event);
    }
    m_fixture->app().setIsInTestRadio(true); // keeps the event without ticks

    EventPtr chosen;
    // The call returns the index of the buffer that the event came from and hands the event back
    // through its argument.
    QCOMPARE(RawEventsListModel::takeEarliestEvent(chosen), boost::optional<int>(from));
    QCOMPARE(idOf(chosen), QString::number(from));
    // The others went back to the front of their own buffers.
    QCOMPARE(RawEventsListModel::totalEventCount(), filled - 1);
    // The chosen buffer had a single event and is now empty, so it is skipped, as are those never
    // filled.
    for (int n = 0; n < 3; ++n) {
        if (n != from && ticks[n] != -1)
            QCOMPARE(idOf(m_fixture->app().getRawEventsModel(n)->eventAt(0)), QString::number(n));
    }
    m_fixture->app().setIsInTestRadio(false);
}

void TestChannelsAndBuffers::dropsAnEventWithoutTicksOutsideTheRadioTest()
{
    EventPtr untouched = makeEvent(QStringLiteral("kept"), 1);
    // With all buffers empty the call returns nothing and the caller's pointer keeps its event.
    QVERIFY(!RawEventsListModel::takeEarliestEvent(untouched));
    QCOMPARE(idOf(untouched), QStringLiteral("kept"));

    EventPtr noTicks = makeEvent(QStringLiteral("n"), boost::none);
    RawEventsListModel::putEventSafe(1, noTicks);
    // The expected warning has to be announced before the call that logs it.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("A timing input without a time is refused: n"));
    EventPtr taken;
    // Outside the radio test, taking an event without ticks removes it from the buffer but does
    // not hand it out: the result is empty, the pointer stays null and the buffer has no events
    // left.
    QVERIFY(!RawEventsListModel::getEventSafe(1, taken));
    QVERIFY(!taken);
    QVERIFY(!RawEventsListModel::hasEvents(1));
}

void TestChannelsAndBuffers::showsBufferedEventsThroughItsRoles()
{
    RawEventsListModel *lap = m_fixture->app().getRawEventsModel(2);
    // From here to the end of the test the tester checks each change of the model against the
    // rules for item models and reports a breach as a test failure.
    QAbstractItemModelTester tester(lap, QAbstractItemModelTester::FailureReportingMode::QtTest);
    EventPtr event = makeEvent(QStringLiteral("x"), 4321, 3);
    event->setBibNumber(17);
    event->setPhysicalChannel(2);
    RawEventsListModel::putEventSafe(2, event);
    // Pushed to the front, y becomes row 0 and moves x to row 1, which is the row read below.
    EventPtr front = makeEvent(QStringLiteral("y"), 4000, 3);
    RawEventsListModel::pushEventSafe(2, front);

    const QHash<int, QByteArray> roles = lap->roleNames();
    // The numbers are fixed from Qt::UserRole, which is 256, upwards; idRace at 273 is 17 further
    // on.
    QCOMPARE(roles.value(256), QByteArray("Index"));
    QCOMPARE(roles.value(273), QByteArray("idRace"));
    QCOMPARE(roles.value(274), QByteArray("NetTime"));
    QCOMPARE(lap->rowCount(), 2);
    const QModelIndex second = lap->index(1);
    // The Index role counts from one, so row 1 shows 2.
    QCOMPARE(lap->data(second, 256), QVariant(2));
    QCOMPARE(lap->data(second, roles.key("idEvent")), QVariant(QStringLiteral("x")));
    QCOMPARE(lap->data(second, roles.key("BibNumber")).toLongLong(), 17LL);
    QCOMPARE(lap->data(second, roles.key("Ticks")).toLongLong(), 4321LL);
    QCOMPARE(lap->data(second, roles.key("LogicalChannel")).toLongLong(), 3LL);
    // Values that were never set on the event come back as an invalid QVariant, not as 0.
    QVERIFY(!lap->data(second, roles.key("Penalty")).isValid());
    QVERIFY(!lap->data(second, roles.key("idRace")).isValid());
    // There are two rows, so row 5 gives no valid index and no data.
    QVERIFY(!lap->data(lap->index(5), 256).isValid());

    lap->remove(QStringLiteral("y"));
    // With y removed by its id, x moves up to row 0 and its Index follows from 2 to 1.
    QCOMPARE(lap->data(lap->index(0), 256), QVariant(1));
    QVERIFY(lap->clear());
    QCOMPARE(lap->rowCount(), 0);
}

// The explicit instantiation brings the template's members into being for this class, though
// nothing else here uses them.
template struct DravoTest::Registration<TestChannelsAndBuffers>;

#include "tst_channelsandbuffers.moc"
