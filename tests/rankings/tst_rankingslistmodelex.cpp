// The rankings and points models on a real race file: the filter properties,
// the roles with their gaps, the merges of a calculated ranking, the reload
// from the database and edits that refuse what does not convert.

#include "testmain.h"

#include "preparationfixture.h"

#include "biz/pointslistmodel.h"
#include "entities/point.h"
#include "entities/ranking.h"
#include "models/pointslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;
using namespace Wenlo::Vek3;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::Ranking;
using UI::RankingsListModelEx;

namespace {

// Builds a ranking in memory, with nothing stored in the race file. The rank goes in by name
// through setProperty, which lets the merge test change the rank and leave the other values alone.
EntityPtr<Ranking> row(qint64 bib, qint64 netTime, int rank, double penalty = 0.0)
{
    auto ranking = EntityPtr<Ranking>::create();
    ranking->setBibNumber(bib);
    ranking->setRun(1);
    ranking->setLogicalChannel(65535);
    ranking->setNetTime(netTime);
    ranking->setPenalty(penalty);
    ranking->setProperty("Rank", rank);
    return ranking;
}

// Writes straight to the table with SQL, past the models, so a model that already exists shows the
// row only after a refresh. The same time fills NetTime and RankingNetTime; a later edit of one
// column can then be told from the other.
void addStored(const QVariant &idSet, qint64 bib, qint64 netTime)
{
    RaceFile::exec(QStringLiteral("INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, LogicalChannel, "
                                  "Lap, Penalty, NetTime, EventTime, RankingFlag, Flag, RankingPenalty, "
                                  "RankingNetTime) VALUES (:id, :set, :bib, 1, 65535, 0, 0, :time, 0, 0, 0, 0, :time)"),
                   {{":id", RaceFile::newKey()}, {":set", idSet}, {":bib", bib}, {":time", netTime}});
}

// Counts what the race file holds, not what a model shows, so the tests see rows that a
// constructor or destructor has deleted.
int storedOfSet(const QVariant &idSet)
{
    return PreparationFixture::count(QStringLiteral("SELECT COUNT(*) FROM Rankings WHERE idRankingSet = :set"),
                                     {{":set", idSet}});
}

} // namespace

// The class stands in a .cpp file, so the moc output has to be included after it at the end of the
// file. QtTest runs the private slots in declared order and feeds a slot from the one with the
// same name plus _data.
class TestRankingsListModelEx : public QObject
{
    Q_OBJECT

private slots:
    void rankGroupWrites();
    void filterPropertiesAndReset();
    void rolesAndGaps();
    void copiedRankingOfARenumberedRunShowsItsAthletes();
    void mergesReplaceOnlyChangedRows_data();
    void mergesReplaceOnlyChangedRows();
    void mergesFollowTheListLength();
    void passiveModelLeavesOtherSets();
    void refreshReadsTheSetWithPositions();
    void rankingEditsRefuseWhatDoesNotConvert();
    void pointsEdits();
};

void TestRankingsListModelEx::rankGroupWrites()
{
    RankingsListModelEx model;
    QSignalSpy changed(&model, &RankingsListModelEx::rankGroupChanged);
    model.setRankGroup(3);
    // The property counts groups from 1 and the filter from 0: group 3 is held as 2 and read back
    // as 3.
    QCOMPARE(*model.rankingGroup(), 2);
    QCOMPARE(model.rankGroup(), QVariant(3));
    // Zero is held as -1 and read back as -1, not as 0. The write of -1 that follows therefore
    // meets the same state and sends no signal, which leaves the count at 2.
    model.setRankGroup(0);
    QCOMPARE(*model.rankingGroup(), -1);
    QCOMPARE(model.rankGroup(), QVariant(-1));
    model.setRankGroup(-1);
    QCOMPARE(changed.count(), 2);
    // An invalid variant clears the filter altogether. That is a state of its own, apart from -1,
    // so it counts as the third change.
    model.setRankGroup(QVariant());
    QVERIFY(!model.rankingGroup());
    QVERIFY(!model.rankGroup().isValid());
    QCOMPARE(changed.count(), 3);

    // A displayboard's group changes the filter without the QML signal.
    QVERIFY(model.setRankingFilter(1));
    // The return value tells whether the filter changed; a second write of the same group answers
    // false.
    QVERIFY(!model.setRankingFilter(1));
    QCOMPARE(changed.count(), 3);
    QVERIFY(model.isFilterChanged);
}

