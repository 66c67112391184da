// The parallel-slalom operator's function keys on a worker that runs no
// loop: which question each key asks in each state of the two tracks, and
// what each answered command writes into the heat's events, the tracks, the
// boards and the printer. Questions are answered on the window while the key
// runs on a thread of its own.

#include "testmain.h"

#include "boxdriver.h"
#include "slalomdesk.h"

#include "boards/runningdisplayboard.h"
#include "models/eventflagbits.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using SlalomTest::Desk;

namespace {

// Ticks in one second: the typed penalty 00:00:05 moves a start by 5 * 50000 = 250000 ticks.
constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = SlalomTest::DESK_T0;
// These are plain ints because the data tables have int columns, and QTest insists that a streamed
// value has exactly the type of its column.
constexpr int R = ParallelSlalomThread::TRACK_R;
constexpr int B = ParallelSlalomThread::TRACK_B;
constexpr int ALT = Qt::AltModifier;
constexpr int RESET = PSEnum::RESET_STATE;
constexpr int RUNNING = PSEnum::RUNNING_STATE;
constexpr int STOPPED = PSEnum::STOPPED_STATE;
constexpr int SPLIT = PSEnum::START_SDOPPIATO;
constexpr int NONE = PSEnum::START_NON_PRESENTE;
using EventPtr = Entities::EntityPtr<Entities::Event>;

// The desk with the window's boxes: a key pressed as the worker's thread
// would take it, its questions answered in turn.
struct Keys
{
    // A max gap of 0 turns it off; tests that need one set it after construction.
    Keys() : boxes(desk.open.fixture()) { desk.program.maxGap = 0; }

    // The first line of each question asked; yes to those in yesTo, no to
    // the others. act, when given, answers an input box instead.
    QStringList press(int key, int modifiers, const QStringList &yesTo = {},
                      const std::function<void(QQuickItem *)> &act = {})
    {
        // onKeyPressed returns nothing, so the lambda returns true just to give the Asker a
        // result.
        AppTest::Asker<bool> asker([this, key, modifiers] {
            desk.worker.onKeyPressed(key, modifiers);
            return true;
        });
        QStringList asked;
        QPointer<QQuickItem> last;
        // Each round ends in one of three ways: a new box is answered, the key has finished, or
        // neither happened before the wait ran out.
        for (;;) {
            (void)QTest::qWaitFor([&] {
                const QPointer<QQuickItem> open = boxes.openBox();
                // An answered box can stay open for a moment, so the same box again is no new
                // question.
                return asker.isDone() || (open && open != last);
            });
            const QPointer<QQuickItem> box = boxes.openBox();
            // The box is looked up again after the wait, because the wait also ends when the key
            // finishes or the time runs out.
            if (!box || box == last) {
                if (asker.isDone())
                    break;
                qWarning("the key neither ended nor asked");
                break;
            }
            // The box is remembered before it is answered, so that the next round waits for a
            // different one.
            last = box;
            const QString header = box->property("headerText").toString().section(QLatin1Char('\n'), 0, 0);
            // Only a box with a text field is left to act, which must close it itself. Without act
            // such a box is answered no like the others.
            if (AppTest::BoxDriver::part(box, "textField") && act) {
                asked << header;
                act(box);
                continue;
            }
            asked << header;
            // A question missing from yesTo is still recorded, so an unexpected one shows up in
            // the caller's comparison and changes as little as possible.
            boxes.press(yesTo.contains(header) ? Qt::Key_F2 : Qt::Key_F3);
        }
        // The worker's fields and the stored events are compared by the callers, so the key's
        // thread must have ended first.
        asker.waitDone();
        return asked;
    }

