// The partners' binary requests: the receive worker's readers on a port's
// bytes, then both workers on their threads answering a loopback partner
// from an open race file.

#include "testmain.h"
#include "trywait.h"

#include "intakefixture.h"
#include "openrace.h"
#include "raceevents.h"
#include "serialfixture.h"
#include "showjumpingride.h"

#include "app/application.h"
#include "entities/serialenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialclientinputs.h"
#include "links/serialinputframer.h"
#include "links/serialpathfinder.h"
#include "links/serialscheduler.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTimer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
constexpr qint64 S = 3000000000LL;
constexpr qint64 SECOND = 50000;
constexpr int STOP = Vek3Enum::QSTOP;
constexpr int WAIT_MS = 10000;
// The time-out of a partner's input where the time-out is under test.
constexpr int SHORT_FRAME_TIMEOUT_MS = 100;
// A partner that trickles sends one byte this often.
constexpr int TRICKLE_MS = 50;
constexpr int FLOOD_BYTES = 256 * 1024;
const SerialPort PCA{SerialEnum::SER_PCA, SerialEnum::SER_PCA};

QByteArrayList writesOf(QSignalSpy &writes)
{
    QByteArrayList all;
    for (const QVariantList &write : writes)
        all << write.at(0).toByteArray();
    writes.clear();
    return all;
}

// A queued request as "DC1 kind number bib letter channel run group target/port".
QString describe(const SerialRequest &request)
{
    if (request.eventQuery.isPending) {
        const SerialRequest::EventQuery &q = request.eventQuery;
        return QStringLiteral("DC1 %1 %2 %3 %4 %5 %6 %7 %8/%9")
            .arg(QChar(q.kind))
            .arg(q.number)
            .arg(q.bib)
            .arg(QChar(q.letter))
            .arg(q.logicalChannel)
            .arg(q.run)
            .arg(q.group ? QString::number(*q.group) : QStringLiteral("-"))
            .arg(q.target)
            .arg(q.replyPort);
    }
    if (request.statusQuery.isPending) {
        const SerialRequest::StatusQuery &q = request.statusQuery;
        return QStringLiteral("SYN %1 %2 [%3] %4/%5")
            .arg(QChar(q.kind))
            .arg(q.number)
            .arg(QString::fromLatin1(q.code))
            .arg(q.target)
            .arg(q.replyPort);
    }
    if (request.groupQuery.isPending)
        return QStringLiteral("SUB %1 %2 %3/%4")
            .arg(QChar(request.groupQuery.kind))
            .arg(request.groupQuery.number)
            .arg(request.groupQuery.target)
            .arg(request.groupQuery.replyPort);
    return QStringLiteral("NAK %1 %2").arg(QChar(request.breakRequest.letter)).arg(request.breakRequest.value);
}

} // namespace

// --- the readers, on the test's thread over port 1's buffer

class TestSerialRequestReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void requestTable_data();
    void requestTable();

private:
    // The rows read port 1 of one application: each starts on an empty port.
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestSerialRequestReaders::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>();
}

void TestSerialRequestReaders::init()
{
    m_open->app().serial()->clearSerialBuffer(PCA.key);
}

void TestSerialRequestReaders::cleanupTestCase()
{
    m_open.reset();
}

