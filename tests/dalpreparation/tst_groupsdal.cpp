// Start groups and their bib ranges: listings scoped to a race, run copies
// that carry the ranges (and leave a run copied onto itself alone), race
// copies with ranges, and index swaps under the unique (race, run, index).

#include "testmain.h"

#include "racefile.h"

#include "dal/qxorm/groupbibsdal.h"
#include "dal/qxorm/groupsdal.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/race.h"
#include "entities/wenloexception.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::Group;
using GroupError = Exceptions::WenloDataException<Group>;

namespace {

// "run/index name: from-to from-to" per group of the race (of the run when
// given), in the default order, ranges by BibFrom.
QStringList describe(const QVariant &idRace, const boost::optional<int> &run = boost::none)
{
    // Without a run the listing covers the whole race. A group without ranges still gives a line,
    // ending in a colon and a space, which is why expected values look like "1/3 C: ".
    QStringList lines;
    for (const auto &group : Dal_QxORM::GroupsDal().listFilter(idRace, run)) {
        QStringList ranges;
        for (const auto &range : group->getGroupBibs())
            ranges.append(QStringLiteral("%1-%2").arg(range->getBibFrom()).arg(range->getBibTo()));
        // Sorted as text, so the result does not depend on the order in which the ranges were
        // loaded. Text order is not number order: "10-19" would come before "5-9", and expected
        // strings must be written accordingly.
        ranges.sort();
        // Name and ranges are filled in by one two-argument arg() call, so a percent marker inside
        // a group name is not itself replaced by the ranges.
        lines.append(QStringLiteral("%1/%2 %3: %4")
                         .arg(group->getRun())
                         .arg(group->getGroupIndex())
                         .arg(group->getGroupName_(), ranges.join(QLatin1Char(' '))));
    }
    return lines;
}

QStringList keysOf(const QVariant &idRace)
{
    // Uses the same listing as describe(), so the key at a position belongs to the group on the
    // same line there. Comparing both tells an untouched group from one that was deleted and
    // created again with equal content.
    QStringList keys;
    for (const auto &group : Dal_QxORM::GroupsDal().listFilter(idRace, boost::none))
        keys.append(group->getidGroup().toString());
    return keys;
}

int rangesOfRace(const QVariant &idRace)
{
    // Ranges carry only their group's key, so the race is reached through Groups. A range whose
    // group no longer exists is not counted here; tests that must notice such leftovers count the
    // rows of GroupBibs directly.
    return RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM GroupBibs JOIN Groups USING(idGroup) "
                                           "WHERE Groups.idRace = :idRace"),
                            {{QStringLiteral(":idRace"), idRace}})
        .toInt();
}

} // namespace

class TestGroupsDal : public QObject
{
    Q_OBJECT

private slots:
    void listFilterByRunAndIndexWithRanges();
    void maxGroupIndexAndEmptiness();
    void copyFromRunReplacesTheTargetRun();
    void copyFromRunOntoItselfChangesNothing();
    void copyFromRaceCopiesTheRanges();
    void copyFromRaceIntoAClashingRaceCopiesNothing();
    // Not a test of its own: Qt Test pairs it by the _data suffix with the function of the same
    // name and runs that function once for each row it adds. Renaming one means renaming the
    // other.
    void swapGroupIndexExchangesBoth_data();
    void swapGroupIndexExchangesBoth();
    void swapGroupIndexIsAllOrNothing();
    void bibRangesOfOneRaceOnly();
    void removeEmptyValuesStaysInItsRace();
};

