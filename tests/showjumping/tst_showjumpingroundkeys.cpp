// The show-jumping operator's keys from the countdown to the arrival over a
// real race: what each confirmed key does to the rider's events, status and
// boards, that a refused question leaves everything as it was, and the
// boards' penalty commands when an arrival is confirmed.

#include "testmain.h"

#include "answeringbox.h"
#include "eventrecorder.h"
#include "jumpingrace.h"

#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// All stored events are placed relative to this instant: storeRun adds an entry's seconds to it
// and states subtracts it again, so the rows can speak of small whole seconds such as 50 or 140.
constexpr qint64 T0 = 1000 * SECOND;
constexpr int BIB = 7;
// The model's own bit on the events it stores.
constexpr qint64 OWNED = 0x20000;
// The ordinary stop flag 4 plus a high bit. Rows treat the two differently: F5 continues into
// phase 2 from a stop that carries the high bit and does nothing on a plain 4.
constexpr qint64 PHASE1_STOP = 0x10000004LL;
constexpr qint64 TIME_LIMIT_STOP = 0x80000004LL;
// These are the values of Qt's function keys, which are consecutive. keyNamed and the row names of
// the refused questions compute with that order.
constexpr int F1 = 0x01000030, F2 = 0x01000031, F3 = 0x01000032, F4 = 0x01000033, F5 = 0x01000034;

// Turns "F2" into its key code: the digit 2 gives 0x01000030 + 2 - 1 = 0x01000031, which is F2. A
// text without a number counts as 0 and gives 0x0100002F, which is none of the keys above, so
// answers must be spelled exactly.
int keyNamed(const QString &name)
{
    return 0x01000030 + name.mid(1).toInt() - 1;
}

} // namespace

// Each test builds a race, stores a rider's events, puts the worker directly into a status and
// then calls operatorAction from the test itself. Questions are answered by m_box, while
// m_recorder collects the board commands and the printed text. The race is new for each data row,
// but the application and the box live through the whole class.
class TestShowJumpingRoundKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    // Runs after the last cleanup, so the race is already gone when the shared application is
    // released.
    void cleanupTestCase() { m_shared.reset(); }

    void confirmedKeys_data();
    void confirmedKeys();
    void refusedQuestionsChangeNothing_data();
    void refusedQuestionsChangeNothing();
    void confirmedArrivalOnTheBoards_data();
    void confirmedArrivalOnTheBoards();
    void phase1CorrectionWhilePhase2Runs();
    void undoneJumpOffPauseEndsItsTimers();

private:
    ShowJumpingThread &worker() { return m_race->detached(); }
    PrgShowJumping &program() { return m_race->program(); }
    EventsListModelEx &events() { return m_race->events(); }
    // Stores "run/channel/flags/seconds" entries of the bib; the starts
    // become the phases' start events, the last entry the shown event.
    QVector<EventPtr> storeRun(const QStringList &entries);
    // "flags@seconds" of each event, read again from the list.
    QStringList states(const QVector<EventPtr> &stored);
    // Answers the questions by their first line ("Annul START=F2"); every
    // other question gets F3 (No, Quit).
    void answer(const QStringList &answers);
    QStringList askedFirstLines() const;
    QStringList boardCodes() const;
    bool nextRiderPosted();

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    std::unique_ptr<EventRecorder> m_recorder;
    // The race's application holds a pointer to this box from init on. The box is a member of the
    // class rather than of a test, so it outlives every race, and init must empty it.
    RaceTest::AnsweringBox m_box;
};

// Runs before each data row. The recorder comes second because it needs the application and the
// display board of the race just built.
void TestShowJumpingRoundKeys::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), m_race->race().displayboard.load());
    m_race->app().messageBox().setMessageBox(&m_box);
    // The box is kept from row to row. Without this reset, questions of the previous row would
    // show up in askedFirstLines and its answers would still apply.
    m_box.answer = nullptr;
    m_box.questions.clear();
    m_box.captions.clear();
    m_race->race().setCurrentRun(1);
    program().startTime = 45;
    program().isClockAdvise = false;
    program().isShowCountdownOnDisplayboard = false;
    // The 45 s here match startTime. They decide where an undone start is put back: with the
    // countdown event at 0 s the start returns to 45 s, and with one at 90 s to 135 s.
    program().countdownOffset = -45 * SECOND;
    worker().bibNumber = BIB;
}

