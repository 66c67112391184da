// The operator's decisions on waiting events, through the real QML boxes of
// the main window (offscreen): the locked-events dialog over the race's line
// locks, single hand-overs, and the question about events that wait when a
// program starts. The intake runs, so discarded events have their journal
// rows confirmed the way the application does it.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "intakefixture.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "entities/race.h"
#include "entities/sjenum.h"
#include "entities/vek3enum.h"
#include "app/infobarmessage.h"
#include "intake/raweventslistmodel.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventList;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;

namespace {

// Upper bound in milliseconds for results that come from elsewhere than this thread: the running
// intake's confirmations in the journal and the answer of a worker call.
constexpr int WAIT_MS = 30000;
// Ticks in one second, so a stop at 112 * SECOND and a start at 100 * SECOND lie 12 seconds apart.
constexpr qint64 SECOND = 50000;
// Marks an event that came from a locked line. The bit outlives the hand-over, and the tests
// expect it as the sole flag left on an event moved to its normal buffer.
constexpr qlonglong WAS_LOCKED = 0x800000;
// Set in a journal row once the event is dealt with. Deleting an event shows in the journal as
// this bit, not as a missing row.
constexpr qlonglong CONFIRMED = 0x200000;
const char *const LOCKED_MODEL = "LockedRawEventsModelAll";

// The values index LINES, so both must keep the same order. Loops also run from START to STOP and
// cast i % 3 to a Line, which needs the values 0, 1 and 2 without gaps.
enum Line { START, LAP, STOP };

// Per line: the flag bit, the logical channel, the locked and the normal buffer.
const struct
{
    qlonglong bit;
    qlonglong logicalChannel;
    int lockedBuffer;
    int normalBuffer;
} LINES[] = {{1, Vek3Enum::QSTART, 3, 0}, {2, 1, 5, 2}, {4, Vek3Enum::QSTOP, 4, 1}};

using Act = std::function<void(QQuickItem *box)>;
// A program object of no race whose all-lines slot is called.
using AllLinesSlot = std::function<void()>;

// The program is built inside the returned function, not while the data rows are made. Each row
// therefore gets its own short-lived object, which exists until the slot has returned.
template <class Program>
AllLinesSlot allLinesSlotOf()
{
    return [] {
        Program program;
        program.onAllLineStatusLockedHandle();
    };
}

// The id of a named test event: a UUID, as the journal keeps only those.
QString uid(const QString &name)
{
    // A version 5 UUID is computed from the name, so the same name gives the same id on each call
    // and the tests can look up events and rows by name alone. Two events of one test need
    // different names, or they would share an id.
    return QUuid::createUuidV5(QUuid(), name).toString(QUuid::WithoutBraces);
}

// The names of the events of a model, in row order.
QStringList namesIn(const RawEventsListModel &model, const QStringList &names)
{
    QStringList shown;
    for (int row = 0; row < model.count(); ++row) {
        const QString id = model.eventAt(row)->getidEvent().toString();
        // Ids can't be turned back into names, so each known name is hashed again and compared. An
        // id without a match is listed as it is, which makes a stray event visible in a failed
        // comparison.
        const auto named = std::find_if(names.cbegin(), names.cend(), [&id](const QString &n) { return uid(n) == id; });
        shown << (named == names.cend() ? id : *named);
    }
    return shown;
}

// The flags of the journal rows, by id.
QMap<QString, qlonglong> journalFlags()
{
    return IntakeTest::flagsOf(IntakeFixture::journalRows());
}

bool isRowConfirmed(const QString &name)
{
    // A missing row yields 0 from value() and so counts as not confirmed, the same as a row
    // without the bit.
    return journalFlags().value(uid(name)) & CONFIRMED;
}

} // namespace

// Qt Test stores column values as QVariant, so the function type has to be known to the meta-type
// system before addColumn and QFETCH can use it. The macro specialises a Qt template and must
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(AllLinesSlot)