void TestSerialRequestReaders::requestTable_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QByteArray>("replies");

    QTest::newRow("event query") << QByteArray("\x11R A00100012X001001000S") << QStringList{"DC1 A 1 12 X 1 1 - 1/1"}
                                 << QByteArray();
    QTest::newRow("channel 255 is the stop") << QByteArray("\x11R A00100012X255001000S")
                                             << QStringList{"DC1 A 1 12 X 65535 1 - 1/1"} << QByteArray();
    QTest::newRow("channel 251 is any") << QByteArray("\x11R A00100012X251001000S")
                                        << QStringList{"DC1 A 1 12 X 65531 1 - 1/1"} << QByteArray();
    QTest::newRow("run 999") << QByteArray("\x11R A00100012X001999000S") << QStringList()
                             << QByteArray("\x17R A0014\r\n");
    QTest::newRow("header Q") << QByteArray("\x11Q A00100012X001001000S") << QStringList()
                              << QByteArray("\x17R  000E\r\n");
    QTest::newRow("group 003") << QByteArray("\x11R A00100012X001001003S")
                               << QStringList{"DC1 A 1 12 X 1 1 2 1/1"} << QByteArray();
    QTest::newRow("DC1 mid-field: the first request is dropped")
        << QByteArray("\x11R A00100\x11R B00200007*001001000A") << QStringList{"DC1 B 2 7 * 1 1 - 1/0"}
        << QByteArray();
    QTest::newRow("target Z") << QByteArray("\x11R A00100012X001001000Z") << QStringList()
                              << QByteArray("\x17R A0019\r\n");
    QTest::newRow("target T") << QByteArray("\x11R A00100012X001001000T") << QStringList{"DC1 A 1 12 X 1 1 - 9/0"}
                              << QByteArray();
    QTest::newRow("status code 12 4") << QByteArray("\x16R 300712 4S") << QStringList{"SYN 3 7 [12 4] 1/1"}
                                      << QByteArray();
    QTest::newRow("a number of spaces reads 0") << QByteArray("\x16R 3   9001S") << QStringList{"SYN 3 0 [9001] 1/1"}
                                                << QByteArray();
    QTest::newRow("group query") << QByteArray("\x1aR G004B") << QStringList{"SUB G 4 2/0"} << QByteArray();
    QTest::newRow("break") << QByteArray("\x15R KC0000000012") << QStringList{"NAK C 12"} << QByteArray();
    QTest::newRow("a failed break answers number 0")
        << QByteArray("\x15R KC00000X") << QStringList() << QByteArray("\x17R K0006\r\n");
    QTest::newRow("break without C") << QByteArray("\x15R KX") << QStringList() << QByteArray("\x17R K0000\r\n");
    QTest::newRow("letters before a request are dropped")
        << QByteArray("abc\x16R A0019001S") << QStringList{"SYN A 1 [9001] 1/1"} << QByteArray();
}

void TestSerialRequestReaders::requestTable()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, queued);
    QFETCH(QByteArray, replies);

    Serial &serial = *m_open->app().serial();
    SerialPathFinder reader;
    QSignalSpy writes(&serial, &Serial::sendSocketData);
    serial.receiveSocketData(input);
    for (char lead = reader.scanLeadByte(PCA); lead != 0; lead = reader.scanLeadByte(PCA)) {
        switch (lead) {
        case '\x11':
            reader.readEventQuery(PCA);
            break;
        case '\x16':
            reader.readStatusQuery(PCA);
            break;
        case '\x1a':
            reader.readGroupQuery(PCA);
            break;
        case '\x15':
            reader.readBreak(PCA);
            break;
        default:
            QFAIL("unexpected lead byte");
        }
    }
    QStringList taken;
    for (const SerialRequestPtr &request : reader.requestQueue.takeAll())
        taken << describe(*request);
    QCOMPARE(taken, queued);
    QCOMPARE(writesOf(writes).join(), replies);
}

// --- both workers on their threads, a loopback partner

class TestSerialRequestWorkers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void statusReplies_data();
    void statusReplies();
    void halfARequestTimesOut();
    void floodOfSohHoldsNothingUp();
    void anotherPartnerIsAnsweredMeanwhile_data();
    void anotherPartnerIsAnsweredMeanwhile();
    void aPartnerAskingInBulkTakesTurnsWithAnother();
    void aFrameOverTheLimitLeavesTheHubAnswering();
    void statusWithoutRace();
    void runsForTotal();
    void groupQuery();
    void groupQueryOfTheUserInterface();
    void statusPrintsTheRanking();
    void forerunnerModeAnswersNothing();
    void breaks();

    void eventQueries_data();
    void eventQueries();
    void acknowledgedDownload();
    void swimmingPassesOverBib60000();

    void showJumpingStatus_data();
    void showJumpingStatus();
    void showJumpingQueries_data();
    void showJumpingQueries();

