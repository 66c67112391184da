// Who is on course: single starts (annulled stops, did-not-start starts,
// forerunners), group starts through a bib range, and the running list
// towards a lap, where only a stop or a later lap ends the leg; a list asked
// again after a change (of this connection or another) is the file's.

#include "testmain.h"

#include "statementcount.h"
#include "timingfixture.h"
#include "timingseed.h"

#include "dal/qxorm/eventsdal.h"
#include "dal/qxorm/rowkey.h"
#include "database/databasepool.h"
#include "database/dbsession.h"
#include "orm/query.h"

#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using DravoTest::TimingFixture;
using DravoTest::unlessNegative;

// The tests work on race A of a TimingFixture that each of them builds for itself, and refer to
// its events by names such as "start 1" or "stop 3". A change made in one test or data row
// therefore cannot reach another.
class TestRunningEvents : public QObject
{
    Q_OBJECT

private slots:
    void isRunning_data();
    void isRunning();
    void listRunningEvents_data();
    void listRunningEvents();
    void groupsByRunMatchesOnlyTheGroupOfTheRun();
    void anAnswerAskedAgainFollowsEveryChange_data();
    void anAnswerAskedAgainFollowsEveryChange();
    void theDalsOwnWritesKeepTheFilesAnswer_data();
    void theDalsOwnWritesKeepTheFilesAnswer();
};

// A logicalChannel of -1 becomes an empty optional in the test, which asks without naming a
// channel.
void TestRunningEvents::isRunning_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("logicalChannel");
    QTest::addColumn<bool>("groupStart");
    QTest::addColumn<bool>("forerunner");
    QTest::addColumn<bool>("expected");

    QTest::newRow("start without stop") << 1 << 1 << -1 << false << false << true;
    QTest::newRow("other run") << 1 << 2 << -1 << false << false << false;
    // This row and the next differ in whether the stop counts: an annulled one leaves bib 2 on
    // course, a valid one takes bib 3 off.
    QTest::newRow("annulled stop") << 2 << 1 << -1 << false << false << true;
    QTest::newRow("valid stop") << 3 << 1 << -1 << false << false << false;
    QTest::newRow("did not start") << 4 << 1 << -1 << false << false << false;
    // The forerunner argument picks one kind and leaves out the other. Bib 5 is found only when
    // forerunners are asked for, and bib 1 only when they are not.
    QTest::newRow("forerunner, competitors asked") << 5 << 1 << -1 << false << false << false;
    QTest::newRow("forerunner, forerunners asked") << 5 << 1 << -1 << false << true << true;
    QTest::newRow("competitor, forerunners asked") << 1 << 1 << -1 << false << true << false;
    QTest::newRow("run 2") << 6 << 2 << -1 << false << false << true;
    QTest::newRow("skipped start") << 7 << 1 << -1 << false << false << false;
    // Bibs 21 to 24 are asked in group mode: a member runs through the start of its group, here
    // group start 10, until it has a stop of its own.
    QTest::newRow("group member on course") << 21 << 1 << -1 << true << false << true;
    QTest::newRow("group member, event on a lap") << 23 << 1 << 3 << true << false << true;
    QTest::newRow("group member stopped") << 22 << 1 << -1 << true << false << false;
    QTest::newRow("bib outside every range") << 24 << 1 << -1 << true << false << false;
    // The group's own number counts as running as long as members are still on course.
    QTest::newRow("group number while members run") << 10 << 1 << 0 << true << false << true;
    // Group mode looks at groups alone: bib 1 is on course by its single start, yet the answer is
    // no.
    QTest::newRow("single start in group mode") << 1 << 1 << -1 << true << false << false;
}

void TestRunningEvents::isRunning()
{
    QFETCH(int, bib);
    QFETCH(int, run);
    QFETCH(int, logicalChannel);
    QFETCH(bool, groupStart);
    QFETCH(bool, forerunner);
    QFETCH(bool, expected);
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    // The last argument limits groups to those defined for the run asked;
    // groupsByRunMatchesOnlyTheGroupOfTheRun covers the case where it is true.
    QCOMPARE(dal.isRunning(fixture.raceA(), bib, run, unlessNegative(logicalChannel), groupStart, forerunner, false),
             expected);
}