    // A stored event of the track's athlete at seconds after T0.
    EventPtr store(int track, qint64 seconds, int channel, qint64 flags)
    {
        // The bibs are those the desk gives the two tracks, 1 and 2.
        const int bib = track == 1 ? 1 : 2;
        // Seconds become ticks after T0: store(1, 60, ...) puts the event at T0 + 3000000.
        return desk.race.eventsModel->storeEvent(bib, RaceTest::makeEvent(desk.race, 0, 0, channel, T0 + seconds * SECOND),
                                                 1, flags);
    }
    // The track started at seconds (and arrived after time seconds when
    // given).
    void start(int track, qint64 seconds, boost::optional<qint64> time = boost::none)
    {
        const int bit = track == 1 ? R : B;
        const EventPtr start = store(track, seconds, 0, bit | EventBits::START_BIT_FLAG);
        // While the track is running its start is also its latest event; a stop takes that place
        // below.
        EventPtr last = start;
        boost::optional<TrackPassage> lap;
        if (time) {
            // time counts from the start, not from T0: start(1, 10, 20) would store the stop at T0
            // + 30 s.
            last = store(track, seconds + *time, 65535, bit | EventBits::STOP_BIT_FLAG);
            // The lap holds the run time in ticks, so 20 s is 1000000.
            lap = TrackPassage{false, 65535, *time * SECOND};
        }
        // This gives the worker the events and the lap that its loop would otherwise have
        // gathered. The state of the track is set separately on the next line.
        desk.worker.setTrackState(track, start, last, 0, 0, lap);
        (track == 1 ? desk.worker.status1 : desk.worker.status2) = time ? STOPPED : RUNNING;
    }

    // The desk must be declared before boxes: members are built in this order, and boxes is made
    // from the desk's fixture.
    Desk desk;
    AppTest::BoxDriver boxes;
};

QString flagsOf(const EventPtr &event)
{
    // The mask keeps bits 28 to 30 and the low 16 bits, so expected values are written as hex text
    // such as 20000004. A missing event gives "none", which fails a comparison readably instead of
    // crashing.
    return event ? QString::number(event->getFlag() & 0x7000FFFF, 16) : QStringLiteral("none");
}

} // namespace

class TestParallelSlalomKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }

    void keyAndTrackTables_data();
    void keyAndTrackTables();
    void forerunnerKeepsTheBibs();
    void outOfHeat_data();
    void outOfHeat();
    void annulStopReopensWithTheOldStart();
    void annulStopWithoutStarts_data();
    void annulStopWithoutStarts();
    void falseStartPenalty_data();
    void falseStartPenalty();
    void maxGapPenaltySendsItsCodeForTrack1Only();
    void applyMaxGap_data();
    void applyMaxGap();

