// The GSM modem's dialogue against a scripted modem: the modem's periodic
// step writes its commands, the script answers each with the bytes a modem
// gives, and the receive worker reads them from the modem's port. Reply
// time-outs are stepped by counting the modem's timers down.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/modemenum.h"
#include "entities/vek3enum.h"
#include "links/modem.h"
#include "links/serial.h"
#include "links/serialpathfinder.h"
#include "links/smsrecord.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using Script = QHash<QByteArray, QByteArray>;

const QByteArray OK = "\r\nOK\r\n";
const QString NUMBER_1 = QStringLiteral("+41791111111");
const QString NUMBER_2 = QStringLiteral("+41792222222");

// Takes the place of Modem::pause, so that the modem's pauses cost the tests no time.
void noPause(int) {}

// Every command answered "OK" unless the script says otherwise.
Script initialisationScript()
{
    return {{"AT+CNUM\r", "\r\n+CNUM: \"Own\",\"+41790000000\",145\r\n" + OK},
            {"AT+CSMS=1\r", "\r\n+CSMS: 1,1,1\r\n" + OK},
            {"AT+COPS?\r", "\r\n+COPS: 0,0,\"Swisscom\"\r\n" + OK},
            {"AT+CSQ\r", "\r\n+CSQ: 15,99\r\n" + OK}};
}

// Stands in for passing time: each countDown is one tick, so a test can stop one tick short of a
// time-out.
void elapse(TimerSoftware &timer, unsigned ticks)
{
    for (unsigned tick = 0; tick < ticks; ++tick)
        timer.countDown();
}

// Gives one entry of a message list, a header line and its text line, without the final "OK".
// Entries can so be joined, and the caller adds a single "OK" after the last.
QByteArray listing(unsigned index, const QString &sender, const QByteArray &text)
{
    return "+CMGL: " + QByteArray::number(index) + ",\"REC UNREAD\",\"" + sender.toLatin1()
         + "\",,\"24/03/05,13:45:07+04\"\r\n" + text + "\r\n";
}

// Gives an SMS text as another device would send it: reason '0', run 1, and no physical code set.
QByteArray recordText(int bib, int channel, qint64 ticks)
{
    SmsRecord::Fields fields;
    fields.reason = '0';
    fields.bibNumber = bib;
    fields.recordChannel = channel;
    fields.run = 1;
    fields.ticks = ticks;
    return SmsRecord::encode(SmsRecord::write(fields));
}

} // namespace

// Each test puts a fresh modem into a chosen status with prepare, then drives it with feed (bytes
// from the modem) or run (periodic steps answered by a script). What the modem does shows in its
// status, in the spy on its command signal, in the hub's writes and in the printer's texts. Modem
// steps, replies and reading all happen on the test's own thread, so a test decides their order.
class TestModem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each row of a data-driven test too, so rows share no
    // modem state.
    void init();
    void cleanup();
    void cleanupTestCase();

    void initialisationOrder_data();
    void initialisationOrder();
    void modemOnALoopbackClient();
    void unansweredAtIsAskedAgainSilently();
    void bytesThatAreNoReply_data();
    void bytesThatAreNoReply();
    void signalQuality_data();
    void signalQuality();
    void networkOperator_data();
    void networkOperator();
    void callsRingAndCarrier_data();
    void callsRingAndCarrier();
    void disconnectingKeepsTheGuiThreadResponsive();
    void phoneNumbersAreChecked_data();
    void phoneNumbersAreChecked();

    void recordRoundTrip();
    void queueFilter_data();
    void queueFilter();
    void twoNumbersTwoSmsTenSecondsApart();
    void failedSmsIsRetriedThenKept();
    void receivedRecordsBecomeEventsOnce();

private:
    RunningRace &race() { return *m_open->race(); }
    Serial &serial() { return *m_open->app().serial(); }
    // Goes through the race, so between init and cleanup this is m_modem, and outside them the
    // race's own modem.
    Modem &modem() { return *race().modem; }
    SerialPort modemPort() const;
    // Sets the modem up (settings without saving) on port PCA in the state.
    void prepare(ModemEnum::ModemType type, ModemEnum::ModemSerialType port, int status = 0);
    // Bytes from the modem, read as the receive worker reads its port.
    void feed(const QByteArray &bytes, SerialPathFinder *reader = nullptr);
    // The modem's steps, each command answered from the script; the
    // commands written.
    QByteArrayList run(const Script &script, int steps);
    QByteArrayList takeCommands();
    QStringList takePrints();

    // One race for the class; each test has a modem of its own in the
    // race's place, as a race that opens has it, and finds the ports empty.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    // Owned here; the race and the hub reach it through the race's plain pointer, which cleanup
    // changes back before this is destroyed.
    std::unique_ptr<Modem> m_modem;
    // The modem the race was opened with, not owned, kept so that cleanup can put it back.
    Modem *m_racesModem = nullptr;
    std::unique_ptr<SerialPathFinder> m_reader;
    std::unique_ptr<QSignalSpy> m_commands;
    std::unique_ptr<QSignalSpy> m_prints;
    // Index in m_commands of the first entry takeCommands has not looked at. It must return to 0
    // whenever the spy is cleared or replaced, or new commands would be skipped.
    int m_commandsTaken = 0;
};

