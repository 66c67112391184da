// Athletes, groups and starting lists of the Bluetooth companion application
// on a real race file, packet by packet from a worker thread: clearing
// packets, the mapping's differences from the network documents, and a
// packet that is not stored whole answering false.

#include "testmain.h"

#include "preparationfixture.h"

#include "athletes.pb.h"
#include "entities/startinglist.h"
#include "models/athleteslistmodelex.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;

namespace {

// The converters take the repeated field itself, so the tests fill one directly and need no
// enclosing message.
template <class Field> using Repeated = google::protobuf::RepeatedPtrField<Field>;

// Runs work on a new thread and returns its answer once that thread has ended. QSignalSpy::wait
// keeps this thread's event loop turning meanwhile, so anything the work queues to this thread can
// still be delivered; blocking in QThread::wait would hold it up.
bool onWorker(const std::function<bool()> &work)
{
    // Captured by reference below, which holds because the function does not return before the
    // thread has finished.
    bool answer = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { answer = work(); }));
    // Connected before start(): a short job could otherwise finish before anyone listens, and the
    // wait would run its full ten seconds.
    QSignalSpy finished(worker.get(), &QThread::finished);
    worker->start();
    // Ends the process instead of returning, since the thread would still be using the locals of
    // this function and a running QThread must not be destroyed.
    if (!finished.wait(10000))
        qFatal("the worker did not finish");
    return answer;
}

// A null key or a bib of 0 leaves the field unset, which is how the tests build athletes that lack
// one. A bib of 0 therefore cannot be sent explicitly through this helper.
protoVek3::Athlete athlete(const char *key, int bib)
{
    protoVek3::Athlete item;
    if (key)
        item.mutable_id_athlete()->set_value(key);
    if (bib)
        item.set_bib_number(bib);
    return item;
}

// The column name is put into the text because SQL cannot bind an identifier; the key is bound as
// a value.
QVariant athleteColumn(const QString &key, const char *column)
{
    return RaceFile::scalar(QStringLiteral("SELECT %1 FROM Athletes WHERE idAthlete = :id").arg(QLatin1String(column)),
                            {{":id", key}});
}

} // namespace

class TestBluetoothLists : public QObject
{
    Q_OBJECT

private slots:
    void athletePackets();
    void startingListPackets();
    void groupPackets();
};

void TestBluetoothLists::athletePackets()
{
    PreparationFixture fixture;
    // Stored before the packets arrive. With the first packet's athlete it must be gone after the
    // second clearing, so two rows remain of the four added in total.
    fixture.addAthlete(99, QStringLiteral("Before"));
    UI::AthletesListModelEx model(&fixture.race());

    Repeated<protoVek3::Athlete> first;
    *first.Add() = athlete("{AAAAAAAA-0000-0000-0000-000000000001}", 1);
    QVERIFY(onWorker([&] { return model.convertProtobufToAthletes(first, true); }));

    Repeated<protoVek3::Athlete> second;
    protoVek3::Athlete full = athlete("k2", 0);
    // Calling the mutable accessor makes the field present in the message. Surname is sent this
    // way while Name is left out, and the checks below tell the two cases apart.
    full.mutable_surname()->set_value("");
    full.mutable_group_name()->set_value("Elite");
    *second.Add() = full;
    *second.Add() = athlete(nullptr, 3);
    QVERIFY(onWorker([&] { return model.convertProtobufToAthletes(second, true); }));

    // Only the second packet's athletes; keys as received, bib 0 when not sent.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 2);
    QCOMPARE(athleteColumn(QStringLiteral("k2"), "BibNumber").toInt(), 0);
    // A null column would also read as 0 through toInt(), so this line is what proves that a
    // number was stored.
    QVERIFY(!athleteColumn(QStringLiteral("k2"), "BibNumber").isNull());
    QCOMPARE(athleteColumn(QStringLiteral("k2"), "Surname"), QVariant(QString()));
    // The packet did carry a group name, yet the athlete's column stays null.
    QVERIFY(athleteColumn(QStringLiteral("k2"), "GroupName").isNull());
    QVERIFY(athleteColumn(QStringLiteral("k2"), "Name").isNull());
    QCOMPARE(model.rowCount(), 2);

    // Braces kept; a second packet without clear_data adds, and one that is
    // not stored whole (a key the race holds) answers false.
    Repeated<protoVek3::Athlete> third;
    *third.Add() = athlete("{AAAAAAAA-0000-0000-0000-000000000001}", 4);
    *third.Add() = athlete("k2", 5);
    // Clearing removed the braced key earlier, so k2 is the one key that collides. Its single
    // refusal is logged twice.
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE");
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE");
    QVERIFY(!onWorker([&] { return model.convertProtobufToAthletes(third, false); }));
    // The refused athlete does not undo the one before it: bib 4 is stored and the count goes from
    // 2 to 3.
    QCOMPARE(athleteColumn(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"), "BibNumber").toInt(), 4);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 3);
}

void TestBluetoothLists::startingListPackets()
{
    PreparationFixture fixture;
    // An older row that clearing has to remove: two entries arrive and two rows are counted
    // afterwards.
    fixture.addRow(50, 1);
    UI::StartingListsListModelEx model(&fixture.race());

    Repeated<protoVek3::StartingListItem> items;
    protoVek3::StartingListItem textDate;
    textDate.mutable_id_starting_list()->set_value("{Row-One}");
    textDate.set_run(1);
    // The form of Qt::TextDate, the one of the two forms sent here that is read as a start time.
    textDate.mutable_start_time()->set_value("Fri May 1 10:11:12 2026");
    *items.Add() = textDate;
    protoVek3::StartingListItem jsonPattern;
    jsonPattern.set_bib_number(2);
    jsonPattern.set_run(1);
    jsonPattern.mutable_start_time()->set_value("2026-05-01 10:11:12.345");
    *items.Add() = jsonPattern;
    QVERIFY(onWorker([&] { return model.convertProtobufToStartingLists(items, true); }));
    QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 2);
    // No bib was sent for this entry, so it is found under bib 0 in run 1.
    const auto first = model.getElement(0, 1);
    QVERIFY(first);
    QCOMPARE(first->get_Key(), QStringLiteral("{Row-One}"));
    QCOMPARE(first->getStartTime()->time(), QTime(10, 11, 12));
    const auto second = model.getElement(2, 1);
    // A start time that cannot be read does not cost the entry: it is stored and found, with the
    // time either unset or invalid.
    QVERIFY(second && (!second->getStartTime() || !second->getStartTime()->isValid()));

    // An entry whose athlete the race lacks: the others are stored, the answer false.
    Repeated<protoVek3::StartingListItem> refused;
    // Placed first on purpose of the check: the good entry after it is stored only if the loop
    // carries on past a refusal. The table then grows from 2 to 3.
    protoVek3::StartingListItem unknown;
    unknown.mutable_id_athlete()->set_value("nobody");
    unknown.set_bib_number(7);
    unknown.set_run(2);
    *refused.Add() = unknown;
    protoVek3::StartingListItem fine;
    fine.set_bib_number(8);
    fine.set_run(2);
    *refused.Add() = fine;
    // One refused entry, logged twice.
    for (int i = 0; i < 2; ++i)
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("foreign key"));
    QVERIFY(!onWorker([&] { return model.convertProtobufToStartingLists(refused, false); }));
    QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 3);
}