private:
    // Only the application is shared between the tests; each builds its own Keys, and with it a
    // new desk and heat.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomKeys::keyAndTrackTables_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("status1");
    QTest::addColumn<int>("status2");
    // Whether a max gap is set; the test turns true into 2 s.
    QTest::addColumn<bool>("maxGap");
    // The worker's outFlags before the key: R when track 1 is already out of the heat.
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The complete list of questions, so an empty one means that the key must ask nothing.
    QTest::addColumn<QStringList>("asked");

    const int F1 = Qt::Key_F1, F2 = Qt::Key_F2, F3 = Qt::Key_F3, F4 = Qt::Key_F4, F5 = Qt::Key_F5;
    const int ENTER = Qt::Key_Return;
    const QStringList nothing;
    QTest::newRow("F1 running") << SPLIT << RUNNING << RESET << false << 0 << F1 << 0 << QStringList{"Delete RED"};
    // For a running track the max gap decides what Alt+F1 asks: a penalty when it is set, not
    // arrived when it is 0.
    QTest::newRow("Alt+F1 running, max gap")
        << SPLIT << RUNNING << RESET << true << 0 << F1 << ALT << QStringList{"Set penalty to RED"};
    QTest::newRow("Alt+F1 running, no max gap")
        << SPLIT << RUNNING << RESET << false << 0 << F1 << ALT << QStringList{"Set not arrived RED"};
    // Without start impulses the max gap does not count here: Alt+F1 asks for not arrived although
    // a gap is set.
    QTest::newRow("Alt+F1 running, no start impulses")
        << NONE << RUNNING << RUNNING << true << 0 << F1 << ALT << QStringList{"Set not arrived RED"};
    QTest::newRow("F1 running, no start impulses")
        << NONE << RUNNING << RUNNING << false << 0 << F1 << 0 << QStringList{"Delete RED"};
    QTest::newRow("Alt+F1 both reset, no start impulses")
        << NONE << RESET << RESET << false << 0 << F1 << ALT << QStringList{"Delete RED"};
    // A track already out is not asked about again, with one exception: the penalty question still
    // comes when a max gap is set.
    QTest::newRow("F1 running, out") << SPLIT << RUNNING << RESET << false << R << F1 << 0 << nothing;
    QTest::newRow("Alt+F1 running, out") << SPLIT << RUNNING << RESET << false << R << F1 << ALT << nothing;
    QTest::newRow("Alt+F1 running, out, max gap")
        << SPLIT << RUNNING << RESET << true << R << F1 << ALT << QStringList{"Set penalty to RED"};
    // Once the track has arrived the plain key annuls its stop, and deleting the athlete moves to
    // Alt+F1.
    QTest::newRow("F1 arrived") << SPLIT << STOPPED << RUNNING << false << 0 << F1 << 0
                                << QStringList{"Annull STOP RED"};
    QTest::newRow("Alt+F1 arrived") << SPLIT << STOPPED << RUNNING << false << 0 << F1 << ALT
                                    << QStringList{"Delete RED"};
    QTest::newRow("F2 arrived") << SPLIT << RUNNING << STOPPED << false << 0 << F2 << 0
                                << QStringList{"Annull STOP BLUE"};
    // F2 does nothing with both tracks reset. F1 in that state switches the forerunner without
    // asking, so it has a test of its own and no row here.
    QTest::newRow("F2 both reset") << SPLIT << RESET << RESET << false << 0 << F2 << 0 << nothing;
    QTest::newRow("F3 running, no lap") << SPLIT << RUNNING << RESET << false << 0 << F3 << 0
                                        << QStringList{"Annul START RED"};
    // Without start impulses there is no start of its own to annul, so F3 stays silent.
    QTest::newRow("F3 running, no start impulses") << NONE << RUNNING << RUNNING << false << 0 << F3 << 0 << nothing;
    QTest::newRow("Alt+F3 arrived, max gap") << SPLIT << STOPPED << RUNNING << true << 0 << F3 << ALT
                                             << QStringList{"Apply Max Gap"};
    QTest::newRow("Alt+F3 arrived, no max gap") << SPLIT << STOPPED << RUNNING << false << 0 << F3 << ALT << nothing;
    QTest::newRow("F4 track 2 running") << SPLIT << STOPPED << RUNNING << false << 0 << F4 << 0
                                        << QStringList{"Annul START BLUE"};
    // F4 turns from track 2's start to the times of both tracks once both have arrived.
    QTest::newRow("F4 both arrived") << SPLIT << STOPPED << STOPPED << false << 0 << F4 << 0
                                     << QStringList{"Annul run times"};
    QTest::newRow("Enter both arrived") << SPLIT << STOPPED << STOPPED << false << 0 << ENTER << 0
                                        << QStringList{"Confirm result"};
    // The result can be confirmed only when both tracks have arrived.
    QTest::newRow("Enter, a track running") << SPLIT << STOPPED << RUNNING << false << 0 << ENTER << 0 << nothing;
    // With start impulses Alt+Enter asks nothing even though both tracks are in; the next row
    // shows that it confirms in the mode without them.
    QTest::newRow("Alt+Enter, track 2 arrived") << SPLIT << STOPPED << STOPPED << false << 0 << ENTER << ALT
                                                << nothing;
    QTest::newRow("Alt+Enter, no start impulses") << NONE << STOPPED << STOPPED << false << 0 << ENTER << ALT
                                                  << QStringList{"Confirm result"};
    QTest::newRow("F5 both arrived") << SPLIT << STOPPED << STOPPED << false << 0 << F5 << 0
                                     << QStringList{"Confirm result"};
    QTest::newRow("Escape") << SPLIT << STOPPED << STOPPED << false << 0 << int(Qt::Key_Escape) << 0 << nothing;
}