void TestModem::initTestCase()
{
    // Set before the race is opened, so that it already holds for the modem the race brings along.
    Modem::pause = noPause;
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    m_racesModem = race().modem;
}

void TestModem::init()
{
    // The swap comes first: the hub is bound again after it, and the spy below attaches to the
    // modem the race then has, which is the new one.
    m_modem = std::make_unique<Modem>(&race());
    race().modem = m_modem.get();
    serial().setRunningRace(&race());
    // Reads without waiting: a scripted reply is all there.
    m_reader = std::make_unique<SerialPathFinder>(&serial());
    m_commands = std::make_unique<QSignalSpy>(&modem(), &Modem::atCommandEvent);
    m_prints = std::make_unique<QSignalSpy>(race().printer, &Printer::newText);
    m_commandsTaken = 0;
}

void TestModem::cleanup()
{
    // The spies and the reader go first, then the race gets its own modem back and the hub is
    // bound again. Only then is the test's modem destroyed, when the race no longer points to it.
    m_prints.reset();
    m_commands.reset();
    m_reader.reset();
    race().modem = m_racesModem;
    serial().setRunningRace(&race());
    m_modem.reset();
    serial().clearSerialBuffer(0);
}

void TestModem::cleanupTestCase()
{
    m_open.reset();
}

SerialPort TestModem::modemPort() const
{
    // The modem's own port setting is translated to the hub's numbering, and both members of the
    // port get that one value. It is read from the race's modem at each call, so it follows the
    // port given to prepare.
    const int type = Modem::modemPortType(m_open->race()->modem->getModemSerialType());
    return SerialPort{type, type};
}

void TestModem::prepare(ModemEnum::ModemType type, ModemEnum::ModemSerialType port, int status)
{
    modem().setModemType(type);
    modem().setModemSerialType(port);
    modem().setStatus(status);
    // With both timers stopped, no reply is awaited and no polling is due when the test begins.
    // Commands written while setting up are dropped, so that a test sees just those its own steps
    // cause.
    modem().replyTimer().stop();
    modem().pollTimer().stop();
    m_commands->clear();
    m_commandsTaken = 0;
}

// Puts the bytes into the buffer of the modem's port, then lets the reader find and dispatch one
// lead byte after the other until scanLeadByte returns 0. One call can therefore carry several
// replies, such as a "+CSQ" line and the "OK" after it. Without a reader of its own a test gets
// m_reader, which works on the hub.
void TestModem::feed(const QByteArray &bytes, SerialPathFinder *reader)
{
    SerialPathFinder &finder = reader ? *reader : *m_reader;
    const SerialPort port = modemPort();
    serial().ungetSerialData(port.key, bytes.constData(), bytes.size());
    for (char lead = finder.scanLeadByte(port); lead != 0; lead = finder.scanLeadByte(port))
        finder.dispatch(lead, port);
}

QByteArrayList TestModem::takeCommands()
{
    // The event carries commands and replies alike; the modem's commands
    // are the texts from "AT" and the SMS text.
    QByteArrayList commands;
    // The index moves past replies as well as commands, so a later call begins after all that has
    // been seen. An SMS text is known by the Ctrl-Z at its end.
    for (; m_commandsTaken < m_commands->count(); ++m_commandsTaken) {
        const QByteArray text = m_commands->at(m_commandsTaken).at(0).toString().toLatin1();
        if (text.startsWith("AT") || text.endsWith(SmsRecord::CTRL_Z))
            commands << text;
    }
    return commands;
}

// Hands over the printed texts in order and forgets them, so the next call returns later ones
// only.
QStringList TestModem::takePrints()
{
    QStringList prints;
    for (const QVariantList &print : *m_prints)
        prints << print.at(0).toString();
    m_prints->clear();
    return prints;
}

// Each step calls process once, then answers until the modem writes nothing more. A reply can make
// the modem write again at once: the prompt after an "AT+CMGS" header brings the SMS text within
// the same step. A command missing from the script is answered "OK". The script must lead to a
// reply that causes no further command, or the inner loop does not end.
QByteArrayList TestModem::run(const Script &script, int steps)
{
    QByteArrayList written;
    for (int step = 0; step < steps; ++step) {
        modem().process();
        for (QByteArrayList commands = takeCommands(); !commands.isEmpty(); commands = takeCommands()) {
            for (const QByteArray &command : commands) {
                written << command;
                feed(script.value(command, OK));
            }
        }
    }
    return written;
}

