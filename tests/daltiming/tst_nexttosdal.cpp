// The next-to-start queues: the look-ups (first entry, a bib's entry, the
// entry after or before it), which never return a hidden entry or one of
// another race, and the placement of a new entry, alone and from two
// threads at once.

#include "testmain.h"

#include "statementcount.h"
#include "timingfixture.h"
#include "timingseed.h"

#include "dal/qxorm/nexttosdal.h"
#include "database/dbsession.h"
#include "database/databasepool.h"
#include "entities/nextto.h"
#include "entities/race.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using DravoTest::TimingFixture;
using DravoTest::unlessNegative;
using Entities::EntityPtr;
using Entities::NextTo;

namespace {

// Bib and place in one string, such as 3@1 for bib 3 at place 1. A null entry gives a null
// QString, which compares equal to an empty one, so the tables below can write "" for "no entry".
QString text(const EntityPtr<NextTo> &entry)
{
    return entry ? QStringLiteral("%1@%2").arg(entry->getBibNumber()).arg(entry->getRowIndex()) : QString();
}

// The race is an object carrying just its key, and RowIndex is left for the placement to set. Flag
// is 0 rather than unset because getNextTo passes over an entry without a flag. Unset ticks make
// the entry untimed.
EntityPtr<NextTo> newEntry(const QVariant &idRace, qint64 bib, qint64 channel, const boost::optional<qint64> &ticks)
{
    auto entry = EntityPtr<NextTo>::create();
    entry->setidNextTo(RaceFile::newKey());
    entry->setidRace(EntityPtr<Entities::Race>::create(idRace));
    entry->setBibNumber(bib);
    entry->setRun(1);
    entry->setLogicalChannel(channel);
    entry->setFlag(boost::optional<qint64>(0));
    entry->setTicks(ticks);
    return entry;
}

} // namespace

class TestNextTosDal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot named with _data first and then calls the slot of the same name once for
    // each row it added; the same holds for setRowIndex below.
    void getNextTo_data();
    void getNextTo();
    void getNextToPassesOverEntriesPassedMeanwhile();
    void existsNextTo();
    void setRowIndex_data();
    void setRowIndex();
    void addAtRowIndexStoresTheEntryAtItsPlace();
    void writeFlagsKeepsAPlaceMovedMeanwhile();
    void concurrentPlacementsNeverShareAPlace();
};

void TestNextTosDal::getNextTo_data()
{
    // The rows rest on the fixture's queues: race A has 1@0, 3@1, 9@2, 4@3 on channel 0, bibs 5
    // (no flag) and 6 (hidden) on channel 1, and 8@0 on channel 65535; race B has 1@0, 2@1 on
    // channel 0.
    QTest::addColumn<bool>("ofRaceB");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("excludeSpecialChannels");
    QTest::addColumn<int>("bib");
    // -1 unset, 0 false, 1 true
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first of every queue") << false << -1 << false << -1 << -1 << "1@0";
    // Bib 0 counts as unset, so there is no entry to step from and the wish for the next one falls
    // back to the first of the queue.
    QTest::newRow("bib 0 as no bib") << false << -1 << true << 0 << 1 << "1@0";
    QTest::newRow("queue of entries without or with a hidden flag") << false << 1 << false << -1 << -1 << "";
    QTest::newRow("stop channel") << false << 65535 << false << -1 << -1 << "8@0";
    // Leaving out the special channels wins even when such a channel is asked for by number.
    QTest::newRow("stop channel, special channels left out") << false << 65535 << true << -1 << -1 << "";
    QTest::newRow("entry of a bib, any channel") << false << -1 << false << 8 << -1 << "8@0";
    QTest::newRow("entry of a bib, special channels left out") << false << -1 << true << 8 << -1 << "";
    QTest::newRow("entry after bib 3") << false << 0 << false << 3 << 1 << "9@2";
    QTest::newRow("entry before bib 3") << false << 0 << false << 3 << 0 << "1@0";
    QTest::newRow("after the last") << false << 0 << false << 4 << 1 << "";
    QTest::newRow("before the first") << false << 0 << false << 1 << 0 << "";
    // Without an entry for bib 77 there is no place to step from, and the answer is none rather
    // than the first entry.
    QTest::newRow("after a bib without entry") << false << 0 << false << 77 << 1 << "";
    // Stepping needs a channel to say which queue is meant. Without one the direction is ignored,
    // so bib 3 gives its own 3@1 and not 9@2.
    QTest::newRow("next without channel: the bib's entry") << false << -1 << false << 3 << 1 << "3@1";
    QTest::newRow("entry without a flag word") << false << 1 << false << 5 << -1 << "";
    QTest::newRow("hidden entry") << false << 1 << false << 6 << -1 << "";
    QTest::newRow("other race: first") << true << 0 << false << -1 << -1 << "1@0";
    QTest::newRow("other race: after bib 1") << true << 0 << false << 1 << 1 << "2@1";
    QTest::newRow("other race: after its last") << true << 0 << false << 2 << 1 << "";
}