void TestRankingsListModelEx::filterPropertiesAndReset()
{
    RankingsListModelEx model;
    QCOMPARE(model.rankNandbit(), RankingsListModelEx::NAND_MASK);
    QCOMPARE(model.rankLogicalChannel(), 65535u);
    // With all 32 bits set, the mask has to come back as the same unsigned number and not as a
    // negative one.
    model.setRankNandbit(0xFFFFFFFFu);
    QCOMPARE(model.rankNandbit(), 0xFFFFFFFFu);
    // Run, channel, group, mask and the other-run switch are moved off their defaults first,
    // otherwise the checks after the reset would pass without a reset.
    model.setRankRun(3);
    model.setRankLogicalChannel(2);
    model.setRankGroup(2);
    model.setIsTakeOtherRun(true);

    // The spies start after the writes above, so what they count can come from resetFilter alone.
    QSignalSpy anySignal(&model, &RankingsListModelEx::rankRunChanged);
    QSignalSpy groupSignal(&model, &RankingsListModelEx::rankGroupChanged);
    QSignalSpy channelSignal(&model, &RankingsListModelEx::rankLogicalChannelChanged);
    model.resetFilter();
    QCOMPARE(model.rankRun(), 1u);
    QCOMPARE(model.rankLogicalChannel(), 65535u);
    QCOMPARE(model.rankNandbit(), RankingsListModelEx::NAND_MASK);
    QVERIFY(!model.rankGroup().isValid());
    QVERIFY(!model.isTakeOtherRun());
    // Counts cannot be negative, so a sum of 0 means that none of the three signals was sent. Code
    // that follows these signals hears nothing of a reset.
    QCOMPARE(anySignal.count() + groupSignal.count() + channelSignal.count(), 0);

    // The larger value goes first here, whatever the name suggests: 5 against 4 is true. An absent
    // value goes behind a present one, and equal values give false, as a strict sort order
    // requires.
    QVERIFY(UI::lessOptionalTicks(5, 4));
    QVERIFY(UI::lessOptionalTicks(5, boost::none));
    QVERIFY(!UI::lessOptionalTicks(boost::none, 4));
    QVERIFY(!UI::lessOptionalTicks(4, 4));
}

void TestRankingsListModelEx::rolesAndGaps()
{
    PreparationFixture fixture;
    fixture.addAthlete(7, QStringLiteral("Rossi"), QStringLiteral("Anna"));
    RankingsListModelEx model(&fixture.race(), RaceFile::newKey(), false, true);
    model.refreshAthleteTable();
    auto leader = row(7, 1000, 1, 2.0);
    leader->setSex(QStringLiteral("F"));
    auto second = row(8, 1500, 2, 3.5);
    // This row stands third but has rank 1, so it becomes the reference for the row below it: 1300
    // - 1200 = 100. Measured from the first row, the gap would be 300, and the penalty gap 1.5 -
    // 2.0 = -0.5 in place of 0.5.
    auto tiedLeader = row(9, 1200, 1, 1.0);
    auto last = row(10, 1300, 3, 1.5);
    model.updateList({leader, second, tiedLeader, last});

    const auto at = [&](int r, int role) { return model.data(model.index(r), role); };
    QCOMPARE(at(0, RankingsListModelEx::RankingPositionRole), QVariant(1));
    // The leader's own gap is empty text, neither 0 nor an invalid value.
    QCOMPARE(at(0, RankingsListModelEx::TimeGapRole), QVariant(QString()));
    // Gaps are taken from the leader above: 1500 - 1000 = 500 for the time and 3.5 - 2.0 = 1.5 for
    // the penalty.
    QCOMPARE(at(1, RankingsListModelEx::TimeGapRole), QVariant(qlonglong(500)));
    QCOMPARE(at(1, RankingsListModelEx::PenaltyGapRole), QVariant(1.5));
    // A second leader further down serves the rows below it.
    QCOMPARE(at(3, RankingsListModelEx::TimeGapRole), QVariant(qlonglong(100)));
    QCOMPARE(at(3, RankingsListModelEx::PenaltyGapRole), QVariant(0.5));

    // The row's own Sex first, then the athlete's; no athlete: empty text.
    QCOMPARE(at(0, RankingsListModelEx::AthleteSexRole), QVariant(QStringLiteral("F")));
    QCOMPARE(at(0, RankingsListModelEx::SurnameRole), QVariant(QStringLiteral("Rossi")));
    // No athlete has bib 8. Text roles then give empty text, while the birth date gives an invalid
    // value.
    QCOMPARE(at(1, RankingsListModelEx::SurnameRole), QVariant(QString()));
    QVERIFY(!at(1, RankingsListModelEx::BirthDateRole).isValid());
    // These roles have no value for this row and must answer with an invalid variant. A role can
    // be empty and still have a name, as 275 does in the name check below.
    for (int role : {263, 264, 270, 274, 275})
        QVERIFY2(!at(0, role).isValid(), QByteArray::number(role));
    QCOMPARE(at(0, RankingsListModelEx::BibNumberRole), QVariant(qlonglong(7)));
    // Four rows end at index 3, so index(4) is invalid, and data has to cope with it.
    QVERIFY(!at(4, RankingsListModelEx::BibNumberRole).isValid());
    QCOMPARE(model.roleNames().value(369), QByteArray("PenaltyGap"));
    QCOMPARE(model.roleNames().value(275), QByteArray("RankingNetTime"));
}

