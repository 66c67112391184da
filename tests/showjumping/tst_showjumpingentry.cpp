// The show-jumping operator's entries over a real race: keys by entry state
// (a digit or Return opens the bib entry, the phase-1 edit lets only F3
// through), the run typed into its field, the next rider picked in the list,
// the values a recalled race starts from, and a time typed by hand: where it
// goes by status and lines, that a cancel changes nothing, and a start
// corrected after the arrival.

#include "testmain.h"

#include "answeringbox.h"
#include "boxdriver.h"
#include "eventrecorder.h"
#include "jumpingrace.h"
#include "testpage.h"
#include "waitfor.h"

#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "models/rankingslistmodelex.h"
#include "race/datetime.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// Plays the operator against a show-jumping worker: keys, typed text and list selections go in,
// and the tests read back the rider, the status, the UI statuses, the raw event buffers and the
// refresh messages. Calls that wait for typed input are handed to an Asker, which leaves the test
// body free to type through a BoxDriver and then wait for the call to finish. init() builds a new
// race for each data row and empties the message queue last, so that what a test finds there comes
// from its own actions. Where a typed time should go is checked twice, as a table over timeRoute()
// and through the time box itself.
constexpr int BIB = 7;
// The same codes as Qt::Key_F1, Qt::Key_F3 and Qt::Key_F4, kept as plain integers because the
// worker's key methods are called with integers.
constexpr int F1 = 0x01000030, F3 = 0x01000032, F4 = 0x01000033;
constexpr int RETURN = 0x01000004;
// Logical channel of the stop line; the start line is channel 0.
constexpr int STOP = 65535;

// The objectName is what page.item("field") looks up, so the two have to change together.
const QByteArray FIELD_PAGE = R"(
import QtQuick 2.15
import "qrc:/customcontrols"

Item {
    width: 400
    height: 200

    LineInput {
        objectName: "field"
        focus: true
        width: 240
    }
}
)";

// A page whose keys are recorded: the focus slot of the bib field hands
// Return to it.
const QByteArray KEY_PAGE = R"(
import QtQuick 2.15

Item {
    width: 400
    height: 200
    focus: true
    property var keys: []
    signal keyPressed(int key, int modifiers)
    Keys.onPressed: { keys = keys.concat([event.key]); event.accepted = true }
}
)";

} // namespace

class TestShowJumpingEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void bibEntryStartsWithTheKey_data();
    void bibEntryStartsWithTheKey();
    void phase1EditLetsOnlyF3Through();
    void bibFieldFocusActsAsReturn();
    void runEntry_data();
    void runEntry();
    void nextItemSelected_data();
    void nextItemSelected();
    void startValues_data();
    void startValues();
    void timeRoutes_data();
    void timeRoutes();
    void typedTimeGoesToItsBuffer_data();
    void typedTimeGoesToItsBuffer();
    void startCorrectedAfterTheArrival();
    void f4AsksForATime_data();
    void f4AsksForATime();

private:
    // Tests set a field through one call and read it through another, so this has to reach the
    // same worker for as long as the race lives.
    ShowJumpingThread &worker() { return m_race->detached(); }
    PrgShowJumping &program() { return m_race->program(); }
    EventsListModelEx &events() { return m_race->events(); }
    QList<int> uiStatuses() const { return m_uiStatuses; }
    bool refreshPosted();
    // Answers the time box with typed and key while insertTime runs.
    void typeTime(const std::function<void()> &call, const QString &typed, int key);

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    // Built over the race's application and display board, so it must not outlive m_race.
    std::unique_ptr<EventRecorder> m_recorder;
    // Lives across all tests while races come and go, which is why init() clears its answer and
    // its questions.
    RaceTest::AnsweringBox m_box;
    QList<int> m_uiStatuses;
};