class TestLockedEvents : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these four by name: the first and last once for the class, init and cleanup
    // around each test and, for a test with data, around each of its rows.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The slots ending in _data are not tests; they fill the table for the test of the same name,
    // which then runs once per row.
    void showsOnlyANoticeWithoutLockedEventsOnMarkedLines();
    void aSecondDialogWhileOneIsOpenDoesNothing();
    void handingAllOverAsksAboveFiftyEvents_data();
    void handingAllOverAsksAboveFiftyEvents();
    void handingAllOverWithTheStopFilterMovesTheStopEventsOldestFirst();
    void deletingAllConfirmsEachRowAndQueuesNothing();
    void handlingTheSelectedRowHandsOverTheLatestEvent();
    void quittingChangesNothing();
    void showJumpingListsNetTimesFromTheHorsesStart();
    void everyProgramOpensTheDialogOfAllLines_data();
    void everyProgramOpensTheDialogOfAllLines();
    void handsOverSingleLockedEvents();

    void isBufferedEventAsksNothingWhenNoEventWaits();
    void keptEventsAreAnnouncedOncePerEvent_data();
    void keptEventsAreAnnouncedOncePerEvent();
    void deletingWaitingEventsLeavesTheLockedOnes_data();
    void deletingWaitingEventsLeavesTheLockedOnes();
    void clearingAllEventsConfirmsTheirRows();

private:
    // Buffers 0 to 2 hold the waiting start, stop and lap events, which totalEventCount counts.
    // Buffers 3 to 5 hold the locked start, stop and lap events, counted by totalLockedEventCount.
    RawEventsListModel &buffer(int n) { return *m_fixture->app().getRawEventsModel(n); }
    // An event of the race with its journal row, put into buffer n.
    EventPtr waiting(int n, const QString &name, qint64 ticks, qlonglong logicalChannel, qlonglong flag = 0);
    // An event of a locked line, as the intake leaves it in its locked buffer.
    EventPtr locked(Line line, const QString &name, qint64 ticks);
    // The leading :: is needed because this member hides the free function of the same name. Names
    // are known for events made by waiting() or locked(); others show up as ids.
    QStringList namesIn(int n) const { return ::namesIn(*m_fixture->app().getRawEventsModel(n), m_names); }
    // Runs the acts in turn, each on the next box that opens, while the
    // question runs on this thread.
    void answerInTurn(QList<Act> acts);
    // Whether every act has run; stops answering.
    bool answeredAll();
    // Null while no dialog is open. The tests use that to see both that a dialog came up and that
    // its list was withdrawn when it closed.
    QObject *lockedModel() { return m_fixture->appFixture().contextObject(LOCKED_MODEL); }

    // One application, race and intake for the class: each test leaves the
    // buffers and the journal empty and no box open, and finds its lines
    // marked afresh.
    std::unique_ptr<IntakeFixture> m_fixture;
    // Made anew for each test, so the QML warnings read in cleanup belong to that test.
    std::unique_ptr<AppTest::BoxDriver> m_driver;
    // Filled by waiting() in order of creation and emptied in cleanup.
    QStringList m_names;
    QList<Act> m_acts;
    // The box the last act was given. A QPointer turns null when the box is destroyed, so a later
    // box at the same address still counts as new.
    QPointer<QQuickItem> m_lastBox;
    std::unique_ptr<QTimer> m_poll;
};

void TestLockedEvents::initTestCase()
{
    m_fixture = std::make_unique<IntakeFixture>();
    m_fixture->createRace();
    m_fixture->startIntake();
}

void TestLockedEvents::init()
{
    m_driver = std::make_unique<AppTest::BoxDriver>(m_fixture->appFixture());
    // The race outlives the single test, and a test may add lines of its own, such as lap channel
    // 3. Clearing all three maps first keeps such entries from reaching the next test.
    RunningRace &race = *m_fixture->race();
    race.lineStatusStart.clear();
    race.lineStatusLap.clear();
    race.lineStatusStop.clear();
    race.lineStatusStart.insert(Vek3Enum::QSTART, true);
    race.lineStatusLap.insert(1, true);
    race.lineStatusStop.insert(Vek3Enum::QSTOP, true);
}

void TestLockedEvents::cleanup()
{
    // The timer's handler uses m_driver, and a test that failed early has not stopped it. It must
    // go before the driver does.
    m_poll.reset();
    m_names.clear();
    // Warnings and the open box are read while the driver still exists, but judged at the end: a
    // failing QVERIFY2 returns at once and would skip the clearing below, leaving events for the
    // next test.
    const QString warnings = m_driver->qmlWarningText();
    const bool boxLeftOpen = m_driver->openBox();
    m_driver.reset();
    IntakeTest::clearBuffersAndJournal();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    QVERIFY2(!boxLeftOpen, "a box is still open");
}

void TestLockedEvents::cleanupTestCase()
{
    m_fixture.reset();
}