private:
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    EventPtr add(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags)
    {
        return events().add(RaceTest::makeEvent(race(), bib, run, channel, ticks, flags));
    }
    void send(const QByteArray &bytes);
    // The next count lines the partner receives (each ends in CR LF).
    QByteArrayList receiveLines(int count);
    // Asks status 9001 under number 999 and answers the lines received
    // before its reply: so "nothing" is seen without a wait.
    QByteArrayList linesBeforeMarker();

    void closeRace();

    // One application for the class, its serial link and workers started by
    // the first test; each race opens in it.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<QTcpSocket> m_partner;
    QByteArray m_received;
    // The group of tests that share the open race (sharedRaceOf); empty
    // when the race is the test's own.
    QByteArray m_sharedBy;
};

namespace {

// Tests that only ask share the race and the partner of the first of them
// that runs (with what it seeds, and every one seeds the same): the rows of
// a table, and the neighbouring tests of one group. Empty: a race of the
// test's own.
QByteArray sharedRaceOf(const QByteArray &function)
{
    if (function == "statusReplies" || function == "halfARequestTimesOut" || function == "floodOfSohHoldsNothingUp"
        || function == "anotherPartnerIsAnsweredMeanwhile" || function == "aFrameOverTheLimitLeavesTheHubAnswering"
        || function == "aPartnerAskingInBulkTakesTurnsWithAnother")
        return QByteArrayLiteral("status");
    if (function == "eventQueries" || function == "showJumpingStatus" || function == "showJumpingQueries")
        return function;
    return QByteArray();
}

// The tests whose subject is the pacing of the answers, or whose requests
// must wait behind another's answer: the others hear them unpaced.
bool keepsThePacing(const QByteArray &function)
{
    return function == "breaks" || function == "aPartnerAskingInBulkTakesTurnsWithAnother";
}

} // namespace

void TestSerialRequestWorkers::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestSerialRequestWorkers::init()
{
    const QByteArray function = QTest::currentTestFunction();
    m_received.clear();
    const int pacing = keepsThePacing(function) ? SerialScheduler::PACING_MS : 0;
    if (m_open && !m_sharedBy.isEmpty() && sharedRaceOf(function) == m_sharedBy) {
        m_open->app().serialSchedulerFinder()->setPacingMs(pacing);
        return;
    }
    closeRace();
    m_sharedBy = sharedRaceOf(function);
    // Tests named "showJumping..." run on a show-jumping race.
    const bool showJumping = function.startsWith("showJumping");
    m_open = showJumping ? std::make_unique<RaceTest::OpenRace>(QStringLiteral("SJ_SJ"))
                         : std::make_unique<RaceTest::OpenRace>();
    Serial &serial = *m_open->app().serial();
    serial.start();
    if (!showJumping)
        race().setProgramType(RunningRace::SINGLE_START);
    // The records below show hours and minutes: not the show-jumping
    // configuration's seconds only.
    race().setIsOnlySeconds(false);
    serial.setRunningRace(&race());
    m_open->app().startWorkers();
    m_open->app().serialSchedulerFinder()->setPacingMs(pacing);
    m_partner = std::make_unique<QTcpSocket>();
    m_partner->connectToHost(QHostAddress::LocalHost, serial.serverPort());
    QVERIFY(m_partner->waitForConnected(WAIT_MS));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial.isBtAppConnected(), WAIT_MS);
}

void TestSerialRequestWorkers::cleanup()
{
    if (m_sharedBy.isEmpty())
        closeRace();
}

void TestSerialRequestWorkers::cleanupTestCase()
{
    closeRace();
    m_shared.reset();
}

void TestSerialRequestWorkers::closeRace()
{
    // The link and its workers outlive the race: the receive worker ends
    // what it reads before the race closes (every test reads the replies
    // to its requests), and the next partner finds the link without one.
    if (m_partner) {
        Application &app = m_open->app();
        QVERIFY(DravoTest::waitFor([&app] { return !app.serialPathFinder()->isBusy(); }, WAIT_MS));
        m_partner.reset();
        QVERIFY(DravoTest::waitFor([&app] { return !app.serial()->isBtAppConnected(); }, WAIT_MS));
    }
    m_open.reset();
    m_sharedBy.clear();
}