// The reverse order of init: the recorder was built on the race's application and board, so it
// goes first.
void TestShowJumpingRoundKeys::cleanup()
{
    m_recorder.reset();
    m_race.reset();
}

// An entry such as "1/65535/4/60" becomes an event of run 1 on channel 65535 with flags 4 at T0 +
// 60 s. Entries must have all four parts, because each is read by index. The returned events keep
// the order of the entries, which states relies on for its result.
QVector<EventPtr> TestShowJumpingRoundKeys::storeRun(const QStringList &entries)
{
    QVector<EventPtr> stored;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split('/');
        const EventPtr event = m_race->stored(BIB, parts.at(0).toInt(), parts.at(1).toInt(),
                                              T0 + parts.at(3).toLongLong() * SECOND, parts.at(2).toLongLong(), 0.0);
        stored << event;
        // A start is an event on channel 0 without bit 32, the bit the expected states show on
        // annulled events. Runs above 99 belong to phase 2, so "100/0/1/140" sets phase2StartEvent
        // and "1/0/1/50" sets phase1StartEvent.
        if (parts.at(1).toInt() == 0 && !(event->getFlag() & 32)) {
            QMutexLocker lock(&worker().eventsMutex);
            (parts.at(0).toInt() > 99 ? worker().phase2StartEvent : worker().phase1StartEvent) = event;
        }
        // Overwritten in each pass, so the last entry wins. Rows must therefore list last the
        // event that the key is meant to act on.
        worker().currentEvent = event;
    }
    // Delivers what storing has queued, so that it does not arrive in the middle of the checks.
    QCoreApplication::processEvents();
    return stored;
}

// Flags are written in decimal and without the OWNED bit, so rows need not mention it. Times are
// cut to whole seconds by the integer division. An event without ticks would read as -1000, since
// T0 is 1000 s, and so cannot pass for a real time.
QStringList TestShowJumpingRoundKeys::states(const QVector<EventPtr> &stored)
{
    // Changes that the worker has queued for this thread must arrive before the flags and ticks
    // are read.
    QCoreApplication::processEvents();
    QStringList result;
    for (const EventPtr &event : stored)
        result << QStringLiteral("%1@%2")
                      .arg(event->getFlag() & ~OWNED)
                      .arg((event->getTicks().value_or(0) - T0) / SECOND);
    return result;
}

// The text before '=' is compared with the whole first line of a question, and the text after it
// names the key. An empty list refuses every question.
void TestShowJumpingRoundKeys::answer(const QStringList &answers)
{
    QMap<QString, int> keys;
    for (const QString &entry : answers)
        keys.insert(entry.section('=', 0, 0), keyNamed(entry.section('=', 1, 1)));
    // The map is captured by value because the box calls the function long after this method has
    // returned.
    m_box.answer = [keys](const QString &question) { return keys.value(question.section('\n', 0, 0), F3); };
}

QStringList TestShowJumpingRoundKeys::askedFirstLines() const
{
    QStringList lines;
    for (const QString &question : m_box.questions)
        lines << question.section('\n', 0, 0);
    return lines;
}

// Keeps the part of each recorded command before its first colon, so the rows compare codes and
// their order but not the contents sent to the boards.
QStringList TestShowJumpingRoundKeys::boardCodes() const
{
    QStringList codes;
    for (const QString &command : m_recorder->boardCommands())
        codes << command.section(':', 0, 0);
    return codes;
}