void TestNextTosDal::getNextTo()
{
    QFETCH(bool, ofRaceB);
    QFETCH(int, channel);
    QFETCH(bool, excludeSpecialChannels);
    QFETCH(int, bib);
    QFETCH(int, next);
    QFETCH(QString, expected);
    TimingFixture fixture;
    Dal_QxORM::NextTosDal dal;
    const QVariant race = ofRaceB ? fixture.raceB() : fixture.raceA();
    const auto entry = dal.getNextTo(race, unlessNegative(channel), excludeSpecialChannels, unlessNegative(bib),
                                     next < 0 ? boost::none : boost::optional<bool>(next == 1), {});
    QCOMPARE(text(entry), expected);
    // Both races have a 1@0, so the text alone could not tell an entry of the wrong race.
    if (entry)
        QCOMPARE(entry->getidRace()->getidRace(), race);
}

// Entries whose passed mark is not in the file yet count as passed.
void TestNextTosDal::getNextToPassesOverEntriesPassedMeanwhile()
{
    TimingFixture fixture;
    Dal_QxORM::NextTosDal dal;
    const QVariant race = fixture.raceA();
    // The result is dereferenced unchecked, so keyOf may be asked only for bibs with a visible
    // entry on channel 0 of race A.
    const auto keyOf = [&](int bib) { return dal.getNextTo(race, 0, false, bib, boost::none, {})->getidNextTo(); };
    const QVariantList nine{keyOf(9)};
    // With 9 counted as passed, the step after 3 skips 9@2 and lands on 4@3, and the step back
    // from 4 lands on 3@1. The places themselves do not close up.
    QCOMPARE(text(dal.getNextTo(race, 0, false, 3, true, nine)), QStringLiteral("4@3"));
    QCOMPARE(text(dal.getNextTo(race, 0, false, 4, false, nine)), QStringLiteral("3@1"));
    // An entry in the list is not found by its own bib either.
    QCOMPARE(text(dal.getNextTo(race, 0, false, 9, boost::none, nine)), QString());
    QCOMPARE(text(dal.getNextTo(race, 0, false, boost::none, boost::none, {keyOf(1), keyOf(3)})),
             QStringLiteral("9@2"));
}

void TestNextTosDal::existsNextTo()
{
    TimingFixture fixture;
    Dal_QxORM::NextTosDal dal;
    QCOMPARE(text(dal.existsNextTo(fixture.raceA(), 3, 1, 0)), QStringLiteral("3@1"));
    // The arguments after the race are bib, run and channel. Bib 9 is queued for run 2, so the
    // same question for run 1 finds nothing.
    QCOMPARE(text(dal.existsNextTo(fixture.raceA(), 9, 2, 0)), QStringLiteral("9@2"));
    QVERIFY(!dal.existsNextTo(fixture.raceA(), 9, 1, 0));
    // Bibs 5 and 6 do stand on channel 1, but a missing or hidden flag keeps them out here just as
    // in getNextTo.
    QVERIFY(!dal.existsNextTo(fixture.raceA(), 5, 1, 1));
    QVERIFY(!dal.existsNextTo(fixture.raceA(), 6, 1, 1));
    QVERIFY(!dal.existsNextTo(fixture.raceA(), 3, 1, 65535));
    const auto ofB = dal.existsNextTo(fixture.raceB(), 2, 1, 0);
    QCOMPARE(ofB->getidRace()->getidRace(), fixture.raceB());
}

void TestNextTosDal::setRowIndex_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<qint64>("place");
    QTest::addColumn<QStringList>("queueAfter");
    // The statements the placing ran: the read of the place, and the move
    // of the entries behind it when there are any.
    QTest::addColumn<int>("statements");

    // Equal ticks are ordered by bib, so 7 goes behind 3 and ahead of 9, all at 500. The place is
    // 2, and 9 and 4 each move back by one. setRowIndex does not store the entry, which is why the
    // queue afterwards has a gap at 2.
    QTest::newRow("timed, between two entries of equal ticks")
        << 7 << 500 << 2LL << QStringList{"1@0", "3@1", "9@3", "4@4"} << 2;
    // Four entries hold places 0 to 3, so the place behind the last is 4, and without anything to
    // move only the read is run.
    QTest::newRow("untimed: behind the last, nothing moves")
        << 7 << -1 << 4LL << QStringList{"1@0", "3@1", "9@2", "4@3"} << 1;
    QTest::newRow("timed behind the last, nothing moves")
        << 7 << 1000 << 4LL << QStringList{"1@0", "3@1", "9@2", "4@3"} << 1;
    QTest::newRow("timed before every entry") << 7 << 50 << 0LL << QStringList{"1@1", "3@2", "9@3", "4@4"} << 2;
    // Bib 2 precedes bib 3 at the same 500 ticks and takes place 1, so everything from 3 on moves
    // back.
    QTest::newRow("equal ticks, lower bib first") << 2 << 500 << 1LL << QStringList{"1@0", "3@2", "9@3", "4@4"} << 2;
}