// Leaves rider 7 idle in run 1, with no start time and an empty message queue.
void TestShowJumpingEntry::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), m_race->race().displayboard.load());
    m_race->app().messageBox().setMessageBox(&m_box);
    m_box.answer = nullptr;
    m_box.questions.clear();
    m_race->race().setCurrentRun(1);
    program().startTime = 0;
    program().isClockAdvise = false;
    worker().bibNumber = BIB;
    // Set before the signal is connected, so this status change can't appear among the UI statuses
    // a test compares.
    worker().setStatus(SJEnum::IDLE, false, true);
    m_uiStatuses.clear();
    // The direct connection appends each value on the emitting thread at once, so the list is
    // complete when the call returns and needs no event loop. With the worker as context object,
    // the connection ends when the worker does.
    QObject::connect(&worker(), &ShowJumpingThread::uiStatusChanged, &worker(),
                     [this](SJEnum::UiStatus value) { m_uiStatuses << int(value); }, Qt::DirectConnection);
    emptyQueue();
}

void TestShowJumpingEntry::cleanup()
{
    // The recorder goes first because it was built on the race's application and board.
    m_recorder.reset();
    m_race.reset();
}

// Takes every waiting message from queue 3 and tells whether one had code 13. It doesn't stop at
// the first hit, so the queue is empty afterwards and a second call answers only for messages
// posted since.
bool TestShowJumpingEntry::refreshPosted()
{
    bool posted = false;
    while (const auto message = Utils::takeMessage(3, 0))
        posted = posted || message->code == 13;
    return posted;
}

// The opening key and the typed text make up the bib together: '4' followed by "2" gives 42, while
// Return adds no digit and "15" gives 15. Escape leaves rider 7 in place.
void TestShowJumpingEntry::bibEntryStartsWithTheKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("bib");
    QTest::newRow("a digit is the entry's first") << int('4') << "2" << int(Qt::Key_Return) << 42;
    QTest::newRow("Return starts an empty entry") << int(Qt::Key_Return) << "15" << int(Qt::Key_Enter) << 15;
    QTest::newRow("Enter likewise") << int(Qt::Key_Enter) << "3" << int(Qt::Key_Return) << 3;
    QTest::newRow("Escape keeps the rider") << int('4') << "2" << int(Qt::Key_Escape) << BIB;
}

// The bib typed becomes the rider; the field shows the digit that opened it.
void TestShowJumpingEntry::bibEntryStartsWithTheKey()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, ending);
    QFETCH(int, bib);
    AppTest::BoxDriver driver(m_race->open().appFixture());
    AppTest::TestPage page(m_race->open().engine(), driver.mainItem(), FIELD_PAGE);
    QQuickItem *field = page.item("field");
    QVERIFY(field);
    field->forceActiveFocus();
    // The worker edits whichever field it has been given, so this must be set before the key is
    // sent.
    worker().bibNumberField = field;
    ShowJumpingThread *asking = &worker();
    // onKeyPressed() doesn't return until the entry is ended, so it runs in the Asker while the
    // test types below.
    AppTest::Asker<bool> asker([asking, key] {
        asking->onKeyPressed(key, 0);
        return true;
    });
    // Typing before the field is in edit mode could lose the first digits.
    QVERIFY(DravoTest::waitFor([field] { return field->property("isEditActive").toBool(); }, 5000));
    // The opening digit has to be in the field before "2" is typed, or the entry might not read
    // 42. Return shows no digit, so there is nothing to wait for.
    if (key == '4')
        QVERIFY(DravoTest::waitFor([field] { return field->property("displayText").toString() == "4"; }, 5000));
    driver.type(typed);
    driver.press(ending);
    QVERIFY(asker.waitDone());
    QCOMPARE(worker().bibNumber.load(), bib);
    // Exactly one opening and one closing, whether the entry was confirmed or escaped.
    QCOMPARE(uiStatuses(), (QList<int>{SJEnum::STATUS_EDIT_BIB_NUMBER, SJEnum::STATUS_DEFAULT}));
    QCOMPARE(worker().status.load(), int(SJEnum::IDLE));
}

