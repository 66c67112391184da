// Race parameters between PCs: the "Commands" message that sendNetData builds
// on the global pool, and the messages received from peers, applied only while
// the operator allows it. A race is open on a real race file.

#include "testmain.h"

#include "raceobjects.h"
#include "raceparametertestcase.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "links/modem.h"
#include "links/veknet.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// Each delimiter is one character long, and the check of a sent message relies on that: it cuts
// one character from each end before it parses the JSON between them.
const QChar FRAME_START(0x09);
const QChar FRAME_END(0x02);

// Builds the shape convertJSonArray is given here, an array with one object that holds the keys. A
// sent message carries its data in the same shape.
QJsonArray parameters(const QJsonObject &object)
{
    return QJsonArray{object};
}

} // namespace

class TestRaceParametersJson : public RaceTest::RaceParameterTestCase
{
    Q_OBJECT

private slots:
    void sendsWhatChangedWhileTheLinkIsActive_data();
    void sendsWhatChangedWhileTheLinkIsActive();
    void receivedSettingsTakeOnlyRunZero_data();
    void receivedSettingsTakeOnlyRunZero();
    void aMessageChangesOnlyTheKeysItNames_data();
    void aMessageChangesOnlyTheKeysItNames();
    void anUnknownSectionChangesNothing();
    void messagesAreRefusedUntilTheOperatorAllowsThem();
    void phoneNumbersNeverTravel();

private:
    void raceOpened() override;
    void raceClosing() override;
    void testStarting() override;
    // The messages sendNetData emitted, once its tasks are done.
    QStringList sent();

    QStringList m_sent;
};

void TestRaceParametersJson::raceOpened()
{
    // Passing this as context makes the lambda run in the thread of the test object. Without it
    // the lambda would run in the emitting pool thread and append to m_sent while the test may be
    // reading it.
    connect(&race(), &RunningRace::netDataReady, this, [this](const QString &message) { m_sent << message; });
}

void TestRaceParametersJson::raceClosing()
{
    // The permission is static, so it does not end with this race object and has to be withdrawn
    // here.
    RunningRace::setNetCommandsAllowed(false);
}

void TestRaceParametersJson::testStarting()
{
    // The tests read prgSingleStart directly, so the single-start program must be open before they
    // run.
    objects().openProgram(ParameterGroup::SingleStart);
    m_sent.clear();
    // Set again for each test, because one of them switches the permission off and does not
    // restore it.
    RunningRace::setNetCommandsAllowed(true);
    // Empties the queue, so that a reload message left from earlier work is not taken for the
    // answer to a message applied by the test.
    while (Utils::takeMessage(3, 0)) {
    }
}

QStringList TestRaceParametersJson::sent()
{
    // The wait has to come first: events processed before the pool task has emitted would find no
    // queued signal, and the list would be returned empty.
    race().waitForNetData();
    // The signal comes from a pool thread: queued to this one.
    QCoreApplication::processEvents();
    return m_sent;
}

void TestRaceParametersJson::sendsWhatChangedWhileTheLinkIsActive_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("linkActive");
    QTest::addColumn<QString>("section"); // empty: nothing sent
    QTest::newRow("after a change") << true << false << false << true << "RaceSettings";
    QTest::newRow("without a change") << false << false << false << true << "";
    QTest::newRow("complete, without a change") << false << true << false << true << "Settings";
    QTest::newRow("forced") << false << false << true << true << "RaceSettings";
    // The change flag is set here as well: an inactive link outweighs both a change and a forced
    // send, yet the flag must still be cleared.
    QTest::newRow("link off, forced") << true << false << true << false << "";
    QTest::newRow("link off, complete") << false << true << false << false << "";
}

void TestRaceParametersJson::sendsWhatChangedWhileTheLinkIsActive()
{
    QFETCH(bool, changed);
    QFETCH(bool, complete);
    QFETCH(bool, force);
    QFETCH(bool, linkActive);
    QFETCH(QString, section);
    objects().net->setIsActive(linkActive);
    race().setIsSettingChanged(changed);

    race().sendNetData(complete, force);
    // Checked before the pool tasks are awaited: the flag is already down when sendNetData
    // returns, whether or not a message goes out.
    QVERIFY(!race().isSettingChanged());
    const QStringList messages = sent();
    if (section.isEmpty()) {
        QVERIFY(messages.isEmpty());
        return;
    }
    QCOMPARE(messages.size(), 1);
    const QString message = messages.first();
    QVERIFY(message.startsWith(FRAME_START));
    QVERIFY(message.endsWith(FRAME_END));
    QString type, receivedSection, id;
    QJsonArray data;
    // Takes the text without its two delimiters: of a message of 10 characters, the 8 from index 1
    // on are parsed.
    QVERIFY(Utils::parseJsonData(message.mid(1, message.size() - 2), type, receivedSection, id, data));
    QCOMPARE(type, QStringLiteral("Commands"));
    QCOMPARE(receivedSection, section);
    QCOMPARE(id.size(), 36);
    QCOMPARE(data.size(), 1);
    const QJsonObject keys = data.first().toObject();
    // The program's group always; the race-wide group only in the complete set.
    QVERIFY(keys.contains(QStringLiteral("StopEditTime")));
    // In the forced row, for example, StopEditTime is present and TieMode is not; in the complete
    // row both are.
    QCOMPARE(keys.contains(QStringLiteral("TieMode")), complete);
    // The current run stays out of the complete set too.
    QVERIFY(!keys.contains(QStringLiteral("CurrentRun")));
    QVERIFY(keys.value(QStringLiteral("StopEditTime")).isString());
}