// Every question answered no: the key asks what its row says and changes
// nothing.
void TestParallelSlalomKeys::keyAndTrackTables()
{
    QFETCH(int, mode);
    QFETCH(int, status1);
    QFETCH(int, status2);
    QFETCH(bool, maxGap);
    QFETCH(int, out);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, asked);

    Keys keys;
    keys.desk.program.startMode = mode;
    // 2 s is 100000 ticks; its size does not matter here, only that it is not 0.
    keys.desk.program.maxGap = maxGap ? 2 * SECOND : 0;
    keys.desk.worker.status1 = status1;
    keys.desk.worker.status2 = status2;
    keys.desk.worker.outFlags = out;
    // Read before the key, as the test compares with whatever setting the race began with.
    const bool forerunner = keys.desk.race.isForerunnerEnabled();

    // With no yesTo every question gets a no, so all checks below expect the state set above.
    QCOMPARE(keys.press(key, modifiers), asked);
    QCOMPARE(keys.desk.worker.status1.load(), status1);
    QCOMPARE(keys.desk.worker.status2.load(), status2);
    QCOMPARE(keys.desk.worker.bibNumber1.load(), 1);
    QCOMPARE(keys.desk.worker.bibNumber2.load(), 2);
    QCOMPARE(keys.desk.race.isForerunnerEnabled(), forerunner);
    // The states were set without storing events, so any event found here would come from the key.
    QCOMPARE(keys.desk.eventCount(), 0);
}