void TestSerialRequestWorkers::send(const QByteArray &bytes)
{
    m_partner->write(bytes);
    QVERIFY(m_partner->waitForBytesWritten(WAIT_MS));
}

QByteArrayList TestSerialRequestWorkers::receiveLines(int count)
{
    QByteArrayList lines;
    QElapsedTimer waited;
    waited.start();
    while (lines.size() < count && waited.elapsed() < WAIT_MS) {
        const int end = m_received.indexOf("\r\n");
        if (end >= 0) {
            lines << m_received.left(end + 2);
            m_received.remove(0, end + 2);
            continue;
        }
        // With this thread's event loop running: the link's server and its
        // clients live on this thread, so each hop of a request and of its
        // reply goes on at once.
        IntakeTest::waitFor([this] { return m_partner->bytesAvailable() > 0; }, int(WAIT_MS - waited.elapsed()));
        m_received += m_partner->readAll();
    }
    return lines;
}

QByteArrayList TestSerialRequestWorkers::linesBeforeMarker()
{
    send("\x16R M9999001S");
    QByteArrayList lines;
    for (int i = 0; i < 1000; ++i) {
        const QByteArrayList next = receiveLines(1);
        if (next.isEmpty() || next.first().startsWith("\x18R ME999"))
            return lines;
        lines << next.first();
    }
    return lines;
}

void TestSerialRequestWorkers::statusReplies_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArrayList>("replies");
    QTest::newRow("version") << QByteArray("\x16R A0019001S")
                             << QByteArrayList{"\x18R AE0019001001009002" "0\r\n"};
    QTest::newRow("program letter") << QByteArray("\x16R B0029999S")
                                    << QByteArrayList{"\x18R BE0029999T 00000000\r\n"};
    QTest::newRow("display mode") << QByteArray("\x16R C0030000S") << QByteArrayList{"\x18R CE00300001000000000\r\n"};
    QTest::newRow("line checks") << QByteArray("\x16R C004200 S") << QByteArrayList{"\x18R CE004200 1111000000\r\n"};
    QTest::newRow("hardware query") << QByteArray("\x16R C00521  S") << QByteArrayList{"\x17R C0050\r\n"};
    QTest::newRow("unknown code: nothing") << QByteArray("\x16R C0068888S") << QByteArrayList();
    QTest::newRow("show-jumping parameters outside show jumping: nothing") << QByteArray("\x16R C0078000S")
                                                                           << QByteArrayList();
}

void TestSerialRequestWorkers::statusReplies()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArrayList, replies);
    send(request);
    QCOMPARE(linesBeforeMarker(), replies);
}

void TestSerialRequestWorkers::statusWithoutRace()
{
    m_open->close();
    send("\x16R A0019999S");
    QCOMPARE(receiveLines(1), QByteArrayList{"\x18R AE0019999T 90000000\r\n"});
}

void TestSerialRequestWorkers::runsForTotal()
{
    race().resetRunsForTotal(true);
    send("\x16R A0014   S");
    QCOMPARE(receiveLines(1), QByteArrayList{"\x18R AE0014   0000000000\r\n"});
    race().setRunsForTotal(2, false);
    race().setRunsForTotal(5, false);
    send("\x16R A0024   S");
    QCOMPARE(receiveLines(2),
             (QByteArrayList{"\x18R A00024   0020000000\r\n", "\x18R AE0024   0050000000\r\n"}));
}

void TestSerialRequestWorkers::groupQuery()
{
    GroupsListModelEx &groups = *race().groupsModel;
    groups.addGroup(1, 0, 0, QStringLiteral("A"), 100, 199, false);
    groups.addGroup(1, 0, 1, QStringLiteral("A"), 300, 349, false);
    groups.addGroup(1, 1, 0, QStringLiteral("B"), 400, 450, false);
    send("\x1aR G007S");
    // Group, range, bib from and bib to in 3, 3, 5 and 5 digits.
    QCOMPARE(receiveLines(1), QByteArrayList{"\x1bR G00700003"
                                             "0010010010000199"
                                             "0010020030000349"
                                             "0020010040000450\r\n"});
}