// --- dialogue

void TestModem::initialisationOrder_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QString>("simNumber");

    const Script script = initialisationScript();
    QTest::newRow("MODEM_USB") << int(ModemEnum::MODEM_USB) << script
                               << QByteArrayList{"AT\r",        "AT^CURC=0\r", "ATE0\r",     "AT+CREG=1\r",
                                                 "AT+CMGF=1\r", "AT+CSMS=1\r", "AT+COPS?\r", "AT+CSQ\r"}
                               << QString();
    // On a serial port the factory reset "AT&F" takes the place of "AT^CURC=0", and "AT+CNUM" is
    // asked as well. The USB row has no such question and so expects an empty SIM number, though
    // the script holds an answer.
    const QByteArrayList onPorts{"AT\r",        "AT&F\r",      "ATE0\r",     "AT+CREG=1\r", "AT+CNUM\r",
                                 "AT+CMGF=1\r", "AT+CSMS=1\r", "AT+COPS?\r", "AT+CSQ\r"};
    QTest::newRow("SER_PCA") << int(ModemEnum::SER_PCA) << script << onPorts << QStringLiteral("+41790000000");
    Script refused = script;
    // An "ERROR" to "AT+CNUM" must not stop the start: the same commands follow, and just the SIM
    // number stays empty.
    refused.insert("AT+CNUM\r", "\r\nERROR\r\n");
    QTest::newRow("SER_PCB, ERROR to AT+CNUM") << int(ModemEnum::SER_PCB) << refused << onPorts << QString();
}

void TestModem::initialisationOrder()
{
    QFETCH(int, port);
    QFETCH(Script, script);
    QFETCH(QByteArrayList, commands);
    QFETCH(QString, simNumber);
    prepare(ModemEnum::MODEM_TYPE_CALLING, ModemEnum::ModemSerialType(port));
    // Twelve steps are more than the eight or nine commands need, so a command repeated or added
    // after the last one would show here.
    QCOMPARE(run(script, 12), commands);
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_READY));
    QCOMPARE(modem().getSimNumber(), simNumber);
    QCOMPARE(modem().getNetworkOperator(), QStringLiteral("Swisscom"));
    QCOMPARE(modem().getNetworkSignal(), 15);
    // The signal reply starts the SMS polling's pace.
    QVERIFY(modem().pollTimer().isCounting());
}

void TestModem::modemOnALoopbackClient()
{
    // The modem on port 1 is a TCP client of the serial link: it receives
    // the commands and its replies land in port 1's buffer.
    prepare(ModemEnum::MODEM_TYPE_SMS, ModemEnum::SER_PCA);
    serial().start(); // the listening socket, which the fixture leaves out
    QTcpSocket device;
    device.connectToHost(QHostAddress::LocalHost, serial().serverPort());
    QVERIFY(device.waitForConnected(5000));
    // The socket can be connected before the hub has taken it up; a command written earlier would
    // have no client to go to.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial().isBtAppConnected(), 5000);
    const SerialPort port{SerialEnum::SER_PCA, SerialEnum::SER_PCA};
    const QByteArrayList expected{"AT\r", "AT&F\r", "ATE0\r"};
    for (const QByteArray &command : expected) {
        modem().process();
        QByteArray received;
        // The expression is evaluated again until it matches, so a command arriving in pieces is
        // put together; a look that finds nothing new adds nothing.
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(received += device.readAll(), command, 5000);
        device.write(OK);
        // The reader's look moves the client's reply into port 1's buffer.
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial().hasInput(port.key), 5000);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial().takeAll(port.key).endsWith("OK\r\n"), 5000);
        for (char lead = m_reader->scanLeadByte(port); lead != 0; lead = m_reader->scanLeadByte(port))
            m_reader->dispatch(lead, port);
    }
    // The dialogue stops after the third "OK", the one to "ATE0", with no further step to send the
    // next command.
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_SENT_ATE));
}

void TestModem::unansweredAtIsAskedAgainSilently()
{
    prepare(ModemEnum::MODEM_TYPE_SMS, ModemEnum::SER_PCA);
    // "AT" needs an entry of its own, since run answers "OK" to a command the script lacks. A lone
    // blank is no reply, so the modem goes on waiting.
    const Script silent{{"AT\r", QByteArray(" ")}};
    for (int round = 0; round < 3; ++round) {
        // Three steps write a single "AT": the second and third find the modem still waiting for
        // the reply.
        QCOMPARE(run(silent, 3), QByteArrayList{"AT\r"});
        QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_SENDING_AT));
        // Once all the ticks have passed, the next step notices the time-out and goes back to the
        // reset status, from which the following round sends "AT" again.
        elapse(modem().replyTimer(), Modem::REPLY_TICKS);
        modem().process();
        QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_RESET));
    }
    // Checked after three time-outs, so a message printed on any one of them would be found.
    QCOMPARE(takePrints(), QStringList());
}

