/*
 * Checks how run definitions are merged from a received JSON array and written back as a JSON
 * document. The tests seed rows into a race file, reopen the fixture where the model must read
 * them, call the model, and then compare the stored columns as well as the model's rows. A
 * received entry is matched by its key and then by its run, always within the open race, and
 * becomes a new row if neither matches. The last test joins both directions by feeding the
 * document of one fixture into another.
 */
#include "testmain.h"
#include "trywait.h"

#include "rundefinitionsfixture.h"

#include "entities/race.h"
#include "entities/rundefinition.h"
#include "models/rundefinitionslistmodelex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QtTest>

using namespace Wenlo::Vek3;
using Entities::EntityPtr;
using Entities::RunDefinition;
using ModelsTest::RunDefinitionsFixture;

// Each test builds its own fixture, so no test depends on rows left by an earlier one.
class TestRunDefinitionsDocument : public QObject
{
    Q_OBJECT

private slots:
    void mergesByKeyThenByRun();
    void readsMembersByTheDocumentRules();
    void aKeyOfAnotherRaceStaysThere_data();
    void aKeyOfAnotherRaceStaysThere();
    void writesEveryMemberThatIsSet();
    void roundTripIntoAnotherRace();
};

namespace {

// Written in lower case without braces, the form the store and the model give back. A document may
// carry the same key in braces.
const QString KNOWN = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString RECEIVED = QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

// Text that does not parse, or whose root is no array, gives an empty array. A slip in a literal
// therefore shows up as nothing merged, not as an error here.
QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

} // namespace

// Five entries meet two stored rows and leave four: runs 1 and 2 are updated, runs 3 and 0 are
// added, and the entry with neither key nor run adds no row of its own.
void TestRunDefinitionsDocument::mergesByKeyThenByRun()
{
    RunDefinitionsFixture fixture;
    RunDefinitionsFixture::seed(fixture.idRace, 1, {{QStringLiteral("Heat"), 4}, {QStringLiteral("Note"), "local"}},
                                KNOWN);
    // The key is kept to show later that no row is stored under it any more.
    const QVariant byRun = RunDefinitionsFixture::seed(fixture.idRace, 2, {{QStringLiteral("Heat"), 6}});
    fixture.reopen();
    auto &model = fixture.model();

    // The first key comes in braces and must still match KNOWN.
    model.convertJSonArray(array(R"([
        {"idRunDefinition":"{11111111-2222-3333-4444-555555555555}","Run":1,"Heat":null,"EventName":"Final",
         "StartTime":"10:00"},
        {"idRunDefinition":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee","Run":2,"Lane10":9},
        {"Run":3,"Extra":"{\"TMax\":60}"},
        {"Heat":1},
        {"Run":"4","Extra":{"TMax":1}}
    ])"));

    // Known key: updated, absent and null members keep their local values, StartTime ignored.
    QCOMPARE(RunDefinitionsFixture::column(KNOWN, QStringLiteral("Heat")).toInt(), 4);
    QCOMPARE(RunDefinitionsFixture::column(KNOWN, QStringLiteral("Note")).toString(), QStringLiteral("local"));
    QCOMPARE(RunDefinitionsFixture::column(KNOWN, QStringLiteral("EventName")).toString(), QStringLiteral("Final"));
    // The entry sent "10:00" and nothing was seeded, so a null column shows that the value was
    // left out.
    QVERIFY(RunDefinitionsFixture::column(KNOWN, QStringLiteral("StartTime")).isNull());
    // Unknown key of a known run: the run's row moved to the received key, its values kept.
    QVERIFY(!RunDefinitionsFixture::column(byRun, QStringLiteral("Run")).isValid());
    QCOMPARE(RunDefinitionsFixture::column(RECEIVED, QStringLiteral("Heat")).toInt(), 6);
    QCOMPARE(RunDefinitionsFixture::column(RECEIVED, QStringLiteral("Lane10")).toInt(), 9);
    // New definitions: "Extra" byte for byte, a nested "Extra" stored empty, a text "Run" as run 0.
    QCOMPARE(model.getByRun(3)->getExtra_(), QStringLiteral(R"({"TMax":60})"));
    QVERIFY(model.getByRun(0));
    // An optional that holds an empty string is not the same as an unset one: the member was
    // present, but its value was no text.
    QCOMPARE(model.getByRun(0)->getExtra(), boost::optional<QString>(QString()));
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), 4);
    QCOMPARE(model.rowCount(), 4);
    // Run 2 keeps its row although its key changed. Were the new run 0 sorted to the front, row 1
    // would be run 1 under KNOWN.
    QCOMPARE(model.get(1)->get_Key(), RECEIVED);

    const auto messages = RunDefinitionsFixture::takeProgramMessages();
    QCOMPARE(messages.size(), 4);
    // The second number of a message is the run of the entry, in document order.
    QCOMPARE(messages.at(0), qMakePair(15, qint64(1)));
    QCOMPARE(messages.at(1), qMakePair(15, qint64(2)));
}