EventPtr TestLockedEvents::waiting(int n, const QString &name, qint64 ticks, qlonglong logicalChannel,
                                   qlonglong flag)
{
    // Builds two objects with the same id: the event that goes into the buffer and the row that
    // goes into the journal. They are kept apart so that a change to the buffered event's flag
    // doesn't alter the object given to the journal.
    const QString id = uid(name);
    auto event = EventPtr::create(QVariant(id));
    event->setidRace(Entities::EntityPtr<Entities::Race>::create(QVariant(m_fixture->idRace())));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    event->setLogicalChannel(logicalChannel);
    event->setFlag(flag);
    auto row = EventPtr::create(QVariant(id));
    row->setidRace(event->getidRace());
    row->setTicks(event->getTicks());
    row->setPhysicalChannel(Vek3Enum::QSTOP_LINE);
    row->setLogicalChannel(logicalChannel);
    // The line's bit stays out of the journal row. A locked stop event carries 0x800004 in its
    // buffer, while its row starts with 0x800001.
    row->setFlag(1 | (flag & WAS_LOCKED));
    // The row is written before the event enters the buffer, so whatever handles the event from
    // there on finds its row in place.
    Biz::RawEventsBiz().add(row);
    RawEventsListModel::putEventSafe(n, event);
    m_names << name;
    return event;
}

EventPtr TestLockedEvents::locked(Line line, const QString &name, qint64 ticks)
{
    const auto &of = LINES[line];
    // For STOP this gives buffer 4, channel QSTOP and the flag 0x800000 | 4. The line bit matters:
    // without it an event can't be assigned to a normal buffer on hand-over.
    return waiting(of.lockedBuffer, name, ticks, of.logicalChannel, WAS_LOCKED | of.bit);
}

// Must be called before the call that opens the box, since that call doesn't return until the box
// is answered. The timer fires in the event loop that runs meanwhile.
void TestLockedEvents::answerInTurn(QList<Act> acts)
{
    m_acts = std::move(acts);
    m_lastBox.clear();
    m_poll = std::make_unique<QTimer>();
    m_poll->setInterval(5);
    connect(m_poll.get(), &QTimer::timeout, this, [this] {
        QQuickItem *box = m_driver->openBox();
        // A box stays open for several ticks while or after its act runs, so the same box must not
        // use up the next act. With no acts left, a further box is left unanswered.
        if (!box || box == m_lastBox || m_acts.isEmpty())
            return;
        // Both the box and the list of acts are updated before the act runs. An act may itself run
        // the event loop and let the timer fire again, and that nested tick must not see the same
        // box as new or take the same act twice.
        m_lastBox = box;
        m_acts.takeFirst()(box);
    });
    m_poll->start();
}

// Tests that expect no box pass one empty act: false then proves that no box took it. The timer is
// stopped first, so the result can't change after it is read.
bool TestLockedEvents::answeredAll()
{
    m_poll.reset();
    return m_acts.isEmpty();
}

void TestLockedEvents::showsOnlyANoticeWithoutLockedEventsOnMarkedLines()
{
    QSignalSpy notices(&m_fixture->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // With all buffers empty this gives the first notice; the second comes from the call below,
    // when events are locked but none of them belongs to a marked line.
    RawEventsListModel::handleAllLocked(EventPtr());
    // A lap line that is not marked, and a channel of no map.
    m_fixture->race()->lineStatusLap.insert(3, false);
    waiting(5, QStringLiteral("lap 3"), 100, 3, WAS_LOCKED | 2);
    waiting(4, QStringLiteral("channel 7"), 200, 7, WAS_LOCKED | 4);
    // The act does nothing, as it is there to be left over.
    answerInTurn({[](QQuickItem *) {}});
    RawEventsListModel::handleAllLocked(EventPtr());

    QVERIFY2(!answeredAll(), "a box was shown");
    QCOMPARE(notices.count(), 2);
    for (const QList<QVariant> &notice : qAsConst(notices)) {
        QCOMPARE(notice.at(0).toString(), QStringLiteral("No locked events"));
        QCOMPARE(notice.at(1).toInt(), 3000);
        QCOMPARE(notice.at(2).toString(), QStringLiteral("#d29730"));
    }
    // Events on lines that are not marked are passed over, not dropped: both are still in their
    // locked buffers.
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 2);
    QVERIFY(!lockedModel());
}