void TestModem::bytesThatAreNoReply_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("'+' and letters of no token") << int(ModemEnum::MODEM_TYPE_SMS) << QByteArray("+ABC\r\n");
    QTest::newRow("RING outside calling mode") << int(ModemEnum::MODEM_TYPE_SMS) << QByteArray("\r\nRING\r\n");
    QTest::newRow("'>' in calling mode") << int(ModemEnum::MODEM_TYPE_CALLING) << QByteArray("\r\n> ");
    // "+CS" is how both "+CSQ" and "+CSMS" begin, so the reader cannot tell which it is, and no
    // line end follows.
    QTest::newRow("a token cut short") << int(ModemEnum::MODEM_TYPE_SMS) << QByteArray("+CS");
}

void TestModem::bytesThatAreNoReply()
{
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    // In this status the modem waits for the prompt, and in SMS mode a "> " would move it on to
    // sending the text. An input wrongly taken for a reply thus shows as a change of status.
    prepare(ModemEnum::ModemType(type), ModemEnum::SER_PCA, ModemEnum::MODEM_STATUS_SENDING_HEADER_MSG);
    QSignalSpy writes(&serial(), &Serial::sendSocketData);
    feed(bytes);
    QCOMPARE(m_commands->count(), 0);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_SENDING_HEADER_MSG));
    // Though ignored, the bytes must be consumed; left in the buffer, they would stand before the
    // next reply.
    QVERIFY(serial().isSerialBufferEmpty(modemPort().key));
}

void TestModem::signalQuality_data()
{
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<int>("signal");
    QTest::newRow("15,99") << QByteArrayList{"15,99"} << 15;
    QTest::newRow("7,99") << QByteArrayList{"7,99"} << 7;
    // 99 is the value for an unknown signal. Up to three in a row are passed over and the 15
    // stays; the fourth, in the next row, is taken as it is.
    QTest::newRow("99,99 three times keeps the value")
        << QByteArrayList{"15,99", "99,99", "99,99", "99,99"} << 15;
    QTest::newRow("99,99 four times is no value")
        << QByteArrayList{"15,99", "99,99", "99,99", "99,99", "99,99"} << 99;
    // "abc" has no comma and so is treated like one missing value, which leaves the 12 standing.
    QTest::newRow("no comma counts as empty") << QByteArrayList{"12,0", "abc"} << 12;
    // There are five 99s in all, but the 20 between them restarts the count, so only two stand in
    // a row at the end and 20 is kept.
    QTest::newRow("a good value starts the count again")
        << QByteArrayList{"15,99", "99,99", "99,99", "99,99", "20,0", "99,99", "99,99"} << 20;
}

void TestModem::signalQuality()
{
    QFETCH(QByteArrayList, replies);
    QFETCH(int, signal);
    prepare(ModemEnum::MODEM_TYPE_SMS, ModemEnum::SER_PCA, ModemEnum::MODEM_STATUS_SENDING_ATCSQ);
    // The status is set once, before the loop. The first reply already brings the modem to ready,
    // so the later ones also check that a signal reply is taken in that status.
    for (const QByteArray &reply : replies)
        feed("\r\n+CSQ: " + reply + "\r\n" + OK);
    QCOMPARE(modem().getNetworkSignal(), signal);
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_READY));
}

void TestModem::networkOperator_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("name");
    QTest::newRow("quoted") << QByteArray("0,0,\"Sunrise\"") << QStringLiteral("Sunrise");
    QTest::newRow("without quotes") << QByteArray("0") << QString();
}

void TestModem::networkOperator()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, name);
    prepare(ModemEnum::MODEM_TYPE_SMS, ModemEnum::SER_PCA, ModemEnum::MODEM_STATUS_SENDING_ATCOPS);
    // A known name is set first, so that the reply without quotes has to clear it; with no name
    // before, a reply simply ignored would pass too.
    feed("\r\n+COPS: 0,0,\"Before\"\r\n" + OK);
    QCOMPARE(modem().getNetworkOperator(), QStringLiteral("Before"));
    feed("\r\n+COPS: " + reply + "\r\n" + OK);
    QCOMPARE(modem().getNetworkOperator(), name);
    // The two replies came without a step between them, so the modem has not yet gone on to ask
    // for the signal.
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_SENT_ATCOPS));
}