// A ranking made by a worker becomes the rows and counts as valid; from the
// second run of a renumbered (pursuit) race on, a row's athlete is the one
// whose bib the starting list recorded, not the one of the new bib.
void TestRankingsListModelEx::copiedRankingOfARenumberedRunShowsItsAthletes()
{
    PreparationFixture fixture;
    UI::RunningRace &race = fixture.race();
    fixture.addAthlete(7, QStringLiteral("Rossi"));
    fixture.addAthlete(31, QStringLiteral("Bianchi"));
    fixture.addAthlete(40, QStringLiteral("Verdi"));
    // Bib 40 of run 2 has 31 recorded as its earlier bib. An athlete with bib 40, Verdi, exists on
    // purpose: a lookup by the new bib would find someone, but the wrong one.
    fixture.addRow(40, 2, 1, 31);
    UI::PrgSingleStart singleStart;
    singleStart.setIsRiduzorev(true);
    race.prgSingleStart = &singleStart;
    race.lendProgram(&singleStart);
    UI::StartingListsListModelEx startingList(&race);
    race.startingListModel = &startingList;

    RankingsListModelEx model(&fixture.race(), RaceFile::newKey(), false, true);
    model.refreshAthleteTable();
    // A model without a copied ranking is not valid yet; copyRank is what turns this to true.
    QVERIFY(!model.isRankingValid());
    auto pursued = row(40, 1000, 1);
    pursued->setRun(2);
    const EntityList<Ranking> list{pursued, row(7, 1500, 2)};
    // The lambda holds the model and the list by reference, so both must outlive the thread. The
    // wait for isFinished ensures this, and it runs the event loop of this thread, which a plain
    // wait() on the worker would block.
    std::unique_ptr<QThread> worker(QThread::create([&] { model.copyRank(list); }));
    worker->start();
    // The rows change on this thread, which must keep serving meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    QVERIFY(model.isRankingValid());
    QCOMPARE(model.rowCount(), 2);
    const auto surname = [&](int r) { return model.data(model.index(r), RankingsListModelEx::SurnameRole); };
    // Run 2 goes from bib 40 to the recorded 31, Bianchi. The second row belongs to run 1, so its
    // bib 7 is used directly.
    QCOMPARE(surname(0), QVariant(QStringLiteral("Bianchi")));
    QCOMPARE(surname(1), QVariant(QStringLiteral("Rossi")));

    // The race holds plain pointers to locals of this function. The fixture was declared first and
    // is destroyed last, so the pointers are cleared before the locals go.
    race.startingListModel = nullptr;
    race.lendProgram(nullptr);
    race.prgSingleStart = nullptr;
}