void TestBluetoothLists::groupPackets()
{
    PreparationFixture fixture;
    UI::GroupBibsListModelEx bibs(&fixture.race());
    fixture.race().groupBibsModel = &bibs;
    UI::GroupsListModelEx groups(&fixture.race());
    fixture.race().groupsModel = &groups;
    // An earlier group with a range of its own; the first packet's clearing has to remove both.
    RaceFile::addGroupBib(RaceFile::addGroup(fixture.idRace(), 5, 0, QStringLiteral("Old")), 1, 2);

    // Builds a packet of one group. Each pair is an optional group key and a first bib, and the
    // range ends one higher, so {nullptr, 10} becomes 10 to 11. A null key leaves the range
    // without a group of its own.
    const auto packet = [](int run, const char *key, std::initializer_list<std::pair<const char *, int>> ranges) {
        Repeated<protoVek3::Group> packet;
        protoVek3::Group *group = packet.Add();
        if (key)
            group->mutable_id_group()->set_value(key);
        group->set_run(run);
        for (const auto &range : ranges) {
            protoVek3::GroupBib *bib = group->add_bibs();
            if (range.first)
                bib->mutable_id_group()->set_value(range.first);
            bib->set_bib_from(range.second);
            bib->set_bib_to(range.second + 1);
        }
        return packet;
    };
    const auto one = packet(1, "aaaaaaaa-0000-0000-0000-000000000001", {{nullptr, 10}});
    // Another group's key in braces and upper case: the lookup takes the text
    // as received, finds nothing and ends the group's ranges.
    const auto two = packet(2, nullptr, {{nullptr, 20}, {"{AAAAAAAA-0000-0000-0000-000000000001}", 22}});
    // A named group stays in force for the ranges after it. Range 30 names the first packet's
    // group, and 32, which names none, follows it there instead of going to the group of run 3.
    const auto three = packet(3, nullptr, {{"aaaaaaaa-0000-0000-0000-000000000001", 30}, {nullptr, 32}});
    // Only this packet clears; the next two add to what it stored.
    QVERIFY(onWorker([&] { return groups.convertProtobufToGroups(one, true, false); }));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("No row of table Groups"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("received bib ranges name a group"));
    QVERIFY(!onWorker([&] { return groups.convertProtobufToGroups(two, false, false); }));
    QVERIFY(onWorker([&] { return groups.convertProtobufToGroups(three, false, true); }));

    // Each range is written as run:first bib, ordered by bib. Range 20 is present although its
    // packet answered false, and 22 is missing because its group was not found.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT g.Run || ':' || b.BibFrom AS r "
                                             "FROM GroupBibs b JOIN Groups g ON g.idGroup = b.idGroup "
                                             "ORDER BY b.BibFrom)"))
                 .toString(),
             QStringLiteral("1:10 2:20 1:30 1:32"));
    // The group of run 3 has no ranges, so the join above leaves it out, but it is stored and
    // counted here.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Groups")), 3);
    QCOMPARE(groups.rowCount(), 3);
    // The race holds plain pointers to models on this stack, and the fixture, declared first, is
    // destroyed after them. Resetting the pointers keeps the race from holding dangling ones.
    fixture.race().groupsModel = nullptr;
    fixture.race().groupBibsModel = nullptr;
}

template struct DravoTest::Registration<TestBluetoothLists>;

#include "tst_bluetoothlists.moc"