// Reads until the queue gives nothing more, even after code 12 was found. The call therefore uses
// up the messages, and a second call would return false. Tests call emptyQueue before the key so
// that messages from their own setup are not counted.
bool TestShowJumpingRoundKeys::nextRiderPosted()
{
    bool posted = false;
    while (const auto message = Utils::takeMessage(3, 0))
        posted = posted || message->code == 12;
    return posted;
}

// --- what a confirmed key does

void TestShowJumpingRoundKeys::confirmedKeys_data()
{
    QTest::addColumn<int>("concourse");
    QTest::addColumn<int>("status");
    // The waiting or countdown status seen before the start.
    QTest::addColumn<int>("waitStatus");
    QTest::addColumn<uint>("run");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QStringList>("answers");
    // First lines of the questions in the order they must appear. An answer that is listed but
    // missing here proves that its question was not asked.
    QTest::addColumn<QStringList>("asked");
    // One "flags@seconds" for each stored event, in stored order. Annulling adds 32, so a start 1
    // becomes 33, a stop 4 becomes 36 and a countdown 8 becomes 40. Events that the worker adds
    // itself are not listed.
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("next");
    QTest::addColumn<uint>("nextRun");
    QTest::addColumn<QStringList>("boards");
    QTest::addColumn<bool>("nextRider");
    // The printed line, "" for none.
    QTest::addColumn<QString>("printed");

    // Plain int constants, and int() casts in the rows below, because Qt Test requires the
    // streamed type to match the column's type and an enumerator has its own.
    const int one = SJEnum::ONE_PHASE;
    const int running = SJEnum::HORSE_RUNNING;
    const int countdown = SJEnum::COUNTDOWN;
    // A countdown event with flags 8 at 0 s and the rider's start with flags 1 at 50 s, five
    // seconds after the 45 s countdown would have ended.
    const QStringList started{"1/65524/8/0", "1/0/1/50"};
    // The codes that must follow when a start is undone through the question. Forced undoing sends
    // none.
    const QStringList reset{"513", "37"};
    const QStringList none;

    // The start goes back to the end of its countdown (45 s).
    QTest::newRow("running F1, only the START: Annul START")
        << one << running << countdown << 1u << started << F1 << false << QStringList{"Annul START=F2"}
        << QStringList{"Annul START"} << QStringList{"8@0", "9@45"} << countdown << 1u << reset << false
        << QStringLiteral("START deleted\r\n");
    // F1 asks about the latest event first. Once that is annulled (2 + 32 = 34) the key is
    // finished, and the start is neither asked about nor changed.
    QTest::newRow("running F1, a lap after the START: annulled alone")
        << one << running << countdown << 1u << (started + QStringList{"1/1/2/60"}) << F1 << false
        << QStringList{"Annul event=F2"} << QStringList{"Annul event"} << QStringList{"8@0", "1@50", "34@60"}
        << running << 1u << none << false << QStringLiteral("");
    // "Annul event" has no answer here, so it gets F3 and the lap stays at 2. The key then goes on
    // to the start, which takes the countdown's flag (1 + 8 = 9) and moves from 50 s to 45 s.
    QTest::newRow("running F1, lap kept: the START next")
        << one << running << countdown << 1u << (started + QStringList{"1/1/2/60"}) << F1 << false
        << QStringList{"Annul START=F2"} << QStringList{"Annul event", "Annul START"}
        << QStringList{"8@0", "9@45", "2@60"} << countdown << 1u << reset << false
        << QStringLiteral("START deleted\r\n");
    // The answers are empty, so a question asked by mistake would be refused and also appear in
    // the asked list. The line is still printed.
    QTest::newRow("running F1 forced: no question, no board")
        << one << running << countdown << 1u << started << F1 << true << none << none << QStringList{"8@0", "9@45"}
        << countdown << 1u << none << false << QStringLiteral("START deleted\r\n");
    // With no countdown event to return to, the start is annulled (1 + 32 = 33), and the status
    // becomes the waiting status saved before the start.
    QTest::newRow("running F1, started without countdown: run annulled, next rider")
        << one << running << int(SJEnum::WAITING_NO_COUNTDOWN) << 1u << QStringList{"1/0/1/50"} << F1 << false
        << QStringList{"Annul START=F2"} << QStringList{"Annul START"} << QStringList{"33@50"}
        << int(SJEnum::WAITING_NO_COUNTDOWN) << 1u << reset << true << QStringLiteral("START deleted\r\n");
    QTest::newRow("running F1 forced, no countdown event: annulled")
        << one << running << int(SJEnum::WAITING) << 1u << QStringList{"1/0/1/50"} << F1 << true << none << none
        << QStringList{"33@50"} << int(SJEnum::WAITING) << 1u << none << false << QStringLiteral("START deleted\r\n");

    // A whole two-phase ride: start at 0 s, end of phase 1 at 60 s, then in run 100 a countdown at
    // 90 s and the second start at 140 s. Other rows take parts of it by index, so its order
    // matters.
    const QStringList phase2{"1/0/1/0", QStringLiteral("1/65535/%1/60").arg(PHASE1_STOP), "100/65524/8/90",
                             "100/0/1/140"};
    // The countdown event decides the result: the start goes to 90 + 45 = 135 s with flags 9,
    // while the run stays 100 and phase 1 is untouched.
    QTest::newRow("jump-off phase 2 F1: back to its countdown")
        << int(SJEnum::BARRAGE) << int(SJEnum::HORSE_RUNNING_2) << countdown << 100u << phase2 << F1 << false
        << QStringList{"Annul START=F2"} << QStringList{"Annul START"}
        << QStringList{"1@0", QStringLiteral("%1@60").arg(PHASE1_STOP), "8@90", "9@135"}
        << int(SJEnum::COUNTDOWN_2) << 100u << reset << false << QStringLiteral("START Ph2 deleted\r\n");
    // The same events under another concourse type. Everything after the first start is annulled,
    // including the stop of phase 1 and the countdown (8 + 32 = 40), and the run changes from 100
    // back to 1.
    QTest::newRow("consecutive phase 2 F1: back into phase 1")
        << int(SJEnum::TWO_PHASES_CONS) << int(SJEnum::HORSE_RUNNING_2) << countdown << 100u << phase2 << F1 << false
        << QStringList{"Annul START=F2"} << QStringList{"Annul START"}
        << QStringList{"1@0", QStringLiteral("%1@60").arg(PHASE1_STOP | 32), "40@90", "33@140"}
        << int(SJEnum::HORSE_RUNNING_1) << 1u << reset << false << QStringLiteral("START Ph2 deleted\r\n");

    // Leaves out entry 2, the countdown. A jump-off then ends like the consecutive phases above,
    // with the stop of phase 1 annulled and run 1 current.
    QTest::newRow("jump-off phase 2 F1 without its countdown: back into phase 1")
        << int(SJEnum::BARRAGE) << int(SJEnum::HORSE_RUNNING_2) << countdown << 100u
        << QStringList{phase2.at(0), phase2.at(1), phase2.at(3)} << F1 << false << QStringList{"Annul START=F2"}
        << QStringList{"Annul START"} << QStringList{"1@0", QStringLiteral("%1@60").arg(PHASE1_STOP | 32), "33@140"}
        << int(SJEnum::HORSE_RUNNING_1) << 1u << reset << false << QStringLiteral("START Ph2 deleted\r\n");

    QTest::newRow("countdown F1: waiting again")
        << one << countdown << countdown << 1u << QStringList{"1/65524/8/0"} << F1 << false
        << QStringList{"Delete event=F2"} << QStringList{"Delete event"} << QStringList{"40@0"}
        << int(SJEnum::WAITING) << 1u << QStringList{"66", "37"} << false << QStringLiteral("Countdown deleted\r\n");
    // Without the second start the countdown is the latest event. It alone is annulled; the stop
    // of phase 1 keeps its flags and the run stays 100.
    QTest::newRow("jump-off countdown F1: the pause again")
        << int(SJEnum::BARRAGE) << int(SJEnum::COUNTDOWN_2) << countdown << 100u << QStringList(phase2.mid(0, 3)) << F1
        << false << QStringList{"Delete event=F2"} << QStringList{"Delete event"}
        << QStringList{"1@0", QStringLiteral("%1@60").arg(PHASE1_STOP), "40@90"} << int(SJEnum::BARRAGE_PAUSE)
        << 100u << QStringList{"513", "128"} << false << QStringLiteral("Countdown deleted\r\n");
    // Deleting this way marks the countdown with 512 instead of 32 (512 + 8 = 520) and calls the
    // next rider, whereas F1 in the same status returns to waiting with the same rider.
    QTest::newRow("countdown F3 delete: idle countdown")
        << one << countdown << countdown << 1u << QStringList{"1/65524/8/0"} << F3 << false
        << QStringList{"Select operation=F1"} << QStringList{"Select operation"}
        << QStringList{"520@0"} << int(SJEnum::IDLE_COUNTDOWN) << 1u << QStringList{"66"}
        << true << QStringLiteral("  DELETED\r\n");

    // The latest event is now the stop of phase 1, so annulling it reopens that phase and the run
    // goes from 100 to 1.
    QTest::newRow("jump-off pause F1: phase 1 runs again")
        << int(SJEnum::BARRAGE) << int(SJEnum::BARRAGE_PAUSE) << countdown << 100u << QStringList(phase2.mid(0, 2))
        << F1 << false << QStringList{"Delete event=F2"} << QStringList{"Delete event"}
        << QStringList{"1@0", QStringLiteral("%1@60").arg(PHASE1_STOP | 32)} << int(SJEnum::HORSE_RUNNING_1) << 1u
        << QStringList{"513", "512"} << false << QStringLiteral("STOP Ph1 deleted\r\n");

    const QStringList arrived{"1/0/1/0", "1/65535/4/60"};
    QTest::newRow("arrived F1: the stop annulled, running again")
        << one << int(SJEnum::HORSE_ARRIVED) << countdown << 1u << arrived << F1 << false
        << QStringList{"Annul event=F2"} << QStringList{"Annul event"} << QStringList{"1@0", "36@60"} << running
        << 1u << QStringList{"512", "513", "512"} << false << QStringLiteral("STOP deleted\r\n");
    // F2 is offered as an answer, but no question may come: a stop that carries the time-limit bit
    // cannot be annulled with F1.
    QTest::newRow("arrived F1 over the time limit: nothing")
        << one << int(SJEnum::HORSE_ARRIVED) << countdown << 1u
        << QStringList{"1/0/1/0", QStringLiteral("1/65535/%1/60").arg(TIME_LIMIT_STOP)} << F1 << false
        << QStringList{"Annul event=F2"} << none << QStringList{"1@0", QStringLiteral("%1@60").arg(TIME_LIMIT_STOP)}
        << int(SJEnum::HORSE_ARRIVED) << 1u << none << false << QStringLiteral("");
    // Clearing annuls the whole run, start and stop alike, where F1 annuls the stop alone.
    QTest::newRow("arrived F2: cleared")
        << one << int(SJEnum::HORSE_ARRIVED) << countdown << 1u << arrived << F2 << false
        << QStringList{"Clear run=F2"} << QStringList{"Clear run"} << QStringList{"33@0", "36@60"}
        << int(SJEnum::IDLE_AND_CONFIRM) << 1u << QStringList{"66"} << true << QStringLiteral("**RUN CLEARED**");
    // Continuing takes the high bit off the stop, which leaves a plain 4 at 60 s, and makes run
    // 100 current.
    QTest::newRow("arrived F5 after phase 1: phase 2 starts")
        << int(SJEnum::TWO_PHASES_CONS) << int(SJEnum::HORSE_ARRIVED) << countdown << 1u
        << QStringList{"1/0/1/0", QStringLiteral("1/65535/%1/60").arg(PHASE1_STOP)} << F5 << false
        << QStringList{"Continue=F2"} << QStringList{"Continue"} << QStringList{"1@0", "4@60"}
        << int(SJEnum::HORSE_RUNNING_2) << 100u
        << QStringList{"513", "128", "512"} << false << QStringLiteral("");
    QTest::newRow("arrived F5 without phase 1: nothing")
        << int(SJEnum::TWO_PHASES_CONS) << int(SJEnum::HORSE_ARRIVED) << countdown << 1u << arrived << F5 << false
        << QStringList{"Continue=F2"} << none << QStringList{"1@0", "4@60"} << int(SJEnum::HORSE_ARRIVED) << 1u
        << none << false << QStringLiteral("");

    QTest::newRow("pause F1: the interruption annulled")
        << one << int(SJEnum::RUNNING_STOPPED) << countdown << 1u << QStringList{"1/0/1/0", "1/65535/8/60"} << F1
        << false << QStringList{"Annul event=F2"} << QStringList{"Annul event"} << QStringList{"1@0", "40@60"}
        << running << 1u << QStringList{"513", "512"} << false << QStringLiteral("Event deleted\r\n");
    // Both events have flags 8 and differ in their channel. Only the later one, the interruption
    // at 30 s, gains the 32; the countdown event stays as it was.
    QTest::newRow("stopped countdown F1: counting down again")
        << one << int(SJEnum::COUNTDOWN_STOPPED) << countdown << 1u << QStringList{"1/65524/8/0", "1/65535/8/30"}
        << F1 << false << QStringList{"Delete event=F2"} << QStringList{"Delete event"}
        << QStringList{"8@0", "40@30"} << countdown << 1u << none << false << QStringLiteral("Event deleted\r\n");
}