void TestRankingsListModelEx::mergesReplaceOnlyChangedRows_data()
{
    // The number replaced counts the rows covered by the notices of updateList, whereas
    // swimmingSignals counts the notices of updateSwimmingList for the same change.
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("swimmingSignals");
    // Neighbouring replaced rows are announced in one notice.
    QTest::addColumn<int>("notices");
    QTest::newRow("equal list") << 0 << 0 << 0 << 0;
    QTest::newRow("two rows swapped") << 1 << 2 << 1 << 1;
    // Rank is set as a property, and a difference there alone must still count as a changed row.
    QTest::newRow("Rank alone") << 2 << 1 << 1 << 1;
    // The two merges differ here: updateList replaces the row for so small a difference in
    // penalty, updateSwimmingList leaves it.
    QTest::newRow("Penalty 4.0 against 4.0000001") << 3 << 1 << 0 << 1;
}

void TestRankingsListModelEx::mergesReplaceOnlyChangedRows()
{
    QFETCH(int, change);
    QFETCH(int, replaced);
    QFETCH(int, swimmingSignals);
    QFETCH(int, notices);
    // Each call creates new objects. The equal list therefore shares no pointer with the rows
    // shown, and its 0 notices prove that rows are compared by their values.
    const auto shown = [] { return EntityList<Ranking>{row(1, 100, 1, 4.0), row(2, 200, 2), row(3, 300, 3)}; };
    EntityList<Ranking> next = shown();
    if (change == 1)
        std::swap(next[0], next[1]);
    else if (change == 2)
        next[2]->setProperty("Rank", 2);
    else if (change == 3)
        next[0]->setPenalty(4.0000001);

    RankingsListModelEx model;
    model.updateList(shown());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.updateList(next);
    // A notice covers an inclusive range, hence the + 1: the swap of rows 0 and 1 sends one notice
    // and gives 1 - 0 + 1 = 2 rows.
    int covered = 0;
    for (const QList<QVariant> &notice : qAsConst(changed))
        covered += notice.at(1).toModelIndex().row() - notice.at(0).toModelIndex().row() + 1;
    QCOMPARE(covered, replaced);
    QCOMPARE(changed.count(), notices);
    QCOMPARE(inserted.count(), 0);
    // Signals alone do not prove that the rows were replaced, so the content is read too: after
    // the swap, the first row shows bib 2.
    QCOMPARE(model.data(model.index(0), RankingsListModelEx::BibNumberRole), QVariant(next[0]->getBibNumber()));

    RankingsListModelEx swimming;
    swimming.updateList(shown());
    QSignalSpy swimmingChanged(&swimming, &QAbstractItemModel::dataChanged);
    swimming.updateSwimmingList(next, 65535, 3);
    QCOMPARE(swimmingChanged.count(), swimmingSignals);
    // The first lane is taken over even when the list is equal and no row changes.
    QCOMPARE(swimming.firstLane(), 3u);
}

void TestRankingsListModelEx::mergesFollowTheListLength()
{
    RankingsListModelEx model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.updateList({row(1, 100, 1), row(2, 200, 2)});
    // Two new rows arrive as two insertions, one signal for each row.
    QCOMPARE(inserted.count(), 2);
    model.updateList({});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(removed.count(), 2);
    // Argument 1 of rowsRemoved is the first removed row. It is 1 in the first signal, so the rows
    // go from the end and those left keep their indexes.
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
}

void TestRankingsListModelEx::passiveModelLeavesOtherSets()
{
    PreparationFixture fixture;
    const QVariant realTimeSet = fixture.idRace();
    const QVariant printoutSet = RaceFile::newKey();
    addStored(realTimeSet, 1, 100);
    addStored(printoutSet, 2, 200);
    {
        RankingsListModelEx passive(&fixture.race(), printoutSet, false, true);
        QCOMPARE(storedOfSet(realTimeSet), 1);
        // Building the model has already emptied its own set, while the set stored under the
        // race's key keeps its row.
        QCOMPARE(storedOfSet(printoutSet), 0);
        // This row is stored while the model lives. It is gone after the block, so the destructor
        // empties the set as well.
        addStored(printoutSet, 3, 300);
    }
    QCOMPARE(storedOfSet(realTimeSet), 1);
    QCOMPARE(storedOfSet(printoutSet), 0);
}