void TestLockedEvents::aSecondDialogWhileOneIsOpenDoesNothing()
{
    locked(STOP, QStringLiteral("stop"), 100);
    QObject *listed = nullptr;
    QObject *listedAfterSecondCall = nullptr;
    bool sameBox = false;
    answerInTurn({[&](QQuickItem *box) {
        listed = lockedModel();
        // Called from inside the act, thus while the outer call still waits for its box. It has to
        // return without a box of its own and without replacing the list the open dialog shows.
        RawEventsListModel::handleAllLocked(EventPtr());
        listedAfterSecondCall = lockedModel();
        sameBox = m_driver->openBox() == box;
        m_driver->click(box, "buttonQuit");
    }});
    RawEventsListModel::handleAllLocked(EventPtr());

    QVERIFY(answeredAll());
    QVERIFY(listed);
    QCOMPARE(listedAfterSecondCall, listed);
    QVERIFY(sameBox);
    QVERIFY(!lockedModel());
    QCOMPARE(namesIn(4), QStringList{QStringLiteral("stop")});
}

void TestLockedEvents::handingAllOverAsksAboveFiftyEvents_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("answer"); // to the question, when one comes
    // An answer of 0 means that no second box is expected, so no act is queued for one. The rows
    // 50 and 51 sit on either side of the limit.
    QTest::addColumn<bool>("handedOver");

    QTest::newRow("50 events, no question") << 50 << 0 << true;
    QTest::newRow("51 events, not confirmed") << 51 << int(Qt::Key_F3) << false;
    QTest::newRow("51 events, confirmed") << 51 << int(Qt::Key_F2) << true;
}

void TestLockedEvents::handingAllOverAsksAboveFiftyEvents()
{
    QFETCH(int, events);
    QFETCH(int, answer);
    QFETCH(bool, handedOver);

    // Spreads the events over the three lines, 17 for each with 51 events, so the limit is tested
    // on the sum and not on a single buffer.
    for (int i = 0; i < events; ++i)
        locked(Line(i % 3), QStringLiteral("e%1").arg(i), 1000 + i);
    QString header;
    QString question;
    QList<Act> acts{[&](QQuickItem *box) {
        header = box->property("headerText").toString();
        m_driver->press(Qt::Key_F2);
    }};
    // The question is a box of its own, so the timer hands it the second act although the dialog's
    // box was served before.
    if (answer != 0) {
        acts << [&](QQuickItem *box) {
            question = box->property("headerText").toString();
            m_driver->press(answer);
        };
    }
    answerInTurn(acts);
    RawEventsListModel::handleAllLocked(EventPtr());

    QVERIFY(answeredAll());
    QCOMPARE(header, QStringLiteral("Handle %1 events").arg(events));
    if (answer != 0)
        QCOMPARE(question, QStringLiteral("Handle more than 51 events\nAre you sure?"));
    // Declining with F3 leaves every event locked, yet also ends the dialog: no third act closes
    // it, and the call has returned.
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), handedOver ? 0 : events);
    QCOMPARE(RawEventsListModel::totalEventCount(), handedOver ? events : 0);
    QVERIFY(!lockedModel());
}

void TestLockedEvents::handingAllOverWithTheStopFilterMovesTheStopEventsOldestFirst()
{
    // Already waits in the normal stop buffer and must come through the hand-over untouched, with
    // its flag still 0.
    const EventPtr before = waiting(1, QStringLiteral("waiting stop"), 50 * SECOND, Vek3Enum::QSTOP);
    locked(START, QStringLiteral("start"), 100 * SECOND);
    const EventPtr lateStop = locked(STOP, QStringLiteral("late stop"), 300 * SECOND);
    locked(LAP, QStringLiteral("lap"), 200 * SECOND);
    const EventPtr earlyStop = locked(STOP, QStringLiteral("early stop"), 150 * SECOND);
    // Adds the confirmed bit to check that the hand-over clears it along with the line bit:
    // 0xA00004 must become 0x800000.
    earlyStop->setFlag(earlyStop->getFlag() | CONFIRMED);
    QSignalSpy received(&m_fixture->app(), &Application::eventReceived);

    QVector<int> listed;
    answerInTurn({[&](QQuickItem *box) {
        // The list is counted before and after the stop filter is switched on: four locked events
        // first, then the two stops. F2 then acts on the filtered rows, not on everything locked.
        QQuickItem *list = AppTest::BoxDriver::part(box, "listViewRawEvents");
        listed << list->property("count").toInt();
        m_driver->click(box, "buttonStop");
        listed << list->property("count").toInt();
        m_driver->grab(QStringLiteral("LockedEventsDialog"));
        m_driver->press(Qt::Key_F2);
    }});
    RawEventsListModel::handleAllLocked(EventPtr());

    QVERIFY(answeredAll());
    QCOMPARE(listed, (QVector<int>{4, 2}));
    // The late stop was put in first, so the order of 150 before 300 seconds comes from the ticks
    // and not from the order of arrival.
    QCOMPARE(namesIn(1),
             (QStringList{QStringLiteral("waiting stop"), QStringLiteral("early stop"), QStringLiteral("late stop")}));
    // One announcement for each event handed over; the stop that was waiting before is not
    // announced again.
    QCOMPARE(received.count(), 2);
    for (const EventPtr &stop : {earlyStop, lateStop})
        QCOMPARE(stop->getFlag(), WAS_LOCKED);
    QVERIFY(before->getFlag() == 0);
    QCOMPARE(namesIn(3), QStringList{QStringLiteral("start")});
    QCOMPARE(namesIn(5), QStringList{QStringLiteral("lap")});
    QVERIFY(buffer(4).empty());
    QVERIFY(buffer(0).empty() && buffer(2).empty());
}