// As in the isRunning table, -1 means that the argument is not given. Each expected string names
// the event the leg is counted from, which is the start or, further on, a lap.
void TestRunningEvents::listRunningEvents_data()
{
    QTest::addColumn<bool>("groupStart");
    QTest::addColumn<bool>("groupMembers");
    QTest::addColumn<bool>("forerunner");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("logicalChannel");
    QTest::addColumn<int>("channelOffset");
    // bib:start event name, in tick order
    QTest::addColumn<QStringList>("expected");

    // Bib 3 has stopped, 4 did not start, 5 is a forerunner and 7 has a skipped start, so none of
    // them appears. The group start counts here as an ordinary start of number 10.
    QTest::newRow("every run, by ticks")
        << false << false << false << -1 << -1 << -1
        << QStringList{"10:group start 10", "1:start 1", "2:start 2", "6:start 6 run 2"};
    QTest::newRow("run 0 is every run")
        << false << false << false << 0 << -1 << -1
        << QStringList{"10:group start 10", "1:start 1", "2:start 2", "6:start 6 run 2"};
    // Bib 6 started in run 2 and drops out.
    QTest::newRow("run 1") << false << false << false << 1 << -1 << -1
                           << QStringList{"10:group start 10", "1:start 1", "2:start 2"};
    QTest::newRow("forerunners") << false << false << true << -1 << -1 << -1 << QStringList{"5:forerunner start 5"};
    // Towards lap 1 the reference is the start; bib 1 has passed lap 1.
    QTest::newRow("towards lap 1") << false << false << false << 1 << 1 << -1
                                   << QStringList{"10:group start 10", "2:start 2"};
    // Towards lap 2 the reference is lap 1. Bib 1's aux passage (65534)
    // ends nothing: it is still between lap 1 and lap 2.
    QTest::newRow("towards lap 2, aux passage after lap 1") << false << false << false << 1 << 2 << -1
                                                             << QStringList{"1:lap 1"};
    // The offset says how far back the reference lies: 3 - 2 = 1, so the leg towards lap 3 is
    // counted from lap 1. Without an offset the row above goes back one lap, from 2 to 1.
    QTest::newRow("towards lap 3 with offset 2") << false << false << false << 1 << 3 << 2 << QStringList{"1:lap 1"};
    // Members are listed under their own bibs but with the event of the group start. Bib 22 has
    // stopped and is missing.
    QTest::newRow("group members") << true << true << false << 1 << -1 << -1
                                   << QStringList{"21:group start 10", "23:group start 10"};
    // Without members the group gives a single row under its own number, however many of its bibs
    // are still on course.
    QTest::newRow("groups, one row each") << true << false << false << -1 << -1 << -1
                                          << QStringList{"10:group start 10"};
    // Towards a lap, group mode has to give the same rows as the single-start request with the
    // same lap and offset.
    QTest::newRow("group mode towards lap 3 lists single starts") << true << true << false << 1 << 3 << 2
                                                                  << QStringList{"1:lap 1"};
}