void TestParallelSlalomKeys::forerunnerKeepsTheBibs()
{
    Keys keys;
    ParallelSlalomThread &worker = keys.desk.worker;
    // A value different from both bibs, so that its return after the second press can be told from
    // a bib put there by mistake.
    worker.lastBibNumber = 7;
    QSignalSpy focus(&worker, &ParallelSlalomThread::setFocusOnBibNumber1);
    const bool before = keys.desk.race.isForerunnerEnabled();

    // With both tracks reset F1 switches the forerunner at once. The bibs are put aside and the
    // page is sent to the first bib field.
    QCOMPARE(keys.press(Qt::Key_F1, 0), QStringList());
    QCOMPARE(keys.desk.race.isForerunnerEnabled(), !before);
    QCOMPARE(worker.bibNumber1.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(worker.bibNumber2.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(worker.lastBibNumber.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(focus.count(), 1);

    // A bib entered for the forerunner must not outlive the way back: 11 is dropped, and 1, 2 and
    // 7 return as they were before the first press.
    worker.bibNumber1 = 11;
    QCOMPARE(keys.press(Qt::Key_F1, 0), QStringList());
    QCOMPARE(keys.desk.race.isForerunnerEnabled(), before);
    QCOMPARE(worker.bibNumber1.load(), 1);
    QCOMPARE(worker.bibNumber2.load(), 2);
    QCOMPARE(worker.lastBibNumber.load(), 7);
}

void TestParallelSlalomKeys::outOfHeat_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("question");
    // Flags as flagsOf writes them, for the start of track 1 and for the row the key adds to each
    // track.
    QTest::addColumn<QString>("start1");
    QTest::addColumn<QString>("stop1");
    QTest::addColumn<QString>("stop2");
    QTest::addColumn<QString>("line");

    // A deletion marks the start as well as the added row, both with 200. A not arrived leaves the
    // start without that mark and gives the added row 100 instead.
    QTest::newRow("deleted") << 0 << QStringLiteral("Delete") << QStringLiteral("20000201")
                             << QStringLiteral("30000204") << QStringLiteral("40000204") << QStringLiteral("deleted");
    QTest::newRow("not arrived") << ALT << QStringLiteral("Set not arrived") << QStringLiteral("20000001")
                                 << QStringLiteral("30000104") << QStringLiteral("40000104")
                                 << QStringLiteral("not arrived");
}

// The first track out keeps the other running; the second ends the heat.
void TestParallelSlalomKeys::outOfHeat()
{
    QFETCH(int, modifiers);
    QFETCH(QString, question);
    QFETCH(QString, start1);
    QFETCH(QString, stop1);
    QFETCH(QString, stop2);
    QFETCH(QString, line);

    Keys keys;
    ParallelSlalomThread &worker = keys.desk.worker;
    // The two starts are rows 0 and 1, so the key on track 1 adds row 2 and the later one on track
    // 2 adds row 3.
    keys.start(1, 0);
    keys.start(2, 1);
    QSignalSpy focus(&worker, &ParallelSlalomThread::setFocusOnBibNumber1);

    QCOMPARE(keys.press(Qt::Key_F1, modifiers, {question + QStringLiteral(" RED")}),
             QStringList{question + QStringLiteral(" RED")});
    EventPtr event;
    QVERIFY(keys.desk.race.eventsModel->getEventAtIndex(0, event));
    QCOMPARE(flagsOf(event), start1);
    QVERIFY(keys.desk.race.eventsModel->getEventAtIndex(2, event));
    QCOMPARE(flagsOf(event), stop1);
    QCOMPARE(worker.status1.load(), RESET);
    QCOMPARE(worker.status2.load(), RUNNING);
    // Track 1 is marked out and the win goes to track 2 at once, although it is still running.
    QCOMPARE(worker.outFlags.load(), R);
    QCOMPARE(worker.runWinnerFlags.load(), B);
    // runningTimeFlags counts from 0, so index 1 is track 2.
    QVERIFY(keys.desk.race.runningTimeFlags[1]);
    QVERIFY(keys.desk.recorder.boardCommands().contains(QStringLiteral("512:2")));
    QVERIFY(keys.desk.recorder.printedText().contains(QStringLiteral("N1 ") + line));
    // The heat is not over while track 2 runs, so the page must not move on to the next bibs yet.
    QCOMPARE(focus.count(), 0);

    // A track already out is asked about nothing.
    QCOMPARE(keys.press(Qt::Key_F1, modifiers), QStringList());

    // With track 1 out already, taking out track 2 closes the heat: the bibs are cleared, the
    // state is reset and the page is asked once for new bibs.
    QCOMPARE(keys.press(Qt::Key_F2, modifiers, {question + QStringLiteral(" BLUE")}),
             QStringList{question + QStringLiteral(" BLUE")});
    QVERIFY(keys.desk.race.eventsModel->getEventAtIndex(3, event));
    QCOMPARE(flagsOf(event), stop2);
    QVERIFY(keys.desk.recorder.printedText().contains(QStringLiteral("N2 ") + line));
    QVERIFY(keys.desk.recorder.printedText().contains(QStringLiteral("________________________")));
    QCOMPARE(worker.bibNumber1.load(), ParallelSlalomThread::NO_BIB);
    QCOMPARE(worker.bibNumber2.load(), ParallelSlalomThread::NO_BIB);
    // The last bib is kept from track 2 before the bibs are cleared.
    QCOMPARE(worker.lastBibNumber.load(), 2);
    QCOMPARE(worker.status2.load(), RESET);
    QCOMPARE(focus.count(), 1);
}

void TestParallelSlalomKeys::annulStopReopensWithTheOldStart()
{
    Keys keys;
    ParallelSlalomThread &worker = keys.desk.worker;
    // Track 1 fills rows 0 and 1 with its start and its stop after 30 s; the start of track 2 is
    // row 2.
    keys.start(1, 0, 30);
    keys.start(2, 1);
    // Taken before the key, to prove afterwards that the worker still holds this very start and no
    // new one.
    const EventPtr start = worker.startEventOf(1);

    QCOMPARE(keys.press(Qt::Key_F1, 0, {"Annull STOP RED"}), QStringList{"Annull STOP RED"});
    EventPtr stop;
    QVERIFY(keys.desk.race.eventsModel->getEventAtIndex(1, stop));
    // The annulled stop is not removed: it stays in row 1, and its flags gain a mark, 24 at the
    // end where a valid stop has 4.
    QCOMPARE(flagsOf(stop), QStringLiteral("20000024"));
    QCOMPARE(worker.status1.load(), RUNNING);
    QVERIFY(worker.isTimeRunning1);
    QVERIFY(keys.desk.race.runningTimeFlags[0]);
    // The running time goes on from the same start.
    QCOMPARE(worker.startEventOf(1), start);
    QVERIFY(keys.desk.recorder.printedText().contains(QStringLiteral("STOP RED annulled!")));
    // Its board reopens the track and runs its time again.
    const QStringList boards = keys.desk.recorder.boardCommands();
    QVERIFY(boards.contains(QStringLiteral("67:")));
    QVERIFY(boards.contains(QStringLiteral("512:1")));
}

void TestParallelSlalomKeys::annulStopWithoutStarts_data()
{
    QTest::addColumn<int>("status1");
    // The second at which track 2's next stop waits in the Lap buffer; track 2's annulled stop was
    // at 12 s and track 1's, if any, at 10 s.
    QTest::addColumn<qint64>("waitingStop2");
    // The seconds of the starts stored by the key, one for each track, or none when the heat
    // starts again.
    QTest::addColumn<QStringList>("starts");
    // What is left in the buffer, as second/line. In row R the stop 8/2 is used up as the common
    // start; in row U 14/2 comes after the start at 10 and is left.
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<int>("after1");
    QTest::addColumn<int>("after2");
    // Track 1's new time in seconds, or -1 where it is not checked. In row R its stop at 10 s less
    // the common start at 8 s gives 2.
    QTest::addColumn<qint64>("time1");

    // The other track still out: the heat starts again.
    QTest::newRow("other running") << RUNNING << qint64(8) << QStringList{} << QStringList{"5/4", "8/2", "20/3"}
                                   << RESET << RESET << qint64(-1);
    // Track 2's next stop came before track 1's: the common start is there,
    // and track 1's own stop gives its time.
    QTest::newRow("R") << STOPPED << qint64(8) << QStringList{"8", "8"} << QStringList{"5/4", "20/3"} << STOPPED
                       << STOPPED << qint64(2);
    // Track 1 arrived first: the common start is its stop, track 2 runs on
    // and its stop still waits.
    QTest::newRow("U") << STOPPED << qint64(14) << QStringList{"10", "10"}
                       << QStringList{"5/4", "14/2", "20/3"} << STOPPED << RUNNING << qint64(-1);
}

// Track 2's stop annulled in a race without start impulses; its stops
// arrive in the Lap buffer among the other lines' impulses.
void TestParallelSlalomKeys::annulStopWithoutStarts()
{
    QFETCH(int, status1);
    QFETCH(qint64, waitingStop2);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, waiting);
    QFETCH(int, after1);
    QFETCH(int, after2);
    QFETCH(qint64, time1);

    Keys keys;
    ParallelSlalomThread &worker = keys.desk.worker;
    keys.desk.program.startMode = NONE;
    if (status1 == STOPPED)
        keys.start(1, 0, 10);
    else
        keys.start(1, 0);
    // Track 2 has always arrived here, because the key under test annuls its stop.
    keys.start(2, 0, 12);
    // Rows from this index on are the key's: 3 when track 1 is running, 4 when it has arrived.
    const int before = keys.desk.eventCount();
    constexpr int L = RawEventsListModel::LAP_BUFFER;
    keys.desk.wait(L, T0 + 5 * SECOND, 4);
    keys.desk.wait(L, T0 + waitingStop2 * SECOND, 2);
    keys.desk.wait(L, T0 + 20 * SECOND, 3);

    QCOMPARE(keys.press(Qt::Key_F2, 0, {"Annull STOP BLUE"}), QStringList{"Annull STOP BLUE"});

    // What the key's thread gave back is queued for this thread until it counts.
    QCOMPARE(RawEventsListModel::eventCount(L), waiting.size());
    QStringList waitingNow;
    // Each entry is ticks and line; the ticks are turned into seconds, so 400000/2 reads 8/2.
    for (const QString &entry : keys.desk.waiting(L))
        waitingNow << QStringLiteral("%1/%2").arg(entry.section('/', 0, 0).toLongLong() / SECOND).arg(entry.section('/', 1));
    QCOMPARE(waitingNow, waiting);
    QStringList newStarts;
    EventPtr event;
    // The model returns false past its last row, which ends the loop. Only starts are collected,
    // as the key may store other events too.
    for (int row = before; keys.desk.race.eventsModel->getEventAtIndex(row, event); ++row) {
        if (event->getFlag() & EventBits::START_BIT_FLAG)
            newStarts << QString::number((*event->getTicks() - T0) / SECOND);
    }
    QCOMPARE(newStarts, starts);
    QCOMPARE(worker.status1.load(), after1);
    QCOMPARE(worker.status2.load(), after2);
    if (time1 >= 0) {
        // The lap is optional, so it is verified before it is read; 2 s is expected as 100000
        // ticks.
        const boost::optional<TrackPassage> lap = worker.lastLapOf(1);
        QVERIFY(lap);
        QCOMPARE(lap->time, time1 * SECOND);
    }
    // Every start of the heat before the key is annulled.
    for (int row = 0; row < before && keys.desk.race.eventsModel->getEventAtIndex(row, event); ++row) {
        if (event->getFlag() & EventBits::START_BIT_FLAG)
            QVERIFY2(event->getFlag() & EventBits::ANN_FLAG, qPrintable(flagsOf(event)));
    }
}

void TestParallelSlalomKeys::falseStartPenalty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    // Seconds by which the start moves back; 0 where the penalty is empty or the box is left
    // without accepting.
    QTest::addColumn<qint64>("moved");

    QTest::newRow("5 s") << QStringLiteral("00:00:05") << int(Qt::Key_F2) << qint64(5);
    // Typed zeros are digits, not the mask's blanks.
    QTest::newRow("50 s") << QStringLiteral("00:00:50") << int(Qt::Key_F2) << qint64(50);
    // Enter accepts the typed penalty just as F2 does.
    QTest::newRow("5 s, Enter") << QStringLiteral("00:00:05") << int(Qt::Key_Return) << qint64(5);
    QTest::newRow("0") << QStringLiteral("00:00:00") << int(Qt::Key_F2) << qint64(0);
    QTest::newRow("Cancel") << QStringLiteral("00:00:05") << int(Qt::Key_F3) << qint64(0);
    QTest::newRow("Escape") << QStringLiteral("00:00:05") << int(Qt::Key_Escape) << qint64(0);
}