void TestRunDefinitionsDocument::readsMembersByTheDocumentRules()
{
    RunDefinitionsFixture fixture;
    auto &model = fixture.model();
    // From a worker thread, as the link's worker calls it; the model's thread runs meanwhile.
    QThread *worker = QThread::create([&] {
        model.convertJSonArray(array(R"([
            {"idRunDefinition":"not a uuid","Run":5,"Heat":2.5,"RaceLength":4294967296,"Sex":7,"IsRelay":"yes"},
            {"Run":6,"idRace":"elsewhere","IsRelay":true}
        ])"));
    });
    worker->start();
    // A plain worker->wait() would block this thread, and work that the model hands over to it
    // could not run.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    // A QThread may be destroyed once it has finished, not while it still runs.
    delete worker;
    // Text that is no UUID is read as the nil UUID, so the first entry is found under this key.
    const QString nil = QStringLiteral("00000000-0000-0000-0000-000000000000");
    // 2.5 is no whole number and gives 0; it is not cut down to 2.
    QCOMPARE(RunDefinitionsFixture::column(nil, QStringLiteral("Heat")).toInt(), 0);
    QCOMPARE(RunDefinitionsFixture::column(nil, QStringLiteral("RaceLength")).toInt(), 0);
    // Two checks are needed, because a null column would also read as an empty string. A number
    // sent for a text member is stored as empty text, not as null.
    QCOMPARE(RunDefinitionsFixture::column(nil, QStringLiteral("Sex")).toString(), QString());
    QVERIFY(!RunDefinitionsFixture::column(nil, QStringLiteral("Sex")).isNull());
    QCOMPARE(RunDefinitionsFixture::column(nil, QStringLiteral("IsRelay")).toInt(), 0);
    // An entry without a key gets a new one: 32 hex digits and 4 hyphens make 36 characters,
    // without braces.
    QCOMPARE(model.getByRun(6)->getidRunDefinition().toString().size(), 36);
    // Both rows count for the open race, so the "idRace" of the second entry was not followed.
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), 2);
    QCOMPARE(model.rowCount(), 2);

    QCOMPARE(RunDefinitionsFixture::takeProgramMessages().size(), 2);
}

void TestRunDefinitionsDocument::aKeyOfAnotherRaceStaysThere_data()
{
    QTest::addColumn<bool>("openRaceHasTheRun");
    QTest::newRow("the open race has the run: its row, under its own key") << true;
    QTest::newRow("a new row of the open race, under a new key") << false;
}

void TestRunDefinitionsDocument::aKeyOfAnotherRaceStaysThere()
{
    QFETCH(bool, openRaceHasTheRun);
    RunDefinitionsFixture fixture;
    // The received key already belongs to the same run 9 of the other race, so a match by key
    // alone would overwrite that race's row.
    RunDefinitionsFixture::seed(fixture.otherRace, 9, {{QStringLiteral("Note"), "other"}}, KNOWN);
    // Stays invalid when the open race has no run 9; it is then not compared.
    const QVariant own =
        openRaceHasTheRun ? RunDefinitionsFixture::seed(fixture.idRace, 9, {{QStringLiteral("Heat"), 3}}) : QVariant();
    fixture.reopen();
    auto &model = fixture.model();

    model.convertJSonArray(
        array(R"([{"idRunDefinition":"11111111-2222-3333-4444-555555555555","Run":9,"Note":"received"}])"));

    QCOMPARE(RunDefinitionsFixture::column(KNOWN, QStringLiteral("idRace")).toString(), fixture.otherRace.toString());
    QCOMPARE(RunDefinitionsFixture::column(KNOWN, QStringLiteral("Note")).toString(), QStringLiteral("other"));
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.otherRace), 1);
    // One row in both cases: either the seeded one was updated or a new one was added.
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), 1);
    QCOMPARE(model.rowCount(), 1);
    const QString key = model.getByRun(9)->getidRunDefinition().toString();
    QVERIFY(key != KNOWN);
    if (openRaceHasTheRun) {
        QCOMPARE(key, own.toString());
        QCOMPARE(RunDefinitionsFixture::column(own, QStringLiteral("Heat")).toInt(), 3);
    }
    QCOMPARE(key.size(), 36);
    QCOMPARE(RunDefinitionsFixture::column(key, QStringLiteral("Note")).toString(), QStringLiteral("received"));
    // One entry gives one message, whichever way it was stored.
    QCOMPARE(RunDefinitionsFixture::takeProgramMessages(), (QVector<QPair<int, qint64>>{qMakePair(15, qint64(9))}));
}