// While phase 1 is edited only F3 acts: it leaves the edit, asks for a redraw
// and refreshes; every other key, a digit too, does nothing.
void TestShowJumpingEntry::phase1EditLetsOnlyF3Through()
{
    // Waiting differs from the saved idle status, so the change that F3 brings can be seen.
    worker().setStatus(SJEnum::WAITING, false, true);
    worker().uiStatus = SJEnum::STATUS_EDIT_PHASE_1;
    for (const int key : {F1, F4, int('5'), RETURN, int(Qt::Key_Escape)})
        worker().onKeyPressed(key, 0);
    QCOMPARE(worker().status.load(), int(SJEnum::WAITING));
    QVERIFY(m_box.questions.isEmpty());
    QVERIFY(uiStatuses().isEmpty());
    // This check also empties the queue, so the refresh found after F3 can only come from F3.
    QVERIFY(!refreshPosted());

    worker().onKeyPressed(F3, 0);
    QCOMPARE(worker().uiStatus.load(), int(SJEnum::STATUS_DEFAULT));
    QCOMPARE(uiStatuses(), QList<int>{SJEnum::STATUS_DEFAULT});
    // The status taken back is the one saved (idle for a new race).
    QCOMPARE(worker().status.load(), int(SJEnum::IDLE));
    QVERIFY(refreshPosted());
}

// Return reaches the form only when no edit is open. The silent case comes first because the page
// never clears its list of keys.
void TestShowJumpingEntry::bibFieldFocusActsAsReturn()
{
    AppTest::BoxDriver driver(m_race->open().appFixture());
    AppTest::TestPage page(m_race->open().engine(), driver.mainItem(), KEY_PAGE);
    page.root()->forceActiveFocus();
    worker().form = page.root();
    worker().uiStatus = SJEnum::STATUS_EDIT_RUN;
    worker().onBibNumberCheckFocus();
    // Gives a key that was posted rather than delivered directly the chance to arrive, so that an
    // empty list really means none was sent.
    QCoreApplication::processEvents();
    QVERIFY(page.root()->property("keys").toList().isEmpty());
    worker().uiStatus = SJEnum::STATUS_DEFAULT;
    worker().onBibNumberCheckFocus();
    QVERIFY(DravoTest::waitFor([&page] { return !page.root()->property("keys").toList().isEmpty(); }, 5000));
    QCOMPARE(page.root()->property("keys").toList().value(0).toInt(), int(Qt::Key_Return));
}

void TestShowJumpingEntry::runEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refresh");
    QTest::newRow("the run it is at: no redraw") << "5" << false;
    QTest::newRow("another run: redrawn") << "6" << true;
}

// The run typed goes through the rider check even when unchanged (the rider
// rode both runs; the operator quits the question); only a run other than
// the race's re-ranks and asks for a redraw.
void TestShowJumpingEntry::runEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, refresh);
    // Gives the rider a complete ride in both runs: run 5 starts at 5000 s and stops at 5060 s,
    // run 6 starts at 6000 s and stops at 6060 s. With both ridden, the rider check has to ask in
    // either row.
    for (const int run : {5, 6}) {
        m_race->stored(BIB, run, 0, 1000 * SECOND * run, 1, 0.0);
        m_race->stored(BIB, run, STOP, 1000 * SECOND * run + 60 * SECOND, 4);
    }
    m_race->race().setCurrentRun(5);
    // The code that follows F4's, Qt::Key_F5, is given to whatever question comes up.
    m_box.answer = [](const QString &) { return 0x01000034; };
    AppTest::BoxDriver driver(m_race->open().appFixture());
    AppTest::TestPage page(m_race->open().engine(), driver.mainItem(), FIELD_PAGE);
    QQuickItem *field = page.item("field");
    QVERIFY(field);
    field->forceActiveFocus();
    worker().runField = field;
    // Drops whatever the setup posted, since the refresh is what tells the two rows apart.
    emptyQueue();
    ShowJumpingThread *asking = &worker();
    AppTest::Asker<bool> asker([asking] {
        asking->onRunCheckFocus();
        return true;
    });
    QVERIFY(DravoTest::waitFor([field] { return field->property("isEditActive").toBool(); }, 5000));
    driver.type(typed);
    driver.press(Qt::Key_Return);
    QVERIFY(asker.waitDone());
    // One question in both rows shows that retyping the current run doesn't skip the rider check.
    QCOMPARE(m_box.questions.size(), 1);
    // With the question quit, the race is at run 5 even after "6" was typed; only the refresh
    // shows that another run was tried.
    QCOMPARE(m_race->race().currentRun(), 5u);
    QCOMPARE(refreshPosted(), refresh);
    QCOMPARE(uiStatuses(), (QList<int>{SJEnum::STATUS_EDIT_RUN, SJEnum::STATUS_DEFAULT}));
}