void TestParallelSlalomKeys::falseStartPenalty()
{
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(qint64, moved);

    Keys keys;
    // Both start at 60 s, which leaves room for the longest penalty: 50 s moves the start to T0 +
    // 10 s.
    keys.start(1, 60);
    keys.start(2, 60);
    // The question comes as an input box, so the lambda fills in the field and presses the key in
    // place of the usual yes or no.
    const QStringList asked = keys.press(Qt::Key_F4, ALT, {}, [&](QQuickItem *box) {
        QQuickItem *field = AppTest::BoxDriver::part(box, "textField");
        // Keys reach the box once its field holds the focus.
        (void)QTest::qWaitFor([field] { return field->hasActiveFocus(); });
        // The text is set as a whole, not typed key by key; only the closing key goes through the
        // window.
        field->setProperty("text", text);
        keys.boxes.press(answer);
    });
    QCOMPARE(asked, QStringList{"Set penalty false start RED"});
    const EventPtr start = keys.desk.worker.startEventOf(1);
    // A penalty makes the start earlier, and the run time longer by the same amount: 5 s puts it
    // at T0 + 55 s.
    QCOMPARE(*start->getTicks(), T0 + (60 - moved) * SECOND);
    // The start is marked as changed by hand, and the board is told, only when the penalty really
    // moved it.
    QCOMPARE(bool(start->getFlag() & EventBits::KEYB_FLAG), moved != 0);
    QCOMPARE(keys.desk.recorder.boardCommands().contains(QStringLiteral("513:1")), moved != 0);
    // The penalty belongs to one athlete; the other track's start must keep its time.
    QCOMPARE(*keys.desk.worker.startEventOf(2)->getTicks(), T0 + 60 * SECOND);
}