void TestGroupsDal::listFilterByRunAndIndexWithRanges()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    // Groups and ranges are inserted against the expected order: run 2 before run 1, index 3
    // before index 1. The group of the other race has run 1 as well, so only the race filter keeps
    // it out.
    const QVariant b = RaceFile::addGroup(race, 2, 0, QStringLiteral("B"));
    RaceFile::addGroup(race, 1, 3, QStringLiteral("C"));
    const QVariant a = RaceFile::addGroup(race, 1, 1, QStringLiteral("A"));
    RaceFile::addGroupBib(a, 20, 29);
    RaceFile::addGroupBib(a, 1, 9);
    RaceFile::addGroupBib(b, 30, 39);
    RaceFile::addGroup(RaceFile::addRace(QStringLiteral("Other")), 1, 0, QStringLiteral("X"));

    QCOMPARE(describe(race), (QStringList{"1/1 A: 1-9 20-29", "1/3 C: ", "2/0 B: 30-39"}));
    QCOMPARE(describe(race, 2), (QStringList{"2/0 B: 30-39"}));
    const auto groups = Dal_QxORM::GroupsDal().listFilter(race, 1);
    QCOMPARE(groups.first()->getidRace()->getRaceName(), QStringLiteral("R"));
    QVERIFY(Dal_QxORM::GroupsDal().listFilter(race, 5).isEmpty());
}

void TestGroupsDal::maxGroupIndexAndEmptiness()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    Dal_QxORM::GroupsDal dal;
    QVERIFY(dal.isEmpty(race));
    // A run without groups reports -1, so the highest index plus one gives 0 for the first group
    // of a run. Returning 0 would make an empty run look like one whose only group has index 0.
    QCOMPARE(dal.getMaxGroupIndexByRun(race, 1), -1);
    // The highest index, 4, is neither the first nor the last one inserted. Index 9 in run 2 would
    // show up as the answer if the run were ignored.
    for (int index : {0, 4, 1})
        RaceFile::addGroup(race, 1, index);
    RaceFile::addGroup(race, 2, 9);
    QVERIFY(!dal.isEmpty(race));
    QCOMPARE(dal.getMaxGroupIndexByRun(race, 1), 4);
    QCOMPARE(dal.getMaxGroupIndexByRun(race, 3), -1);
}

void TestGroupsDal::copyFromRunReplacesTheTargetRun()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant a = RaceFile::addGroup(race, 1, 0, QStringLiteral("A"));
    RaceFile::addGroupBib(a, 1, 9);
    RaceFile::addGroupBib(a, 20, 29);
    const QVariant b = RaceFile::addGroup(race, 1, 1, QStringLiteral("B"));
    RaceFile::addGroupBib(b, 10, 19);
    // This group holds run 2, index 0, the place the copy of A has to take. Under the unique
    // (race, run, index) the copy can succeed only if the old group is gone by then.
    const QVariant old = RaceFile::addGroup(race, 2, 0, QStringLiteral("Old"));
    RaceFile::addGroupBib(old, 50, 59);
    // The listing puts run 1 first, so the first two keys are those of the source groups A and B.
    const QStringList sourceKeys = keysOf(race).mid(0, 2);

    Dal_QxORM::GroupsDal().copyFromRun(race, 1, 2);

    QCOMPARE(describe(race), (QStringList{"1/0 A: 1-9 20-29", "1/1 B: 10-19", "2/0 A: 1-9 20-29", "2/1 B: 10-19"}));
    // Three source ranges plus three copies. A count of 7 would mean that the range 50-59 of the
    // replaced group was left behind, which describe() could not show because its group is gone.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("GroupBibs")), 6);
    const QStringList keys = keysOf(race);
    QCOMPARE(keys.mid(0, 2), sourceKeys);
    // The groups in the target run need keys of their own: neither those of the source groups nor
    // the key of the group they replaced.
    for (const QString &key : keys.mid(2)) {
        QVERIFY(!sourceKeys.contains(key));
        QVERIFY(key != old.toString());
    }

    // From a run without groups: the target run ends empty.
    Dal_QxORM::GroupsDal().copyFromRun(race, 3, 2);
    QCOMPARE(describe(race, 2), QStringList());
    // Only the three ranges of run 1 remain, so emptying the target run also removed the ranges of
    // its groups.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("GroupBibs")), 3);
}

void TestGroupsDal::copyFromRunOntoItselfChangesNothing()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant a = RaceFile::addGroup(race, 1, 0, QStringLiteral("A"));
    RaceFile::addGroupBib(a, 1, 9);
    const QStringList before = describe(race);
    const QStringList keys = keysOf(race);

    // Replacing a run clears the target first, and here the target is also the source, so clearing
    // it would lose the groups to be copied. Equal keys afterwards also rule out a delete followed
    // by a fresh insert.
    Dal_QxORM::GroupsDal().copyFromRun(race, 1, 1);

    QCOMPARE(describe(race), before);
    QCOMPARE(keysOf(race), keys);
}