// A storedFlags of -1 means that rider 12 has no start stored. Flag 1 is a valid start; 33 is the
// same start with the annulled bit added (1 + 32), and it no longer blocks the selection.
void TestShowJumpingEntry::nextItemSelected_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("storedFlags");
    QTest::addColumn<int>("bib");
    QTest::newRow("idle: taken") << int(SJEnum::IDLE) << qint64(-1) << 12;
    QTest::newRow("waiting: taken") << int(SJEnum::WAITING) << qint64(-1) << 12;
    QTest::newRow("running: ignored") << int(SJEnum::HORSE_RUNNING) << qint64(-1) << BIB;
    QTest::newRow("arrived: ignored") << int(SJEnum::HORSE_ARRIVED) << qint64(-1) << BIB;
    QTest::newRow("already started: ignored") << int(SJEnum::IDLE) << qint64(1) << BIB;
    QTest::newRow("its start annulled: taken") << int(SJEnum::IDLE) << qint64(33) << 12;
}

void TestShowJumpingEntry::nextItemSelected()
{
    QFETCH(int, status);
    QFETCH(qint64, storedFlags);
    QFETCH(int, bib);
    if (storedFlags >= 0)
        m_race->stored(12, 1, 0, 1000 * SECOND, storedFlags, 0.0);
    worker().setStatus(status, false, true);
    emptyQueue();
    worker().onNextItemSelected(12, 1, 0);
    QCOMPARE(worker().bibNumber.load(), bib);
    // The redraw is tied to the rider being taken: an ignored selection must not post one.
    QCOMPARE(refreshPosted(), bib == 12);
}

// The new race starts with bib 1 and the reset status and stays at run 2, the run the test sets
// beforehand.
void TestShowJumpingEntry::startValues_data()
{
    QTest::addColumn<int>("raceState");
    QTest::addColumn<int>("bib");
    QTest::addColumn<uint>("run");
    QTest::addColumn<int>("status");
    QTest::newRow("recalled: as saved") << int(Vek3Enum::RECALLED_RACE) << 23 << 4u << int(SJEnum::HORSE_ARRIVED);
    QTest::newRow("new: bib 1, reset") << int(Vek3Enum::NEW_RACE) << 1 << 2u << int(SJEnum::RESET_STATE);
}

void TestShowJumpingEntry::startValues()
{
    QFETCH(int, raceState);
    QFETCH(int, bib);
    QFETCH(uint, run);
    QFETCH(int, status);
    RunningRace &race = m_race->race();
    race.setCurrentRun(2);
    // Saved in both rows, so the new-race row proves that stored values are ignored, not merely
    // absent.
    race.saveValue(QStringLiteral("CurrentBibNumber"), QStringLiteral("23"));
    race.saveValue(QStringLiteral("CurrentRun"), QStringLiteral("4"));
    race.saveValue(QStringLiteral("CurrentStatus"), QString::number(int(SJEnum::HORSE_ARRIVED)));
    race.setIsNewRace(Vek3Enum::RaceStatus(raceState));
    // The constructor itself reads the saved values, so the race state has to be set before it. It
    // also moves the race's current run, from 2 to 4 in the recalled row.
    ShowJumpingThread fresh(&program(), nullptr);
    QCOMPARE(fresh.bibNumber.load(), bib);
    QCOMPARE(race.currentRun(), run);
    QCOMPARE(fresh.status.load(), status);
    race.setIsNewRace(Vek3Enum::OLD_RACE);
}