void TestSerialRequestWorkers::groupQueryOfTheUserInterface()
{
    race().groupsModel->addGroup(1, 0, 0, QStringLiteral("A"), 100, 199, false);
    // Queued at once from this thread, whatever the worker is doing.
    m_open->app().serialPathFinder()->sendRequestGroup();
    QCOMPARE(receiveLines(1), QByteArrayList{"\x1bR  00000001"
                                             "0010010010000199\r\n"});
}

void TestSerialRequestWorkers::statusPrintsTheRanking()
{
    QSignalSpy pieces(race().printer, &Printer::newText);
    send("\x16R A0019111S");
    QCOMPARE(linesBeforeMarker(), QByteArrayList());
    QStringList texts;
    for (const QList<QVariant> &piece : qAsConst(pieces))
        texts << piece.at(0).toString();
    QVERIFY(texts.contains(QStringLiteral("RANKING\r\n")));
    QVERIFY(texts.contains(QStringLiteral("Ranking")));
}

void TestSerialRequestWorkers::forerunnerModeAnswersNothing()
{
    SerialRequest request;
    request.statusQuery.isPending = true;
    request.statusQuery.kind = 'F';
    request.statusQuery.number = 3;
    qstrcpy(request.statusQuery.code, "9001");
    request.statusQuery.target = SerialEnum::SER_PCA;
    SerialScheduler scheduler;
    QSignalSpy writes(m_open->app().serial(), &Serial::sendSocketData);

    race().setIsForerunnerEnabled(true);
    scheduler.handleRequest(request);
    QCOMPARE(writes.count(), 0);

    race().setIsForerunnerEnabled(false);
    request.statusQuery.isPending = true;
    scheduler.handleRequest(request);
    QCOMPARE(writes.count(), 1);
}

void TestSerialRequestWorkers::breaks()
{
    for (int i = 0; i < 60; ++i)
        add(10 + i, 1, STOP, S + i * SECOND, STOP_BIT_FLAG);
    // Query 1 answers 60 records at one per 10 ms; query 2 and its break
    // wait behind it, and a break for 77 finds nothing.
    send("\x11R A00100000*251001000S");
    send("\x11R B00200000*251001000S"
         "\x15R BC0000000002"
         "\x15R CC0000000077");
    QByteArrayList lines = linesBeforeMarker();
    QCOMPARE(lines.size(), 60);
    for (const QByteArray &line : lines)
        QVERIFY2(line.startsWith("\x12R ") && line.at(6) == 'A', line.constData());

    // A break during an answer stops it before its next record.
    send("\x11R A00300000*251001000S");
    const QByteArrayList first = receiveLines(3);
    QCOMPARE(first.size(), 3);
    send("\x15R AC0000000003");
    lines = linesBeforeMarker();
    QVERIFY(3 + lines.size() < 60);
}

void TestSerialRequestWorkers::eventQueries_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("subLetters");

    QTest::newRow("no match: one Z") << QByteArray("\x11R A00100099*251001000S") << "Z";
    QTest::newRow("three passages of bib 5") << QByteArray("\x11R A00100005*251001000S") << "RRE";
    QTest::newRow("keyboard events") << QByteArray("\x11R A00100000K251001000S") << "E";
    QTest::newRow("radio speed on a start: nothing") << QByteArray("\x11R A00100005" "4000001000S") << "";
}

void TestSerialRequestWorkers::eventQueries()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, subLetters);
    if (events().rowCount() == 0) {
        add(5, 1, 0, S, START_BIT_FLAG);
        add(5, 1, 1, S + 10 * SECOND, LAP_BIT_FLAG | KEYB_FLAG);
        add(5, 1, STOP, S + 20 * SECOND, STOP_BIT_FLAG);
        add(6, 1, STOP, S + 30 * SECOND, STOP_BIT_FLAG | ANN_FLAG);
    }
    send(request);
    QString seen;
    for (const QByteArray &line : linesBeforeMarker())
        seen += QChar(line.at(5));
    QCOMPARE(seen, subLetters);
}