void TestGroupsDal::copyFromRaceCopiesTheRanges()
{
    RaceFile file;
    const QVariant from = RaceFile::addRace(QStringLiteral("From"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    const QVariant a = RaceFile::addGroup(from, 1, 0, QStringLiteral("A"));
    RaceFile::addGroupBib(a, 1, 9);
    RaceFile::addGroupBib(a, 20, 29);
    // A second run, and a group without ranges: the race copy has to take in every run and must
    // not skip groups that have nothing in GroupBibs.
    RaceFile::addGroup(from, 2, 0, QStringLiteral("B"));

    Dal_QxORM::GroupsDal().copyFromRace(from, to);

    QCOMPARE(describe(to), describe(from));
    // Two ranges on each side show that they were duplicated, not moved from the source groups to
    // the new ones.
    QCOMPARE(rangesOfRace(to), 2);
    QCOMPARE(rangesOfRace(from), 2);
    for (const QString &key : keysOf(to))
        QVERIFY(!keysOf(from).contains(key));
}

void TestGroupsDal::copyFromRaceIntoAClashingRaceCopiesNothing()
{
    RaceFile file;
    const QVariant from = RaceFile::addRace(QStringLiteral("From"));
    const QVariant to = RaceFile::addRace(QStringLiteral("To"));
    const QVariant a = RaceFile::addGroup(from, 1, 0, QStringLiteral("A"));
    RaceFile::addGroupBib(a, 1, 9);
    RaceFile::addGroup(from, 1, 1, QStringLiteral("B"));
    // Only B, at run 1 index 1, collides with this group; A at index 0 would fit. The copy can
    // therefore fail halfway, and A and its range must then not stay in the target race.
    RaceFile::addGroup(to, 1, 1, QStringLiteral("Clash"));

    QVERIFY_EXCEPTION_THROWN(Dal_QxORM::GroupsDal().copyFromRace(from, to), GroupError);
    QCOMPARE(describe(to), (QStringList{"1/1 Clash: "}));
    // The one range left is A's own in the source race.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("GroupBibs")), 1);
}

void TestGroupsDal::swapGroupIndexExchangesBoth_data()
{
    QTest::addColumn<QList<int>>("others");
    QTest::newRow("two groups") << QList<int>{};
    // While B holds index 3, A cannot be given 3 without breaking the unique index, so a swap done
    // row by row needs a spare index in between. These rows occupy negative indexes, so a fixed
    // spare such as -1 would collide.
    QTest::newRow("another group holds -1") << QList<int>{-1};
    QTest::newRow("others at -2 and -1") << QList<int>{-2, -1};
}

void TestGroupsDal::swapGroupIndexExchangesBoth()
{
    QFETCH(QList<int>, others);
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant a = RaceFile::addGroup(race, 1, 1, QStringLiteral("A"));
    const QVariant b = RaceFile::addGroup(race, 1, 3, QStringLiteral("B"));
    for (int index : others)
        RaceFile::addGroup(race, 1, index, QStringLiteral("O"));
    // The same indexes in another race and run stay where they are.
    RaceFile::addGroup(race, 2, 1, QStringLiteral("Z"));

    // Each index is paired with the group that holds it now: A at 1 and B at 3. Afterwards A is at
    // 3 and B at 1.
    Dal_QxORM::GroupsDal().swapGroupIndex(1, a, 3, b);

    QStringList expected;
    for (int index : others)
        expected.append(QStringLiteral("1/%1 O: ").arg(index));
    // The other groups are expected first because negative indexes sort before 1. This needs the
    // data rows to give them in ascending order, as {-2, -1} does.
    expected << QStringLiteral("1/1 B: ") << QStringLiteral("1/3 A: ") << QStringLiteral("2/1 Z: ");
    QCOMPARE(describe(race), expected);
}

void TestGroupsDal::swapGroupIndexIsAllOrNothing()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant a = RaceFile::addGroup(race, 1, 1, QStringLiteral("A"));
    const QVariant b = RaceFile::addGroup(race, 1, 3, QStringLiteral("B"));
    // Index 5 is taken here so that the swap below, which wrongly names 5 as the index of B, would
    // have to put A where C already is.
    RaceFile::addGroup(race, 1, 5, QStringLiteral("C"));
    const QStringList before = describe(race);

    // Stale indexes: A would take C's index 5.
    QVERIFY_EXCEPTION_THROWN(Dal_QxORM::GroupsDal().swapGroupIndex(1, a, 5, b), GroupError);
    // All three groups must be back at 1, 3 and 5, whichever update had already been made when the
    // clash was raised.
    QCOMPARE(describe(race), before);

    // Unknown groups: nothing changes, nothing is raised.
    Dal_QxORM::GroupsDal().swapGroupIndex(1, RaceFile::newKey(), 3, RaceFile::newKey());
    // Freshly made keys match no group, so A and B keep indexes 1 and 3 although those very
    // indexes were passed.
    QCOMPARE(describe(race), before);
}

void TestGroupsDal::bibRangesOfOneRaceOnly()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    const QVariant g1 = RaceFile::addGroup(race, 1, 0, QStringLiteral("G1"));
    const QVariant g2 = RaceFile::addGroup(race, 2, 0, QStringLiteral("G2"));
    const QVariant x = RaceFile::addGroup(other, 1, 0, QStringLiteral("X"));
    // The range of G2 is inserted first but expected last, and two ranges start at bib 5. The wide
    // range 1-100 belongs to the other race and would stand out in the result if the race filter
    // failed.
    RaceFile::addGroupBib(g2, 5, 9);
    RaceFile::addGroupBib(g1, 5, 7);
    RaceFile::addGroupBib(x, 1, 100);
    RaceFile::addGroupBib(g1, 1, 3);

    QStringList listed;
    for (const auto &range : Dal_QxORM::GroupBibsDal().listFilter(race)) {
        listed.append(QStringLiteral("%1-%2 %3")
                          .arg(range->getBibFrom())
                          .arg(range->getBibTo())
                          .arg(range->getidGroup()->getGroupName_()));
    }
    QCOMPARE(listed, (QStringList{"1-3 G1", "5-7 G1", "5-9 G2"}));
    QVERIFY(Dal_QxORM::GroupBibsDal().listFilter(RaceFile::newKey()).isEmpty());
}