// In the expected routes buffer 0 goes with channel 0, buffer 1 with 65535 and buffer 2 with lap
// channel 2. The line codes differ by column: typeOfStop uses 1 for the stop line, typeOfStop1 and
// typeOfStart2 use 65535. A lap line is 2 in typeOfStop1 but 1 in typeOfStart2, and both end at
// channel 2.
void TestShowJumpingEntry::timeRoutes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("channel");
    QTest::addColumn<uint>("typeOfStop");
    QTest::addColumn<uint>("typeOfStop1");
    QTest::addColumn<uint>("typeOfStart2");
    QTest::addColumn<bool>("source");
    // "buffer/channel/status" (status -1: kept), "none" or "correct".
    QTest::addColumn<QString>("route");
    const int WAITING = SJEnum::WAITING, RUNNING = SJEnum::HORSE_RUNNING, RUNNING_1 = SJEnum::HORSE_RUNNING_1,
              RUNNING_2 = SJEnum::HORSE_RUNNING_2, ARRIVED = SJEnum::HORSE_ARRIVED;
    QTest::newRow("waiting start") << WAITING << 0 << 0u << 0u << 0u << false << "0/0/-1";
    QTest::newRow("waiting stop") << WAITING << STOP << 0u << 0u << 0u << false << "none";
    QTest::newRow("countdown start") << int(SJEnum::COUNTDOWN_2) << 0 << 0u << 0u << 0u << false << "0/0/-1";
    QTest::newRow("reset start") << int(SJEnum::RESET_STATE) << 0 << 0u << 0u << 0u << false << "none";
    QTest::newRow("confirming start") << int(SJEnum::IDLE_AND_CONFIRM) << 0 << 0u << 0u << 0u << false << "none";
    QTest::newRow("stopped stop") << int(SJEnum::RUNNING_STOPPED) << STOP << 1u << 0u << 0u << false << "none";
    QTest::newRow("running stop, stop line") << RUNNING << STOP << 1u << 0u << 0u << false << "1/65535/2";
    QTest::newRow("running stop, start line") << RUNNING << STOP << 0u << 0u << 0u << false << "0/0/2";
    // A start typed while running takes the given status as well, unlike one typed while waiting,
    // which keeps the current status.
    QTest::newRow("running start takes the status") << RUNNING << 0 << 1u << 0u << 0u << false << "0/0/2";
    QTest::newRow("phase 1 end on the start line") << RUNNING_1 << STOP << 1u << 0u << 0u << false << "0/0/2";
    QTest::newRow("phase 1 end on the stop line") << RUNNING_1 << STOP << 0u << 65535u << 0u << false
                                                  << "1/65535/2";
    QTest::newRow("phase 1 end on a lap line") << RUNNING_1 << STOP << 0u << 2u << 0u << false << "2/2/2";
    QTest::newRow("phase 2 start on the stop line") << RUNNING_2 << 0 << 0u << 0u << 65535u << false
                                                    << "1/65535/2";
    QTest::newRow("phase 2 start on a lap line") << RUNNING_2 << 0 << 0u << 0u << 1u << false << "2/2/2";
    QTest::newRow("phase 2 stop") << RUNNING_2 << STOP << 1u << 0u << 0u << false << "1/65535/2";
    QTest::newRow("arrived stop retimed") << ARRIVED << STOP << 1u << 0u << 0u << true << "1/65535/10";
    // With a source event the arrived start is corrected in place instead of being sent through a
    // buffer; the next row shows that without one nothing happens.
    QTest::newRow("arrived start corrected") << ARRIVED << 0 << 1u << 0u << 0u << true << "correct";
    QTest::newRow("arrived start without source") << ARRIVED << 0 << 1u << 0u << 0u << false << "none";
    QTest::newRow("another channel") << RUNNING << 2 << 1u << 0u << 0u << false << "none";
}

