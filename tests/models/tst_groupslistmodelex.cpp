// The start groups and their bib ranges on a real race file: the membership
// table against the range scan, the editing operations, the look-ups, and
// the group names a starting list shows in group mode.

#include "testmain.h"
#include "trywait.h"

#include "preparationfixture.h"

#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/startinglist.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <memory>

using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;
using namespace Wenlo::Vek3;
using UI::GroupBibsListModelEx;
using UI::GroupsListModelEx;

// QFETCH and addColumn in the totalLaps test carry boost::optional<uint> through QVariant, which
// needs the type declared to Qt, at global scope. Ranges needs no such line, as Qt declares
// QVector and QPair of known types itself.
Q_DECLARE_METATYPE(boost::optional<uint>)

namespace {

using Ranges = QVector<QPair<qint64, qint64>>;

// A race file with the groups a test seeds, and the two models over it.
class GroupsScene
{
public:
    // The switch is set before open() builds the models. With true each run keeps its own groups;
    // with false a question about run 3 is answered from run 1, as runsFoldIntoRunOne checks.
    explicit GroupsScene(bool groupRuns = true) { race().setIsGroupRunEnabled(groupRuns); }
    ~GroupsScene()
    {
        // The race holds plain pointers to models that belong to this scene or to the test. They
        // are reset here because the members go in reverse order: the models die before the
        // fixture, and the race would otherwise be torn down with dangling pointers. The starting
        // list and the program are locals of a test declared after the scene, so they are already
        // gone here; the pointers are only overwritten.
        race().groupsModel = nullptr;
        race().groupBibsModel = nullptr;
        race().startingListModel = nullptr;
        race().prgSingleStart = nullptr;
    }

    UI::RunningRace &race() { return fixture.race(); }

    // Writes straight into the race file, past the models, so a test calls it before open(). An
    // end of -1 is stored as it is and means an open end. The returned key is the idGroup that
    // further ranges refer to.
    QVariant addGroup(qint64 run, qint64 groupIndex, const Ranges &ranges = {}, const QString &name = QString())
    {
        const QVariant id = RaceFile::addGroup(fixture.idRace(), run, groupIndex, name);
        for (const auto &range : ranges)
            RaceFile::addGroupBib(id, range.first, range.second);
        return id;
    }