// Sets the race up as the row says, presses one key and compares everything the key can touch. The
// setup must be complete before the recorder and the queue are cleared, or its own output would be
// taken for the key's.
void TestShowJumpingRoundKeys::confirmedKeys()
{
    QFETCH(int, concourse);
    QFETCH(int, status);
    QFETCH(int, waitStatus);
    QFETCH(uint, run);
    QFETCH(QStringList, stored);
    QFETCH(int, key);
    QFETCH(bool, forced);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, after);
    QFETCH(int, next);
    QFETCH(uint, nextRun);
    QFETCH(QStringList, boards);
    QFETCH(bool, nextRider);
    QFETCH(QString, printed);
    program().concourseType = concourse;
    m_race->race().setCurrentRun(int(run));
    const QVector<EventPtr> events = storeRun(stored);
    // Set before the key because undoing a start without a countdown event ends in this status.
    worker().savedWaitStatus = waitStatus;
    worker().setStatus(status, true, true);
    answer(answers);
    emptyQueue();
    m_recorder->clear();

    worker().operatorAction(key, forced, false);
    QCOMPARE(askedFirstLines(), asked);
    // Besides comparing, states delivers the queued events, so the checks below see their effects
    // too.
    QCOMPARE(states(events), after);
    QCOMPARE(worker().status.load(), next);
    QCOMPARE(m_race->race().currentRun(), nextRun);
    QCOMPARE(boardCodes(), boards);
    QCOMPARE(nextRiderPosted(), nextRider);
    const QString text = m_recorder->printedText();
    // A row without a printed line still allows other output, just none with "deleted". The search
    // is case-sensitive, and a row with a line needs it to appear somewhere in the text, not to be
    // all of it.
    QVERIFY2(printed.isEmpty() ? !text.contains(QStringLiteral("deleted")) : text.contains(printed), qPrintable(text));
}