void TestShowJumpingEntry::timeRoutes()
{
    QFETCH(int, status);
    QFETCH(int, channel);
    QFETCH(uint, typeOfStop);
    QFETCH(uint, typeOfStop1);
    QFETCH(uint, typeOfStart2);
    QFETCH(bool, source);
    QFETCH(QString, route);
    // This is the status the route hands back, and it explains the last number of the expected
    // strings: 10 for the arrived stop (HORSE_RUNNING), 2 in the running rows (WAITING).
    const int newStatus = status == SJEnum::HORSE_ARRIVED ? int(SJEnum::HORSE_RUNNING) : int(SJEnum::WAITING);
    const ShowJumpingThread::TimeRoute found =
        ShowJumpingThread::timeRoute(status, channel, newStatus, typeOfStop, typeOfStop1, typeOfStart2, source);
    QString shown = QStringLiteral("none");
    // Tested before the buffer, so a correction shows as "correct" whatever buffer the route
    // holds. A negative buffer means that the time goes nowhere.
    if (found.correctStart)
        shown = QStringLiteral("correct");
    else if (found.buffer >= 0)
        shown = QStringLiteral("%1/%2/%3").arg(found.buffer).arg(found.channel).arg(found.status.value_or(-1));
    QCOMPARE(shown, route);
}

// A failed check in here returns only from this helper, not from the calling test, which then goes
// on to its own comparisons.
void TestShowJumpingEntry::typeTime(const std::function<void()> &call, const QString &typed, int key)
{
    AppTest::BoxDriver driver(m_race->open().appFixture());
    AppTest::Asker<bool> asker([call] {
        call();
        return true;
    });
    // The box belongs to the QML side and may be destroyed once it closes; the QPointer then turns
    // null instead of dangling.
    const QPointer<QQuickItem> box = driver.waitForOpenBox();
    QVERIFY(box);
    QCOMPARE(box->property("headerText").toString(), QStringLiteral("Insert the time"));
    driver.type(typed);
    driver.press(key);
    QVERIFY(asker.waitDone());
}

void TestShowJumpingEntry::typedTimeGoesToItsBuffer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pushed");
    QTest::newRow("confirmed") << int(Qt::Key_Return) << true;
    QTest::newRow("cancelled") << int(Qt::Key_F3) << false;
    QTest::newRow("escaped") << int(Qt::Key_Escape) << false;
}

// F4 while running types the stop: it reaches the stop buffer with the time
// of day typed on today's date, and the status given back is taken.
void TestShowJumpingEntry::typedTimeGoesToItsBuffer()
{
    QFETCH(int, key);
    QFETCH(bool, pushed);
    // By the route table, a stop typed while running with stop type 1 goes to buffer 1 on channel
    // 65535, the buffer read below.
    program().typeOfStop = 1;
    worker().setStatus(SJEnum::HORSE_RUNNING, false, true);
    // Different from the running status set above, so the final status tells whether the one
    // passed in was taken.
    worker().savedWaitStatus = SJEnum::WAITING_NO_COUNTDOWN;
    ShowJumpingThread *asking = &worker();
    typeTime([asking] { asking->insertTime(STOP, asking->savedWaitStatus, EventPtr()); }, "1020304567", key);
    EventPtr taken;
    const bool found = bool(RawEventsListModel::getEventSafe(1, taken));
    QCOMPARE(found, pushed);
    QCOMPARE(worker().status.load(), pushed ? int(SJEnum::WAITING_NO_COUNTDOWN) : int(SJEnum::HORSE_RUNNING));
    // The running time shows again when nothing was typed; a typed time
    // leaves it to the loop.
    QCOMPARE(bool(m_race->race().runningTimeFlags[0]), !pushed);
    if (!pushed)
        return;
    QCOMPARE(taken->getLogicalChannel(), qint64(STOP));
    // The ten digits read as 10:20:30.4567. At 50000 ticks to the second, one ten-thousandth is 5
    // ticks, so the fraction is 4567 * 5 = 22835 ticks on top of 37230 whole seconds.
    QCOMPARE(taken->getTicks().value_or(0),
             DateTime::getDate() + ((10 * 3600 + 20 * 60 + 30) * SECOND + 4567 * 5));
}