void TestRankingsListModelEx::refreshReadsTheSetWithPositions()
{
    PreparationFixture fixture;
    const QVariant set = RaceFile::newKey();
    RankingsListModelEx model(&fixture.race(), set, false, true);
    // The slower row is stored first, so the order read back cannot be that of the inserts. No
    // position is stored either; refresh has to number the rows itself.
    addStored(set, 5, 300);
    addStored(set, 4, 100);
    QVERIFY(model.refresh());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0), RankingsListModelEx::BibNumberRole), QVariant(qlonglong(4)));
    QCOMPARE(model.data(model.index(1), RankingsListModelEx::RankingPositionRole).toInt(), 2);

    // Forerunner mode: no rows, the highest channel kept.
    const int maxChannel = model.maxLogicalChannel();
    model.onForerunnerEnabledChanged(true);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.maxLogicalChannel(), maxChannel);
}

void TestRankingsListModelEx::rankingEditsRefuseWhatDoesNotConvert()
{
    PreparationFixture fixture;
    const QVariant set = RaceFile::newKey();
    RankingsListModelEx model(&fixture.race(), set, false, true);
    addStored(set, 5, 300);
    QVERIFY(model.refresh());
    const QModelIndex first = model.index(0);
    QVERIFY(!model.setData(first, 1, RankingsListModelEx::IndexRole));
    // Text that is no number is refused, and the old value stays, as the next check shows.
    QVERIFY(!model.setData(first, QStringLiteral("abc"), RankingsListModelEx::NetTimeRole));
    QCOMPARE(model.data(first, RankingsListModelEx::NetTimeRole), QVariant(qlonglong(300)));
    QVERIFY(model.setData(first, QStringLiteral("450"), RankingsListModelEx::RankingNetTimeRole));
    QVERIFY(model.setData(first, 2, RankingsListModelEx::HeatRole));
    // An invalid variant is not a failed conversion: it clears the field, which reaches the file
    // as NULL.
    QVERIFY(model.setData(first, QVariant(), RankingsListModelEx::HeatRole));
    // The edits are checked in the race file, past the model. The query needs no condition,
    // because this test stores a single ranking.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT RankingNetTime FROM Rankings")).toLongLong(), 450);
    QVERIFY(RaceFile::scalar(QStringLiteral("SELECT Heat FROM Rankings")).isNull());
}

void TestRankingsListModelEx::pointsEdits()
{
    PreparationFixture fixture;
    UI::PointsListModelEx points(&fixture.race());
    QCOMPARE(points.rowCount(), 0);
    QVERIFY(!points.data(points.index(0), Biz::PointsListModel::BibNumberRole).isValid());
    QVERIFY(points.addQmlObject({{QStringLiteral("idPoint"), RaceFile::newKey()},
                                 {QStringLiteral("idRace"), fixture.idRace()},
                                 {QStringLiteral("Judge"), 2}}));
    const QModelIndex first = points.index(0);
    // The object was added without a bib, so the role is invalid although the row exists; before
    // the insert it was invalid for want of a row.
    QVERIFY(!points.data(first, Biz::PointsListModel::BibNumberRole).isValid());
    // Text from an editor is converted to the type of the field, so "7.5" is read back as the
    // number 7.5.
    QVERIFY(points.setData(first, QStringLiteral("7.5"), Biz::PointsListModel::ValueRole));
    QCOMPARE(points.data(first, Biz::PointsListModel::ValueRole), QVariant(7.5));
    QVERIFY(!points.setData(first, QStringLiteral("abc"), Biz::PointsListModel::ValueRole));
    QCOMPARE(points.data(first, Biz::PointsListModel::ValueRole), QVariant(7.5));
    QVERIFY(points.setData(first, QVariant(), Biz::PointsListModel::ValueRole));
    QVERIFY(!points.data(first, Biz::PointsListModel::ValueRole).isValid());
    QVERIFY(RaceFile::scalar(QStringLiteral("SELECT Value FROM Points")).isNull());

    // Index is refused and leaves no lock held for another thread.
    QVERIFY(!points.setData(first, 3, Biz::PointsListModel::IndexRole));
    // Written by the reader thread and read on this one, hence atomic. A separate thread is needed
    // because a lock left held might not stop the thread that holds it; the bounded wait turns a
    // block into a failed check.
    std::atomic<bool> read{false};
    std::unique_ptr<QThread> reader(QThread::create([&] { read = !points.rowAt(0).isNull(); }));
    reader->start();
    QVERIFY(reader->wait(5000));
    QVERIFY(read);
}

template struct DravoTest::Registration<TestRankingsListModelEx>;

#include "tst_rankingslistmodelex.moc"