    // The ranges model is built and handed to the race before the groups model, which needs the
    // ranges to answer for a bib. The reference stays valid as long as the scene lives.
    GroupsListModelEx &open()
    {
        bibs = std::make_unique<GroupBibsListModelEx>(&race());
        race().groupBibsModel = bibs.get();
        groups = std::make_unique<GroupsListModelEx>(&race());
        race().groupsModel = groups.get();
        // The tester watches the groups model for the rest of the test, so a row insertion or
        // removal that is announced wrongly fails the test even where no line compares it.
        tester = std::make_unique<QAbstractItemModelTester>(groups.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        return *groups;
    }

    // "index:name" of the run's stored groups in index order.
    QString storedGroups(qint64 run) const
    {
        // The inner query sorts and the outer one joins, which gives for example "0:A,1:C". A
        // group without a name shows as its index and a bare colon. A run without groups gives
        // NULL, which toString() turns into an empty string. Rows are picked by run alone, not by
        // race.
        return RaceFile::scalar(QStringLiteral("SELECT group_concat(g, ',') FROM (SELECT GroupIndex || ':' || "
                                               "IFNULL(GroupName, '') AS g FROM Groups WHERE Run = :run "
                                               "ORDER BY GroupIndex)"),
                                {{":run", run}})
            .toString();
    }

    // "from-to" of the stored ranges of one group, by first bib.
    QString storedRanges(qint64 run, qint64 groupIndex) const
    {
        // Ranges know only their idGroup, so run and index come from the join. Open ends show as
        // they are stored: from 5 with an open last end reads "5--1", and both ends open read
        // "-1--1".
        return RaceFile::scalar(QStringLiteral("SELECT group_concat(r, ',') FROM (SELECT gb.BibFrom || '-' || "
                                               "gb.BibTo AS r FROM GroupBibs gb JOIN Groups g ON g.idGroup = "
                                               "gb.idGroup WHERE g.Run = :run AND g.GroupIndex = :index "
                                               "ORDER BY gb.BibFrom)"),
                                {{":run", run}, {":index", groupIndex}})
            .toString();
    }

    // Declared first and therefore destroyed last: the models below work on the race it owns.
    PreparationFixture fixture;
    std::unique_ptr<GroupBibsListModelEx> bibs;
    std::unique_ptr<GroupsListModelEx> groups;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Turns an optional into text, so that QCOMPARE can print it and group index 0 stays distinct from
// no group: "0" against "none".
QString answer(const boost::optional<uint> &value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}

} // namespace

// Most tests follow one path: seed rows through GroupsScene, open the models, call the groups
// model, then check both its own answer and the rows stored in the race file. Checking both sides
// shows that memory and file have not drifted apart.
class TestGroupsListModelEx : public QObject
{
    Q_OBJECT

private slots:
    void membershipTableAndScanAgree_data();
    void membershipTableAndScanAgree();
    void rolesAndEmptyEnds();
    void addGroupCreatesOrRenames();
    void addGroupWithRange_data();
    void addGroupWithRange();
    void addToGroup_data();
    void addToGroup();
    void addToGroupRefusesHugeIndex();
    void changeGroupOfBib_data();
    void changeGroupOfBib();
    void clearGroupOfMiddleGroupRenumbers();
    void runsFoldIntoRunOne();
    void groupNumbersAndExist();
    void totalLaps_data();
    void totalLaps();
    void clearTotalLapsIsStored();
    void showJumpingSecondPhaseAndForerunner();
    void copyGroupsFailureIsLoggedNotThrown();
    void rangesAddStoresFirst();
    void copyFromAnotherRaceOnlyAfterLoad();
    void startingListShowsGroupNamesAndMovesOneGroup();
    void lookupsFromAWorkerThread();
};

// Each row gives the ranges of one group, bibs that must be found in it and bibs just outside. An
// open end does not mean "without limit": the range then holds only the bib at its other end.
void TestGroupsListModelEx::membershipTableAndScanAgree_data()
{
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<QVector<uint>>("inside");
    QTest::addColumn<QVector<uint>>("outside");
    QTest::newRow("closed range") << Ranges{{10, 20}} << QVector<uint>{10, 15, 20} << QVector<uint>{9, 21};
    QTest::newRow("open first end: the last bib alone") << Ranges{{-1, 7}} << QVector<uint>{7} << QVector<uint>{6, 8};
    // 4294967295 is what -1 becomes as a uint. Asking for it shows that the open end is not taken
    // for a very large last bib.
    QTest::newRow("open last end: the first bib alone")
        << Ranges{{5, -1}} << QVector<uint>{5} << QVector<uint>{6, 4294967295u};
    QTest::newRow("both ends open: nothing") << Ranges{{-1, -1}} << QVector<uint>{} << QVector<uint>{0, 1};
    QTest::newRow("from above to: nothing") << Ranges{{9, 3}} << QVector<uint>{} << QVector<uint>{3, 5, 9};
    QTest::newRow("range from 0") << Ranges{{0, 5}, {8, 9}} << QVector<uint>{3, 5, 9} << QVector<uint>{6};
    // The range spans more than two billion bibs up to the largest signed 32-bit number; the bib
    // outside is the next one, 2147483648.
    QTest::newRow("the largest bibs, one entry")
        << Ranges{{1, 2147483647}} << QVector<uint>{1, 60000, 2147483647u} << QVector<uint>{2147483648u};
    // The ranges are given out of order on purpose. 10-20 and 21-25 touch, 30-40 and 35-50
    // overlap, so 26 falls in the gap before 30 and 51 lies past the end.
    QTest::newRow("touching and overlapping ranges")
        << Ranges{{30, 40}, {10, 20}, {21, 25}, {35, 50}} << QVector<uint>{10, 21, 25, 50} << QVector<uint>{26, 51};
}

void TestGroupsListModelEx::membershipTableAndScanAgree()
{
    QFETCH(Ranges, ranges);
    QFETCH(QVector<uint>, inside);
    QFETCH(QVector<uint>, outside);
    GroupsScene scene;
    // Takes index 0, so the group under test has index 1 and a right answer cannot be mistaken for
    // a zero default.
    scene.addGroup(1, 0, {{1000, 1000}});
    scene.addGroup(1, 1, ranges);
    GroupsListModelEx &groups = scene.open();

    // The second pass asks the same bibs after the membership map has been invalidated; the
    // answers must not depend on the state of the map.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            groups.invalidateBibGroupMap();
        for (uint bib : inside) {
            QCOMPARE(answer(groups.getGroup(bib, 1)), QStringLiteral("1"));
            // isOfGroup() answers with the group's index, or none, instead of yes or no. A check
            // for truth must test the optional and not its value, as index 0 is a valid answer.
            QCOMPARE(answer(groups.isOfGroup(bib, 1, 1u)), QStringLiteral("1"));
        }
        for (uint bib : outside) {
            QCOMPARE(answer(groups.getGroup(bib, 1)), QStringLiteral("none"));
            QCOMPARE(answer(groups.isOfGroup(bib, 1, 1u)), QStringLiteral("none"));
        }
    }
}

void TestGroupsListModelEx::rolesAndEmptyEnds()
{
    GroupsScene scene;
    const QVariant id = scene.addGroup(2, 0, {{5, -1}}, QStringLiteral("Elite"));
    GroupsListModelEx &groups = scene.open();
    QCOMPARE(groups.rowCount(), 1);
    const QModelIndex row = groups.index(0);
    QCOMPARE(row.data(GroupsListModelEx::IdGroupRole), id);
    QCOMPARE(row.data(GroupsListModelEx::RunRole).toLongLong(), 2);
    QCOMPARE(row.data(GroupsListModelEx::GroupNameRole).toString(), QStringLiteral("Elite"));
    // A flag that was never stored reads as an invalid QVariant, not as false, so a view can tell
    // "unset" from "no".
    QVERIFY(!row.data(GroupsListModelEx::IsStartGroupRole).isValid());
    // The index is not writable through setData(); renumbering is left to operations such as
    // clearGroup().
    QVERIFY(!groups.setData(row, 5, GroupsListModelEx::IndexRole));
    // An invalid QVariant clears the name, and it reads back as invalid instead of as empty text.
    QVERIFY(groups.setData(row, QVariant(), GroupsListModelEx::GroupNameRole));
    QVERIFY(!groups.index(0).data(GroupsListModelEx::GroupNameRole).isValid());
    // Text that is no number is accepted for TotalLaps and reads as 0, so the row is still added.
    QVERIFY(groups.addQmlObject({{"idGroup", RaceFile::newKey()}, {"Run", 2}, {"GroupIndex", 1},
                                 {"TotalLaps", "many"}, {"idRace", scene.fixture.idRace()}}));
    QCOMPARE(groups.index(1).data(GroupsListModelEx::TotalLapsRole).toLongLong(), 0);

    GroupBibsListModelEx &bibs = *scene.bibs;
    QCOMPARE(bibs.rowCount(), 1);
    const QModelIndex range = bibs.index(0);
    // The stored -1 of an open end is shown as an invalid value. The writes below go the other
    // way: an invalid value is stored as -1, and the text "12" becomes the number 12 while the
    // last end stays open.
    QVERIFY(!range.data(GroupBibsListModelEx::BibToRole).isValid());
    QCOMPARE(range.data(GroupBibsListModelEx::BibFromRole).toLongLong(), 5);
    QVERIFY(bibs.setData(range, QVariant(), GroupBibsListModelEx::BibFromRole));
    QCOMPARE(scene.storedRanges(2, 0), QStringLiteral("-1--1"));
    QVERIFY(bibs.setData(range, QStringLiteral("12"), GroupBibsListModelEx::BibFromRole));
    QCOMPARE(scene.storedRanges(2, 0), QStringLiteral("12--1"));
}

void TestGroupsListModelEx::addGroupCreatesOrRenames()
{
    GroupsScene scene;
    RaceFile::exec(QStringLiteral("UPDATE Groups SET IsStartGroup = 1"));
    scene.addGroup(1, 0, {}, QStringLiteral("A"));
    scene.addGroup(1, 1, {}, QStringLiteral("B"));
    // Marks both seeded groups, so the test can tell a rename, which keeps the flag, from a new
    // group, which starts with false.
    RaceFile::exec(QStringLiteral("UPDATE Groups SET IsStartGroup = 1"));
    GroupsListModelEx &groups = scene.open();

    // Index 0 exists, so only its name changes.
    groups.addGroup(1, 0, QStringLiteral("First"));
    QCOMPARE(groups.getAt(0)->getIsStartGroup(), boost::optional<bool>(true));
    // Index 5 of a run with two groups: the third group, stored as index 2,
    // so the next group made at the end finds its index free.
    groups.addGroup(1, 5, QStringLiteral("Late"));
    groups.addGroup(1, 3, QStringLiteral("Later"));
    QCOMPARE(scene.storedGroups(1), QStringLiteral("0:First,1:B,2:Late,3:Later"));
    QCOMPARE(groups.getGroupName(1, 2), QStringLiteral("Late"));
    QCOMPARE(groups.getAt(2)->getIsStartGroup(), boost::optional<bool>(false));
}

// The seeded group has the ranges 1-5 and 30-40, and subGroupIndex picks one of them. Index 4 lies
// past the last, so 10-20 is added as a third range; index 1 replaces 30-40 by 10-20.
void TestGroupsListModelEx::addGroupWithRange_data()
{
    QTest::addColumn<uint>("subGroupIndex");
    QTest::addColumn<QString>("ranges");
    QTest::newRow("a new range past the last") << 4u << "1-5,10-20,30-40";
    QTest::newRow("the second range overwritten") << 1u << "1-5,10-20";
}

void TestGroupsListModelEx::addGroupWithRange()
{
    QFETCH(uint, subGroupIndex);
    QFETCH(QString, ranges);
    GroupsScene scene;
    scene.addGroup(1, 0, {{1, 5}, {30, 40}});
    GroupsListModelEx &groups = scene.open();

    groups.addGroup(1, 0, subGroupIndex, QStringLiteral("Named"), 10, 20);

    QCOMPARE(scene.storedRanges(1, 0), ranges);
    QCOMPARE(answer(groups.getGroup(15, 1)), QStringLiteral("0"));
    QCOMPARE(groups.getGroupNameByBibNumber(15, 1), QStringLiteral("Named"));
    // The ranges model must hold as many rows as the file: one more than the commas in the
    // expected text.
    QCOMPARE(scene.bibs->rowCount(), ranges.count(',') + 1);
}

// A bib next to a range stretches it by one; a bib apart gets a range of its own.
void TestGroupsListModelEx::addToGroup_data()
{
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<uint>("bib");
    QTest::addColumn<QString>("stored");
    QTest::newRow("below a range: it grows down") << Ranges{{10, 20}} << 9u << "9-20";
    QTest::newRow("above a range: it grows up") << Ranges{{1, 8}} << 9u << "1-9";
    // Bib 9 touches both ranges. The first takes it and becomes 1-9; the two are not merged into
    // 1-20, although no bib is left between them.
    QTest::newRow("between two: the first it meets") << Ranges{{1, 8}, {10, 20}} << 9u << "1-9,10-20";
    QTest::newRow("inside: nothing written") << Ranges{{10, 20}} << 12u << "10-20";
    QTest::newRow("apart: a range of its own") << Ranges{{10, 20}} << 30u << "10-20,30-30";
    // 5 with an open end holds bib 5 alone, so adding 6 replaces the open end by a real one: 5-6.
    QTest::newRow("next to an open end: both ends written") << Ranges{{5, -1}} << 6u << "5-6";
}

void TestGroupsListModelEx::addToGroup()
{
    QFETCH(Ranges, ranges);
    QFETCH(uint, bib);
    QFETCH(QString, stored);
    GroupsScene scene;
    scene.addGroup(1, 0, ranges);
    GroupsListModelEx &groups = scene.open();

    groups.addToGroup(1, 0, bib);

    QCOMPARE(scene.storedRanges(1, 0), stored);
    QCOMPARE(answer(groups.getGroup(bib, 1)), QStringLiteral("0"));
}

void TestGroupsListModelEx::addToGroupRefusesHugeIndex()
{
    GroupsScene scene;
    GroupsListModelEx &groups = scene.open();
    // The run is empty, so the groups below index 2 are made as well. Their default names count
    // from one: index 2 becomes "Group 3".
    groups.addToGroup(1, 2, 17);
    QCOMPARE(scene.storedGroups(1), QStringLiteral("0:Group 1,1:Group 2,2:Group 3"));
    QCOMPARE(scene.storedRanges(1, 2), QStringLiteral("17-17"));
    QCOMPARE(answer(groups.getGroup(17, 1)), QStringLiteral("2"));

    // The message counts from one too, so index 3999999999 is reported as 4000000000. Expected
    // messages are registered before the call that logs them. The count must stay at 3, as filling
    // up to such an index would create billions of groups.
    DravoTest::expectMessage(QtWarningMsg, "refuses group 4000000000");
    groups.addToGroup(1, 3999999999u, 18);
    QCOMPARE(groups.count(1), 3);
}

// The column "left" holds what remains of group 0 once bib 15 is taken out. Cutting 10-20 leaves
// two ranges, 10-14 and 16-20. A range from 15 with an open end holds 15 alone, so it goes as a
// whole.
void TestGroupsListModelEx::changeGroupOfBib_data()
{
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<QString>("left");
    QTest::newRow("inside: cut in two") << Ranges{{10, 20}} << "10-14,16-20";
    QTest::newRow("alone: removed") << Ranges{{15, 15}} << "";
    QTest::newRow("first bib") << Ranges{{15, 20}} << "16-20";
    QTest::newRow("last bib") << Ranges{{10, 15}} << "10-14";
    QTest::newRow("open last end") << Ranges{{15, -1}} << "";
}

void TestGroupsListModelEx::changeGroupOfBib()
{
    QFETCH(Ranges, ranges);
    QFETCH(QString, left);
    GroupsScene scene;
    scene.addGroup(1, 0, ranges);
    scene.addGroup(1, 1, {{30, 40}});
    GroupsListModelEx &groups = scene.open();

    // With boost::none as the target the bib leaves its group and joins no other.
    groups.changeGroupOfBib(1, boost::none, 15);
    QCOMPARE(scene.storedRanges(1, 0), left);
    QCOMPARE(answer(groups.getGroup(15, 1)), QStringLiteral("none"));

    // Moved into a group whose range only has to grow: the old group no
    // longer answers for it.
    groups.changeGroupOfBib(1, 1u, 29);
    groups.changeGroupOfBib(1, 1u, 15);
    QCOMPARE(answer(groups.getGroup(15, 1)), QStringLiteral("1"));
    QCOMPARE(answer(groups.isOfGroup(15, 1, 0u)), QStringLiteral("none"));
    // Bib 29 touches 30-40, which grows to 29-40. Bib 15 touches nothing, so it gets the range
    // 15-15, listed first because the text is sorted by first bib.
    QCOMPARE(scene.storedRanges(1, 1), QStringLiteral("15-15,29-40"));
}

void TestGroupsListModelEx::clearGroupOfMiddleGroupRenumbers()
{
    GroupsScene scene;
    scene.addGroup(1, 0, {{1, 9}}, QStringLiteral("A"));
    scene.addGroup(1, 1, {{10, 19}}, QStringLiteral("B"));
    scene.addGroup(1, 2, {{20, 29}}, QStringLiteral("C"));
    GroupsListModelEx &groups = scene.open();

    // No group has index 7, so the call must change nothing.
    groups.clearGroup(1, 7);
    QCOMPARE(groups.count(1), 3);
    groups.clearGroup(1, 1);

    // Clearing B also drops its range, and C moves from index 2 to 1. Bib 25 therefore answers 1
    // and bib 15 none: the renumbering has to reach the bib look-ups as well as the stored rows.
    QCOMPARE(scene.storedGroups(1), QStringLiteral("0:A,1:C"));
    QCOMPARE(groups.getGroupName(1, 1), QStringLiteral("C"));
    QCOMPARE(answer(groups.getGroup(25, 1)), QStringLiteral("1"));
    QCOMPARE(answer(groups.getGroup(15, 1)), QStringLiteral("none"));
    QCOMPARE(groups.rowCount(), 2);
    // After the renumbering index 2 is the next free one, so D is added there and does not
    // overwrite C.
    groups.addGroup(1, 2, 0, QStringLiteral("D"), 30, 39);
    QCOMPARE(scene.storedGroups(1), QStringLiteral("0:A,1:C,2:D"));
    QCOMPARE(answer(groups.getGroup(35, 1)), QStringLiteral("2"));
}

void TestGroupsListModelEx::runsFoldIntoRunOne()
{
    GroupsScene scene(false);
    scene.addGroup(1, 0, {{10, 20}}, QStringLiteral("One"));
    GroupsListModelEx &groups = scene.open();

    // Only run 1 has groups, so an answer for run 3 proves that the run was folded. The rename
    // through run 3 changes run 1 for the same reason.
    QCOMPARE(answer(groups.getGroup(12, 3)), QStringLiteral("0"));
    groups.addGroup(3, 0, QStringLiteral("Renamed"));
    QCOMPARE(scene.storedGroups(1), QStringLiteral("0:Renamed"));
    // copyGroups() takes its runs as given, without folding: run 3 now has rows of its own, ranges
    // included.
    groups.copyGroups(1, 3);
    QCOMPARE(scene.storedGroups(3), QStringLiteral("0:Renamed"));
    QCOMPARE(scene.storedRanges(3, 0), QStringLiteral("10-20"));
}

void TestGroupsListModelEx::groupNumbersAndExist()
{
    GroupsScene scene;
    scene.addGroup(1, 0, {{1, 9}});
    scene.addGroup(1, 1);
    scene.addGroup(1, 2);
    scene.addGroup(2, 0);
    scene.addGroup(2, 1);
    GroupsListModelEx &groups = scene.open();

    // Run 4 has no groups, so both directions answer 0.
    QCOMPARE(groups.nextGroupNumber(0, 4), 0u);
    QCOMPARE(groups.previousGroupNumber(0, 4), 0u);
    // Run 1 has three groups, numbered from 1, and 0 stands for no group chosen. Going forward
    // stops at the last: 3 and 7 both give 3. Going back, 0 jumps to the last group, 3, while 1
    // stays at 1.
    const QVector<uint> next{1, 2, 3, 3, 3};
    const QVector<uint> previous{3, 1, 1, 2};
    const QVector<uint> current{0, 1, 2, 3, 7};
    for (int i = 0; i < current.size(); ++i) {
        QCOMPARE(groups.nextGroupNumber(current[i], 1), next[i]);
        // The list of previous numbers is one shorter, so 7 is only asked going forward.
        if (i < previous.size())
            QCOMPARE(groups.previousGroupNumber(current[i], 1), previous[i]);
    }
    // Run 2 has two groups but no range. Asked for the run alone, exist() wants a bib range; asked
    // for a group as well, as in the next line, the group itself is enough.
    QVERIFY(!groups.exist(2));
    QVERIFY(groups.exist(2, 1u));
    QVERIFY(!groups.exist(2, 2u));
    QVERIFY(groups.exist(1));
    QVERIFY(groups.exist(1, 0u, 0u));
    QVERIFY(!groups.exist(1, 0u, 1u));
    // A range index has no meaning without its group, so this combination throws instead of
    // answering false.
    QVERIFY_EXCEPTION_THROWN(groups.exist(1, boost::none, 0u), boost::bad_optional_access);
    QCOMPARE(groups.maxGroupIndex(2), 1);
    QCOMPARE(groups.getBibTo(1, 0, 0), 9u);
    // A range that does not exist gives bib 0 and an unknown group gives an empty name; neither
    // throws.
    QCOMPARE(groups.getBibFrom(1, 0, 3), 0u);
    QCOMPARE(groups.getGroupName(1, 9), QString());
}

// Group 0 has 5 laps and group 1 none; the test passes 3 as the default. A bib without a group
// gets that default, but a group number beyond the run gets 0.
void TestGroupsListModelEx::totalLaps_data()
{
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<boost::optional<uint>>("bib");
    QTest::addColumn<boost::optional<uint>>("groupNumber");
    QTest::addColumn<uint>("laps");
    // Bib 12 is in group 0 with its 5 laps, yet a race with no laps to stop at answers 0 before
    // the group counts.
    QTest::newRow("no laps to stop: 0") << 0u << boost::optional<uint>(12) << boost::optional<uint>() << 0u;
    QTest::newRow("the bib's group") << 3u << boost::optional<uint>(15) << boost::optional<uint>() << 5u;
    QTest::newRow("group without laps: the default") << 3u << boost::optional<uint>(25) << boost::optional<uint>() << 3u;
    QTest::newRow("no group: the default") << 3u << boost::optional<uint>(99) << boost::optional<uint>() << 3u;
    QTest::newRow("group number 1 is index 0") << 3u << boost::optional<uint>() << boost::optional<uint>(1) << 5u;
    QTest::newRow("group beyond the run: 0") << 3u << boost::optional<uint>() << boost::optional<uint>(5) << 0u;
    // Bib 112 lies in a range of group 1, which would give the default 3. Converted to bib 12 it
    // falls in group 0 and gives 5.
    QTest::newRow("Riduzorev run 2: the first run's bib")
        << 3u << boost::optional<uint>(112) << boost::optional<uint>() << 5u;
}

void TestGroupsListModelEx::totalLaps()
{
    QFETCH(uint, lapToBeStop);
    QFETCH(boost::optional<uint>, bib);
    QFETCH(boost::optional<uint>, groupNumber);
    QFETCH(uint, laps);
    GroupsScene scene;
    scene.addGroup(2, 0, {{10, 20}});
    scene.addGroup(2, 1, {{21, 30}, {112, 112}});
    RaceFile::exec(QStringLiteral("UPDATE Groups SET TotalLaps = 5 WHERE GroupIndex = 0"));
    // Bib 112 rides run 2 for bib 12 of the first run (group 0); 12 rides it
    // for 25 (group 1), so converting twice would answer group 1.
    scene.fixture.addRow(112, 2, 0, 12);
    scene.fixture.addRow(12, 2, 1, 25);
    scene.race().setLapToBeStop(lapToBeStop);
    UI::PrgSingleStart program;
    program.setIsRiduzorev(true);
    scene.race().setProgramType(0);
    scene.race().prgSingleStart = &program;
    scene.race().lendProgram(&program);
    // QCOMPARE leaves the function on a failure, so a guard takes the program back on either way
    // out. It is declared after the program and hence runs while the program still exists.
    const auto giveBack = qScopeGuard([&scene] { scene.race().lendProgram(nullptr); });
    UI::StartingListsListModelEx startingList(&scene.race());
    scene.race().startingListModel = &startingList;
    GroupsListModelEx &groups = scene.open();

    QCOMPARE(groups.getTotalLaps(bib, 2, groupNumber, 3u), laps);
}

void TestGroupsListModelEx::clearTotalLapsIsStored()
{
    GroupsScene scene;
    scene.addGroup(1, 0, {{10, 20}});
    RaceFile::exec(QStringLiteral("UPDATE Groups SET TotalLaps = 5"));
    scene.race().setLapToBeStop(2);
    GroupsListModelEx &groups = scene.open();
    QCOMPARE(groups.getTotalLaps(12u, 1, boost::none, 2u), 5u);

    QVERIFY(groups.clearTotalLaps());
    // Reads the rows again, so the next comparison speaks for the file and not for values left in
    // memory.
    groups.refresh();
    QCOMPARE(groups.getTotalLaps(12u, 1, boost::none, 2u), 2u);
    // The laps are stored as NULL, which lets the default of 2 apply.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM Groups WHERE TotalLaps IS NULL")).toInt(), 1);
}

void TestGroupsListModelEx::showJumpingSecondPhaseAndForerunner()
{
    GroupsScene scene;
    scene.addGroup(2, 0, {{10, 20}}, QStringLiteral("Two"));
    scene.race().setProgramType(4);
    GroupsListModelEx &groups = scene.open();

    // Only run 2 has a group, so an answer for run 101 shows that, under this program type, it is
    // looked up as run 2.
    QCOMPARE(answer(groups.isOfGroup(12, 101, 0u)), QStringLiteral("0"));
    QCOMPARE(answer(groups.isOfGroup(12, 101, 1u)), QStringLiteral("none"));
    QVector<int> found;
    groups.findGroupsOfBib(12, 101, found);
    QCOMPARE(found, QVector<int>{0});

    // With forerunners enabled the bib look-ups answer nothing for bib 12, although its range is
    // stored; exist() still sees the run's groups.
    scene.race().setIsForerunnerEnabled(true);
    QCOMPARE(answer(groups.getGroup(12, 2)), QStringLiteral("none"));
    QCOMPARE(groups.getGroupNameByBibNumber(12, 2), QString());
    QVERIFY(groups.exist(2));
}

void TestGroupsListModelEx::copyGroupsFailureIsLoggedNotThrown()
{
    GroupsScene scene;
    scene.addGroup(1, 0, {{10, 20}});
    GroupsListModelEx &groups = scene.open();
    // The trigger makes the file refuse each new group, so the copy fails inside the database.
    // Both layers log the failure, copyGroups() returns normally, and run 2 stays without groups.
    RaceFile::exec(QStringLiteral("CREATE TRIGGER refuseCopy BEFORE INSERT ON Groups "
                                  "BEGIN SELECT RAISE(ABORT, 'copy refused'); END"));
    DravoTest::expectMessage(QtCriticalMsg, "Wenlo::Vek3::UI::GroupsListModelEx::copyGroups");
    DravoTest::expectMessage(QtCriticalMsg, "Wenlo::Vek3::Biz::GroupsBiz::copyFromRun");
    groups.copyGroups(1, 2);
    QCOMPARE(scene.storedGroups(2), QString());
}

void TestGroupsListModelEx::rangesAddStoresFirst()
{
    GroupsScene scene;
    const QVariant group = scene.addGroup(1, 0, {{1, 2}});
    scene.open();
    GroupBibsListModelEx &bibs = *scene.bibs;
    QSignalSpy inserted(&bibs, &QAbstractItemModel::rowsInserted);

    DravoTest::expectMessage(QtCriticalMsg, "Wenlo::Vek3::UI::GroupBibsListModelEx::add");
    DravoTest::expectMessage(QtCriticalMsg, "FK_GroupBibs_0_0");
    // The new key given as idGroup belongs to no group, so the foreign key refuses the row. The
    // spy and the row count show that the row is stored first and announced only on success;
    // otherwise a view would show a range the file lacks.
    QVERIFY(!bibs.addQmlObject({{"idGroupBib", RaceFile::newKey()}, {"idGroup", RaceFile::newKey()}}));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(bibs.rowCount(), 1);

    QVERIFY(bibs.addQmlObject({{"idGroupBib", RaceFile::newKey()}, {"idGroup", group}}));
    QCOMPARE(bibs.rowCount(), 2);
    QCOMPARE(bibs.index(1).data(GroupBibsListModelEx::IdGroupRole).toString(), group.toString());
    QCOMPARE(bibs.index(1).data(GroupBibsListModelEx::BibToRole).toLongLong(), 0);
}

void TestGroupsListModelEx::copyFromAnotherRaceOnlyAfterLoad()
{
    GroupsScene scene;
    scene.addGroup(1, 0, {{1, 9}}, QStringLiteral("Mine"));
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    const QVariant theirs = RaceFile::addGroup(other, 1, 0, QStringLiteral("Theirs"));
    RaceFile::addGroupBib(theirs, 50, 59);
    const QVariant third = RaceFile::addRace(QStringLiteral("Third"));
    RaceFile::addGroupBib(RaceFile::addGroup(third, 1, 0, QStringLiteral("Kept")), 70, 79);
    GroupsListModelEx &groups = scene.open();

    // Nothing has been loaded from another race, so saving must leave the file alone.
    // storedRanges() does not filter by race and therefore sees the first group of all three
    // races: 1-9, 50-59 and 70-79.
    groups.saveListToDatabase();
    scene.bibs->saveListToDatabase();
    QCOMPARE(scene.storedRanges(1, 0).split(',').size(), 3);

    QVERIFY(groups.loadFromIdRace(other));
    QVERIFY(scene.bibs->loadFromIdRace(other));
    QCOMPARE(groups.rowCount(), 1);
    // The other race lives in another race file: its rows are not here.
    RaceFile::exec(QStringLiteral("DELETE FROM Groups WHERE idRace = :race"), {{":race", other}});
    // The groups are saved before the ranges, because a range refers to its group by a foreign
    // key.
    groups.saveListToDatabase();
    scene.bibs->saveListToDatabase();

    const auto groupsOf = [](const QVariant &race) {
        return RaceFile::scalar(QStringLiteral("SELECT group_concat(GroupName) FROM Groups WHERE idRace = :race"),
                                {{":race", race}})
            .toString();
    };
    QCOMPARE(groupsOf(scene.fixture.idRace()), QStringLiteral("Theirs"));
    QCOMPARE(groupsOf(third), QStringLiteral("Kept"));
    // What remains is the loaded 50-59, now under this race, and 70-79 of the third race, which
    // the save must not touch.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("GroupBibs")), 2);
    QCOMPARE(groups.getGroupName(1, 0), QStringLiteral("Theirs"));
    QCOMPARE(answer(groups.getGroup(55, 1)), QStringLiteral("0"));
}

void TestGroupsListModelEx::startingListShowsGroupNamesAndMovesOneGroup()
{
    GroupsScene scene;
    scene.addGroup(1, 0, {{1, 2}}, QStringLiteral("Fast"));
    scene.addGroup(1, 1, {{3, 4}}, QStringLiteral("Slow"));
    for (qint64 bib = 1; bib <= 4; ++bib)
        scene.fixture.addRow(bib, 1, bib);
    RaceFile::exec(QStringLiteral("UPDATE StartingLists SET StartTime = '2026-01-01 10:00:00.000'"));
    scene.open();
    // Built once the groups model is registered with the race, as group names and group membership
    // come from there.
    UI::StartingListsListModelEx startingList(&scene.race());
    scene.race().startingListModel = &startingList;

    scene.race().setIsGroupMode(true);
    const int nameRole = startingList.roleNames().key("Name");
    // In group mode a row stands for a group, so row 1 is "Slow". Outside it, row 1 would be a
    // starter.
    QCOMPARE(startingList.index(1).data(nameRole).toString(), QStringLiteral("Slow"));
    scene.race().setIsGroupMode(false);

    QVERIFY(startingList.addTimeAutoStart(QVariant(), QVariant(), 1, 2, QStringLiteral("00:01:00.000"), QString()));
    const auto start = [](qint64 bib) {
        return RaceFile::scalar(QStringLiteral("SELECT StartTime FROM StartingLists WHERE BibNumber = :bib"),
                                {{":bib", bib}})
            .toDateTime()
            .toString(QStringLiteral("hh:mm"));
    };
    // Only the second group, bibs 3 and 4, moves by the minute; bib 1 keeps its 10:00.
    QCOMPARE(start(1), QStringLiteral("10:00"));
    QCOMPARE(start(3), QStringLiteral("10:01"));
    QCOMPARE(start(4), QStringLiteral("10:01"));
}

void TestGroupsListModelEx::lookupsFromAWorkerThread()
{
    GroupsScene scene;
    scene.addGroup(1, 0, {{1, 9}});
    GroupsListModelEx &groups = scene.open();
    // A start worker puts bibs into groups while the GUI thread reads.
    std::unique_ptr<QThread> worker(QThread::create([&groups] {
        // Bib 10 finds no group 1 and creates it with the range 10-10. Each later bib touches the
        // end of that range, so twenty calls leave the single range 10-29.
        for (uint bib = 10; bib < 30; ++bib)
            groups.addToGroup(1, 1, bib);
    }));
    worker->start();
    while (!worker->isFinished()) {
        // Bib 5 stays in group 0 throughout. The look-up may come back empty while the worker
        // changes the groups, but it must not name another group.
        QVERIFY(!groups.getGroup(5, 1) || *groups.getGroup(5, 1) == 0);
        QCoreApplication::processEvents();
    }
    QVERIFY(worker->wait(10000));
    QCOMPARE(answer(groups.getGroup(29, 1)), QStringLiteral("1"));
    QCOMPARE(scene.storedRanges(1, 1), QStringLiteral("10-29"));
    // Waits for the count instead of comparing at once, as a row added by the worker may reach the
    // model of this thread only through its event loop.
    DRAVO_TRY_COMPARE(groups.rowCount(), 2);
}

// The explicit instantiation registers the class with the test program; without it nothing here
// would name the class to the runner.
template struct DravoTest::Registration<TestGroupsListModelEx>;

#include "tst_groupslistmodelex.moc"
