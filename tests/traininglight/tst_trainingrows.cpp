// Moving a runner to another row of the training-light table, and the info
// text of a run: who may be moved, which moves are refused, what the rows
// show and store afterwards.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "entities/event.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = TrainingLightThread::EventPtr;

namespace {

// One second in ticks, so a tick is 20 µs; the helper below takes whole seconds and multiplies by
// this.
constexpr qint64 SECOND = 50000;
// These are plain ints because the data columns are declared as int, and QTest accepts only a
// value of exactly the column's type.
constexpr int RUNNING = TLEnum::STATUS_RUNNING;
constexpr int LAP = TLEnum::STATUS_SHOW_LAP;
constexpr int STOP = TLEnum::STATUS_SHOW_STOP;
constexpr int STOP_TO_PRN = TLEnum::STATUS_SHOW_STOP_TO_PRN;
constexpr int FREE = TLEnum::STATUS_CLEARED;

// Builds a loose event with a fresh id. It has no race yet, so moves() sets the race id before
// adding it to the race's events.
EventPtr passage(qint64 bib, qint64 channel, qint64 seconds)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setBibNumber(bib);
    event->setRun(1);
    event->setLogicalChannel(channel);
    event->setTicks(boost::optional<qint64>(seconds * SECOND));
    return event;
}

// A row of bib, started at start seconds; a stop at stop seconds when given.
TrainingLightThread::Row runner(int bib, int status, qint64 start, qint64 stop = -1)
{
    // Without a stop, lastEvent is the very same pointer as startEvent, not a copy. moves() relies
    // on that identity to recognise a row with a single event. A stop at 0 s would still count, as
    // only negative values mean none.
    TrainingLightThread::Row row;
    row.status = status;
    row.bibNumber = bib;
    row.run = 1;
    row.startEvent = passage(bib, Vek3Enum::QSTART, start);
    row.lastEvent = stop >= 0 ? passage(bib, Vek3Enum::QSTOP, stop) : row.startEvent;
    return row;
}

using Table = std::function<void(std::vector<TrainingLightThread::Row> &)>;

} // namespace

// Lets a test column carry a function that fills the rows. The macro specialises a Qt template and
// so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Table)

class TestTrainingRows : public QObject
{
    Q_OBJECT

private slots:
    // One race serves all tests of the class, so the test functions use different bibs: 11 to 13,
    // 21 and 22, 31, 41 and 42.
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_TR")); }
    void cleanupTestCase() { m_open.reset(); }
    void init();
    void cleanup();

    void moves_data();
    void moves();
    void nothingWithoutAWorker();
    void infoOfARun();
    void infoWithoutAStartStaysOnTheRow();
    void swappedStopsAreWrittenToTheRaceFile();

private:
    PrgTrainingLight &program() { return *m_open->race()->prgTrainingLight; }
    RunningRace &race() { return *m_open->race(); }

    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<TrainingLightThread> m_rows;
};

// Runs before each test and each data row. The worker is only built, not started here, so the
// tests can fill its rows directly and call the program on their own thread.
void TestTrainingRows::init()
{
    m_rows = std::make_unique<TrainingLightThread>(&program(), nullptr);
    program().worker = m_rows.get();
}

void TestTrainingRows::cleanup()
{
    // The program holds a bare pointer, so it is cleared before the worker it points to is
    // destroyed.
    program().worker = nullptr;
    m_rows.reset();
}