void TestSerialRequestWorkers::acknowledgedDownload()
{
    QVector<EventPtr> stored;
    for (int i = 0; i < 5; ++i)
        stored << add(20 + i, 1, STOP, S + i * SECOND, STOP_BIT_FLAG);
    const auto flagsOf = [&](int i) { return events().get(int(stored.at(i)->getRowIndex()))->getFlag(); };
    const qint64 sent = qint64(1) << 61;
    const qint64 acknowledged = qint64(1) << 58;

    send("\x11R b00100002b251000000S");
    QByteArrayList lines = linesBeforeMarker();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).at(5), 'R');
    QCOMPARE(lines.at(1).at(5), 'E');
    QVERIFY(flagsOf(0) & sent);
    QVERIFY(flagsOf(1) & sent);
    QVERIFY(!(flagsOf(2) & sent));

    send("\x11R q00200000q251000000S");
    QCOMPARE(linesBeforeMarker(), QByteArrayList());
    QVERIFY(flagsOf(0) & acknowledged);
    QVERIFY(flagsOf(1) & acknowledged);
    QVERIFY(!(flagsOf(2) & acknowledged));

    // The acknowledged ones are passed over: three remain.
    send("\x11R b00300000b251000000S");
    QCOMPARE(linesBeforeMarker().size(), 3);
    QVERIFY(flagsOf(4) & sent);
}

void TestSerialRequestWorkers::swimmingPassesOverBib60000()
{
    race().setProgramType(RunningRace::SWIMMING);
    add(60000, 1, STOP, S, STOP_BIT_FLAG | NP_FLAG);
    add(60001, 1, STOP, S, STOP_BIT_FLAG | NP_FLAG);
    send("\x11R A00100000P251000000S");
    QString seen;
    for (const QByteArray &line : linesBeforeMarker())
        seen += QChar(line.at(5));
    QCOMPARE(seen, QStringLiteral("Z"));
}

void TestSerialRequestWorkers::halfARequestTimesOut()
{
    // The time-out under test, short: the request's bytes stop half-way,
    // and the partner's input is read as it is once that time is up.
    Serial &serial = *m_open->app().serial();
    serial.setFrameTimeout(SHORT_FRAME_TIMEOUT_MS);
    send("\x16R A00");
    const QByteArrayList reply = receiveLines(1);
    serial.setFrameTimeout(SerialClientInputs::DEFAULT_FRAME_TIMEOUT_MS);
    QCOMPARE(reply, QByteArrayList{"\x17R A0000\r\n"});
    send("\x16R A0019001S");
    QCOMPARE(receiveLines(1), QByteArrayList{"\x18R AE0019001001009002" "0\r\n"});
}

void TestSerialRequestWorkers::floodOfSohHoldsNothingUp()
{
    send(QByteArray(64 * 1024, '\x01') + "\x16R A0019001S");
    QCOMPARE(receiveLines(1), QByteArrayList{"\x18R AE0019001001009002" "0\r\n"});
}

// One partner holds a frame open, trickles into one, or floods: another
// partner's status request is answered meanwhile, while the first one's
// frame is still open (its time-out is far away).
void TestSerialRequestWorkers::anotherPartnerIsAnsweredMeanwhile_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("trickles");

    QRandomGenerator random(1968);
    QByteArray flood(FLOOD_BYTES, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(flood.data()), flood.size() / int(sizeof(quint32)));
    QTest::newRow("an open frame") << QByteArray("\t{\"Header\":{\"Type\":\"Groups\"") << false;
    QTest::newRow("a frame that trickles") << QByteArray("\t{") << true;
    QTest::newRow("a flood of random bytes") << flood << false;
}

