// The per-race lists with copies of their own: judges' points, run
// definitions, displayboards, and the dual-timer queues.

#include "testmain.h"

#include "racefile.h"

#include "dal/qxorm/displayboardsdal.h"
#include "dal/qxorm/dualtimeritemsdal.h"
#include "dal/qxorm/pointsdal.h"
#include "dal/qxorm/rundefinitionsdal.h"
#include "entities/displayboard.h"
#include "entities/dualtimeritem.h"
#include "entities/point.h"
#include "entities/race.h"
#include "entities/rundefinition.h"
#include "entities/wenloexception.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;

namespace {

// Without a bib the default null QVariant is bound and the column becomes NULL. The Value column
// is not named in the statement at all, which is what the test for an absent value relies on.
void addPoint(const QVariant &idRace, qint64 rowIndex, const QVariant &bib = QVariant())
{
    RaceFile::exec(QStringLiteral("INSERT INTO Points (idPoint, idRace, RowIndex, BibNumber) "
                                  "VALUES (:id, :idRace, :rowIndex, :bib)"),
                   {{":id", RaceFile::newKey()}, {":idRace", idRace}, {":rowIndex", rowIndex}, {":bib", bib}});
}

// The heat is a QVariant so that a definition can be stored with no heat, which is different from
// heat 0. The key is returned for tests that look the row up again.
QVariant addRunDefinition(const QVariant &idRace, qint64 run, const QVariant &heat, const QString &name)
{
    const QString key = RaceFile::newKey();
    RaceFile::exec(QStringLiteral("INSERT INTO RunDefinitions (idRunDefinition, idRace, Run, Heat, EventName) "
                                  "VALUES (:id, :idRace, :run, :heat, :name)"),
                   {{":id", key}, {":idRace", idRace}, {":run", run}, {":heat", heat}, {":name", name}});
    return key;
}

// The displayboard index is derived as ten times the row index, so row 2 gets index 20. The two
// columns never agree for a non-zero row, and a mix-up between them shows in the comparison.
void addDisplayboard(const QVariant &idRace, qint64 rowIndex, const QVariant &address = QVariant())
{
    RaceFile::exec(QStringLiteral("INSERT INTO Displayboards (idDisplayboard, idRace, RowIndex, DisplayboardIndex, "
                                  "IPAddress) VALUES (:id, :idRace, :rowIndex, :index, :address)"),
                   {{":id", RaceFile::newKey()},
                    {":idRace", idRace},
                    {":rowIndex", rowIndex},
                    {":index", rowIndex * 10},
                    {":address", address}});
}

// Timer values and the arrival flag are fixed at 0 because the queue test looks only at race,
// queue, row index and item index.
void addItem(const QVariant &idRace, qint64 queue, qint64 rowIndex, qint64 itemIndex)
{
    RaceFile::exec(QStringLiteral("INSERT INTO DualTimerItems (idDualTimerItem, idRace, QueueIndex, RowIndex, ItemIndex, "
                                  "StartTimerValue, TimerValue, IsArrived) "
                                  "VALUES (:id, :idRace, :queue, :rowIndex, :itemIndex, 0, 0, 0)"),
                   {{":id", RaceFile::newKey()},
                    {":idRace", idRace},
                    {":queue", queue},
                    {":rowIndex", rowIndex},
                    {":itemIndex", itemIndex}});
}

} // namespace

class TestRaceListsDal : public QObject
{
    Q_OBJECT

private slots:
    void pointsOfOneRaceAndTheirCopy();
    void runDefinitionOfTheLowestHeat();
    void runDefinitionsCopiedIntoAMissingRaceLeaveNothing();
    void displayboardsByRowIndexAndTheirCopy();
    void dualTimerQueues();
};

void TestRaceListsDal::pointsOfOneRaceAndTheirCopy()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    // Row order 3, 1, 2 differs from the listing order, and row 1 is the one without a bib. The
    // point of the third race has row index 0, so it would come first if it leaked into the list.
    addPoint(race, 3, 30);
    addPoint(race, 1);
    addPoint(race, 2, 20);
    addPoint(RaceFile::addRace(QStringLiteral("O")), 0, 99);

    Dal_QxORM::PointsDal dal;
    const auto points = dal.listFilter(race);
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(0)->getRowIndex(), 1);
    QVERIFY(!points.at(0)->getBibNumber());
    QVERIFY(!points.at(0)->getValue());
    QCOMPARE(points.at(2)->getBibNumber_(), 30);
    QCOMPARE(points.at(1)->getidRace()->getRaceName(), QStringLiteral("R"));

    dal.copyFromRace(race, to);
    // The source list was read before the copy, so the loop compares the new rows with what the
    // source held at that time.
    const auto copies = dal.listFilter(to);
    QCOMPARE(copies.size(), 3);
    for (int i = 0; i < copies.size(); ++i) {
        QCOMPARE(copies.at(i)->getRowIndex(), points.at(i)->getRowIndex());
        // Compares the optional values themselves, so the missing bib of row 1 has to stay missing
        // in the copy and must not become 0.
        QCOMPARE(copies.at(i)->getBibNumber(), points.at(i)->getBibNumber());
        QCOMPARE(copies.at(i)->getidPoint().toString().size(), 36);
        QVERIFY(copies.at(i)->getidPoint() != points.at(i)->getidPoint());
    }
    // The source race still has its three points, so they were copied and not moved.
    QCOMPARE(dal.listFilter(race).size(), 3);
}

