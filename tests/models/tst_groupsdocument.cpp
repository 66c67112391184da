// The "Groups" and "GroupBibs" network documents on a real race file:
// written and read back, the reading rules of "Bibs" and the current group,
// a refused group taking its ranges with it, and imports from a worker.

#include "testmain.h"

#include "preparationfixture.h"

#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;
using UI::GroupBibsListModelEx;
using UI::GroupsListModelEx;

namespace {

class DocumentScene
{
public:
    // fixture is declared before bibs, so the race exists when the range model is built on it.
    DocumentScene()
        : bibs(&fixture.race())
    {
        fixture.race().groupBibsModel = &bibs;
        groups = std::make_unique<GroupsListModelEx>(&fixture.race());
        // The models reach each other through the race: importing a groups document also renews
        // the rows of bibs, which the import is not handed.
        fixture.race().groupsModel = groups.get();
    }
    ~DocumentScene()
    {
        // This runs before the members are destroyed. The race belongs to fixture, which goes
        // last, and would otherwise still point to two deleted models.
        fixture.race().groupsModel = nullptr;
        fixture.race().groupBibsModel = nullptr;
    }

    // "run/index name from-to ..." of every stored group, in run and index order.
    static QString stored()
    {
        // A group reads like "1/0 A 1 0-4 1--1": run 1, index 0, name A, start group 1, then the
        // ranges by BibFrom, where "1--1" is 1 to -1. A "-" stands for NULL, so an empty name
        // looks different from none, and a group without ranges ends in a space.
        return RaceFile::scalar(QStringLiteral(
                                    "SELECT group_concat(g, ';') FROM (SELECT g.Run || '/' || g.GroupIndex || ' ' || "
                                    "IFNULL(g.GroupName, '-') || ' ' || IFNULL(g.IsStartGroup, '-') || ' ' || "
                                    "IFNULL((SELECT group_concat(b.BibFrom || '-' || b.BibTo, ' ') FROM "
                                    "(SELECT * FROM GroupBibs ORDER BY BibFrom) b WHERE b.idGroup = g.idGroup), '') "
                                    "AS g FROM Groups g ORDER BY g.Run, g.GroupIndex)"))
            .toString();
    }

    void importOnWorker(const QJsonArray &data)
    {
        std::unique_ptr<QThread> worker(QThread::create([&] { groups->convertJSonArray(data); }));
        // The spy is connected before the thread starts. Its wait() runs the event loop, so this
        // thread can serve calls from the worker meanwhile.
        QSignalSpy finished(worker.get(), &QThread::finished);
        worker->start();
        QVERIFY(finished.wait(10000));
    }

    PreparationFixture fixture;
    GroupBibsListModelEx bibs;
    std::unique_ptr<GroupsListModelEx> groups;
};

// Text that is not valid JSON gives an empty array, so a slip in a literal shows up as an import
// without groups.
QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

QJsonArray dataOf(const QString &document)
{
    return QJsonDocument::fromJson(document.toUtf8()).object().value(QStringLiteral("Data")).toArray();
}

} // namespace

class TestGroupsDocument : public QObject
{
    Q_OBJECT

private slots:
    void writtenGroupsReadBack();
    void readerRules();
    void refusedGroupDropsItsRanges();
    void groupBibsDocumentReplacesTheRanges();
};

void TestGroupsDocument::writtenGroupsReadBack()
{
    DocumentScene scene;
    const QVariant first = RaceFile::addGroup(scene.fixture.idRace(), 1, 0, QStringLiteral("Elite"));
    RaceFile::addGroupBib(first, 1, 10);
    // An upper end of -1 has to come through writing and reading unchanged.
    RaceFile::addGroupBib(first, 20, -1);
    RaceFile::addGroup(scene.fixture.idRace(), 2, 0);
    // addGroup is given the run, the index and the name; the remaining fields are set here so that
    // the round trip has something to lose, including the milliseconds of the start time.
    RaceFile::exec(QStringLiteral("UPDATE Groups SET IsStartGroup = 1, StartTime = '2026-05-01T10:11:12.345', "
                                  "TotalLaps = 3, Header = 7 WHERE GroupName = 'Elite'"));
    // The rows were written past the models, which have to read them before they can write a
    // document.
    scene.groups->refresh();
    scene.bibs.refresh();
    const QString before = DocumentScene::stored();
    const QString startTime = RaceFile::scalar(QStringLiteral("SELECT StartTime FROM Groups WHERE Run = 1")).toString();

    const QString document = scene.groups->convertToJSonString(false);
    const QJsonArray data = dataOf(document);
    QCOMPARE(data.size(), 2);
    // A group without ranges still has an array, not a missing value.
    QCOMPARE(data.at(1).toObject().value(QStringLiteral("Bibs")), QJsonValue(QJsonArray()));
    // Stored as 1, written as a JSON boolean.
    QCOMPARE(data.at(0).toObject().value(QStringLiteral("IsStartGroup")), QJsonValue(true));

    scene.importOnWorker(data);
    QCOMPARE(DocumentScene::stored(), before);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT StartTime FROM Groups WHERE Run = 1")).toString(), startTime);
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT TotalLaps || '/' || Header FROM Groups WHERE Run = 1")).toString(),
             QStringLiteral("3/7"));
    QCOMPARE(scene.groups->rowCount(), 2);
    // The two ranges of "Elite"; the range model was renewed by the import of the groups.
    QCOMPARE(scene.bibs.rowCount(), 2);
    // Bib 5 lies in the range 1 to 10 of run 1, whose group has index 0.
    QCOMPARE(scene.groups->getGroup(5, 1), boost::optional<uint>(0));

    // A group's ranges alone are a bare array, framed or not.
    const QString bare = scene.bibs.convertToJSonString(first, true);
    QVERIFY(bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')));
}