void TestLockedEvents::deletingAllConfirmsEachRowAndQueuesNothing()
{
    const QStringList ids{QStringLiteral("start"), QStringLiteral("lap"), QStringLiteral("stop")};
    // The names in ids follow the order of Line, so the loop variable serves as the index for
    // both.
    for (int line = START; line <= STOP; ++line)
        locked(Line(line), ids.at(line), (line + 1) * SECOND);
    const EventPtr kept = waiting(0, QStringLiteral("waiting start"), 10 * SECOND, Vek3Enum::QSTART);
    QSignalSpy received(&m_fixture->app(), &Application::eventReceived);

    // F3 deletes all rows shown. A single act is enough, as three events bring up no further
    // question.
    answerInTurn({[&](QQuickItem *) { m_driver->press(Qt::Key_F3); }});
    RawEventsListModel::handleAllLocked(EventPtr());

    QVERIFY(answeredAll());
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 0);
    QCOMPARE(namesIn(0), QStringList{QStringLiteral("waiting start")});
    QCOMPARE(received.count(), 0);
    // The running intake writes the confirmations in its own time, so the rows are polled instead
    // of read once.
    for (const QString &id : ids)
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(isRowConfirmed(id), WAIT_MS);
    // Deleting is limited to the locked events: the waiting start keeps its place in buffer 0, its
    // flag and its unconfirmed row.
    QVERIFY(!isRowConfirmed(QStringLiteral("waiting start")));
    QCOMPARE(kept->getFlag(), 0LL);
}

void TestLockedEvents::handlingTheSelectedRowHandsOverTheLatestEvent()
{
    locked(STOP, QStringLiteral("early stop"), 100 * SECOND);
    const EventPtr latest = locked(LAP, QStringLiteral("latest lap"), 300 * SECOND);
    locked(START, QStringLiteral("start"), 200 * SECOND);

    answerInTurn({[&](QQuickItem *) {
        // One step down selects the row of the latest event, here the lap at 300 seconds, although
        // it was put in second. F1 hands over that row alone.
        m_driver->press(Qt::Key_Down);
        m_driver->press(Qt::Key_F1);
    }});
    RawEventsListModel::handleAllLocked(EventPtr());

    QVERIFY(answeredAll());
    QCOMPARE(namesIn(2), QStringList{QStringLiteral("latest lap")});
    QCOMPARE(latest->getFlag(), WAS_LOCKED);
    QVERIFY(buffer(5).empty());
    QCOMPARE(namesIn(3), QStringList{QStringLiteral("start")});
    QCOMPARE(namesIn(4), QStringList{QStringLiteral("early stop")});
    QCOMPARE(RawEventsListModel::totalEventCount(), 1);
}