void TestParallelSlalomKeys::maxGapPenaltySendsItsCodeForTrack1Only()
{
    // Each track gets a new desk, so commands and printed lines of the first round cannot satisfy
    // the second.
    for (const int track : {1, 2}) {
        Keys keys;
        keys.desk.program.maxGap = 3 * SECOND;
        keys.start(1, 10);
        keys.start(2, 10);
        const QString question = QStringLiteral("Set penalty to ") + (track == 1 ? "RED" : "BLUE");
        QCOMPARE(keys.press(track == 1 ? Qt::Key_F1 : Qt::Key_F2, ALT, {question}), QStringList{question});
        // The max gap itself is the penalty: the start at 10 s less 3 s gives 7 s.
        QCOMPARE(*keys.desk.worker.startEventOf(track)->getTicks(), T0 + 7 * SECOND);
        // 3 - track is the other track: 2 for 1 and 1 for 2.
        QCOMPARE(*keys.desk.worker.startEventOf(3 - track)->getTicks(), T0 + 10 * SECOND);
        const QStringList commands = keys.desk.recorder.boardCommands();
        // For track 1 a 513 command must be there; for track 2 neither form of it may be. The
        // printed line is expected for both.
        QCOMPARE(commands.contains(QStringLiteral("513:1")) || commands.contains(QStringLiteral("513:2")),
                 track == 1);
        QVERIFY(keys.desk.recorder.printedText().contains(QStringLiteral("PEN STA ") + (track == 1 ? "R" : "B")));
    }
}