// Asks for the whole list and checks its order and content, then asks for each bib alone and
// compares the answer with that bib's part of the whole list.
void TestRunningEvents::listRunningEvents()
{
    QFETCH(bool, groupStart);
    QFETCH(bool, groupMembers);
    QFETCH(bool, forerunner);
    QFETCH(int, run);
    QFETCH(int, logicalChannel);
    QFETCH(int, channelOffset);
    QFETCH(QStringList, expected);
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    const auto events = dal.listRunningEvents(fixture.raceA(), groupStart, groupMembers, false, forerunner,
                                              unlessNegative(run), unlessNegative(logicalChannel),
                                              unlessNegative(channelOffset), boost::none);
    // In tick order; rows of one tick (the members of a group) in any order.
    QVector<std::pair<qint64, qint64>> order;
    // Sorted by ticks and then bib, so the values come out in one fixed order even where ticks are
    // equal: bibs 21 and 23 share the group start's ticks, and 21 comes first whichever way the
    // DAL listed them.
    QMap<std::pair<qint64, qint64>, QString> found;
    for (const auto &event : events) {
        // Ticks are optional and are dereferenced just below, so an empty value has to end the
        // test here.
        QVERIFY(event->getTicks());
        // The answer leaves the race key unset, so callers cannot read it from these events.
        QVERIFY(!event->getidRace());
        order.append({*event->getTicks(), event->getBibNumber()});
        found.insert(order.last(),
                     QStringLiteral("%1:%2").arg(event->getBibNumber()).arg(fixture.eventName(event->getidEvent())));
    }
    // Equal neighbours are allowed because group members share one tick. Lists with no row or one
    // row never enter the loop.
    for (int i = 1; i < order.size(); ++i)
        QVERIFY(order.at(i - 1).first <= order.at(i).first);
    QCOMPARE(found.values(), expected);

    // One athlete's rows alone: what the whole list holds of that bib.
    QSet<qint64> bibs{999};
    // The set already holds 999, a bib that is not on course, so each data row also asks for an
    // athlete whose list must be empty.
    for (const auto &key : order)
        bibs.insert(key.second);
    for (const qint64 bib : qAsConst(bibs)) {
        QStringList ofBib;
        // The next-to lists ask one athlete's rows after each passage: one
        // query, nothing asked of the file beside it.
        const DravoTest::StatementCount statements;
        // The counter is created inside the loop, so it covers one request at a time. If it were
        // not recording, the count below would say nothing about the DAL.
        QVERIFY(statements.isCounting());
        // The event names are looked up while the counter runs, so eventName has to manage without
        // a statement of its own or the count of one would be exceeded.
        for (const auto &event : dal.listRunningEvents(fixture.raceA(), groupStart, groupMembers, false, forerunner,
                                                       unlessNegative(run), unlessNegative(logicalChannel),
                                                       unlessNegative(channelOffset), int(bib)))
            ofBib << QStringLiteral("%1:%2").arg(event->getBibNumber()).arg(fixture.eventName(event->getidEvent()));
        // On a failure the message shows the statements that were run.
        QVERIFY2(statements.statements().size() == 1, qPrintable(statements.statements().join(QLatin1String("; "))));
        // Built from the order the DAL gave for the whole list, so the single-bib answer is held
        // to the same order. For 999 it stays empty.
        QStringList wanted;
        for (const auto &key : order) {
            if (key.second == bib)
                wanted << found.value(key);
        }
        QCOMPARE(ofBib, wanted);
    }
}

void TestRunningEvents::groupsByRunMatchesOnlyTheGroupOfTheRun()
{
    TimingFixture fixture;
    // Group index 9 defined again for run 2, with bib 31.
    RaceFile::addGroupBib(RaceFile::addGroup(fixture.raceA(), 2, 9), 31, 31);
    Dal_QxORM::EventsDal dal;
    // Asks for the members in run 1, with the group rule as the one thing that varies between the
    // two calls.
    auto bibs = [&](bool groupsByRun) {
        QList<qint64> list;
        for (const auto &event : dal.listRunningEvents(fixture.raceA(), true, true, groupsByRun, false, 1, boost::none,
                                                       boost::none, boost::none))
            list.append(event->getBibNumber());
        // Members of a group share a tick and come in no fixed order, so the bibs are sorted
        // before they are compared.
        std::sort(list.begin(), list.end());
        return list;
    };
    // Without the rule the group defined for run 2 also matches by its index, and bib 31 counts as
    // started in run 1. With it, only the definition for run 1 is used and 31 disappears.
    QCOMPARE(bibs(false), (QList<qint64>{21, 23, 31}));
    QCOMPARE(bibs(true), (QList<qint64>{21, 23}));
    // isRunning has to follow the same rule as the list; its last argument switches the rule on.
    QVERIFY(dal.isRunning(fixture.raceA(), 31, 1, boost::none, true, false, false));
    QVERIFY(!dal.isRunning(fixture.raceA(), 31, 1, boost::none, true, false, true));
}