// --- a refused question

void TestShowJumpingRoundKeys::refusedQuestionsChangeNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("key");
    // How many statusChanged signals a refusal may send. A stopped countdown with F1 sends one
    // although the status ends up the same.
    QTest::addColumn<int>("notified");
    const struct
    {
        const char *name;
        int status;
    } states[] = {{"jump-off pause", SJEnum::BARRAGE_PAUSE},   {"countdown", SJEnum::COUNTDOWN},
                  {"running", SJEnum::HORSE_RUNNING_1},        {"arrived", SJEnum::HORSE_ARRIVED},
                  {"stopped", SJEnum::RUNNING_STOPPED},        {"stopped countdown", SJEnum::COUNTDOWN_STOPPED}};
    // Six statuses with three keys each give 18 rows. The number in the name comes from the key
    // itself: F3 - F1 + 1 = 3.
    for (const auto &state : states)
        for (const int key : {F1, F2, F3})
            QTest::addRow("%s F%d", state.name, key - F1 + 1)
                << state.status << key << (state.status == SJEnum::COUNTDOWN_STOPPED && key == F1 ? 1 : 0);
}

void TestShowJumpingRoundKeys::refusedQuestionsChangeNothing()
{
    QFETCH(int, status);
    QFETCH(int, key);
    QFETCH(int, notified);
    program().concourseType = SJEnum::ONE_PHASE;
    // Countdown, start, lap and stop are all present, so whichever event a key asks about exists
    // and could be changed.
    const QVector<EventPtr> events = storeRun({"1/65524/8/0", "1/0/1/50", "1/1/2/60", "1/65535/4/100"});
    const QStringList before = states(events);
    worker().savedWaitStatus = SJEnum::COUNTDOWN;
    worker().setStatus(status, true, true);
    // Created after setStatus, so the change made by the setup is not counted.
    QSignalSpy statuses(&worker(), &ShowJumpingThread::statusChanged);
    answer({});
    emptyQueue();
    m_recorder->clear();

    worker().operatorAction(key, false, false);
    // Without this check a key that does nothing at all would also pass, since the rest of the
    // test expects no change.
    QVERIFY(!m_box.questions.isEmpty());
    QCOMPARE(worker().status.load(), status);
    QCOMPARE(states(events), before);
    QCOMPARE(m_recorder->boardCommands(), QStringList());
    QCOMPARE(statuses.size(), notified);
    QVERIFY(!nextRiderPosted());
}