void TestNextTosDal::setRowIndex()
{
    QFETCH(int, bib);
    QFETCH(int, ticks);
    QFETCH(qint64, place);
    QFETCH(QStringList, queueAfter);
    QFETCH(int, statements);
    TimingFixture fixture;
    const QStringList raceBBefore = TimingFixture::queue(fixture.raceB(), 0);
    const QStringList channel1Before = TimingFixture::queue(fixture.raceA(), 1);

    const auto entry = newEntry(fixture.raceA(), bib, 0,
                                ticks < 0 ? boost::none : boost::optional<qint64>(ticks));
    // No expected place is -1, so even a placement at 0 is a change of value. The spy is made
    // after this line so that it counts just the change made by setRowIndex.
    entry->setRowIndex(-1);
    QSignalSpy changed(entry.data(), &NextTo::RowIndexChanged);
    Dal_QxORM::NextTosDal dal;
    {
        // The inner block ends the counter before the queues are read for the checks below.
        const DravoTest::StatementCount ran;
        QCOMPARE(dal.setRowIndex(fixture.raceA(), entry), place);
        QVERIFY2(ran.statements().size() == statements, qPrintable(ran.statements().join(QLatin1String("; "))));
    }
    QCOMPARE(entry->getRowIndex(), place);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(TimingFixture::queue(fixture.raceA(), 0), queueAfter);
    // The move must stay within one race and one channel: the other channel of race A and channel
    // 0 of race B keep their places.
    QCOMPARE(TimingFixture::queue(fixture.raceA(), 1), channel1Before);
    QCOMPARE(TimingFixture::queue(fixture.raceB(), 0), raceBBefore);
}

void TestNextTosDal::addAtRowIndexStoresTheEntryAtItsPlace()
{
    TimingFixture fixture;
    Dal_QxORM::NextTosDal dal;
    // This does the placing of setRowIndex and stores the entry too, so 7@2 fills the gap that
    // placing alone leaves.
    const auto stored = dal.addAtRowIndex(fixture.raceA(), newEntry(fixture.raceA(), 7, 0, qint64(500)));
    QCOMPARE(stored->getRowIndex(), 2);
    QCOMPARE(TimingFixture::queue(fixture.raceA(), 0), (QStringList{"1@0", "3@1", "7@2", "9@3", "4@4"}));

    // An entry whose race does not exist is refused, and the queue stays.
    const QVariant missing = RaceFile::newKey();
    // The entry names a race that is not there, while the queue is that of race A. Its 10 ticks
    // would put it in front of every entry, so the unchanged queue also shows that no move of the
    // others remains.
    QVERIFY_EXCEPTION_THROWN(dal.addAtRowIndex(fixture.raceA(), newEntry(missing, 8, 0, qint64(10))),
                             Exceptions::WenloDataException<NextTo>);
    QCOMPARE(TimingFixture::queue(fixture.raceA(), 0), (QStringList{"1@0", "3@1", "7@2", "9@3", "4@4"}));
    // A null entry is answered with null and no exception, unlike in writeFlags.
    QVERIFY(!dal.addAtRowIndex(fixture.raceA(), EntityPtr<NextTo>()));
}