void TestSerialRequestWorkers::anotherPartnerIsAnsweredMeanwhile()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, trickles);
    Serial &serial = *m_open->app().serial();
    serial.setFrameTimeout(10 * WAIT_MS);
    QSignalSpy received(&serial, &Serial::receiveBTProtobufData);
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    QVERIFY(other.waitForConnected(WAIT_MS));
    other.write(first);
    qint64 arrived = 0;
    QVERIFY(IntakeTest::waitFor(
        [&] {
            for (; !received.isEmpty(); received.removeFirst())
                arrived += received.first().at(1).toByteArray().size();
            return arrived == first.size();
        },
        WAIT_MS));
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, &other, [&other] { other.write("x"); });
    if (trickles)
        trickle.start(TRICKLE_MS);

    QElapsedTimer waited;
    waited.start();
    send("\x16R A0019001S");
    const QByteArray reply("\x18R AE0019001001009002" "0\r\n");
    const bool answered = IntakeTest::waitFor(
        [&] {
            m_received += m_partner->readAll();
            return m_received.contains(reply);
        },
        WAIT_MS);
    const qint64 elapsed = waited.elapsed();
    trickle.stop();
    QVERIFY2(answered, qPrintable(QString::fromLatin1(m_received.right(200).toPercentEncoding())));
    qInfo("Answered %lld ms after the request", elapsed);
    serial.setFrameTimeout(SerialClientInputs::DEFAULT_FRAME_TIMEOUT_MS);
    // The other partner's input read to its end and its replies heard: the
    // tests that share the race hear only their own.
    other.disconnectFromHost();
    Application &app = m_open->app();
    QVERIFY(DravoTest::waitFor(
        [&] { return serial.takeAll(PCA.key).isEmpty() && !app.serialPathFinder()->isBusy(); }, WAIT_MS));
    send("\x16R M9999001S");
    QVERIFY(IntakeTest::waitFor(
        [&] {
            m_received += m_partner->readAll();
            return m_received.contains("\x18R ME999");
        },
        WAIT_MS));
}

// One partner sends a hundred requests at once: they wait in its own queue,
// one of them at a time with the request worker, so another partner's
// request is answered after one or two of them rather than after all.
void TestSerialRequestWorkers::aPartnerAskingInBulkTakesTurnsWithAnother()
{
    constexpr int BULK = 100;
    Serial &serial = *m_open->app().serial();
    QSignalSpy received(&serial, &Serial::receiveBTProtobufData);
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    QVERIFY(other.waitForConnected(WAIT_MS));
    QByteArray bulk;
    for (int i = 0; i < BULK; ++i)
        bulk += "\x16R A0019001S";
    other.write(bulk);
    qint64 arrived = 0;
    QVERIFY(IntakeTest::waitFor(
        [&] {
            for (; !received.isEmpty(); received.removeFirst())
                arrived += received.first().at(1).toByteArray().size();
            return arrived == bulk.size();
        },
        WAIT_MS));

    // Every reply reaches every partner: count the bulk's replies heard
    // between this partner's request and its reply.
    const QByteArray bulkReply("\x18R AE0019001");
    const QByteArray ownReply("\x18R AE9999001");
    m_received += m_partner->readAll();
    const int before = m_received.count(bulkReply);
    send("\x16R A9999001S");
    QVERIFY(IntakeTest::waitFor(
        [&] {
            m_received += m_partner->readAll();
            return m_received.contains(ownReply);
        },
        WAIT_MS));
    const int between = m_received.left(m_received.indexOf(ownReply)).count(bulkReply) - before;
    QVERIFY2(between <= 3, qPrintable(QString::number(between)));

    // The rest of the bulk is answered too.
    QVERIFY(IntakeTest::waitFor(
        [&] {
            m_received += m_partner->readAll();
            return m_received.count(bulkReply) == BULK;
        },
        10 * WAIT_MS));
    other.disconnectFromHost();
}

// A frame past the hub's limit is dropped up to its end; the next request is
// answered.
void TestSerialRequestWorkers::aFrameOverTheLimitLeavesTheHubAnswering()
{
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("a frame longer than the limit dropped"));
    // Written while this thread's event loop runs: the hub reads on this thread.
    m_partner->write("\t" + QByteArray(SerialInputFramer::INPUT_LIMIT + 1024 * 1024, 'x') + "\x02\x16R A0019001S");
    QCOMPARE(receiveLines(1), QByteArrayList{"\x18R AE0019001001009002" "0\r\n"});
}

template struct DravoTest::Registration<TestSerialRequestReaders>;
void TestSerialRequestWorkers::showJumpingStatus_data()
{
    QTest::addColumn<int>("concourseType");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("phaseSwitch");
    QTest::addColumn<char>("concourse");
    QTest::newRow("one phase") << 0 << 0 << false << '0';
    QTest::newRow("two phases keep their type in run mode 1") << 2 << 1 << true << '2';
    QTest::newRow("one phase in run mode 1") << 0 << 1 << false << '4';
    QTest::newRow("one phase in run mode 1, phase switch on") << 0 << 1 << true << '5';
}