// --- the arrival confirmed

void TestShowJumpingRoundKeys::confirmedArrivalOnTheBoards_data()
{
    QTest::addColumn<int>("concourse");
    QTest::addColumn<int>("rankType");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("boards");
    // The penalty and total codes are expected twice, so a single pass over the boards would fail
    // the row.
    const QStringList onOnePhase{"134", "138", "134", "138"};
    QTest::newRow("one phase: penalty and phase total")
        << int(SJEnum::ONE_PHASE) << int(SJEnum::BASED_ON_2ND_PHASE) << "A" << onOnePhase;
    QTest::newRow("separate phases ranked on both: penalty and total")
        << int(SJEnum::TWO_PHASES_SEP) << 1 << "A" << QStringList{"134", "129", "134", "129"};
    QTest::newRow("separate phases ranked on the second")
        << int(SJEnum::TWO_PHASES_SEP) << int(SJEnum::BASED_ON_2ND_PHASE) << "A" << onOnePhase;
    QTest::newRow("table C added at the end: the total once")
        << int(SJEnum::ONE_PHASE) << int(SJEnum::BASED_ON_2ND_PHASE) << "C" << QStringList{"129"};
}

// F4 confirms the arrival of a ride from 0 s to 60 s. The rows vary the concourse type, the
// ranking and the table, which decide the codes sent to the boards.
void TestShowJumpingRoundKeys::confirmedArrivalOnTheBoards()
{
    QFETCH(int, concourse);
    QFETCH(int, rankType);
    QFETCH(QString, table);
    QFETCH(QStringList, boards);
    program().concourseType = concourse;
    program().phaseRankType = rankType;
    program().tableFISE = table;
    // Set for every row, though the expected codes differ for it just in the row with table C.
    program().addPenaltyTableC = SJEnum::ADD_TABLE_C_AT_END;
    program().isShowPenaltyOnDisplayboard = true;
    const QVector<EventPtr> events = storeRun({"1/0/1/0", "1/65535/4/60"});
    worker().setStatus(SJEnum::HORSE_ARRIVED, true, true);
    QSignalSpy statuses(&worker(), &ShowJumpingThread::statusChanged);
    emptyQueue();
    m_recorder->clear();

    worker().operatorAction(F4, false, false);
    QCOMPARE(worker().status.load(), int(SJEnum::IDLE_AND_CONFIRM));
    // The status moves to IDLE_AND_CONFIRM without a statusChanged signal, so code that waits for
    // the signal does not see this step.
    QCOMPARE(statuses.size(), 0);
    QVERIFY(nextRiderPosted());
    QCOMPARE(boardCodes(), boards);
    // The last stored event is the stop at 60 s; its recorded reasons must include '@'.
    QVERIFY(m_recorder->reasonsOf(events.last()).contains('@'));
}

