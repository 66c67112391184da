// The vintage-cars worker's decisions over a table of 60 rows: the case and
// car of a tube impulse, a start into a full table, the row a lap goes to and
// where a finished car moves.

#include "testmain.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "programs/vintagecarstraining/vintagecarsassignment.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::VintageCarsAssignment;

namespace {

constexpr int ROWS = 60;
constexpr qint64 STOP = Vek3Enum::QSTOP;

// A car in a row: its bib, the channel of its last passage, its status.
struct Car
{
    int row;
    int bib;
    // 0 for a car that has only started, else the number of its last lap, or STOP once it has
    // finished.
    qint64 last;
    // Bits that add up: 24 is 16 + 8 and counts as running, while 16 alone only shows a lap. 32 is
    // used for finished cars.
    int status;
};

Entities::EntityPtr<Entities::Event> passage(qint64 channel)
{
    auto event = Entities::EntityPtr<Entities::Event>::create(QStringLiteral("e%1").arg(channel));
    event->setLogicalChannel(channel);
    return event;
}

// Builds the full table with the given cars in it. Car::row is used directly as the index, so it
// must lie in 0 to ROWS - 1, and a second car for the same row would replace the first.
Rows table(const QVector<Car> &cars)
{
    Rows rows(ROWS);
    for (const Car &car : cars) {
        TrainingRow &row = rows[car.row];
        row.bibNumber = car.bib;
        // The car needs a run: lapRow throws for a car on course without one.
        row.run = 1;
        row.status = car.status;
        row.startEvent = passage(0);
        // A car that has only started has a single passage, so its start event is also its last
        // one.
        row.lastEvent = car.last == 0 ? row.startEvent : passage(car.last);
    }
    return rows;
}

Car running(int row, int bib, qint64 last)
{
    return Car{row, bib, last, 8};
}

QVector<TubeStep> steps(std::initializer_list<std::pair<int, int>> pairs)
{
    QVector<TubeStep> sequence;
    for (const auto &pair : pairs)
        sequence.append(TubeStep{pair.first, pair.second});
    return sequence;
}

} // namespace

// The test tables carry these types through Qt's meta-type system, and the macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<Car>)
Q_DECLARE_METATYPE(QVector<TubeStep>)

class TestVintageAssignment : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row that the slot of the same name with _data adds. The
    // slots share no state; each one builds its own table.
    void tubeImpulses_data();
    void tubeImpulses();
    void windowAskedWithTheStoredChannel();
    void startIntoAFullTable_data();
    void startIntoAFullTable();
    void lapGoesToTheNextCarUp();
    void finishedCarMovesPastTheRunningCarsBelow();
};