void TestNextTosDal::writeFlagsKeepsAPlaceMovedMeanwhile()
{
    TimingFixture fixture;
    Dal_QxORM::NextTosDal dal;
    // Read before the placement below, so this object goes on saying place 2 while its row moves
    // to 3.
    const auto held = dal.existsNextTo(fixture.raceA(), 9, 2, 0);
    const auto other = dal.existsNextTo(fixture.raceA(), 3, 1, 0);
    QCOMPARE(text(held), QStringLiteral("9@2"));
    // A placement moves the held entry one place back in the file.
    dal.addAtRowIndex(fixture.raceA(), newEntry(fixture.raceA(), 7, 0, qint64(500)));
    // Writing the whole entry back would return bib 9 to place 2, which bib 7 holds by then; only
    // the flag may reach the file.
    held->setFlag(qint64(2));
    other->setFlag(boost::none);
    // Each entry gets its own flag, an entry named twice once.
    dal.writeFlags({held, other, held});
    QCOMPARE(TimingFixture::queue(fixture.raceA(), 0), (QStringList{"1@0", "3@1", "7@2", "9@3", "4@4"}));
    // Reads the column by key, past the look-ups, since those would not return an entry whose flag
    // has become null.
    const auto flagOf = [](const EntityPtr<NextTo> &entry) {
        return RaceFile::exec(QStringLiteral("SELECT Flag FROM NextTos WHERE idNextTo = :id"),
                              {{QStringLiteral(":id"), entry->getidNextTo()}})
            .value(0, 0);
    };
    QCOMPARE(flagOf(held).toLongLong(), 2LL);
    QVERIFY(flagOf(other).isNull());

    // The same bib on the same line in another race keeps its flag.
    const auto first = dal.existsNextTo(fixture.raceA(), 1, 1, 0);
    // The two entries share bib, run and channel, so a write that identified its row by these
    // would change both.
    const auto sameBibElsewhere = dal.existsNextTo(fixture.raceB(), 1, 1, 0);
    first->setFlag(qint64(4));
    dal.writeFlags({first});
    QCOMPARE(flagOf(first).toLongLong(), 4LL);
    QCOMPARE(flagOf(sameBibElsewhere).toLongLong(), 0LL);

    // A missing row fails the call, and the caller's transaction takes the
    // others back.
    held->setFlag(qint64(6));
    {
        // The outer session owns the transaction here, so rolling it back also undoes what
        // writeFlags wrote before it raised. The stored flag is therefore 2 again, although held
        // still carries 6 in memory.
        Dal_QxORM::DbSession session;
        QVERIFY_EXCEPTION_THROWN(dal.writeFlags({held, newEntry(fixture.raceA(), 8, 0, qint64(10))}),
                                 Exceptions::WenloDataException<NextTo>);
        session.rollback();
    }
    QCOMPARE(flagOf(held).toLongLong(), 2LL);
    QVERIFY_EXCEPTION_THROWN(dal.writeFlags({held, EntityPtr<NextTo>()}), Exceptions::WenloDataException<NextTo>);
}

void TestNextTosDal::concurrentPlacementsNeverShareAPlace()
{
    TimingFixture fixture;
    const QVariant race = fixture.raceA();
    constexpr int perThread = 40;
    // The row count checked at the end needs this channel to be empty in the fixture.
    constexpr qint64 channel = 5;
    // Each thread writes only its own slot, and the slots are read after both waits, so no lock is
    // needed.
    QString failures[2];
    std::unique_ptr<QThread> threads[2];
    for (int t = 0; t < 2; ++t) {
        // The loop index is captured by value because it changes while the thread lives; failures
        // is shared by reference. An exception must not leave the thread's function, as that would
        // end the program, so it is carried out as text.
        threads[t].reset(QThread::create([t, race, &failures] {
            try {
                Dal_QxORM::NextTosDal dal;
                // Interleaved times: each placement lands among the other
                // thread's entries.
                for (int i = 0; i < perThread; ++i)
                    dal.addAtRowIndex(race, newEntry(race, 100 + t, channel, qint64(2 * i + t)));
            } catch (const std::exception &e) {
                failures[t] = QString::fromLocal8Bit(e.what());
            }
            // Qt allows a database connection to be used only from the thread that made it, so the
            // thread drops its own before it ends. Standing behind the catch, this runs after a
            // failure too.
            Dal_QxORM::removeDatabaseByThread();
        }));
    }
    // Starting comes after both threads are made, so that their placements overlap as far as
    // possible.
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(failures[0], QString());
    QCOMPARE(failures[1], QString());

    const auto rows = RaceFile::exec(QStringLiteral("SELECT RowIndex, Ticks FROM NextTos WHERE idRace = :idRace AND "
                                                    "LogicalChannel = :channel ORDER BY RowIndex"),
                                     {{QStringLiteral(":idRace"), race}, {QStringLiteral(":channel"), channel}});
    QCOMPARE(rows.rowCount(), 2 * perThread);
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Place equal to row number for every row means neither a shared place nor a gap.
        QCOMPARE(rows.value(row, 0).toLongLong(), qint64(row));
        // The ticks 2 * i + t cover 0 to 79 once each: even ones from the first thread, odd ones
        // from the second. Sorted by time, ticks k belong at place k; i = 3 in the second thread
        // gives 7, at place 7.
        QCOMPARE(rows.value(row, 1).toLongLong(), qint64(row));
    }
}

template struct DravoTest::Registration<TestNextTosDal>;

#include "tst_nexttosdal.moc"