void TestModem::callsRingAndCarrier_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("inMenu");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArrayList>("written");
    QTest::addColumn<int>("newStatus");
    QTest::newRow("RING answered") << int(ModemEnum::MODEM_STATUS_READY) << false << QByteArray("\r\nRING\r\n")
                                   << QByteArrayList{"ATA\r"}
                                   << int(ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL);
    // While the settings are open the call is noted in the status but not answered, so no "ATA" is
    // written.
    QTest::newRow("RING in the settings only rings")
        << int(ModemEnum::MODEM_STATUS_READY) << true << QByteArray("\r\nRING\r\n") << QByteArrayList()
        << int(ModemEnum::MODEM_STATUS_INCOMING_CALL);
    QTest::newRow("CONNECT after ATA") << int(ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL) << false
                                       << QByteArray("\r\nCONNECT 9600\r\n") << QByteArrayList()
                                       << int(ModemEnum::MODEM_STATUS_CONNECTED_ANSWER);
    QTest::newRow("CONNECT after dialling") << int(ModemEnum::MODEM_STATUS_IN_CALLING) << false
                                            << QByteArray("\r\nCONNECT 9600\r\n") << QByteArrayList()
                                            << int(ModemEnum::MODEM_STATUS_CONNECTED_CALL);
    // A lost call that this side made is dialled again at once with the first phone number, as
    // part of handling the reply and without a periodic step.
    QTest::newRow("NO CARRIER of an outgoing call dials again")
        << int(ModemEnum::MODEM_STATUS_CONNECTED_CALL) << false << QByteArray("\r\nNO CARRIER\r\n")
        << QByteArrayList{"ATD +41791111111\r\n"} << int(ModemEnum::MODEM_STATUS_IN_CALLING);
    // A lost call that the other side made is not dialled from here; the modem is simply ready for
    // the next "RING".
    QTest::newRow("NO CARRIER of an answered call") << int(ModemEnum::MODEM_STATUS_CONNECTED_ANSWER) << false
                                                    << QByteArray("\r\nNO CARRIER\r\n") << QByteArrayList()
                                                    << int(ModemEnum::MODEM_STATUS_READY);
}

void TestModem::callsRingAndCarrier()
{
    QFETCH(int, status);
    QFETCH(bool, inMenu);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArrayList, written);
    QFETCH(int, newStatus);
    prepare(ModemEnum::MODEM_TYPE_CALLING, ModemEnum::SER_PCA, status);
    modem().setPhoneNumber(0, NUMBER_1);
    modem().setInMenuSetting(inMenu);
    // This spy sees the bytes the hub sends out, not the modem's own signal, so the comparison
    // covers the line ends too: "\r" after "ATA" but "\r\n" after the dialled number.
    QSignalSpy writes(&serial(), &Serial::sendSocketData);
    feed(reply);
    QByteArrayList sent;
    for (const QVariantList &write : writes)
        sent << write.at(0).toByteArray();
    QCOMPARE(sent, written);
    QCOMPARE(int(modem().getModemStatus()), newStatus);
}

void TestModem::disconnectingKeepsTheGuiThreadResponsive()
{
    prepare(ModemEnum::MODEM_TYPE_CALLING, ModemEnum::SER_PCA, ModemEnum::MODEM_STATUS_CONNECTED_CALL);
    // The pauses add up to 360 ms, well inside the 5 s allowed below, yet are long enough for a
    // waiting event to come in between.
    modem().escapePausesMs = {{30, 30, 300}};
    QByteArrayList order;
    QObject scope; // the connection ends with the test
    // The slot writes to order by reference. The scope object is declared after order and so
    // destroyed before it, which cuts the connection while order still exists.
    connect(&serial(), &Serial::sendSocketData, &scope, [&order](const QByteArray &bytes) { order << bytes; });
    modem().disconnectingModem();
    // The call returned after the first "+": the escape's waits lie ahead.
    QCOMPARE(order, QByteArrayList{"+"});
    // A zero timer fires as soon as the event loop runs. Its entry directly after the first "+"
    // shows that the escape's pauses give control back to the loop; with blocking waits it would
    // come after "ATH".
    QTimer::singleShot(0, &scope, [&order] { order << "watchdog"; });
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(order.contains("ATH\r\n"), 5000);
    QCOMPARE(order, (QByteArrayList{"+", "watchdog", "+", "+", "ATH\r\n"}));
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_READY));
}