// A start re-timed after the arrival is corrected in place, valid again,
// announced as new, and the result is recomputed and sent with '@'.
void TestShowJumpingEntry::startCorrectedAfterTheArrival()
{
    const qint64 t0 = DateTime::getDate() + 10 * 3600 * SECOND;
    const EventPtr start = m_race->stored(BIB, 1, 0, t0, 1, 0.0);
    const EventPtr stop = m_race->stored(BIB, 1, STOP, t0 + 60 * SECOND, 4);
    {
        // The phase events are guarded by eventsMutex, so the start is put in place under the
        // lock.
        QMutexLocker lock(&worker().eventsMutex);
        worker().phase1StartEvent = start;
    }
    worker().currentEvent = stop;
    worker().setStatus(SJEnum::HORSE_ARRIVED, false, true);
    ShowJumpingThread *asking = &worker();
    // The typed time is 10:00:10, ten seconds after the stored start, so the ride shrinks from 60
    // to 50 seconds. Passing the start as source is what selects the correction.
    typeTime([asking, start] { asking->insertTime(0, SJEnum::HORSE_ARRIVED, start); }, "1000100000", RETURN);
    // Lets queued notifications reach the recorder before its reasons are read.
    QCoreApplication::processEvents();
    EventPtr none;
    // The start buffer must stay empty: a start sent through it would arrive as a new event
    // instead of changing the stored one.
    QVERIFY(!RawEventsListModel::getEventSafe(0, none));
    QCOMPARE(start->getTicks().value_or(0), t0 + 10 * SECOND);
    QVERIFY(!(start->getFlag() & 32));
    QCOMPARE(m_recorder->reasonsOf(start), QStringLiteral("a,0"));
    QCOMPARE(m_recorder->reasonsOf(stop), QStringLiteral("@"));
    // The ranking may fill in later than the correction returns, so the test waits for its single
    // row instead of reading it once.
    QVERIFY(DravoTest::waitFor([this] { return m_race->race().rankingModel->rowCount() == 1; }, 5000));
}

// The alt column is passed on as the last argument of operatorAction(); the phase 2 and arrived
// rows need it to reach the time box.
void TestShowJumpingEntry::f4AsksForATime_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("alt");
    QTest::newRow("waiting") << int(SJEnum::WAITING) << false;
    QTest::newRow("countdown") << int(SJEnum::COUNTDOWN) << false;
    QTest::newRow("jump-off pause") << int(SJEnum::BARRAGE_PAUSE) << false;
    QTest::newRow("running") << int(SJEnum::HORSE_RUNNING) << false;
    QTest::newRow("phase 2 with Alt") << int(SJEnum::HORSE_RUNNING_2) << true;
    QTest::newRow("arrived with Alt") << int(SJEnum::HORSE_ARRIVED) << true;
}

// F4 opens the time box where no other F4 rule applies; Escape leaves the
// rider's events and status as they were.
void TestShowJumpingEntry::f4AsksForATime()
{
    QFETCH(int, status);
    QFETCH(bool, alt);
    program().concourseType = SJEnum::TWO_PHASES_CONS;
    // A complete ride of 60 seconds, so there is a start and a stop that a wrong F4 rule could
    // alter.
    const EventPtr start = m_race->stored(BIB, 1, 0, 1000 * SECOND, 1, 0.0);
    const EventPtr stop = m_race->stored(BIB, 1, STOP, 1060 * SECOND, 4);
    {
        QMutexLocker lock(&worker().eventsMutex);
        worker().phase1StartEvent = start;
    }
    worker().currentEvent = stop;
    worker().setStatus(status, false, true);
    ShowJumpingThread *asking = &worker();
    typeTime([asking, alt] { asking->operatorAction(F4, false, alt); }, QString(), int(Qt::Key_Escape));
    QCOMPARE(worker().status.load(), status);
    // Still just the stored start and stop, so the escaped box added no event; the next check
    // shows that the stop wasn't annulled either.
    QCOMPARE(events().rowCount(), 2);
    QVERIFY(!(stop->getFlag() & 32));
}

// Instantiated explicitly so that the registration's members are emitted for this class too.
template struct DravoTest::Registration<TestShowJumpingEntry>;

#include "tst_showjumpingentry.moc"