void TestLockedEvents::quittingChangesNothing()
{
    for (int line = START; line <= STOP; ++line)
        locked(Line(line), QStringLiteral("e%1").arg(line), (line + 1) * SECOND);
    // Taken before the dialog opens, so that any flag written to the journal by the selecting,
    // Escape or quitting shows up in the comparison at the end.
    const QMap<QString, qlonglong> journalBefore = journalFlags();

    bool openAfterEscape = false;
    answerInTurn({[&](QQuickItem *box) {
        m_driver->press(Qt::Key_Down);
        m_driver->press(Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        m_driver->click(box, "buttonQuit");
    }});
    RawEventsListModel::handleAllLocked(EventPtr());

    QVERIFY(answeredAll());
    // The box answers Escape with nothing: only QUIT closes it without a choice.
    QVERIFY(openAfterEscape);
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 3);
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
    // The line bits must still be there as well, since a later hand-over needs them to find the
    // normal buffer.
    for (int line = START; line <= STOP; ++line)
        QCOMPARE(buffer(LINES[line].lockedBuffer).eventAt(0)->getFlag(), WAS_LOCKED | LINES[line].bit);
    QCOMPARE(journalFlags(), journalBefore);
    QVERIFY(!lockedModel());
}

void TestLockedEvents::showJumpingListsNetTimesFromTheHorsesStart()
{
    locked(STOP, QStringLiteral("stop"), 112 * SECOND);
    // This start is in no buffer and no journal. It reaches the dialog through the worker's
    // phase1StartEvent, which is why its id need not be a UUID.
    auto start = EventPtr::create(QVariant(QStringLiteral("horse start")));
    start->setTicks(boost::optional<qint64>(100 * SECOND));
    PrgShowJumping showJumping;
    ShowJumpingThread worker(&showJumping, nullptr);
    // The slot reads the start and the status from the worker, so the test sets the worker's
    // fields directly instead of running a ride.
    showJumping.worker = &worker;
    worker.phase1StartEvent = start;

    QList<QVariant> shown;
    const Act readNetTime = [&](QQuickItem *box) {
        // If the model is missing or of another type nothing is added to shown, and the size check
        // below fails instead of the test reading a null pointer.
        if (auto *listed = qobject_cast<RawEventsListModel *>(lockedModel()))
            shown << listed->data(listed->index(0), RawEventsListModel::NetTimeRole);
        m_driver->click(box, "buttonQuit");
    };
    // The same start event is set in both rounds and just the status differs. While the horse runs
    // the stop gets a net time of 112 - 100 = 12 seconds; when idle the role gives an invalid
    // value.
    for (const SJEnum::Status status : {SJEnum::HORSE_RUNNING, SJEnum::IDLE}) {
        worker.status = status;
        answerInTurn({readNetTime});
        showJumping.onAllLineStatusLockedHandle();
        QVERIFY(answeredAll());
    }

    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0), QVariant(DateTime::displayNetTime(12 * SECOND, 0)));
    QVERIFY(!shown.at(1).isValid());
}

void TestLockedEvents::everyProgramOpensTheDialogOfAllLines_data()
{
    // Each row holds a function that builds one kind of program and calls its slot, so a single
    // test body covers them all.
    QTest::addColumn<AllLinesSlot>("handle");
    QTest::newRow("single start") << allLinesSlotOf<PrgSingleStart>();
    QTest::newRow("swimming") << allLinesSlotOf<PrgSwimming>();
    QTest::newRow("dual timer") << allLinesSlotOf<PrgDualTimer>();
    QTest::newRow("parallel slalom") << allLinesSlotOf<PrgParallelSlalom>();
    QTest::newRow("simple stopwatch") << allLinesSlotOf<PrgSimpleStopwatch>();
    QTest::newRow("PC online") << allLinesSlotOf<PrgPcOnline>();
    QTest::newRow("show jumping") << allLinesSlotOf<PrgShowJumping>();
    QTest::newRow("training light") << allLinesSlotOf<PrgTrainingLight>();
}

// The hardware's "all lines" handle, as each program's init links it.
void TestLockedEvents::everyProgramOpensTheDialogOfAllLines()
{
    QFETCH(AllLinesSlot, handle);
    // Without a locked event on a marked line the slot would bring up just the notice, and there
    // would be no dialog to find.
    locked(STOP, QStringLiteral("stop"), 100);
    QObject *listed = nullptr;
    answerInTurn({[&](QQuickItem *box) {
        listed = lockedModel();
        m_driver->click(box, "buttonQuit");
    }});
    handle();

    QVERIFY2(answeredAll(), "no dialog of the locked events");
    QVERIFY(listed);
    QCOMPARE(namesIn(4), QStringList{QStringLiteral("stop")});
}