void TestModem::phoneNumbersAreChecked_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("digits") << 0 << QStringLiteral("0791234567") << QStringList{NUMBER_1, "0791234567"};
    QTest::newRow("blanks dropped") << 0 << QStringLiteral("+41 79 3") << QStringList{NUMBER_1, "+41793"};
    // This row and the next two hold characters that have a meaning in an AT command: CR ends it,
    // a quote closes the number and a semicolon follows a dialled one. The number is refused as a
    // whole, not shortened to its valid part.
    QTest::newRow("CR") << 0 << QStringLiteral("+4179\rATH") << QStringList{NUMBER_1};
    QTest::newRow("quote") << 0 << QStringLiteral("+4179\"") << QStringList{NUMBER_1};
    QTest::newRow("semicolon") << 0 << QStringLiteral("+4179;") << QStringList{NUMBER_1};
    QTest::newRow("plus inside") << 0 << QStringLiteral("41+79") << QStringList{NUMBER_1};
    // A plus sign and twenty digits, well formed apart from the length.
    QTest::newRow("21 characters") << 0 << QStringLiteral("+12345678901234567890") << QStringList{NUMBER_1};
    QTest::newRow("negative index") << -1 << QStringLiteral("+4179") << QStringList{NUMBER_1};
}

void TestModem::phoneNumbersAreChecked()
{
    QFETCH(int, index);
    QFETCH(QString, number);
    QFETCH(QStringList, list);
    prepare(ModemEnum::MODEM_TYPE_CALLING, ModemEnum::SER_PCA);
    modem().resetListPhoneNumber();
    modem().setPhoneNumber(0, NUMBER_1);
    // The column's index is used only when negative; otherwise the number goes to place 1, behind
    // NUMBER_1. A refused number therefore leaves a list of NUMBER_1 alone.
    modem().setPhoneNumber(index < 0 ? index : 1, number);
    QCOMPARE(modem().phoneNumbers(), list);
    // An index outside the list gives an empty string, below it as well as above.
    QCOMPARE(modem().getPhoneNumber(-1), QString());
    QCOMPARE(modem().getPhoneNumber(5), QString());
}

// --- SMS

void TestModem::recordRoundTrip()
{
    // 2024-03-05 13:45:07.1234, a stop.
    const qint64 ticks = QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7)).toMSecsSinceEpoch() * 10 + 1234;
    SmsRecord::Fields fields;
    fields.reason = 'A';
    fields.bibNumber = 42;
    fields.recordChannel = 255;
    fields.physicalCode = "C1";
    fields.run = 2;
    // A tick is a tenth of a millisecond: the milliseconds are multiplied by 10, and the 1234
    // ticks added are 123.4 ms.
    fields.ticks = ticks;
    const QByteArray record = SmsRecord::write(fields);
    QCOMPARE(record.size(), SmsRecord::RECORD_SIZE);
    const QByteArray text = SmsRecord::encode(record);
    QCOMPARE(text.size(), SmsRecord::TEXT_SIZE);
    // The text must not be the record's plain hex digits: those of its first eight bytes may not
    // occur anywhere in it.
    QVERIFY(!text.contains(record.left(8).toHex().toUpper()));
    QCOMPARE(text, text.toUpper());
    QCOMPARE(SmsRecord::decode(text), record);
    // The text is written in capitals, but one that arrives in small letters must decode to the
    // same record.
    QCOMPARE(SmsRecord::decode(text.toLower()), record);
    // A text cut to 71 characters, and one whose length is kept but which holds a "G", no hex
    // digit, both give an empty array instead of a partly decoded record.
    QCOMPARE(SmsRecord::decode(text.left(71)), QByteArray());
    QCOMPARE(SmsRecord::decode(text.left(70) + "G0"), QByteArray());
}

void TestModem::queueFilter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("physical");
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<int>("queued");
    QTest::newRow("start, two numbers") << int(ModemEnum::MODEM_TYPE_SMS) << 5 << 0 << 1 << qint64(0) << 2;
    // A stop has the channel number 65535 and is queued, although the lower 241 further down is
    // refused; the filter is thus no simple upper limit.
    QTest::newRow("stop") << int(ModemEnum::MODEM_TYPE_SMS) << 5 << 65535 << 2 << qint64(0) << 2;
    QTest::newRow("calling mode") << int(ModemEnum::MODEM_TYPE_CALLING) << 5 << 0 << 1 << qint64(0) << 0;
    QTest::newRow("bib 0") << int(ModemEnum::MODEM_TYPE_SMS) << 0 << 0 << 1 << qint64(0) << 0;
    QTest::newRow("channel 241") << int(ModemEnum::MODEM_TYPE_SMS) << 5 << 241 << 1 << qint64(0) << 0;
    // An event whose physical channel says it came by SMS is not sent on by SMS; the next row has
    // the same for the radio modem.
    QTest::newRow("came by SMS") << int(ModemEnum::MODEM_TYPE_SMS) << 5 << 1 << 218 << qint64(0) << 0;
    QTest::newRow("came by radio modem") << int(ModemEnum::MODEM_TYPE_SMS) << 5 << 1 << 216 << qint64(0) << 0;
    // The same physical channel 218 as above, but the keyboard flag marks the event as entered by
    // hand, so it is sent.
    QTest::newRow("channel 218 keyed") << int(ModemEnum::MODEM_TYPE_SMS) << 5 << 1 << 218
                                       << qint64(EventBits::KEYB_FLAG) << 2;
}