void TestRunningEvents::anAnswerAskedAgainFollowsEveryChange_data()
{
    // Run after the list was asked once; :race is race A, :event the event
    // named, :id a new key.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("otherConnection");
    // The bibs on course in run 1 afterwards, in tick order.
    QTest::addColumn<QList<qint64>>("expected");

    // Ends the run of bib 1. Both the row for this connection and the one for another connection
    // use it, so the two must lead to the same list, 10 and 2.
    const QString stopOfBib1 = QStringLiteral(
        "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag) "
        "VALUES (:id, :race, 100, 1, 1, 9000, 1, 65535, 0)");
    // The baseline: bib 6 is on course too, but in run 2, and the list is asked for run 1.
    QTest::newRow("nothing changed") << QStringList() << QString() << false << QList<qint64>{10, 1, 2};
    QTest::newRow("a stop stored") << QStringList{stopOfBib1} << QString() << false << QList<qint64>{10, 2};
    // Annulling the stop puts bib 3 back on course, after bib 2 because its start has the later
    // tick.
    QTest::newRow("a stop annulled") << QStringList{"UPDATE Events SET Flag = 32 WHERE idEvent = :event"}
                                     << "stop 3" << false << QList<qint64>{10, 1, 2, 3};
    // One update changes two athletes: bib 3 loses its stop and returns, and bib 2 gains one and
    // leaves.
    QTest::newRow("a stop moved to another bib") << QStringList{"UPDATE Events SET BibNumber = 2 WHERE idEvent = :event"}
                                                 << "stop 3" << false << QList<qint64>{10, 1, 3};
    QTest::newRow("a start deleted") << QStringList{"DELETE FROM Events WHERE idEvent = :event"} << "start 2" << false
                                     << QList<qint64>{10, 1};
    QTest::newRow("a stop stored by another connection") << QStringList{stopOfBib1} << QString() << true
                                                         << QList<qint64>{10, 2};
    // The statements run one after another on the same connection, so the stop is gone again
    // before the list is asked.
    QTest::newRow("a stop rolled back") << QStringList{"BEGIN IMMEDIATE", stopOfBib1, "ROLLBACK"} << QString() << false
                                        << QList<qint64>{10, 1, 2};
}

void TestRunningEvents::anAnswerAskedAgainFollowsEveryChange()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, event);
    QFETCH(bool, otherConnection);
    QFETCH(QList<qint64>, expected);
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    const auto bibsOnCourse = [&] {
        QList<qint64> bibs;
        for (const auto &running :
             dal.listRunningEvents(fixture.raceA(), false, false, false, false, 1, boost::none, boost::none, boost::none))
            bibs.append(running->getBibNumber());
        return bibs;
    };
    // Asked before the change on purpose: an answer that was kept from here and not renewed would
    // show up in the comparison after it.
    QCOMPARE(bibsOnCourse(), (QList<qint64>{10, 1, 2}));

    // Kept apart from the call so that the same statements can run on this thread or on another.
    // Placeholders are bound only where the text contains them; BEGIN IMMEDIATE and ROLLBACK have
    // none.
    const auto change = [&] {
        for (const QString &sql : statements) {
            Orm::Query query(sql);
            if (sql.contains(QLatin1String(":race")))
                query.bind(QStringLiteral(":race"), fixture.raceA());
            if (sql.contains(QLatin1String(":event")))
                query.bind(QStringLiteral(":event"), fixture.eventId(event));
            if (sql.contains(QLatin1String(":id")))
                query.bind(QStringLiteral(":id"), Dal_QxORM::RowKey::create());
            Orm::callQuery(query);
        }
    };
    // Connections belong to threads, so a second thread is what gives the write a connection of
    // its own.
    if (otherConnection) {
        QString failure;
        std::unique_ptr<QThread> writer(QThread::create([&] {
            // An exception leaving the thread's function would end the whole program, so its text
            // is carried out in a string and compared after the wait.
            try {
                change();
            } catch (const std::exception &e) {
                failure = QString::fromLocal8Bit(e.what());
            }
            // Has to run on the writer thread itself, as it drops the connection of the calling
            // thread, and it comes after the catch so that it also runs when a statement failed.
            Dal_QxORM::removeDatabaseByThread();
        }));
        writer->start();
        // The wait must come before failure is read and the list is asked again: until the thread
        // has ended, both could still change.
        QVERIFY(writer->wait(30000));
        QCOMPARE(failure, QString());
    } else {
        change();
    }
    QCOMPARE(bibsOnCourse(), expected);
    // Asked again with nothing changed in between: the same answer.
    QCOMPARE(bibsOnCourse(), expected);
}