void TestRaceListsDal::runDefinitionOfTheLowestHeat()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    addRunDefinition(race, 1, 2, QStringLiteral("heat 2"));
    // Inserted between heat 2 and heat 1, so being chosen below cannot come from being the first
    // or the last row of the run. A missing heat counts as lower than heat 1.
    const QVariant noHeat = addRunDefinition(race, 1, QVariant(), QStringLiteral("no heat"));
    addRunDefinition(race, 1, 1, QStringLiteral("heat 1"));
    addRunDefinition(race, 2, 1, QStringLiteral("run 2"));

    Dal_QxORM::RunDefinitionsDal dal;
    const auto first = dal.getSingleByRun(race, 1, true);
    QCOMPARE(first->getEventName_(), QStringLiteral("no heat"));
    QCOMPARE(first->getidRace()->getRaceName(), QStringLiteral("R"));
    // With false the race relation holds its key only, hence the empty name; with true, as above,
    // the race is loaded and "R" can be read.
    QVERIFY(dal.getSingleByRun(race, 1, false)->getidRace()->getRaceName().isEmpty());
    // A run without a definition gives a null pointer, not an exception, so callers have to test
    // the result before using it. The lookup by an unknown key below behaves the same way.
    QVERIFY(dal.getSingleByRun(race, 3, true).isNull());

    QCOMPARE(dal.findRunDefinition(noHeat, false)->getidRunDefinition(), noHeat);
    QVERIFY(dal.findRunDefinition(RaceFile::newKey(), true).isNull());

    QStringList names;
    for (const auto &definition : dal.listFilter(race))
        names.append(definition->getEventName_());
    // Ordered by run and then by heat, the missing heat first; "run 2" comes last although its
    // heat is 1.
    QCOMPARE(names, (QStringList{"no heat", "heat 1", "heat 2", "run 2"}));
}

void TestRaceListsDal::runDefinitionsCopiedIntoAMissingRaceLeaveNothing()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    addRunDefinition(race, 1, QVariant(), QStringLiteral("a"));
    addRunDefinition(race, 2, QVariant(), QStringLiteral("b"));

    // Written as try and catch because the message of the exception is examined as well, not only
    // its type.
    try {
        Dal_QxORM::RunDefinitionsDal().copyFromRace(race, RaceFile::newKey());
        // QFAIL records the failure and returns from the test function; it does not throw, so the
        // handler below is not entered by it.
        QFAIL("copied into a race that does not exist");
    } catch (const Exceptions::WenloDataException<Entities::RunDefinition> &error) {
        // The constraint name in the message shows that the foreign key to the race stopped the
        // copy, and not some other error of the same exception type.
        QVERIFY2(error.message().contains(QStringLiteral("FK_RunDefinitions_0_0")), qPrintable(error.message()));
    }
    // Just the two source definitions are left: with two rows to copy, neither may remain behind
    // after the failure.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("RunDefinitions")), 2);
}

void TestRaceListsDal::displayboardsByRowIndexAndTheirCopy()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    addDisplayboard(race, 2, QStringLiteral("10.0.0.2"));
    // Inserted after row 2 but expected first, and without an address, so that a NULL is read back
    // next to a real value.
    addDisplayboard(race, 1);

    Dal_QxORM::DisplayboardsDal dal;
    const auto boards = dal.listFilter(race);
    QCOMPARE(boards.size(), 2);
    QCOMPARE(boards.at(0)->getRowIndex(), 1);
    QVERIFY(!boards.at(0)->getIPAddress());
    QCOMPARE(boards.at(1)->getIPAddress_(), QStringLiteral("10.0.0.2"));

    // The source race has no displayboards yet. Copying from it must add nothing and also leave
    // the two boards of the target in place, unlike copying an empty run of groups, which clears
    // the target run.
    dal.copyFromRace(to, race);
    QCOMPARE(dal.listFilter(race).size(), 2);
    dal.copyFromRace(race, to);
    const auto copies = dal.listFilter(to);
    QCOMPARE(copies.size(), 2);
    // Row 2 was stored with index 20 (2 * 10), and the copy carries that value over unchanged.
    QCOMPARE(copies.at(1)->getDisplayboardIndex(), 20);
    QCOMPARE(copies.at(1)->getIPAddress_(), QStringLiteral("10.0.0.2"));
}

void TestRaceListsDal::dualTimerQueues()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("O"));
    Dal_QxORM::DualTimerItemsDal dal;
    // A race without items reports 0 here, not -1 as the highest group index does.
    QCOMPARE(dal.getMaxRowIndex(race), 0);
    addItem(race, 0, 4, 1);
    addItem(race, 1, 9, 2);
    addItem(race, 0, 2, 3);
    addItem(other, 0, 50, 1);

    // The maximum is taken over all queues of the race: queue 0 reaches 4 and queue 1 reaches 9.
    // Row index 50 belongs to the other race and does not count.
    QCOMPARE(dal.getMaxRowIndex(race), 9);
    // Rows 4 and 2 are in queue 0. The other race also has an item in queue 0, so a filter on the
    // queue alone would give 3.
    QCOMPARE(dal.listFilter(race, 0).size(), 2);
    const auto queue = dal.listFilter(race, 1);
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue.first()->getItemIndex(), 2);
    QCOMPARE(queue.first()->getidRace()->getRaceName(), QStringLiteral("R"));
    QVERIFY(dal.listFilter(race, 2).isEmpty());
}

// The class name must match the test class above, since it is the template argument that ties this
// instantiation to it.
template struct DravoTest::Registration<TestRaceListsDal>;

#include "tst_racelistsdal.moc"
