/*
 * Checks the typed settings that a run definition keeps together as one JSON object in its Extra
 * text. The readers are driven by a table: a row seeds Extra, names a getter and gives the answer
 * as text, so that numbers, booleans and strings fit one column. The writers are checked by the
 * exact text they leave behind. The last test follows the toSend flag, which a changed value
 * raises and sendNetData clears.
 */
#include "testmain.h"

#include "rundefinitionsfixture.h"

#include "entities/rundefinition.h"
#include "models/rundefinitionslistmodelex.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using Entities::EntityPtr;
using Entities::RunDefinition;
using ModelsTest::RunDefinitionsFixture;

// Each table row runs with a fixture of its own and so never sees the Extra of the row before.
class TestRunDefinitionSettings : public QObject
{
    Q_OBJECT

private slots:
    void readersConvertAsTheKeyTableSays_data();
    void readersConvertAsTheKeyTableSays();
    void writersKeepOneCompactObject();
    void setExtraValueSetsToSendOnlyOnAChange();
};

// reader: the getter asked; extra: the stored Extra (null: unset); the
// expected answer as text.
void TestRunDefinitionSettings::readersConvertAsTheKeyTableSays_data()
{
    QTest::addColumn<QString>("reader");
    // A QVariant and not a QString, so that an unset Extra can be told from an empty one.
    QTest::addColumn<QVariant>("extra");
    QTest::addColumn<QString>("expected");

    QTest::newRow("TMax 60.6 rounds") << "TMax" << QVariant(R"({"TMax":60.6})") << "61";
    QTest::newRow("TMax digits") << "TMax" << QVariant(R"({"TMax":"75"})") << "75";
    // The test passes -1 as the default, so 0 means that the key was found but its text is no
    // number.
    QTest::newRow("TMax letters") << "TMax" << QVariant(R"({"TMax":"abc"})") << "0";
    QTest::newRow("TMax null is 0, not the default") << "TMax" << QVariant(R"({"TMax":null})") << "0";
    // Concourse does not round as TMax does: 2.5 counts as no usable value and the caller's
    // default is returned.
    QTest::newRow("Concourse 2.5 gives the default") << "Concourse" << QVariant(R"({"Concourse":2.5})") << "-1";
    QTest::newRow("Concourse 2") << "Concourse" << QVariant(R"({"Concourse":2})") << "2";
    QTest::newRow("IsRaceFinishAll 1 gives the default") << "IsRaceFinishAll" << QVariant(R"({"IsRaceFinishAll":1})")
                                                         << "true";
    QTest::newRow("TableFISE 12 as text") << "TableFISE" << QVariant(R"({"TableFISE":12})") << "12";
    QTest::newRow("TableFISE true as text") << "TableFISE" << QVariant(R"({"TableFISE":true})") << "true";
    QTest::newRow("keys are case-sensitive") << "TMax" << QVariant(R"({"tmax":5})") << "-1";
    QTest::newRow("Extra unset") << "TMax" << QVariant() << "-1";
    QTest::newRow("Extra empty") << "TMax" << QVariant("") << "-1";
    // The object inside the array is not searched; Extra itself has to be the object.
    QTest::newRow("Extra an array") << "TMax" << QVariant(R"([{"TMax":5}])") << "-1";
    QTest::newRow("Extra not JSON") << "Coeff" << QVariant("TMax=5") << "-1";
    QTest::newRow("Coeff a number") << "Coeff" << QVariant(R"({"Coeff":1.5})") << "1.5";
    QTest::newRow("PhaseRankType true converts") << "PhaseRankType" << QVariant(R"({"PhaseRankType":true})") << "1";
    QTest::newRow("LaneIsPresent10 false") << "LaneIsPresent10" << QVariant(R"({"LaneIsPresent10":false})")
                                           << "false";
    // getLaneIsPresent takes no default, and an absent lane counts as present. The key of lane 10
    // must not be mistaken for that of lane 1, whose name it begins with.
    QTest::newRow("LaneIsPresent1 absent") << "LaneIsPresent1" << QVariant(R"({"LaneIsPresent10":false})")
                                           << "true";
}