namespace {

// Several lists of race A as "bib:event:ticks" rows, in the order answered.
QStringList runningLists(Dal_QxORM::EventsDal &dal, const TimingFixture &fixture)
{
    // One question to the DAL; the entries in the table below fill it in member order: run, lap,
    // bib, group mode.
    struct Ask
    {
        boost::optional<int> run;
        boost::optional<int> logicalChannel;
        boost::optional<int> bibNumber;
        bool groupStart;
    };
    // Chosen so that a write shows in some lists and not in others: run 1, every run, towards lap
    // 2, bib 2 alone, run 2, and group members in run 1. A stop of bib 21, for example, concerns
    // the last one.
    const Ask asks[] = {
        {1, boost::none, boost::none, false}, {boost::none, boost::none, boost::none, false},
        {1, 2, boost::none, false},           {1, boost::none, 2, false},
        {2, boost::none, boost::none, false}, {1, boost::none, boost::none, true},
    };
    QStringList lists;
    for (const Ask &ask : asks) {
        // Ticks are part of each row, so a kept list that has the right events but outdated ticks
        // also differs. Missing ticks are written as -1.
        QStringList rows;
        for (const auto &event : dal.listRunningEvents(fixture.raceA(), ask.groupStart, true, false, false, ask.run,
                                                       ask.logicalChannel, boost::none, ask.bibNumber))
            rows << QStringLiteral("%1:%2:%3")
                        .arg(event->getBibNumber())
                        .arg(fixture.eventName(event->getidEvent()))
                        .arg(event->getTicks().value_or(-1));
        // Each list becomes one string, and an empty list an empty string, so the result has six
        // entries whatever is on course.
        lists << rows.join(QLatin1Char(' '));
    }
    return lists;
}

// The same lists read by a thread of its own, whose connection has kept
// nothing: the file's answer.
QStringList filesLists(const TimingFixture &fixture)
{
    QStringList lists;
    // The DAL is created on the reader thread as well, so neither it nor its connection has been
    // asked anything before.
    std::unique_ptr<QThread> reader(QThread::create([&] {
        Dal_QxORM::EventsDal dal;
        lists = runningLists(dal, fixture);
        Dal_QxORM::removeDatabaseByThread();
    }));
    reader->start();
    // The lists are filled by the other thread and may only be read once it has ended.
    reader->wait(30000);
    return lists;
}

} // namespace

void TestRunningEvents::theDalsOwnWritesKeepTheFilesAnswer_data()
{
    // The word picks the branch the test takes; it is matched literally, so a new row needs a
    // branch with the same spelling.
    QTest::addColumn<QString>("write");
    QTest::newRow("a start stored") << "start";
    QTest::newRow("a stop stored") << "stop";
    QTest::newRow("a stop annulled") << "annul";
    QTest::newRow("a group member's stop stored") << "member";
    QTest::newRow("a start's flag made did-not-start") << "flag";
    // Together with the rolled back stop, this is the row where the lists must come out as they
    // were. The other rows have to change at least one of them.
    QTest::newRow("an edit that changes no list") << "aux";
    QTest::newRow("a start deleted") << "delete";
    QTest::newRow("a stop moved to another bib") << "bib";
    QTest::newRow("a start moved to run 2") << "run";
    QTest::newRow("a stop stored, rolled back") << "rollback";
    QTest::newRow("a stop stored, committed") << "commit";
    QTest::newRow("a stop, then a statement of this connection") << "statement";
    QTest::newRow("a stop, then another connection's write") << "otherConnection";
}