void TestGroupsDal::removeEmptyValuesStaysInItsRace()
{
    RaceFile file;
    const QVariant race = RaceFile::addRace(QStringLiteral("R"));
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    const QVariant g = RaceFile::addGroup(race, 1, 0, QStringLiteral("G"));
    const QVariant x = RaceFile::addGroup(other, 1, 0, QStringLiteral("X"));
    // Both races get the same four ranges, so the second one serves as the untouched reference for
    // the first.
    for (const QVariant &group : {g, x}) {
        RaceFile::addGroupBib(group, -1, 7);
        RaceFile::addGroupBib(group, 5, -1);
        RaceFile::addGroupBib(group, -1, -1);
        RaceFile::addGroupBib(group, 3, 9);
    }

    Dal_QxORM::GroupBibsDal().removeEmptyValues(race);

    // -1 marks a missing bib. Ranges without a start, -1 to 7 and -1 to -1, are removed; a range
    // with only a start becomes a single bib, so 5 to -1 turns into 5-5. The complete range 3-9
    // stays as it was.
    QCOMPARE(describe(race), (QStringList{"1/0 G: 3-9 5-5"}));
    // Reads as from-to with -1 on either side: "-1--1" is -1 to -1 and "5--1" is 5 to -1. The
    // minus sign sorts before digits, which puts the two ranges without a start first.
    QCOMPARE(describe(other), (QStringList{"1/0 X: -1--1 -1-7 3-9 5--1"}));
}

template struct DravoTest::Registration<TestGroupsDal>;

#include "tst_groupsdal.moc"