void TestRunDefinitionSettings::readersConvertAsTheKeyTableSays()
{
    QFETCH(QString, reader);
    QFETCH(QVariant, extra);
    QFETCH(QString, expected);
    RunDefinitionsFixture fixture;
    // The lane settings are read from run 0 and the others from run 3, so run 0 has to work as a
    // run of its own.
    const int run = reader.startsWith(QLatin1String("LaneIsPresent")) ? 0 : 3;
    RunDefinitionsFixture::seed(fixture.idRace, run, {{QStringLiteral("Extra"), extra}});
    auto &model = fixture.model();

    // Stays empty if the table names a reader without a branch below; no expected text is empty,
    // so the comparison then fails.
    QString answer;
    // The branches pass the defaults the table counts on. For the lanes, the number follows the 13
    // letters of "LaneIsPresent", so "LaneIsPresent10" asks for lane 10.
    if (reader == QLatin1String("TMax"))
        answer = QString::number(model.getTMax(run, -1));
    else if (reader == QLatin1String("Concourse"))
        answer = QString::number(model.getConcourse(run, -1));
    else if (reader == QLatin1String("IsRaceFinishAll"))
        answer = model.getIsRaceFinishAll(run, true) ? "true" : "false";
    else if (reader == QLatin1String("TableFISE"))
        answer = model.getTableFISE(run, QStringLiteral("default"));
    else if (reader == QLatin1String("Coeff"))
        answer = QString::number(model.getCoeff(run, -1));
    else if (reader == QLatin1String("PhaseRankType"))
        answer = QString::number(model.getPhaseRankType(run, -1));
    else if (reader.startsWith(QLatin1String("LaneIsPresent")))
        answer = model.getLaneIsPresent(run, reader.mid(13).toInt()) ? "true" : "false";
    QCOMPARE(answer, expected);
}

void TestRunDefinitionSettings::writersKeepOneCompactObject()
{
    RunDefinitionsFixture fixture;
    auto &model = fixture.model();
    // The race has no definitions yet, so the setter has to create the one for run 3, key
    // included.
    model.setTMax(3, 60);
    QCOMPARE(model.rowCount(), 1);
    const EntityPtr<RunDefinition> added = model.getByRun(3);
    QVERIFY(added);
    QCOMPARE(added->getidRunDefinition().toString().size(), 36);
    QCOMPARE(added->getExtra_(), QStringLiteral(R"({"TMax":60})"));

    model.setCoeff(3, 1.5);
    QCOMPARE(model.rowCount(), 1);
    // The second setting joins the first in one object. The keys come out sorted, which puts Coeff
    // ahead of the TMax written before it.
    QCOMPARE(model.getByRun(3)->getExtra_(), QStringLiteral(R"({"Coeff":1.5,"TMax":60})"));
    QCOMPARE(model.getTMax(3, 0), 60);
    // A missing key and, on the next line, a run without a definition both give the caller's
    // default, and neither is an error.
    QCOMPARE(model.getTLim(3, 90), 90);
    QCOMPARE(model.getTMax(4, 0), 0);

    // Extra that is no object is replaced by one holding the new key.
    RunDefinitionsFixture::seed(fixture.idRace, 8, {{QStringLiteral("Extra"), "[1,2]"}});
    // The row was seeded behind the open model's back, so the model has to be read again, and it
    // is fetched anew from the fixture.
    fixture.reopen();
    fixture.model().setTableFISE(8, QStringLiteral("A"));
    QCOMPARE(fixture.model().getByRun(8)->getExtra_(), QStringLiteral(R"({"TableFISE":"A"})"));
}

void TestRunDefinitionSettings::setExtraValueSetsToSendOnlyOnAChange()
{
    RunDefinitionsFixture fixture;
    RunDefinitionsFixture::seed(fixture.idRace, 1, {{QStringLiteral("Extra"), R"({"TableFISE":"A"})"}});
    auto &model = fixture.model();
    EntityPtr<RunDefinition> definition = model.getByRun(1);

    // Writing the value that is already there leaves the flag clear, which spares the peers a
    // needless message.
    model.setExtraValue(QStringLiteral("TableFISE"), definition, QStringLiteral("A"));
    QVERIFY(!model.toSend());
    // A changed FISE table is marked for the peers.
    model.setExtraString(QStringLiteral("TableFISE"), definition, QStringLiteral("B"));
    QVERIFY(model.toSend());
    // The change is visible in the definition that was passed in, not just in the model.
    QCOMPARE(definition->getExtra_(), QStringLiteral(R"({"TableFISE":"B"})"));

    // Clears the flag although the link was never made active here. Writing "B" once more is then
    // no change, and the flag stays down.
    model.sendNetData(definition);
    QVERIFY(!model.toSend());
    model.setExtraString(QStringLiteral("TableFISE"), definition, QStringLiteral("B"));
    QVERIFY(!model.toSend());
    QCOMPARE(model.getRearmTimeDefault(), 10);
}

template struct DravoTest::Registration<TestRunDefinitionSettings>;

#include "tst_rundefinitionsettings.moc"