// F4 while phase 2 runs shows phase 1 for correction and stops the refresh.
void TestShowJumpingRoundKeys::phase1CorrectionWhilePhase2Runs()
{
    program().concourseType = SJEnum::TWO_PHASES_CONS;
    m_race->race().setCurrentRun(100);
    // Phase 2 starts at the very second phase 1 ends, 60 s, as consecutive phases have no pause.
    storeRun({"1/0/1/0", QStringLiteral("1/65535/%1/60").arg(PHASE1_STOP), "100/0/1/60"});
    worker().setStatus(SJEnum::HORSE_RUNNING_2, true, true);
    QSignalSpy texts(&worker(), &ShowJumpingThread::runnerStatusChanged);
    QSignalSpy times(&worker(), &ShowJumpingThread::timeChanged);
    worker().operatorAction(F4, false, false);
    QCOMPARE(worker().status.load(), int(SJEnum::IDLE));
    // The correction is held in uiStatus while status itself is IDLE, so both must be read to tell
    // it from an ordinary idle state.
    QCOMPARE(worker().uiStatus.load(), int(SJEnum::STATUS_EDIT_PHASE_1));
    QCOMPARE(texts.last().at(0).toString(), QStringLiteral("Correction Phase1!"));
    QVERIFY(!times.isEmpty());
    QVERIFY(!m_race->race().runningTimeFlags[0]);
    // Every key waits until phase 1 is edited.
    worker().operatorAction(F1, false, false);
    // In phase 2 this key would normally ask "Annul START". init emptied the list, so any entry
    // would come from the keys pressed here.
    QVERIFY(m_box.questions.isEmpty());
}