void TestSerialRequestWorkers::showJumpingStatus()
{
    QFETCH(int, concourseType);
    QFETCH(int, mode);
    QFETCH(bool, phaseSwitch);
    QFETCH(char, concourse);
    PrgShowJumping &program = *race().prgShowJumping;
    program.concourseType = concourseType;
    program.mode = mode;
    program.isTakePointForPhase2 = phaseSwitch;
    program.tableFISE = QStringLiteral("A");
    program.tableFISE2 = QStringLiteral("C");
    program.maxTime = 60;
    program.timeLimit = 120;
    program.maxTime2 = 40;
    program.timeLimit2 = 80;
    program.isTakeDisqualified = true;
    program.isEqualPenaltyEqualRank = false;
    race().setPointPrecision(Vek3Enum::POINT_PRECISION_CEN);
    race().setCurrentRun(101);

    send("\x16R A0018000S");
    QCOMPARE(receiveLines(11), (QByteArrayList{
                                   "\x18R A000180000        " + QByteArray(1, concourse) + "\r\n",
                                   "\x18R A000180001        A\r\n",
                                   "\x18R A000180002        C\r\n",
                                   "\x18R A000180003000060000\r\n",
                                   "\x18R A000180004000120000\r\n",
                                   "\x18R A000180005000040000\r\n",
                                   "\x18R A000180006000080000\r\n",
                                   "\x18R A000180007        1\r\n",
                                   "\x18R A000180008        0\r\n",
                                   "\x18R A000180009        1\r\n",
                                   // The current run 101 is the second phase of run 2.
                                   "\x18R AE0018000A000002000\r\n",
                               }));
}

void TestSerialRequestWorkers::showJumpingQueries_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QStringList>("records");

    // Bib 4: 4 penalties, 65 s (5 s over the maximum), a correction of 2 s.
    const auto query = [](char letter, const char *bib = "00004") {
        return QByteArray("\x11R A001") + bib + letter + "255001000S";
    };
    QTest::newRow("G run time") << query('G') << QStringList{"EG0001050000"};
    QTest::newRow("H total time") << query('H') << QStringList{"EH0001070000"};
    QTest::newRow("k total time") << query('k') << QStringList{"Ek0001070000"};
    QTest::newRow("h total less the points") << query('h') << QStringList{"Eh0000560000"};
    QTest::newRow("I course penalty") << query('I') << QStringList{"EI0000040000"};
    QTest::newRow("i course penalty") << query('i') << QStringList{"Ei0000040000"};
    QTest::newRow("J time penalty") << query('J') << QStringList{"EJ0000070000"};
    QTest::newRow("j time penalty") << query('j') << QStringList{"Ej0000070000"};
    QTest::newRow("p points") << query('p') << QStringList{"Ep0000110000"};
    QTest::newRow("u time correction") << query('u') << QStringList{"Eu0000020000"};
    QTest::newRow("1 run time of the result") << query('1') << QStringList{"E10001050000"};
    QTest::newRow("2 total time of the result") << query('2') << QStringList{"E20001070000"};
    QTest::newRow("no stop of bib 9: one Z") << query('G', "00009") << QStringList{"ZG0000000000"};
}

void TestSerialRequestWorkers::showJumpingQueries()
{
    QFETCH(QByteArray, request);
    QFETCH(QStringList, records);
    if (events().rowCount() == 0) {
        RaceTest::addShowJumpingStart(race(), 4, S, 4.0, qint64(2 * SECOND));
        add(4, 1, STOP, S + 65 * SECOND, STOP_BIT_FLAG);
    }
    send(request);
    QStringList seen;
    for (const QByteArray &line : linesBeforeMarker())
        seen << QString::fromLatin1(line.mid(5, 1) + line.mid(29, 11));
    QCOMPARE(seen, records);
}

template struct DravoTest::Registration<TestSerialRequestWorkers>;

#include "tst_serialrequests.moc"