void TestGroupsDocument::readerRules()
{
    DocumentScene scene;
    // The import replaces what is stored, so run 9 must not appear in the result.
    RaceFile::addGroup(scene.fixture.idRace(), 9, 0, QStringLiteral("Old"));
    DravoTest::expectMessage(QtCriticalMsg, "No row of table Groups");
    DravoTest::expectMessage(QtCriticalMsg, "received bib ranges name a group");
    // Group A's key has capitals and braces here and neither where B's ranges name it, yet both
    // mean one group. In A, 3.5 is not a whole number and is read as 0, giving "0-4", and the
    // range with a null end is not stored. The name 5 is not text and becomes an empty name.
    // "Bibs" that is not an array adds no ranges, and a group without a run or with a null index
    // is not stored.
    scene.importOnWorker(array(R"([
        {"idGroup":"{AAAAAAAA-0000-0000-0000-000000000001}","Run":1,"GroupIndex":0,"IsStartGroup":1,
         "GroupName":"A","Bibs":[{"BibFrom":1,"BibTo":-1},{"BibFrom":3.5,"BibTo":4},{"BibFrom":5,"BibTo":null}]},
        {"Run":1,"GroupIndex":1,"IsStartGroup":0,"GroupName":"B","Bibs":[
            {"BibFrom":10,"BibTo":11},
            {"idGroup":"aaaaaaaa-0000-0000-0000-000000000001","BibFrom":12,"BibTo":13},
            {"BibFrom":14,"BibTo":15},
            {"idGroup":"bbbbbbbb-0000-0000-0000-000000000009","BibFrom":16,"BibTo":17},
            {"BibFrom":18,"BibTo":19}]},
        {"Run":2,"GroupIndex":0,"GroupName":5,"Bibs":{"BibFrom":1,"BibTo":2}},
        {"Run":2,"GroupIndex":1,"IsStartGroup":true,"Bibs":"1-2"},
        {"Run":3,"GroupIndex":null,"Bibs":[{"BibFrom":1,"BibTo":2}]},
        {"GroupIndex":0}
    ])"));
    // A range of another group stored before goes under it, and so do the
    // ranges after it; an unknown group ends the group's array.
    QCOMPARE(DocumentScene::stored(), QStringLiteral("1/0 A 1 0-4 1--1 12-13 14-15;1/1 B 0 10-11;2/0  - ;2/1 - 1 "));
}

void TestGroupsDocument::refusedGroupDropsItsRanges()
{
    DocumentScene scene;
    // Two messages are expected, although the data repeats just one key.
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE");
    DravoTest::expectMessage(QtCriticalMsg, "UNIQUE");
    // The second group repeats the first one's key and is refused. Its range 3-4 must not land
    // under the first group, and the third group is still read, with its own 5-6.
    scene.importOnWorker(array(R"([
        {"idGroup":"aaaaaaaa-0000-0000-0000-000000000001","Run":1,"GroupIndex":0,"Bibs":[{"BibFrom":1,"BibTo":2}]},
        {"idGroup":"aaaaaaaa-0000-0000-0000-000000000001","Run":1,"GroupIndex":1,"Bibs":[{"BibFrom":3,"BibTo":4}]},
        {"Run":1,"GroupIndex":2,"Bibs":[{"BibFrom":5,"BibTo":6}]}
    ])"));
    QCOMPARE(DocumentScene::stored(), QStringLiteral("1/0 - - 1-2;1/2 - - 5-6"));
}

void TestGroupsDocument::groupBibsDocumentReplacesTheRanges()
{
    DocumentScene scene;
    const QVariant group = RaceFile::addGroup(scene.fixture.idRace(), 1, 0);
    RaceFile::addGroupBib(group, 1, 2);
    scene.bibs.refresh();
    // This first range names no group, and no current group is passed below, so 7-8 is not stored.
    QJsonArray data = array(R"([{"BibFrom":7,"BibTo":8}])");
    // The key in capitals still finds the group. It also becomes the current one, so 5-6, which
    // names none, follows 3-4 into it.
    data.append(QJsonObject{{QStringLiteral("idGroup"), group.toString().toUpper()},
                            {QStringLiteral("BibFrom"), 3},
                            {QStringLiteral("BibTo"), 4}});
    data.append(QJsonObject{{QStringLiteral("BibFrom"), 5}, {QStringLiteral("BibTo"), 6}});
    std::unique_ptr<QThread> worker(QThread::create([&] { scene.bibs.convertJSonArray(data, {}); }));
    QSignalSpy finished(worker.get(), &QThread::finished);
    worker->start();
    QVERIFY(finished.wait(10000));
    // The old range 1-2 is gone: the document replaces the stored ranges and does not add to them.
    QCOMPARE(DocumentScene::stored(), QStringLiteral("1/0 - - 3-4 5-6"));
    QCOMPARE(scene.bibs.rowCount(), 2);
}

template struct DravoTest::Registration<TestGroupsDocument>;

#include "tst_groupsdocument.moc"