void TestRunDefinitionsDocument::writesEveryMemberThatIsSet()
{
    RunDefinitionsFixture fixture;
    QVariantMap all{{"Heat", 1},   {"RaceLength", 2}, {"EventName", "E"}, {"Sex", "F"},      {"Style", "S"},
                    {"Category", "C"}, {"IsRelay", true}, {"StartTime", "T"}, {"Note", "N"}, {"Extra", "{}"}};
    for (int lane = 1; lane <= 10; ++lane)
        all.insert(QStringLiteral("Lane%1").arg(lane), lane * 10);
    RunDefinitionsFixture::seed(fixture.idRace, 1, all, KNOWN);
    RunDefinitionsFixture::seed(fixture.idRace, 2);
    fixture.reopen();
    auto &model = fixture.model();

    const QJsonObject full = model.convertRunDefinitionToJSon(model.get(0));
    // Ten members named above, ten lanes, "Run" and "idRunDefinition" make 22, which leaves no
    // place for the race.
    QCOMPARE(full.size(), 22);
    QCOMPARE(full.value("Lane10").toInt(), 100);
    QCOMPARE(full.value("Extra").toString(), QStringLiteral("{}"));
    QCOMPARE(full.value("idRunDefinition").toString(), KNOWN);
    // Unset members are left out, not written as null. keys() is sorted by character code, so the
    // capital R comes before the small i.
    QCOMPARE(model.convertRunDefinitionToJSon(model.get(1)).keys(), QStringList({"Run", "idRunDefinition"}));

    const QString text = model.convertToJSonString(model.get(1), false);
    const QJsonObject document = QJsonDocument::fromJson(text.toUtf8()).object();
    // An absent "Section" would read as an empty string too, so this shows that no section is
    // named, not that the member exists.
    QCOMPARE(document.value("Header").toObject().value("Section").toString(), QString());
    QCOMPARE(document.value("Header").toObject().value("ID").toString().size(), 36);
    QCOMPARE(document.value("Data").toArray().size(), 1);
    QVERIFY(!text.contains(QLatin1String("null")));
}

void TestRunDefinitionsDocument::roundTripIntoAnotherRace()
{
    QString text;
    QVector<QJsonObject> sent;
    {
        // The inner scope closes the source fixture before the target is opened; just the text and
        // the sent objects live on.
        RunDefinitionsFixture source;
        // The quotes inside "Extra" have to survive being text within text, and the false of
        // "IsRelay" has to arrive as a set value.
        QVariantMap all{{"Heat", 1}, {"EventName", "E"}, {"IsRelay", false}, {"StartTime", "T"},
                        {"Extra", R"({"A":"\"q\""})"}, {"Lane7", 3}};
        RunDefinitionsFixture::seed(source.idRace, 1, all);
        RunDefinitionsFixture::seed(source.idRace, 2, {{"Note", "n"}});
        source.reopen();
        text = source.model().convertToJSonString(false);
        for (int row = 0; row < 2; ++row)
            sent.append(source.model().convertRunDefinitionToJSon(source.model().get(row)));
    }
    RunDefinitionsFixture target;
    target.model().convertJSonArray(QJsonDocument::fromJson(text.toUtf8()).object().value("Data").toArray());
    QCOMPARE(target.model().rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QJsonObject expected = sent.at(row);
        // The merge ignores a received StartTime, so it cannot come back. The second row never had
        // one, and removing it there changes nothing.
        expected.remove("StartTime");
        QCOMPARE(target.model().convertRunDefinitionToJSon(target.model().get(row)), expected);
        // The rows keep the keys they were sent with but belong to the race that received them.
        QCOMPARE(target.model().get(row)->getidRace()->get_Key(), target.idRace.toString());
    }
}

template struct DravoTest::Registration<TestRunDefinitionsDocument>;

#include "tst_rundefinitionsdocument.moc"
