/*
 * Pins the exact text of the shared constants and proves that they can be read before main()
 * begins. Two file-level strings copy a constant each while static objects are built, and
 * readyBeforeMain() later checks those copies, not the constants themselves. exactTexts_data()
 * supplies one row per constant, pairing the library's value with a literal written out here, and
 * Qt Test runs exactTexts() once for each row. A changed constant therefore has to be changed here
 * too, on purpose.
 */
#include "testmain.h"

#include "entities/globalconstants.h"

#include <QTest>

namespace {

// Read while this executable's static objects are built: the constants live in
// a library loaded before, so they must already hold their text here.
const QString baseNameAtStartUp = DATABASE_BASE_NAME;
const QString scriptAtStartUp = DEFAULT_DATABASE_SCRIPT;

} // namespace

// Q_OBJECT on a class defined in a .cpp file needs the moc output included at the end of that same
// file; without that include the meta-object is not defined at link time.
class TestConstants : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by name: the "_data" suffix makes this one fill the table that
    // exactTexts() reads.
    void exactTexts_data();
    void exactTexts();
    void readyBeforeMain();
};

void TestConstants::exactTexts_data()
{
    // The column names and types must agree with the QFETCH lines in exactTexts(), which look them
    // up by this text at run time.
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("expected");

    // The row tag repeats the constant's identifier, so a failing row names the constant to look
    // at.
    QTest::newRow("SETTINGS_EXTENSION") << SETTINGS_EXTENSION << QStringLiteral("vek");
    QTest::newRow("DATABASE_BASE_NAME") << DATABASE_BASE_NAME << QStringLiteral("HalvoDB");
    QTest::newRow("DATABASE_EXTENSION") << DATABASE_EXTENSION << QStringLiteral("hdb");
    QTest::newRow("DEFAULT_DATABASE_SCRIPT") << DEFAULT_DATABASE_SCRIPT << QStringLiteral(":/HalvoDB.sql");

    QTest::newRow("JSON_CMD_ACK") << JSON_CMD_ACK << QStringLiteral("ACK");
    QTest::newRow("JSON_CMD_COMMANDS") << JSON_CMD_COMMANDS << QStringLiteral("Commands");
    QTest::newRow("JSON_CMD_SEMA_ACK") << JSON_CMD_SEMA_ACK << QStringLiteral("SemaACK");
    QTest::newRow("JSON_CMD_SEMA_ERROR") << JSON_CMD_SEMA_ERROR << QStringLiteral("SemaError");
    QTest::newRow("JSON_CMD_SEMA") << JSON_CMD_SEMA << QStringLiteral("Sema");
    QTest::newRow("JSON_CMD_EVENTS") << JSON_CMD_EVENTS << QStringLiteral("Events");
    QTest::newRow("JSON_CMD_GROUPS") << JSON_CMD_GROUPS << QStringLiteral("Groups");
    QTest::newRow("JSON_CMD_STARTING_LISTS") << JSON_CMD_STARTING_LISTS << QStringLiteral("StartingLists");
    QTest::newRow("JSON_CMD_ATHLETES") << JSON_CMD_ATHLETES << QStringLiteral("Athletes");
    QTest::newRow("JSON_CMD_GROUP_BIBS") << JSON_CMD_GROUP_BIBS << QStringLiteral("GroupBibs");
    QTest::newRow("JSON_CMD_DISPLAYBOARDS") << JSON_CMD_DISPLAYBOARDS << QStringLiteral("Displayboards");
    QTest::newRow("JSON_CMD_RUN_DEFINITIONS") << JSON_CMD_RUN_DEFINITIONS << QStringLiteral("RunDefinitions");
    QTest::newRow("JSON_CMD_DUAL_TIMER_ITEMS") << JSON_CMD_DUAL_TIMER_ITEMS << QStringLiteral("DualTimerItems");

    // QString comparison is case-sensitive, so these identifiers must stay in upper case and
    // without braces; the same UUID in lower case would fail its row.
    QTest::newRow("SEQUENCE_ID_ALPINE_SKI") << SEQUENCE_ID_ALPINE_SKI << QStringLiteral("FB5BC35B-EAF3-4E19-BB64-F5387B230522");
    QTest::newRow("SEQUENCE_ID_NORDIC_SKI") << SEQUENCE_ID_NORDIC_SKI << QStringLiteral("26DED030-6120-417C-934F-468598800AEC");
    QTest::newRow("SEQUENCE_ID_RALLY") << SEQUENCE_ID_RALLY << QStringLiteral("51F4980F-C131-44F2-9AB7-EA948759482F");
    QTest::newRow("SEQUENCE_ID_SHAKEDOWN") << SEQUENCE_ID_SHAKEDOWN << QStringLiteral("3CAA1A00-A880-40DF-9B95-D96568193981");
    QTest::newRow("SEQUENCE_ID_PERSONAL_1") << SEQUENCE_ID_PERSONAL_1 << QStringLiteral("14550648-6CD3-4216-A132-4350379EE69A");
    QTest::newRow("SEQUENCE_ID_PERSONAL_2") << SEQUENCE_ID_PERSONAL_2 << QStringLiteral("EA5541DD-58B5-493A-9675-0E6103F0044E");
    QTest::newRow("SEQUENCE_ID_PERSONAL_3") << SEQUENCE_ID_PERSONAL_3 << QStringLiteral("CA1E5D48-244D-44C1-AB24-53FCFC415613");
    QTest::newRow("SEQUENCE_ID_UPHILL_NO_COUNTDOWN") << SEQUENCE_ID_UPHILL_NO_COUNTDOWN
                                                     << QStringLiteral("03BFBD71-E2A3-41A0-8803-5EF1B5CC5508");
    QTest::newRow("SEQUENCE_ID_UPHILL_COUNTDOWN") << SEQUENCE_ID_UPHILL_COUNTDOWN << QStringLiteral("F4268BDE-BCDB-4D41-B764-08B70CE3813E");
    QTest::newRow("START_CLOCK_LIST_ID") << START_CLOCK_LIST_ID << QStringLiteral("13B059CE-DC0A-478A-8A41-89DBE423FAB1");
    QTest::newRow("START_CLOCK_LIST_NAME") << START_CLOCK_LIST_NAME << QStringLiteral("Dravo Starting list");
}

void TestConstants::exactTexts()
{
    QFETCH(QString, constant);
    QFETCH(QString, expected);
    QCOMPARE(constant, expected);
}

void TestConstants::readyBeforeMain()
{
    // The copies were taken during static initialization. Comparing the constants here instead
    // would say nothing about start-up, since by now they are built in either case.
    QCOMPARE(baseNameAtStartUp, QStringLiteral("HalvoDB"));
    QCOMPARE(scriptAtStartUp, QStringLiteral(":/HalvoDB.sql"));
}

template struct DravoTest::Registration<TestConstants>;

#include "tst_constants.moc"