void TestLockedEvents::handsOverSingleLockedEvents()
{
    const EventPtr start = locked(START, QStringLiteral("start"), 100);
    const EventPtr lap = locked(LAP, QStringLiteral("lap"), 200);
    // An event of a locked buffer without its line's bit.
    waiting(4, QStringLiteral("no line"), 300, Vek3Enum::QSTOP, WAS_LOCKED);
    RawEventsListModel detached;
    // Collects the locked events of the marked start and lap lines into a model that is none of
    // the application's buffers. The stop line is not in the map, so the event in buffer 4 stays
    // out and the count is 2.
    RawEventsListModel::handleAllLockedEvents({{Vek3Enum::QSTART, true}, {1, true}}, detached);
    QCOMPARE(detached.count(), 2);
    // A hand-over started from the detached model moves nothing, even though it lists the start
    // event and the start line is marked.
    detached.handleLockedEvents({{Vek3Enum::QSTART, true}}, buffer(0));
    QVERIFY(buffer(0).empty());

    // As the show-jumping form calls it, through QML's context property.
    QObject *lockedStarts = m_fixture->appFixture().contextObject("LockedStartRawEventsList");
    // Called by name with row 0, as QML would. invokeMethod returns false if the method can't be
    // invoked that way, so the check also covers that it is open to QML.
    QVERIFY(QMetaObject::invokeMethod(lockedStarts, "putLockedEvent", Q_ARG(int, 0)));
    buffer(5).putLockedEventByIdEvent(uid(QStringLiteral("lap")));
    // An id that is not in the buffer has to be ignored.
    buffer(5).putLockedEventByIdEvent(uid(QStringLiteral("unknown")));
    // This event has no line bit, so there is no normal buffer for it. It leaves the locked buffer
    // without being queued, which is why the totals at the end are 0 locked and 2 waiting.
    buffer(4).putLockedEvent(0);
    // The buffer is empty by now, so row 3 is out of range and must have no effect.
    buffer(4).putLockedEvent(3);

    QCOMPARE(namesIn(0), QStringList{QStringLiteral("start")});
    QCOMPARE(namesIn(2), QStringList{QStringLiteral("lap")});
    QCOMPARE(start->getFlag(), WAS_LOCKED);
    QCOMPARE(lap->getFlag(), WAS_LOCKED);
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 0);
    QCOMPARE(RawEventsListModel::totalEventCount(), 2);
}

void TestLockedEvents::isBufferedEventAsksNothingWhenNoEventWaits()
{
    locked(STOP, QStringLiteral("locked stop"), 100);
    QSignalSpy received(&m_fixture->app(), &Application::eventReceived);
    answerInTurn({[](QQuickItem *) {}});
    // Both arguments are true, so a waiting event would bring up the question. The locked stop
    // doesn't count as waiting: the answer is false, with no box and no announcement.
    QVERIFY(!RawEventsListModel::isBufferedEvent(true, true));
    QVERIFY2(!answeredAll(), "a box was shown");
    QCOMPARE(received.count(), 0);
}

void TestLockedEvents::keptEventsAreAnnouncedOncePerEvent_data()
{
    QTest::addColumn<bool>("resend");
    QTest::addColumn<bool>("ask");
    // Three events wait, so 3 stands for one announcement each. The locked stop is not among them.
    QTest::addColumn<int>("announced");

    QTest::newRow("not asked, announced") << true << false << 3;
    QTest::newRow("not asked, not announced") << false << false << 0;
    QTest::newRow("Manage, from a worker") << true << true << 3;
}

void TestLockedEvents::keptEventsAreAnnouncedOncePerEvent()
{
    QFETCH(bool, resend);
    QFETCH(bool, ask);
    QFETCH(int, announced);

    waiting(0, QStringLiteral("start"), 100, Vek3Enum::QSTART);
    waiting(1, QStringLiteral("stop"), 200, Vek3Enum::QSTOP);
    waiting(2, QStringLiteral("lap"), 300, 1);
    locked(STOP, QStringLiteral("locked stop"), 400);
    QSignalSpy received(&m_fixture->app(), &Application::eventReceived);

    QString question;
    QStringList captions;
    answerInTurn({[&](QQuickItem *box) {
        question = box->property("headerText").toString();
        captions << box->property("textF2").toString() << box->property("textF3").toString();
        m_driver->press(Qt::Key_F3);
    }});
    // The question is asked from a worker while this thread waits in waitDone. The box and the
    // answering timer belong to this thread, so events have to be handled here during the wait.
    AppTest::Asker<bool> worker([&] { return RawEventsListModel::isBufferedEvent(resend, ask); });
    QVERIFY(worker.waitDone(WAIT_MS));

    QVERIFY(worker.result());
    // When nothing is asked the prepared act is left over and answeredAll() gives false, so its
    // result must equal ask.
    QCOMPARE(answeredAll(), ask);
    if (ask) {
        QCOMPARE(question, QStringLiteral("Some events acquired\nDelete events?"));
        QCOMPARE(captions, (QStringList{QStringLiteral("Delete"), QStringLiteral("Manage")}));
    }
    QCOMPARE(received.count(), announced);
    // Announcing doesn't take events out of their buffers: the three stay waiting and the locked
    // one stays locked.
    QCOMPARE(RawEventsListModel::totalEventCount(), 3);
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 1);
}