void TestParallelSlalomKeys::applyMaxGap_data()
{
    QTest::addColumn<int>("status1");
    QTest::addColumn<int>("winner");
    // The second of the stop given to track 1, or -1 when the key must leave the events as they
    // are.
    QTest::addColumn<qint64>("stop1");

    // Track 2 in after 20 s: track 1 is given it plus the max gap.
    QTest::newRow("only track 2 arrived") << RUNNING << 0 << qint64(25);
    // With both flags set there is no loser to whom the gap could be given, and with neither there
    // is no winner to count it from.
    QTest::newRow("same time") << STOPPED << (R | B) << qint64(-1);
    QTest::newRow("no winner") << STOPPED << 0 << qint64(-1);
}

void TestParallelSlalomKeys::applyMaxGap()
{
    QFETCH(int, status1);
    QFETCH(int, winner);
    QFETCH(qint64, stop1);

    Keys keys;
    // Track 2's 20 s plus this 5 s is the 25 s expected for track 1.
    keys.desk.program.maxGap = 5 * SECOND;
    if (status1 == STOPPED)
        keys.start(1, 0, 20);
    else
        keys.start(1, 0);
    keys.start(2, 0, 20);
    // Keys::start stores times but names no winner, so the flags are set by hand.
    keys.desk.worker.runWinnerFlags = winner;
    // The list serves twice: as the state that must not change, and through its size as the index
    // of the first new row.
    const QStringList before = keys.desk.stored();

    QCOMPARE(keys.press(Qt::Key_F3, ALT, {"Apply Max Gap"}), QStringList{"Apply Max Gap"});
    if (stop1 < 0) {
        // The question was answered yes, yet nothing may be added or altered.
        QCOMPARE(keys.desk.stored(), before);
        return;
    }
    EventPtr stop;
    QVERIFY(keys.desk.race.eventsModel->getEventAtIndex(before.size(), stop));
    QCOMPARE(flagsOf(stop), QStringLiteral("20000004"));
    // Track 1 started at T0, so its time of 25 s is also the distance of its stop from T0.
    QCOMPARE(*stop->getTicks(), T0 + stop1 * SECOND);
    QCOMPARE(keys.desk.worker.status1.load(), STOPPED);
    QVERIFY(keys.desk.recorder.printedText().contains(QStringLiteral("STOP RED annulled!")));
}

template struct DravoTest::Registration<TestParallelSlalomKeys>;
#include "tst_parallelslalomkeys.moc"