void TestTrainingRows::moves_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // What canMove says of the from row alone. A movable row can still have its move refused
    // because of the target, as two of the cases below show.
    QTest::addColumn<bool>("movable");
    // Bib and status of the two rows after the move, from then to.
    QTest::addColumn<int>("fromBib");
    QTest::addColumn<int>("fromStatus");
    QTest::addColumn<int>("toBib");
    QTest::addColumn<int>("toStatus");

    // The status travels with the runner: 12 brings its lap display to row 1 and 11 goes on
    // running in row 2.
    QTest::newRow("two running rows are exchanged") << Table([](auto &rows) {
        rows[1] = runner(11, RUNNING, 20);
        rows[2] = runner(12, LAP, 10);
    }) << 1 << 2 << true << 12 << LAP << 11 << RUNNING;
    QTest::newRow("from a free row: nothing") << Table([](auto &rows) {
        rows[2] = runner(12, RUNNING, 10);
    }) << 1 << 2 << false << 0 << FREE << 12 << RUNNING;
    QTest::newRow("onto a row without a runner: nothing") << Table([](auto &rows) {
        rows[1] = runner(11, STOP_TO_PRN, 10, 40);
    }) << 1 << 3 << true << 11 << STOP_TO_PRN << 0 << FREE;
    // Runner 11 started at 50 s, after the stop at 40 s, so taking over that stop would give a
    // time of -10 s. Both rows stay as they were.
    QTest::newRow("finished onto a later start: nothing") << Table([](auto &rows) {
        rows[1] = runner(11, RUNNING, 50);
        rows[2] = runner(12, STOP_TO_PRN, 10, 40);
    }) << 2 << 1 << true << 12 << STOP_TO_PRN << 11 << RUNNING;
    // The limit is inclusive: a start at 40 s may take a stop at 40 s, a time of 0 s. Runner 12 is
    // running again, and 11 shows STOP rather than the STOP_TO_PRN that 12 had.
    QTest::newRow("finished onto a start at the finish: moved") << Table([](auto &rows) {
        rows[1] = runner(11, RUNNING, 40);
        rows[2] = runner(12, STOP_TO_PRN, 10, 40);
    }) << 2 << 1 << true << 11 << STOP << 12 << RUNNING;
    // With one runner finished and one on course, the statuses are set anew: 13 comes to row 1 as
    // RUNNING although it showed a lap before, and 11 shows STOP in row 3.
    QTest::newRow("mixed: the upper row runs, the lower shows its stop") << Table([](auto &rows) {
        rows[1] = runner(11, STOP, 5, 30);
        rows[3] = runner(13, LAP, 20);
    }) << 1 << 3 << true << 13 << RUNNING << 11 << STOP;
    // Either stop fits either start (10 s and 5 s against 40 s and 45 s), so nothing stands
    // against the exchange and each bib keeps its own status.
    QTest::newRow("two finished rows keep their statuses") << Table([](auto &rows) {
        rows[1] = runner(11, STOP, 10, 40);
        rows[2] = runner(12, STOP_TO_PRN, 5, 45);
    }) << 1 << 2 << true << 12 << STOP_TO_PRN << 11 << STOP;
}

void TestTrainingRows::moves()
{
    QFETCH(Table, table);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, movable);
    QFETCH(int, fromBib);
    QFETCH(int, fromStatus);
    QFETCH(int, toBib);
    QFETCH(int, toStatus);

    // Empties the whole table first, so that the rows filled by the case are the only ones with a
    // runner.
    m_rows->rows.assign(m_rows->rows.size(), TrainingLightThread::Row());
    table(m_rows->rows);
    // The rows' events are the race's: a move writes the stops it moves.
    EventsListModelEx &events = *race().eventsModel;
    for (TrainingLightThread::Row &row : m_rows->rows) {
        // Taken before the loop replaces startEvent, after which the two pointers would differ and
        // the same start would be added twice. A free row has two null pointers; it counts as
        // single too and its events are skipped.
        const bool single = row.lastEvent == row.startEvent;
        for (EventPtr *event : {&row.startEvent, &row.lastEvent}) {
            if (!*event || (single && event == &row.lastEvent))
                continue;
            (*event)->setidRace(race().race());
            *event = events.add(*event);
        }
        // Restores the shared pointer, now to the event that add() returned.
        if (single)
            row.lastEvent = row.startEvent;
    }
    // Tells an exchange from a refused move further down: a refused move leaves the same bib in
    // the from row.
    const int before = m_rows->rows[std::size_t(from)].bibNumber.value_or(0);
    QCOMPARE(program().canMove(from), movable);
    program().move(from, to);
    // Copies of the rows as they stand after the move, compared with the expected columns.
    const TrainingLightThread::Row a = m_rows->row(from);
    const TrainingLightThread::Row b = m_rows->row(to);
    QCOMPARE(a.bibNumber.value_or(0), fromBib);
    QCOMPARE(a.status, fromStatus);
    QCOMPARE(b.bibNumber.value_or(0), toBib);
    QCOMPARE(b.status, toStatus);
    // Each row's stop stays with the row's athlete.
    for (const TrainingLightThread::Row &row : {a, b}) {
        // A running row's last event is a start or a lap and is left out; a stop must carry the
        // bib of the row it now sits in.
        if (row.lastEvent && row.lastEvent->getLogicalChannel() == Vek3Enum::QSTOP)
            QCOMPARE(row.lastEvent->getBibNumber(), qint64(row.bibNumber.value_or(0)));
    }
    // A move stores the table as it now stands.
    if (fromBib != before) {
        // In the first case row 1 goes from bib 11 to 12, so BibNumberRow1 must read 12 and
        // BibNumberRow2 must read 11.
        const QVariant id = race().getIdRace();
        QCOMPARE(race().loadIntValue(id, QStringLiteral("BibNumberRow%1").arg(from), -1), fromBib);
        QCOMPARE(race().loadIntValue(id, QStringLiteral("BibNumberRow%1").arg(to), -1), toBib);
    }
}