void TestRaceParametersJson::receivedSettingsTakeOnlyRunZero_data()
{
    QTest::addColumn<QString>("storedRun");
    QTest::addColumn<uint>("run");
    QTest::newRow("run 3") << "3" << 2u;
    QTest::newRow("run 0") << "0" << 0u;
}

void TestRaceParametersJson::receivedSettingsTakeOnlyRunZero()
{
    QFETCH(QString, storedRun);
    QFETCH(uint, run);
    // Run 2 differs from both received values, so the result shows whether the received one was
    // taken: "3" leaves 2, "0" replaces it.
    race().setCurrentRun(2);
    race().convertJSonArray(QStringLiteral("Settings"),
                            parameters({{"CurrentRun", storedRun}, {"TieMode", "1"}, {"StopEditTime", "900"}}));
    QCOMPARE(race().currentRun(), run);
    // The tie mode and the edit time are applied in both rows, so an ignored run does not stop the
    // rest of its message.
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_LOWER);
    QCOMPARE(race().prgSingleStart->stopEditTime, 900u);
    // The program worker is asked to reload its parameters.
    const auto reload = Utils::takeMessage(3, 0);
    QVERIFY(reload);
    QCOMPARE(reload->code, 13);
}

void TestRaceParametersJson::aMessageChangesOnlyTheKeysItNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::newRow("the complete set") << "Settings";
    QTest::newRow("the program set") << "RaceSettings";
}

void TestRaceParametersJson::aMessageChangesOnlyTheKeysItNames()
{
    QFETCH(QString, section);
    // Gives four keys known values, two of the program, one of the race and one of the modem, so
    // that the next message could be seen to disturb them.
    race().convertJSonArray(QStringLiteral("Settings"), parameters({{"StopEditTime", "900"},
                                                                    {"LapEditTime", "800"},
                                                                    {"TieMode", "1"},
                                                                    {"ModemType", "2"}}));
    QCOMPARE(race().prgSingleStart->stopEditTime, 900u);

    // Names a single key, which goes from 800 to 700 under either section; a key that is missing
    // from the message must not fall back to a default.
    race().convertJSonArray(section, parameters({{"LapEditTime", "700"}}));
    QCOMPARE(race().prgSingleStart->lapEditTime, 700u);
    QCOMPARE(race().prgSingleStart->stopEditTime, 900u);
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_LOWER);
    QCOMPARE(int(objects().modem->getModemType()), 2);
}

void TestRaceParametersJson::anUnknownSectionChangesNothing()
{
    race().convertJSonArray(QStringLiteral("Settings"), parameters({{"TieMode", "0"}}));
    // The accepted message may have queued a reload. It is removed here so that the last check
    // speaks only of the "Athletes" message.
    while (Utils::takeMessage(3, 0)) {
    }
    // The key and its value are valid, so the section name alone is what keeps them from being
    // applied.
    race().convertJSonArray(QStringLiteral("Athletes"), parameters({{"TieMode", "1"}}));
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_HIGHER);
    QVERIFY(!Utils::takeMessage(3, 0));
}

void TestRaceParametersJson::messagesAreRefusedUntilTheOperatorAllowsThem()
{
    race().convertJSonArray(QStringLiteral("Settings"), parameters({{"TieMode", "0"}, {"Physic2Logic", "{}"}}));
    // Puts input 1 on channel 0 while the refused message asks for channel 3, so an applied map
    // would show up as 3.
    race().physic2logic.set({{1, 0}});
    RunningRace::setNetCommandsAllowed(false);
    // Has to be announced before the call. QtTest also fails the test if the warning does not
    // come, so a silent refusal is not accepted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not applied")));
    race().convertJSonArray(QStringLiteral("Settings"),
                            parameters({{"TieMode", "1"}, {"Physic2Logic", R"({"1":3})"}}));
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_FIRST_HIGHER);
    QCOMPARE(race().getPhysic2Logic(1), 0u);
}

void TestRaceParametersJson::phoneNumbersNeverTravel()
{
    // The modem needs a number of its own, otherwise its absence from the message would prove
    // nothing.
    objects().modem->setPhoneNumbers(QStringList{QStringLiteral("+4111")});
    objects().net->setIsActive(true);
    race().sendNetData(true);
    const QStringList messages = sent();
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().contains(QStringLiteral("PhoneNumbers")));
    QVERIFY(!messages.first().contains(QStringLiteral("+4111")));
    // ModemType shows that the modem's parameters are in the message, so the numbers are missing
    // by choice and not because the whole group is.
    QVERIFY(messages.first().contains(QStringLiteral("ModemType")));

    // The other direction: the received number is ignored, while the modem type beside it in the
    // same message is applied.
    race().convertJSonArray(QStringLiteral("Settings"), parameters({{"PhoneNumbers", "+1 555"}, {"ModemType", "2"}}));
    QCOMPARE(objects().modem->phoneNumbers(), QStringList{QStringLiteral("+4111")});
    QCOMPARE(int(objects().modem->getModemType()), 2);

    // The operator's own settings file keeps them; blanks are dropped and a
    // text that is no phone number never reaches the modem's commands.
    race().saveValue(QStringLiteral("PhoneNumbers"), QStringLiteral(",+39 1,,+39 2,12\r;ATH,"));
    race().loadModemParameters(race().getIdRace());
    QCOMPARE(objects().modem->phoneNumbers(), (QStringList{QStringLiteral("+391"), QStringLiteral("+392")}));
}

template struct DravoTest::Registration<TestRaceParametersJson>;

#include "tst_raceparametersjson.moc"