void TestVintageAssignment::tubeImpulses_data()
{
    // The values streamed into a row must match these columns in order and in exact type, hence
    // the qint64 and int casts below. A row of -1 means that the decision names no row.
    QTest::addColumn<QVector<TubeStep>>("sequence");
    QTest::addColumn<QVector<Car>>("cars");
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<qint64>("bib");
    // The rows whose time window turns the impulse down.
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("aux");
    QTest::addColumn<int>("row");

    const QVector<Car> none;
    const int skipped = int(Case::Skipped);
    const int start = int(Case::Start);
    const int lap = int(Case::Lap);
    const int finish = int(Case::Finish);
    QTest::newRow("empty sequence: skipped") << steps({}) << QVector<Car>{running(3, 7, 0)} << qint64(2) << qint64(0)
                                             << QList<int>() << skipped << qint64(0) << qint64(0) << -1;
    // In this table an impulse of tube n comes on channel 2n: with the segment {1, 2}, channel 2
    // is the first tube and channel 4 the last. The odd channel 3 is used for the manual input.
    QTest::newRow("one segment: the first tube starts") << steps({{1, 2}}) << none << qint64(2) << qint64(0)
                                                        << QList<int>() << start << qint64(0) << qint64(0) << -1;
    QTest::newRow("one segment: the last tube finishes")
        << steps({{1, 2}}) << QVector<Car>{running(3, 7, 0)} << qint64(4) << qint64(0) << QList<int>() << finish
        << STOP << qint64(1) << 3;
    QTest::newRow("last tube with no car: skipped") << steps({{1, 2}}) << none << qint64(4) << qint64(0)
                                                    << QList<int>() << skipped << qint64(0) << qint64(0) << -1;
    QTest::newRow("a finished car takes nothing")
        << steps({{1, 2}}) << QVector<Car>{Car{3, 7, STOP, 32}} << qint64(4) << qint64(0) << QList<int>() << skipped
        << qint64(0) << qint64(0) << -1;
    // The segment {1, 1} begins and ends at the same tube, so channel 2 can be a start or lap 1. A
    // car on course that the window accepts makes it a lap; with no such car it is a start, as the
    // next two rows check.
    QTest::newRow("same tube: a car on course laps")
        << steps({{1, 1}, {1, 2}}) << QVector<Car>{running(2, 7, 0)} << qint64(2) << qint64(0) << QList<int>() << lap
        << qint64(1) << qint64(1) << 2;
    QTest::newRow("same tube: no car, a start") << steps({{1, 1}, {1, 2}}) << none << qint64(2) << qint64(0)
                                                << QList<int>() << start << qint64(0) << qint64(0) << -1;
    QTest::newRow("same tube: the window refuses, a start")
        << steps({{1, 1}, {1, 2}}) << QVector<Car>{running(2, 7, 0)} << qint64(2) << qint64(0) << QList<int>{2}
        << start << qint64(0) << qint64(0) << -1;
    QTest::newRow("manual input: channel 1") << steps({{1, 2}}) << QVector<Car>{running(3, 7, 0)} << qint64(3)
                                             << qint64(0) << QList<int>() << int(Case::Manual) << qint64(1)
                                             << qint64(0) << -1;
    const QVector<Car> two{running(2, 7, 0), running(5, 9, 0)};
    // Both cars wait for the same passage. The higher row holds the older car, so row 5 is taken
    // before row 2 unless a bib names the other car or row 5 is refused.
    QTest::newRow("two cars on a segment: the older") << steps({{1, 2}, {2, 3}}) << two << qint64(4) << qint64(0)
                                                      << QList<int>() << lap << qint64(1) << qint64(1) << 5;
    QTest::newRow("a bib goes to its car") << steps({{1, 2}, {2, 3}}) << two << qint64(4) << qint64(7)
                                           << QList<int>() << lap << qint64(1) << qint64(1) << 2;
    QTest::newRow("a refused window: the next car up") << steps({{1, 2}, {2, 3}}) << two << qint64(4) << qint64(0)
                                                       << QList<int>{5} << lap << qint64(1) << qint64(1) << 2;
    QTest::newRow("an unknown bib: skipped") << steps({{1, 2}, {2, 3}}) << two << qint64(4) << qint64(8)
                                             << QList<int>() << skipped << qint64(0) << qint64(0) << -1;
    const QVector<Car> spread{running(1, 4, 2), running(6, 3, 1)};
    // Channel 6 is tube 3, the end of the second segment, so it needs a car whose last passage is
    // 1: row 6, stored as lap 2. In the next case channel 8 ends the third segment and goes to row
    // 1, whose last passage is 2, although row 6 is higher.
    QTest::newRow("middle segment") << steps({{1, 2}, {2, 3}, {3, 4}}) << spread << qint64(6) << qint64(0)
                                    << QList<int>() << lap << qint64(2) << qint64(2) << 6;
    QTest::newRow("last of three segments") << steps({{1, 2}, {2, 3}, {3, 4}}) << spread << qint64(8) << qint64(0)
                                            << QList<int>() << finish << STOP << qint64(3) << 1;
}

void TestVintageAssignment::tubeImpulses()
{
    QFETCH(QVector<TubeStep>, sequence);
    QFETCH(QVector<Car>, cars);
    QFETCH(qint64, channel);
    QFETCH(qint64, bib);
    QFETCH(QList<int>, refused);
    QFETCH(int, kind);
    QFETCH(qint64, stored);
    QFETCH(qint64, aux);
    QFETCH(int, row);
    const Rows rows = table(cars);
    const Decision decision =
        assign(sequence, rows, channel, bib, [&](int r, qint64) { return refused.contains(r); });
    QCOMPARE(int(decision.kind), kind);
    QCOMPARE(decision.row, row);
    // For a skipped impulse only the kind and the row count; the remaining columns are fillers.
    if (kind == int(Case::Skipped))
        return;
    QCOMPARE(decision.logicalChannel, stored);
    QCOMPARE(decision.aux.value_or(0), aux);
    // The decision carries the bib of the row it chose, even where the impulse came with bib 0.
    if (row >= 0)
        QCOMPARE(decision.bibNumber, qint64(*rows.at(row).bibNumber));
}