void TestTrainingRows::nothingWithoutAWorker()
{
    // Undoes what init() set. m_rows still owns the worker, so cleanup() frees it as usual.
    // Without a worker no row can be moved, a move returns without effect, and quitting is
    // allowed.
    program().worker = nullptr;
    QVERIFY(!program().canMove(0));
    program().move(0, 1);
    QVERIFY(program().checkQuit());
}

void TestTrainingRows::infoOfARun()
{
    EventsListModelEx &events = *race().eventsModel;
    // The stored start is what setExtra() needs to return true; the next test makes the same call
    // without one.
    const EventPtr start = events.add(RaceTest::makeEvent(race(), 21, 1, Vek3Enum::QSTART, 10 * SECOND, 1));
    QVERIFY(start);
    m_rows->rows[4].bibNumber = 21;
    m_rows->rows[4].run = 1;
    QSignalSpy infos(&program(), &PrgTrainingLight::infoChanged);
    QVERIFY(program().setExtra(21, 1, QStringLiteral("Lane 3")));
    QCOMPARE(infos.count(), 1);
    // The signal's first argument is the index of the row that holds this bib and run.
    QCOMPARE(infos.at(0).at(0).toInt(), 4);
    QCOMPARE(m_rows->row(4).info, QStringLiteral("Lane 3"));
    QCOMPARE(program().getInfo(21, 1), QStringLiteral("Lane 3"));
    // Another text replaces it.
    QVERIFY(program().setExtra(21, 1, QStringLiteral("Lane 4")));
    QCOMPARE(program().getInfo(21, 1), QStringLiteral("Lane 4"));
    // A bib without a start gives an empty text, not an error.
    QCOMPARE(program().getInfo(22, 1), QString());
}

void TestTrainingRows::infoWithoutAStartStaysOnTheRow()
{
    m_rows->rows[2].bibNumber = 31;
    m_rows->rows[2].run = 2;
    QSignalSpy infos(&program(), &PrgTrainingLight::infoChanged);
    // No start of bib 31 in run 2 is stored, so the call returns false. The row still takes the
    // text and the signal is still sent, but getInfo() finds nothing, which shows that it does not
    // read the rows.
    QVERIFY(!program().setExtra(31, 2, QStringLiteral("Warm-up")));
    QCOMPARE(infos.count(), 1);
    QCOMPARE(m_rows->row(2).info, QStringLiteral("Warm-up"));
    QCOMPARE(program().getInfo(31, 2), QString());
}

void TestTrainingRows::swappedStopsAreWrittenToTheRaceFile()
{
    EventsListModelEx &events = *race().eventsModel;
    const auto stored = [&](qint64 bib, qint64 channel, qint64 seconds) {
        return events.add(RaceTest::makeEvent(race(), bib, 1, channel, seconds * SECOND,
                                              channel == Vek3Enum::QSTART ? 1 : 4));
    };
    // Two finished runners whose stops the operator exchanges.
    m_rows->rows.assign(m_rows->rows.size(), TrainingLightThread::Row());
    // This reference and the one to row 2 stay valid because the vector is not resized after the
    // assign above.
    TrainingLightThread::Row &first = m_rows->rows[1];
    // Gives the row its status, bib and run; the loose events that come with it are replaced by
    // stored ones in the next two lines.
    first = runner(41, STOP, 10, 50);
    first.startEvent = stored(41, Vek3Enum::QSTART, 10);
    first.lastEvent = stored(41, Vek3Enum::QSTOP, 50);
    TrainingLightThread::Row &second = m_rows->rows[2];
    second = runner(42, STOP_TO_PRN, 5, 45);
    second.startEvent = stored(42, Vek3Enum::QSTART, 5);
    second.lastEvent = stored(42, Vek3Enum::QSTOP, 45);
    QVERIFY(first.lastEvent && second.lastEvent);

    program().move(1, 2);
    // What a reopening reads: the race file's stops under their new bibs.
    const EventPtr stop41 = events.findEvent(QVariant(), 41, 1, Vek3Enum::QSTOP, EventPtr());
    const EventPtr stop42 = events.findEvent(QVariant(), 42, 1, Vek3Enum::QSTOP, EventPtr());
    QVERIFY(stop41 && stop42);
    // The ticks stay with the stop events while the bibs change over: 41 goes from 50 - 10 = 40 s
    // to 45 - 10 = 35 s, and 42 from 45 - 5 = 40 s to 50 - 5 = 45 s.
    QCOMPARE(*stop41->getTicks(), 45 * SECOND);
    QCOMPARE(*stop42->getTicks(), 50 * SECOND);
}

template struct DravoTest::Registration<TestTrainingRows>;

#include "tst_trainingrows.moc"