void TestModem::queueFilter()
{
    QFETCH(int, type);
    QFETCH(int, bib);
    QFETCH(int, channel);
    QFETCH(int, physical);
    QFETCH(qint64, flags);
    QFETCH(int, queued);
    prepare(ModemEnum::ModemType(type), ModemEnum::SER_PCA);
    modem().setPhoneNumber(0, NUMBER_1);
    // The empty number between the two must get no entry, so an accepted event gives two entries
    // and not three, in the order of the list.
    modem().setPhoneNumber(1, QString());
    modem().setPhoneNumber(2, NUMBER_2);
    modem().enqueue_SMS('0', bib, 1, channel, physical, 1000, flags);
    const QList<SmsEntry> sms = modem().queuedSms();
    QCOMPARE(sms.size(), queued);
    if (queued == 2) {
        QCOMPARE(sms.at(0).phoneNumber, NUMBER_1);
        QCOMPARE(sms.at(1).phoneNumber, NUMBER_2);
    }
}

void TestModem::twoNumbersTwoSmsTenSecondsApart()
{
    prepare(ModemEnum::MODEM_TYPE_SMS, ModemEnum::SER_PCA, ModemEnum::MODEM_STATUS_READY);
    modem().setPhoneNumber(0, NUMBER_1);
    modem().setPhoneNumber(1, NUMBER_2);
    const qint64 ticks = QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7)).toMSecsSinceEpoch() * 10;
    modem().enqueue_SMS('0', 12, 1, Vek3Enum::QSTOP, 1, ticks, 0);

    // No signal: the queue waits.
    QCOMPARE(run(Script(), 2), QByteArrayList());
    // The signal reply opens the way for the queue but also starts the polling's pace. That timer
    // is stopped again, so that no message listing comes between the SMS commands checked below.
    feed("\r\n+CSQ: 18,99\r\n" + OK);
    modem().pollTimer().stop();

    // Only the headers need the prompt as answer; the SMS text that follows is not in the script
    // and so gets "OK", which confirms the sending.
    const Script script{{"AT+CMGS=\"" + NUMBER_1.toLatin1() + "\"\r", "\r\n> "},
                        {"AT+CMGS=\"" + NUMBER_2.toLatin1() + "\"\r", "\r\n> "}};
    // The first step sends header and text together. The other two write nothing, because the
    // modem is in its pause after a message.
    const QByteArrayList first = run(script, 3);
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.at(0), "AT+CMGS=\"" + NUMBER_1.toLatin1() + "\"\r");
    QVERIFY(first.at(1).endsWith(SmsRecord::CTRL_Z));
    const QByteArray record = SmsRecord::decode(first.at(1));
    // The record begins with "R ", the reason 0, the bib 12 filled up to 00012, and 255, which
    // stands for a stop in the record.
    QCOMPARE(record.left(11), QByteArray("R 000012255"));
    QCOMPARE(modem().sentSmsCount(), 1);
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_WAIT_AFTER_MESSAGE));
    QVERIFY(takePrints().join(QString()).contains(QStringLiteral("Message sent")));

    // The second waits for the pause after the first.
    elapse(modem().replyTimer(), Modem::REPLY_TICKS - 1);
    // With one tick of the pause left, two more steps must still write nothing; the single tick
    // after them releases the second SMS.
    QCOMPARE(run(script, 2), QByteArrayList());
    elapse(modem().replyTimer(), 1);
    const QByteArrayList second = run(script, 1);
    QCOMPARE(second.size(), 2);
    QCOMPARE(second.at(0), "AT+CMGS=\"" + NUMBER_2.toLatin1() + "\"\r");
    // The two numbers get the same text, since both entries come from one event.
    QCOMPARE(second.at(1), first.at(1));
    QCOMPARE(modem().sentSmsCount(), 2);
    QVERIFY(modem().queuedSms().isEmpty());
}