void TestLockedEvents::deletingWaitingEventsLeavesTheLockedOnes_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Delete, confirmed") << true;
    QTest::newRow("Delete, not confirmed") << false;
}

void TestLockedEvents::deletingWaitingEventsLeavesTheLockedOnes()
{
    QFETCH(bool, confirmed);

    const QStringList ids{QStringLiteral("start"), QStringLiteral("stop"), QStringLiteral("lap")};
    waiting(0, ids.at(0), 100, Vek3Enum::QSTART);
    waiting(1, ids.at(1), 200, Vek3Enum::QSTOP);
    waiting(2, ids.at(2), 300, 1);
    locked(START, QStringLiteral("locked start"), 400);
    locked(STOP, QStringLiteral("locked stop"), 500);

    // The first F2 picks Delete, and the second box asks for confirmation, where F2 goes ahead and
    // F3 backs out.
    answerInTurn({[&](QQuickItem *) { m_driver->press(Qt::Key_F2); },
                  [&](QQuickItem *) { m_driver->press(confirmed ? Qt::Key_F2 : Qt::Key_F3); }});
    const bool kept = RawEventsListModel::isBufferedEvent(true, true);

    QVERIFY(answeredAll());
    // The call returns whether events still wait, so a confirmed deletion gives false and a
    // declined one true.
    QCOMPARE(kept, !confirmed);
    QCOMPARE(RawEventsListModel::totalEventCount(), confirmed ? 0 : 3);
    QCOMPARE(RawEventsListModel::totalLockedEventCount(), 2);
    if (confirmed) {
        for (const QString &id : ids)
            DRAVO_TRY_VERIFY_WITH_TIMEOUT(isRowConfirmed(id), WAIT_MS);
    }
    // The intake has handled every confirmation asked before this one.
    RawEventsListModel::clearAllEvents();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(isRowConfirmed(QStringLiteral("locked stop")), WAIT_MS);
    // Three waiting and two locked events make five rows, whichever way the question was answered.
    // Deleting and clearing set a bit in the rows but remove none.
    QCOMPARE(IntakeFixture::journalRows().size(), 5);
}

void TestLockedEvents::clearingAllEventsConfirmsTheirRows()
{
    waiting(0, QStringLiteral("start"), 100, Vek3Enum::QSTART);
    locked(LAP, QStringLiteral("locked lap"), 200);
    // Of no race: it has no journal row.
    auto withoutRace = EventPtr::create(QVariant(QStringLiteral("no race")));
    RawEventsListModel::putEventSafe(1, withoutRace);
    // An older row that nothing waits for stays as it is.
    const EventPtr other = IntakeTest::journalRow(m_fixture->idRace(), Vek3Enum::QSTOP_LINE, 1, 50);
    Biz::RawEventsBiz().add(other);

    RawEventsListModel::clearAllEvents();

    QCOMPARE(RawEventsListModel::totalEventCount() + RawEventsListModel::totalLockedEventCount(), 0);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(isRowConfirmed(QStringLiteral("start")), WAIT_MS);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(isRowConfirmed(QStringLiteral("locked lap")), WAIT_MS);
    // The row was added without an event in a buffer, so its flag must still be the 1 it had, with
    // no confirmed bit. It is read after the two waits, when clearing has already reached the
    // journal.
    QCOMPARE(journalFlags().value(other->getidEvent().toString()), 1LL);
    // The rows of the start, the locked lap and the older event. A fourth would mean that the
    // event without a race had been given one.
    QCOMPARE(IntakeFixture::journalRows().size(), 3);
}

// No code here uses the registration by name, so the explicit instantiation is what makes the
// compiler generate it for this class.
template struct DravoTest::Registration<TestLockedEvents>;

#include "tst_lockedevents.moc"