// Lists kept in memory follow the events DAL's own writes; any other change
// makes them the file's again. Every list, asked right after and again, is
// the one a fresh connection reads.
void TestRunningEvents::theDalsOwnWritesKeepTheFilesAnswer()
{
    QFETCH(QString, write);
    TimingFixture fixture;
    Dal_QxORM::EventsDal dal;
    // Besides checking that both views agree at the start, this asks for all the lists once, so
    // that there are kept answers for the write to act on.
    QCOMPARE(runningLists(dal, fixture), filesLists(fixture));
    const QStringList before = runningLists(dal, fixture);

    const auto stored = [&](const QString &name) { return dal.findEvent(fixture.eventId(name), true); };
    // Takes the race key from a stored event and derives the row index from the ticks: 950 gives
    // 1050 and 9000 gives 9100. The run is always 1.
    const auto newEvent = [&](qint64 bib, qint64 channel, qint64 ticks) {
        auto event = Entities::EntityPtr<Entities::Event>::create(RaceFile::newKey());
        event->setidRace(stored("start 1")->getidRace());
        event->setRowIndex(100 + ticks);
        event->setBibNumber(bib);
        event->setRun(1);
        event->setTicks(boost::optional<qint64>(ticks));
        event->setLogicalChannel(channel);
        return event;
    };
    // Goes past the events DAL with a plain statement on "start 2", so the DAL does not learn of
    // the change through its own write methods. The text must contain :event.
    const auto rawWrite = [&](const QString &sql) {
        Orm::Query query(sql);
        query.bind(QStringLiteral(":event"), fixture.eventId("start 2"));
        Orm::callQuery(query);
    };
    if (write == "start") {
        dal.add(newEvent(8, 0, 950));
    } else if (write == "stop") {
        dal.add(newEvent(1, 65535, 9000));
    } else if (write == "member") {
        // Bib 21 runs through the group start, so its stop has to reach the group list although
        // the bib has no start of its own.
        dal.add(newEvent(21, 65535, 9000));
    } else if (write == "annul" || write == "flag") {
        // The two edits work in opposite directions: flag 32 annuls the stop and brings bib 3
        // back, while flag 128 on the start takes bib 2 off.
        auto event = stored(write == "annul" ? "stop 3" : "start 2");
        event->setFlag(write == "annul" ? 32 : 128);
        dal.update(event);
    } else if (write == "aux") {
        auto event = stored("start 1");
        event->setAux(boost::optional<qint64>(12));
        dal.update(event);
    } else if (write == "delete") {
        dal.remove(stored("start 2"));
    } else if (write == "bib") {
        // Both bibs have to be brought up to date, the one the stop leaves and the one it goes to:
        // 3 returns and 2 is finished.
        auto event = stored("stop 3");
        event->setBibNumber(2);
        dal.update(event);
    } else if (write == "run") {
        // Bib 1 has to leave the lists for run 1 and appear in the one for run 2.
        auto event = stored("start 1");
        event->setRun(2);
        dal.update(event);
    } else if (write == "rollback" || write == "commit") {
        // The write and the first lists after it fall inside the session, so lists kept from
        // within the transaction must not survive a rollback.
        Dal_QxORM::DbSession session;
        dal.add(newEvent(2, 65535, 9000));
        // Asked inside the transaction: what it sees.
        QVERIFY(runningLists(dal, fixture) != before);
        if (write == "rollback")
            session.rollback();
        else
            session.commit();
    } else if (write == "statement") {
        // The order matters: the DAL's own write, then the lists, so that they are kept with it,
        // and only then the plain statement, which has to make them outdated.
        dal.add(newEvent(1, 65535, 9000));
        runningLists(dal, fixture);
        rawWrite(QStringLiteral("UPDATE Events SET Flag = 128 WHERE idEvent = :event"));
    } else if (write == "otherConnection") {
        dal.add(newEvent(1, 65535, 9000));
        runningLists(dal, fixture);
        // The same sequence as above, but the last change comes from another connection, so
        // nothing done on this one announces it.
        std::unique_ptr<QThread> writer(QThread::create([&] {
            rawWrite(QStringLiteral("DELETE FROM Events WHERE idEvent = :event"));
            Dal_QxORM::removeDatabaseByThread();
        }));
        writer->start();
        QVERIFY(writer->wait(30000));
    }

    // Read after all writes are finished, by a new connection, and used as the reference for what
    // this DAL answers.
    const QStringList file = filesLists(fixture);
    // Catches a reader that brought back nothing before its lists are compared.
    QCOMPARE(file.size(), before.size());
    // Asked twice because the first answer may be read anew and kept, and the second then come
    // from memory; both have to match the file.
    QCOMPARE(runningLists(dal, fixture), file);
    QCOMPARE(runningLists(dal, fixture), file);
    // Guards the test itself: a write that was meant to change a list but had no effect would pass
    // the comparisons above, and fails here.
    QCOMPARE(file == before, write == "aux" || write == "rollback");
}

template struct DravoTest::Registration<TestRunningEvents>;

#include "tst_runningevents.moc"