// The pause's blink (timer 16) and the boards' delay (timer 0) end when
// phase 1 runs again.
void TestShowJumpingRoundKeys::undoneJumpOffPauseEndsItsTimers()
{
    program().concourseType = SJEnum::BARRAGE;
    m_race->race().setCurrentRun(100);
    storeRun({"1/0/1/0", QStringLiteral("1/65535/%1/60").arg(PHASE1_STOP)});
    worker().setStatus(SJEnum::BARRAGE_PAUSE, true, true);
    Application &app = m_race->app();
    // Sets both counters to a value other than zero so that the timers count as running; otherwise
    // the final checks could pass without anything being stopped.
    for (const int timer : {0, 16})
        app.softwareTimer(timer).counter() = 400;
    // The refusal comes first: timer 16 must survive it, which shows that the confirmation ends
    // the timers and not the key press.
    answer({});
    worker().operatorAction(F1, false, false);
    QVERIFY(app.softwareTimer(16).isRunning());
    answer({"Delete event=F2"});
    worker().operatorAction(F1, false, false);
    QCOMPARE(worker().status.load(), int(SJEnum::HORSE_RUNNING_1));
    QVERIFY(!app.softwareTimer(16).isRunning());
    QVERIFY(!app.softwareTimer(0).isRunning());
}

// The explicit instantiation makes the compiler generate the template's members for this class
// here, although no code in the file calls them.
template struct DravoTest::Registration<TestShowJumpingRoundKeys>;

#include "tst_showjumpingroundkeys.moc"