void TestVintageAssignment::windowAskedWithTheStoredChannel()
{
    const Rows rows = table({running(3, 7, 0), running(4, 8, 1)});
    QList<qint64> asked;
    const auto record = [&](int, qint64 channel) {
        asked << channel;
        return false;
    };
    assign(steps({{1, 2}, {2, 3}}), rows, 4, 0, record);
    assign(steps({{1, 2}, {2, 3}}), rows, 6, 0, record);
    // The window is asked about the channel to be stored, not the one received: 4 ends the first
    // segment and asks row 3 for lap 1, 6 ends the last segment and asks row 4 for STOP. Each
    // impulse asks once, since only one car has the fitting last passage.
    QCOMPARE(asked, (QList<qint64>{1, STOP}));
}

void TestVintageAssignment::startIntoAFullTable_data()
{
    QTest::addColumn<QVector<Car>>("cars");
    QTest::addColumn<bool>("full");
    QTest::newRow("empty table") << QVector<Car>() << false;
    QTest::newRow("row 0 free, last row running") << QVector<Car>{running(ROWS - 1, 9, 0)} << false;
    // The table is full when row 0 is taken and the last row still holds a car that has not
    // finished. A finished car there does not block a start, as a later case checks.
    QTest::newRow("row 0 taken, last row running") << QVector<Car>{Car{0, 1, 0, 136}, running(ROWS - 1, 9, 0)}
                                                   << true;
    QTest::newRow("row 0 taken, last row showing a lap")
        << QVector<Car>{Car{0, 1, 0, 136}, Car{ROWS - 1, 9, 1, 16}} << true;
    QTest::newRow("row 0 taken, last row finished") << QVector<Car>{Car{0, 1, 0, 136}, Car{ROWS - 1, 9, STOP, 32}}
                                                    << false;
    QTest::newRow("row 0 waiting for its start, last row free") << QVector<Car>{Car{0, 1, 0, 0}} << false;
}

void TestVintageAssignment::startIntoAFullTable()
{
    QFETCH(QVector<Car>, cars);
    QFETCH(bool, full);
    QCOMPARE(isTableFull(table(cars)), full);
}

// A second impulse for a lap a car already has goes to the next car up.
void TestVintageAssignment::lapGoesToTheNextCarUp()
{
    Rows rows = table({running(2, 7, 0), running(5, 9, 1), Car{8, 4, STOP, 32}});
    // The returned predicate keeps its own copy of the list, so it does not depend on the
    // argument's lifetime.
    const auto hasLap = [](const QList<int> &stored) { return [stored](int r) { return stored.contains(r); }; };
    const auto accepts = [](int, qint64) { return false; };
    // The last passages differ (0 in row 2, 1 in row 5), yet row 5 is chosen: what rules a car out
    // is the predicate saying that it has the lap. Row 8 is higher still but finished, so it is
    // passed over.
    QCOMPARE(lapRow(rows, 0, 1, hasLap({}), accepts), 5);
    QCOMPARE(lapRow(rows, 0, 1, hasLap({5}), accepts), 2);
    QCOMPARE(lapRow(rows, 0, 1, hasLap({5, 2}), accepts), -1);
    QCOMPARE(lapRow(rows, 7, 1, hasLap({}), accepts), 2);
    // Row 5 has the lap and the window refuses row 2, which leaves no car.
    QCOMPARE(lapRow(rows, 0, 1, hasLap({5}), [](int r, qint64) { return r == 2; }), -1);
    // A car on course without a run fails the pass.
    rows[5].run = boost::none;
    QVERIFY_EXCEPTION_THROWN(lapRow(rows, 0, 1, hasLap({}), accepts), Exceptions::WenloException);
}

void TestVintageAssignment::finishedCarMovesPastTheRunningCarsBelow()
{
    const Rows rows =
        table({running(1, 5, 0), running(2, 6, 0), Car{3, 7, 1, 24}, Car{4, 8, 1, 16}, running(5, 9, 1)});
    // Without a bib the highest running row is taken. Bib 5 leads to row 1, and bib 11, which no
    // car has, gives -1.
    QCOMPARE(finishRow(rows, 0), 5);
    QCOMPARE(finishRow(rows, 5), 1);
    QCOMPARE(finishRow(rows, 11), -1);
    // Rows 2 and 3 run; row 4 only shows a lap.
    QCOMPARE(finishTarget(rows, 1), 3);
    QCOMPARE(finishTarget(rows, 5), 5);
    // The move ends at the last row: from 58 the car passes the one in 59 and goes no further.
    QCOMPARE(finishTarget(table({running(ROWS - 2, 5, 0), running(ROWS - 1, 6, 0)}), ROWS - 2), ROWS - 1);
}

// Nothing else here refers to the test class; the explicit instantiation makes the compiler emit
// the template's members for it, static ones included.
template struct DravoTest::Registration<TestVintageAssignment>;

#include "tst_vintageassignment.moc"