void TestModem::failedSmsIsRetriedThenKept()
{
    prepare(ModemEnum::MODEM_TYPE_SMS, ModemEnum::SER_PCA, ModemEnum::MODEM_STATUS_READY);
    modem().setPhoneNumber(0, NUMBER_1);
    feed("\r\n+CSQ: 18,99\r\n" + OK);
    modem().pollTimer().stop();
    modem().enqueue_SMS('0', 12, 1, 1, 1, 1000, 0);
    const QByteArray header = "AT+CMGS=\"" + NUMBER_1.toLatin1() + "\"\r";
    // A plain step instead of run, which would answer the header by itself; here the test gives
    // the prompt and the error by hand.
    modem().process();
    QCOMPARE(takeCommands(), QByteArrayList{header});
    // Each round accepts the header and refuses the text. The modem answers a refusal with the
    // header again, without a periodic step between, until the attempts are used up.
    for (int attempt = 1; attempt <= Modem::SMS_ATTEMPTS; ++attempt) {
        feed("\r\n> ");
        QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_SENDING_MSG));
        feed("\r\nERROR\r\n");
    }
    // The first header was already taken above, so the loop holds one fewer than the attempts: the
    // last "ERROR" leads to a reset and not to another header.
    QCOMPARE(takeCommands().count(header), Modem::SMS_ATTEMPTS - 1);
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_RESET));
    QCOMPARE(modem().sentSmsCount(), 0);
    // Once the modem is up again the kept text is offered first.
    const QByteArrayList again = run(initialisationScript(), 12);
    QCOMPARE(again.count(header), 1);
    // The kept SMS comes directly after the signal query, the last command of the start, because
    // sending needs a known signal.
    QCOMPARE(again.indexOf(header), again.indexOf("AT+CSQ\r") + 1);
}

void TestModem::receivedRecordsBecomeEventsOnce()
{
    // The status after asking for the stored messages, so that the entries fed below are taken as
    // the answer.
    prepare(ModemEnum::MODEM_TYPE_SMS, ModemEnum::SER_PCA, ModemEnum::MODEM_STATUS_SENDING_ATCMGL);
    modem().setPhoneNumber(0, NUMBER_1);
    SerialPathFinder reader; // on the race, whose events the records become
    const qint64 ticks = QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7)).toMSecsSinceEpoch() * 10;
    const QByteArray record = recordText(7, 255, ticks);
    const QByteArray stranger = recordText(8, 255, ticks);
    // A file upload waiting on the virtual port is left as it is.
    const int eventsBefore = race().eventsModel->rowCount();
    const QByteArray upload = "$G0001\r\n";
    // The decoded records must not disturb bytes that wait on the virtual port; the test takes
    // these back at the end and compares them.
    serial().ungetSerialData(SerialEnum::SER_VIRTUAL, upload.constData(), upload.size());
    // The same record stands at index 1 and 2, as when an SMS arrives twice; index 4 is a valid
    // record from a number not in the list, and index 6 is ordinary text from a known number. One
    // "OK" ends the whole listing.
    feed(listing(1, NUMBER_1, record) + listing(2, NUMBER_1, record) + listing(4, NUMBER_2, stranger)
             + listing(6, NUMBER_1, "See you at the finish") + OK,
         &reader);

    EventsListModelEx &events = *race().eventsModel;
    // Four messages add one event: the repeated record counts once and the other two are no
    // events.
    QCOMPARE(events.rowCount(), eventsBefore + 1);
    QCOMPARE(events.get(eventsBefore)->getBibNumber(), qint64(7));
    // The physical channel tells that the event came by SMS, and the record's channel 255 has
    // become the stop channel.
    QCOMPARE(events.get(eventsBefore)->getPhysicalChannel(), qint64(Vek3Enum::QSMS_CODE));
    QCOMPARE(events.get(eventsBefore)->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    QCOMPARE(serial().takeAll(SerialEnum::SER_VIRTUAL), upload);
    // The stranger's record and the text are printed, not applied.
    const QString printed = takePrints().join(QString());
    // The record is looked for in its encoded form, as it was received.
    QVERIFY(printed.contains(QString::fromLatin1(stranger)));
    QVERIFY(printed.contains(QStringLiteral("See you at the finish")));

    // The listed indexes are deleted one per "OK"; an index that was not
    // listed (3, 5) stays.
    QCOMPARE(takeCommands(), QByteArrayList{"AT+CMGD=1\r"});
    feed(OK, &reader);
    QCOMPARE(takeCommands(), QByteArrayList{"AT+CMGD=2\r"});
    feed(OK, &reader);
    QCOMPARE(takeCommands(), QByteArrayList{"AT+CMGD=4\r"});
    feed(OK, &reader);
    // The printed messages, 4 and 6, are deleted like the applied ones. The "OK" to the last
    // deletion brings no further command, and the modem is ready again.
    QCOMPARE(takeCommands(), QByteArrayList{"AT+CMGD=6\r"});
    feed(OK, &reader);
    QCOMPARE(takeCommands(), QByteArrayList());
    QCOMPARE(int(modem().getModemStatus()), int(ModemEnum::MODEM_STATUS_READY));
}

template struct DravoTest::Registration<TestModem>;

#include "tst_modem.moc"
