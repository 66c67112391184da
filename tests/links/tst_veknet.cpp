// The PC-to-PC link against a raw TCP peer on loopback that speaks the
// frames: framing, acknowledgements, stop-and-wait sending, repetitions,
// the master's queue before a peer and after many peers, the slave's
// reconnection, role changes, the worker's life, and what a peer hears of a
// change of many events.

#include "athletesmessage.h"
#include "descriptorsusedup.h"
#include "logcapture.h"
#include "outsideaddress.h"
#include "testmain.h"
#include "trywait.h"

#include "reservedport.h"
#include "netpeers.h"
#include "processmemory.h"

#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "app/utils.h"
#include "links/netframescanner.h"
#include "links/veknet.h"
#include "links/veknetthread.h"
#include "models/athleteslistmodelex.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/netsendtasks.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QNetworkInterface>
#include <QSemaphore>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 5000;
constexpr int SHORT_RESEND_MS = 100;
constexpr int LONG_RESEND_MS = 60000;
constexpr int QUIET_MS = 300;
constexpr int STORM_PEERS = 2000;
// The lists a master pushes to each new peer, with the race's defaults.
constexpr int PUSHED_LISTS = 7;
// A bib the race file refuses to write, through the test's trigger.
constexpr qint64 REFUSED_BIB = 666;

QByteArray message(const QString &type, const QString &id, const QJsonArray &data = QJsonArray{1})
{
    return Utils::createJsonData(type, QStringLiteral(""), id, data, true).toUtf8();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct Received
{
    QString type;
    QString id;
    QJsonArray data;
};

// Adds source to senders each time it has a message for the link.
template <class Source>
void recordSends(Source *source, QObject *context, QSet<QObject *> &senders)
{
    QObject::connect(
        source, &Source::netDataReady, context, [source, &senders] { senders.insert(source); }, Qt::QueuedConnection);
}

// The values of key in the objects of data.
QStringList valuesOf(const QJsonArray &data, const QString &key)
{
    QStringList values;
    for (const QJsonValue &object : data)
        values << object.toObject().value(key).toString();
    return values;
}

// The test's side of the link: one socket and its scanner.
class Peer
{
public:
    explicit Peer(QTcpSocket *socket)
        : m_socket(socket)
    {
    }

    void write(const QByteArray &bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
    }

    // The next document from the link; an empty type after the time-out.
    // Without events, this thread serves no call the link makes into it
    // meanwhile.
    Received next(int timeoutMs = WAIT_MS, bool withEvents = true)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_documents.isEmpty() && timer.elapsed() < timeoutMs) {
            if (m_socket->bytesAvailable() == 0)
                m_socket->waitForReadyRead(20);
            if (withEvents)
                QCoreApplication::processEvents();
            m_documents += m_scanner.feed(m_socket->readAll());
        }
        if (m_documents.isEmpty())
            return {};
        QString type, section, id;
        QJsonArray data;
        Utils::parseJsonData(QString::fromUtf8(m_documents.takeFirst()), type, section, id, data);
        return {type, id, data};
    }

    // The next document that is not a message of the master's push.
    Received nextOf(const QString &type, int timeoutMs = WAIT_MS)
    {
        for (Received got = next(timeoutMs); !got.type.isEmpty(); got = next(timeoutMs)) {
            if (got.type == type)
                return got;
            write(message(QStringLiteral("ACK"), got.id, QJsonArray()));
        }
        return {};
    }

    QTcpSocket *socket() const { return m_socket; }

    // Writes bytes whole, however many.
    bool writeAll(const QByteArray &bytes)
    {
        write(bytes);
        while (m_socket->bytesToWrite() > 0) {
            if (!m_socket->waitForBytesWritten(WAIT_MS))
                return false;
        }
        return true;
    }

private:
    QTcpSocket *m_socket;
    NetFrameScanner m_scanner;
    QVector<QByteArray> m_documents;
};

} // namespace

class TestVekNet : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each test opens its own race, and so
    // its own link, in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();

    void framesInOneReadAreAcknowledgedInOrder();
    void invalidFramesGetNoAcknowledgement();
    void bigMessageInSmallReadsIsAppliedOnce();
    void acknowledgementsDriveTheQueue();
    void masterSendsQueuedHeadAfterPeerConnects();
    void slaveConnectsToMasterStartedLater();
    void slaveReconnectsToMasterThatCameBack();
    void switchingOnTwiceMakesOneWorker();
    void roleChangeKeepsUnsentMessages();
    void aMessageBuiltWhileTheRoleChangesReachesTheNextPeer();
    void masterListensOnLoopbackUnlessOpened();
    void peerAfterReconnectStormGetsCurrentCopiesOnly();
    void listCopiesAskedDuringABuildCollapseIntoTheNewest();
    void hostileFramesAreRefusedWithinBoundedMemory_data();
    void hostileFramesAreRefusedWithinBoundedMemory();
    void peerThatStopsReadingIsDroppedAndGetsItsHeadAgain();
    void aListOfMoreAthletesThanARaceHoldsIsRefusedWithinBoundedMemory();
    void aLargeListIsStoredWhileTheLinkGoesOnAnswering();
    void aCopyWithoutADescriptorForItsThreadIsLeftOut();
    void aPeerHearsOnlyOfCommittedFlagChanges_data();
    void aPeerHearsOnlyOfCommittedFlagChanges();

private:
    VekNet &net() { return *m_open->race()->net.load(); }
    // The link as slave, connected to the test's server.
    std::unique_ptr<Peer> startSlave(int resendMs);
    // The link as master, with the test's socket connected to it.
    std::unique_ptr<Peer> connectToMaster();
    // The port the link's master listens on; 0 when it does not.
    quint16 masterPort();
    void queue(const QByteArray &framed);
    int appliedCount() const { return m_applied; }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    int m_applied = 0;
};

void TestVekNet::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>();
    m_applied = 0;
}

void TestVekNet::cleanup()
{
    m_client.reset();
    m_open.reset();
    m_server.close();
}

std::unique_ptr<Peer> TestVekNet::startSlave(int resendMs)
{
    // The test is the slave's master.
    if (!m_server.isListening() && !m_server.listen(QHostAddress::LocalHost, 0))
        return nullptr;
    net().setPort(m_server.serverPort());
    net().setResendInterval(resendMs);
    net().setIsActive(true);
    connect(net().worker(), &VekNetThread::applied, this, [this] { ++m_applied; }, Qt::QueuedConnection);
    if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(WAIT_MS))
        return nullptr;
    auto peer = std::make_unique<Peer>(m_server.nextPendingConnection());
    return peer;
}

quint16 TestVekNet::masterPort()
{
    // The master listens on a port of the system's choice.
    const auto listening = [this] { return net().worker() ? net().worker()->listeningPort() : quint16(0); };
    DravoTest::waitFor([&] { return listening() != 0; }, WAIT_MS);
    return listening();
}

std::unique_ptr<Peer> TestVekNet::connectToMaster()
{
    const quint16 port = masterPort();
    if (port == 0)
        return nullptr;
    m_client = std::make_unique<QTcpSocket>();
    m_client->connectToHost(QHostAddress::LocalHost, port);
    if (!m_client->waitForConnected(WAIT_MS))
        return nullptr;
    return std::make_unique<Peer>(m_client.get());
}

void TestVekNet::queue(const QByteArray &framed)
{
    QMetaObject::invokeMethod(net().worker(), "onNetDataReady", Qt::QueuedConnection,
                              Q_ARG(QString, QString::fromUtf8(framed)));
}

void TestVekNet::framesInOneReadAreAcknowledgedInOrder()
{
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    const QString first = newId();
    const QString second = newId();
    peer->write("garbage before a frame" + message(QStringLiteral("Unknown"), first)
                + message(QStringLiteral("Unknown"), second));
    const Received a = peer->next();
    const Received b = peer->next();
    QCOMPARE(a.type, QStringLiteral("ACK"));
    QCOMPARE(a.id, first);
    QCOMPARE(b.type, QStringLiteral("ACK"));
    QCOMPARE(b.id, second);
}

void TestVekNet::invalidFramesGetNoAcknowledgement()
{
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    const QString restarted = newId();
    const QString empty = newId();
    // A frame cut by a second TAB, a frame without "ID", a frame that is not JSON.
    peer->write("\t{\"Data\":[" + message(QStringLiteral("Unknown"), restarted));
    peer->write("\t{\"Data\":[1],\"Header\":{\"Section\":\"\",\"Type\":\"Athletes\"}}\x02\t{nope}\x02");
    peer->write(message(QStringLiteral("Athletes"), empty, QJsonArray()));
    QCOMPARE(peer->next().id, restarted);
    QCOMPARE(peer->next().id, empty);
    // Frames are answered in order: a valid one's "ACK" comes next, with
    // nothing of the invalid ones before it.
    const QString later = newId();
    peer->write(message(QStringLiteral("Unknown"), later));
    const Received next = peer->next();
    QCOMPARE(next.type, QStringLiteral("ACK"));
    QCOMPARE(next.id, later);
    QCOMPARE(appliedCount(), 0);
}

void TestVekNet::bigMessageInSmallReadsIsAppliedOnce()
{
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    QJsonArray athletes;
    for (int bib = 1; athletes.size() < 2000; ++bib)
        athletes.append(QJsonObject{{QStringLiteral("idAthlete"), QUuid::createUuid().toString()},
                                    {QStringLiteral("BibNumber"), bib},
                                    {QStringLiteral("Surname"), QStringLiteral("Surname of a rather long name %1").arg(bib)}});
    const QString id = newId();
    const QByteArray framed = message(QStringLiteral("Athletes"), id, athletes);
    QVERIFY(framed.size() > 200 * 1024);
    for (int at = 0; at < framed.size(); at += 1000) {
        peer->write(framed.mid(at, 1000));
        peer->socket()->waitForBytesWritten(WAIT_MS);
    }
    QCOMPARE(peer->next().id, id);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(appliedCount(), 1, WAIT_MS);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_open->race()->athletesModel->rowCount(), 2000, WAIT_MS);

    // The same message again (its acknowledgement was lost): acknowledged, not applied.
    peer->write(framed);
    QCOMPARE(peer->next().id, id);
    const QString later = newId();
    peer->write(message(QStringLiteral("Unknown"), later));
    QCOMPARE(peer->next().id, later);
    QCOMPARE(appliedCount(), 1);
}

void TestVekNet::acknowledgementsDriveTheQueue()
{
    auto peer = startSlave(SHORT_RESEND_MS);
    QVERIFY(peer);
    const QString first = newId();
    const QString second = newId();
    queue(message(QStringLiteral("Groups"), first));
    queue(message(QStringLiteral("Groups"), second));
    QCOMPARE(peer->next().id, first);
    // Unacknowledged, the head comes again; an "ACK" of another message changes nothing.
    peer->write(message(QStringLiteral("ACK"), newId(), QJsonArray()));
    QCOMPARE(peer->next().id, first);
    QCOMPARE(peer->next().id, first);

    net().setResendInterval(LONG_RESEND_MS);
    net().setIsActive(false);
    m_server.close();
    // With a long interval, the next message right after the head's "ACK" shows it is not the timer.
    peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    QCOMPARE(peer->next().id, first);
    peer->write(message(QStringLiteral("ACK"), first, QJsonArray()));
    QCOMPARE(peer->next(1000).id, second);
    peer->write(message(QStringLiteral("ACK"), second, QJsonArray()));
    // The head acknowledged goes: what comes next is a message queued now,
    // not the head again.
    const QString third = newId();
    queue(message(QStringLiteral("Groups"), third));
    QCOMPARE(peer->next().id, third);
}

void TestVekNet::masterSendsQueuedHeadAfterPeerConnects()
{
    net().setResendInterval(SHORT_RESEND_MS);
    net().setIsMaster(true);
    net().setIsActive(true);
    QVERIFY(net().worker());
    QVERIFY(net().getVekNetList().isEmpty());
    QVERIFY(!net().isConnected());
    const QString head = newId();
    queue(message(QStringLiteral("Groups"), head));

    QSignalSpy connected(&net(), &VekNet::isConnectedChanged);
    auto peer = connectToMaster();
    QVERIFY(peer);
    const Received got = peer->next();
    QCOMPARE(got.id, head);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(net().isConnected(), WAIT_MS);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(net().getVekNetList().size(), 1);

    m_client->disconnectFromHost();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!net().isConnected(), WAIT_MS);
    QVERIFY(net().getVekNetList().isEmpty());
}

void TestVekNet::slaveConnectsToMasterStartedLater()
{
    DravoTest::LogCapture log;
    DravoTest::ReservedPort master;
    QVERIFY(master.port() != 0);
    net().setPort(master.port());
    net().setIsActive(true);
    // Its first try finds nobody listening.
    const bool triedInVain =
        DravoTest::waitFor([&log] { return log.count(QtDebugMsg, QStringLiteral("tries the master")) > 0; }, WAIT_MS);
    QVERIFY(!net().isConnected());
    QVERIFY(master.listen(m_server));
    QVERIFY(m_server.waitForNewConnection(WAIT_MS));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(net().isConnected(), WAIT_MS);
    QVERIFY(triedInVain);
}

void TestVekNet::slaveReconnectsToMasterThatCameBack()
{
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    const QString head = newId();
    queue(message(QStringLiteral("Groups"), head));
    QCOMPARE(peer->next().id, head);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(net().isConnected(), WAIT_MS);

    // The master drops the slave before the "ACK" and takes it again (its
    // port stays the test's: no other process can answer in its place).
    QSignalSpy connection(&net(), &VekNet::isConnectedChanged);
    peer->socket()->abort();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!connection.isEmpty(), WAIT_MS);
    QVERIFY(m_server.hasPendingConnections() || m_server.waitForNewConnection(WAIT_MS));
    Peer again(m_server.nextPendingConnection());
    // At once, not after the long resend interval.
    QCOMPARE(again.next().id, head);
    again.write(message(QStringLiteral("ACK"), head, QJsonArray()));
    const QString next = newId();
    queue(message(QStringLiteral("Groups"), next));
    QCOMPARE(again.next().id, next);
}

void TestVekNet::switchingOnTwiceMakesOneWorker()
{
    net().setIsMaster(true);
    QVERIFY(!net().worker());
    QVERIFY(net().isMaster());
    QSignalSpy active(&net(), &VekNet::isActiveChanged);
    net().setIsActive(true);
    VekNetThread *const worker = net().worker();
    net().setIsActive(true);
    QCOMPARE(net().worker(), worker);
    QCOMPARE(active.count(), 1);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(RaceTest::threadNamesOfThisProcess().count(QStringLiteral("NetThread-127.0")), 1,
                                   WAIT_MS);
    net().setIsActive(false);
    QVERIFY(!net().worker());
    QCOMPARE(active.count(), 2);
}

void TestVekNet::roleChangeKeepsUnsentMessages()
{
    // A slave with no master to reach keeps its messages.
    net().setResendInterval(SHORT_RESEND_MS);
    net().setIsActive(true);
    const QString first = newId();
    const QString second = newId();
    queue(message(QStringLiteral("Groups"), first));
    queue(message(QStringLiteral("Groups"), second));
    net().setIsMaster(true);
    auto peer = connectToMaster();
    QVERIFY(peer);
    QCOMPARE(peer->next().id, first);
    peer->write(message(QStringLiteral("ACK"), first, QJsonArray()));
    QCOMPARE(peer->next().id, second);
}

// A message built between the old worker's end and the new one's start (a
// list sent as the role changes) waits for the new worker.
void TestVekNet::aMessageBuiltWhileTheRoleChangesReachesTheNextPeer()
{
    // A slave connected to the test's master turns master.
    auto master = startSlave(LONG_RESEND_MS);
    QVERIFY(master);
    DRAVO_TRY_VERIFY(net().isConnected());
    net().setPort(0);
    const QString id = newId();
    bool built = false;
    // The old worker has stopped, the new one is not made yet.
    const QMetaObject::Connection between = connect(&net(), &VekNet::isConnectedChanged, this, [&] {
        if (built || net().isConnected())
            return;
        built = true;
        net().messageTask([&] { return QString::fromUtf8(message(QStringLiteral("Groups"), id)); },
                          [](const QString &) {})();
    });
    net().setIsMaster(true);
    disconnect(between);
    QVERIFY(built);
    auto peer = connectToMaster();
    QVERIFY(peer);
    // Among the lists a master pushes to a new peer.
    Received got = peer->next();
    while (!got.type.isEmpty() && got.id != id) {
        peer->write(message(QStringLiteral("ACK"), got.id, QJsonArray()));
        got = peer->next();
    }
    QCOMPARE(got.id, id);
}

// The master listens on loopback only unless opened to the network; then it
// takes loopback peers and the hosts of "NetAllowedPartners" only, and logs
// a refused host with its address.
void TestVekNet::masterListensOnLoopbackUnlessOpened()
{
    const QHostAddress outside = DravoTest::outsideAddress();
    if (outside.isNull())
        QSKIP("no network address besides loopback");
    net().setIsMaster(true);
    net().setIsOpenToNetwork(false);
    net().setIsActive(true);
    {
        QTcpSocket socket;
        socket.connectToHost(outside, masterPort());
        QVERIFY(!socket.waitForConnected(WAIT_MS));
    }
    net().setIsActive(false);

    net().setIsOpenToNetwork(true);
    net().setIsActive(true);
    const quint16 port = masterPort();
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The network link refuses a connection from %1: not among "
                                                          "NetAllowedPartners")
                                               .arg(outside.toString()));
    QTcpSocket stranger;
    stranger.connectToHost(outside, port);
    QVERIFY(stranger.waitForConnected(WAIT_MS));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(stranger.state(), QAbstractSocket::UnconnectedState, WAIT_MS);
    QVERIFY(!net().isConnected());

    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    const auto unlisted = qScopeGuard([&settings] { settings.remove(QLatin1String(VekNet::KEY_ALLOWED_PARTNERS)); });
    settings.setValue(QLatin1String(VekNet::KEY_ALLOWED_PARTNERS), outside.toString());
    QTcpSocket partner;
    partner.connectToHost(outside, port);
    QVERIFY(partner.waitForConnected(WAIT_MS));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(net().isConnected(), WAIT_MS);
    QCOMPARE(partner.state(), QAbstractSocket::ConnectedState);
    net().setIsActive(false);
}

void TestVekNet::peerAfterReconnectStormGetsCurrentCopiesOnly()
{
    RunningRace &race = *m_open->race();
    QVERIFY(race.isSendDisplayboardConfigFromNet() && race.isSendConfigurationFromNet());
    QStringList eventIds;
    const auto addEvent = [&race, &eventIds](qint64 bib) {
        const auto event = RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTOP, 1000 * bib, EventBits::OWNER_FLAG);
        QVERIFY(race.eventsModel->add(event));
        eventIds << event->getidEvent().toString();
    };
    for (qint64 bib = 1; bib <= 3; ++bib)
        addEvent(bib);
    net().setIsMaster(true);
    net().setIsActive(true);
    QSet<QObject *> sent;
    QObject recording;
    recordSends(race.eventsModel, &recording, sent);
    recordSends(race.athletesModel, &recording, sent);
    recordSends(race.startingListModel, &recording, sent);
    recordSends(race.groupsModel, &recording, sent);
    recordSends(race.runDefinitionsModel, &recording, sent);
    recordSends(race.displayboardModel, &recording, sent);
    recordSends(&race, &recording, sent);

    QCOMPARE(LinksTest::reconnectStorm(masterPort(), STORM_PEERS), STORM_PEERS);
    // The copies the storm asked for are built and queued before anything changes.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(sent.size(), PUSHED_LISTS, WAIT_MS);
    addEvent(4);
    const QString fresh = QStringLiteral("Fresh");
    race.athletesModel->convertJSonArray(QJsonArray{
        QJsonObject{{QStringLiteral("idAthlete"), newId()}, {QStringLiteral("BibNumber"), 4}, {QStringLiteral("Surname"), fresh}}});

    auto peer = connectToMaster();
    QVERIFY(peer);
    // Stale copies would come first; the current ones carry the new athlete.
    const int bound = 3 * PUSHED_LISTS;
    QSet<QString> eventsGot;
    int before = 0;
    int total = 0;
    bool current = false;
    for (Received got = peer->next(); !got.type.isEmpty() && total <= bound; got = peer->next(QUIET_MS)) {
        peer->write(message(QStringLiteral("ACK"), got.id, QJsonArray()));
        ++total;
        if (got.type == QLatin1String("Events")) {
            const QStringList ids = valuesOf(got.data, QStringLiteral("idEvent"));
            eventsGot += QSet<QString>(ids.cbegin(), ids.cend());
        }
        if (got.type == QLatin1String("Athletes") && valuesOf(got.data, QStringLiteral("Surname")).contains(fresh))
            current = true;
        else if (!current)
            ++before;
    }
    QVERIFY2(total <= bound, qPrintable(QStringLiteral("%1 messages or more after %2 reconnects").arg(total).arg(STORM_PEERS)));
    QVERIFY(current);
    QVERIFY2(before < PUSHED_LISTS * 2, qPrintable(QStringLiteral("%1 messages before the current athletes").arg(before)));
    for (const QString &id : qAsConst(eventIds))
        QVERIFY2(eventsGot.contains(id), qPrintable(id));
}

void TestVekNet::listCopiesAskedDuringABuildCollapseIntoTheNewest()
{
    net().setIsMaster(true);
    net().setIsActive(true);
    const QString list = QStringLiteral("Athletes");
    QSemaphore building;
    QSemaphore goOn;
    QAtomicInt builds;
    QStringList delivered; // by one pool thread at a time; read after waitForAll
    const auto deliver = [&delivered](const QString &text) { delivered << text; };
    NetSendTasks sends;
    sends.sendList(
        m_open->race(), list,
        [&] {
            building.release();
            goOn.acquire();
            builds.fetchAndAddRelaxed(1);
            return QStringLiteral("first");
        },
        deliver);
    QVERIFY(building.tryAcquire(1, WAIT_MS));
    for (int copy = 1; copy <= 100; ++copy) {
        sends.sendList(
            m_open->race(), list,
            [&builds, copy] {
                builds.fetchAndAddRelaxed(1);
                return QString::number(copy);
            },
            deliver);
    }
    goOn.release();
    sends.waitForAll();
    QCOMPARE(delivered, (QStringList{QStringLiteral("first"), QStringLiteral("100")}));
    QCOMPARE(builds.loadRelaxed(), 2);
}

// Megabytes inside one frame: endless nesting or an endless frame. The
// frame is sent in pieces as the link reads them, so the test's own buffers
// stay small; the link acknowledges the next valid message at once after it.
void TestVekNet::hostileFramesAreRefusedWithinBoundedMemory_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("megabytes");
    QTest::newRow("60 MB of open objects") << QByteArray("{") << 60;
    QTest::newRow("60 MB of open arrays") << QByteArray("[") << 60;
    QTest::newRow("60 MB of open keyed objects") << QByteArray("{\"a\":") << 60;
    QTest::newRow("8 MB of open objects, under the frame cap") << QByteArray("{") << 8;
    QTest::newRow("8 MB of open keyed objects, under the frame cap") << QByteArray("{\"a\":") << 8;
}

void TestVekNet::hostileFramesAreRefusedWithinBoundedMemory()
{
    QFETCH(QByteArray, pattern);
    QFETCH(int, megabytes);
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    const QByteArray piece = pattern.repeated(1024 * 1024 / pattern.size());
    DravoTest::resetPeakResident();
    QElapsedTimer timer;
    timer.start();
    peer->write(QByteArray(1, NetFrameScanner::FRAME_START));
    for (qint64 sent = 0; sent < qint64(megabytes) * 1024 * 1024; sent += piece.size()) {
        peer->write(piece);
        while (peer->socket()->bytesToWrite() > 0)
            QVERIFY(peer->socket()->waitForBytesWritten(WAIT_MS));
    }
    const QString after = newId();
    peer->write(QByteArray(1, NetFrameScanner::FRAME_END) + message(QStringLiteral("Unknown"), after));
    QCOMPARE(peer->next(30000).id, after);
    qInfo("%d MB refused and the next message acknowledged in %lld ms", megabytes, timer.elapsed());
    QCOMPARE(appliedCount(), 0);
    const qint64 peak = qint64(DravoTest::processStatusKb("VmHWM")) * 1024;
    QVERIFY2(peak < 300LL * 1024 * 1024, qPrintable(QStringLiteral("peak resident %1 MB").arg(peak >> 20)));
}

// 150,000 athletes (13.6 MB), more than a race numbers: refused whole with
// a reason, the race keeps its athletes, the process grows by a small
// multiple of the message, and the link answers the next message.
void TestVekNet::aListOfMoreAthletesThanARaceHoldsIsRefusedWithinBoundedMemory()
{
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    AthletesListModelEx &athletes = *m_open->race()->athletesModel;
    const int before = athletes.rowCount();
    const QString id = newId();
    QByteArray framed = DravoTest::athletesMessage(id, 150000);
    QVERIFY(framed.size() > 13 * 1024 * 1024 && framed.size() < NetFrameScanner::DEFAULT_MAX_FRAME_BYTES);
    DravoTest::expectMessage(QtWarningMsg,
                             QStringLiteral("An \"Athletes\" list of 150000 athletes is refused: a race holds at most "));
    DravoTest::resetPeakResident();
    const qint64 start = qint64(DravoTest::processStatusKb("VmRSS")) * 1024;
    QVERIFY(peer->writeAll(framed));
    framed.clear();
    QCOMPARE(peer->next(30000).id, id);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(appliedCount(), 1, 30000);
    const QString ping = newId();
    peer->write(message(QStringLiteral("Unknown"), ping));
    QCOMPARE(peer->next().id, ping);
    QCOMPARE(athletes.rowCount(), before);
    const qint64 grown = qint64(DravoTest::processStatusKb("VmHWM")) * 1024 - start;
    qInfo("peak %lld MB above the start for a 13.6 MB list", grown >> 20);
    QVERIFY2(grown < 200LL * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 MB").arg(grown >> 20)));
}

// A list a race holds is stored on the applier's thread: the link
// acknowledges the next message while this thread, which the storing must
// call into, is still busy waiting for that acknowledgement; then the list
// is stored whole.
void TestVekNet::aLargeListIsStoredWhileTheLinkGoesOnAnswering()
{
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    const QString list = newId();
    const QString ping = newId();
    QVERIFY(peer->writeAll(DravoTest::athletesMessage(list, 10000) + message(QStringLiteral("Unknown"), ping)));
    QCOMPARE(peer->next(WAIT_MS, false).id, list);
    QCOMPARE(peer->next(WAIT_MS, false).id, ping);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(appliedCount(), 1, 60000);
    QCOMPARE(m_open->race()->athletesModel->rowCount(), 10000);
}

// A list copy asked while the process has no descriptor left for the pool
// thread it may need (Qt would end the process: a thread cannot start
// without its wake-up descriptor) is left out with a warning; once
// descriptors are free again, the next copy goes out.
void TestVekNet::aCopyWithoutADescriptorForItsThreadIsLeftOut()
{
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);
    AthletesListModelEx &athletes = *m_open->race()->athletesModel;
    {
        DravoTest::DescriptorsUsedUp usedUp(0);
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The PC-to-PC link leaves a copy of \"Athletes\" unsent: "
                                                              "no descriptor is free for a thread"));
        athletes.sendNetData();
    }
    athletes.sendNetData();
    const Received copy = peer->next();
    QCOMPARE(copy.type, QStringLiteral("Athletes"));
    peer->write(message(QStringLiteral("ACK"), copy.id, QJsonArray()));
    QVERIFY(peer->next(QUIET_MS).type.isEmpty());
}

void TestVekNet::peerThatStopsReadingIsDroppedAndGetsItsHeadAgain()
{
    DravoTest::LogCapture log;
    net().setMaxPendingBytes(256 * 1024);
    auto peer = startSlave(SHORT_RESEND_MS / 5);
    QVERIFY(peer);
    // Qt would read into memory for it while the test waits: it must not.
    peer->socket()->setReadBufferSize(1024);
    // A head big enough to fill the kernel's buffers soon; the peer never
    // reads, so each repetition of it waits in the link.
    QJsonArray padding;
    for (int i = 0; i < 2000; ++i)
        padding.append(QStringLiteral("a line of padding that nobody reads %1").arg(i));
    const QString head = newId();
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The network link drops its peer"));
    queue(message(QStringLiteral("Groups"), head, padding));

    QVERIFY(DravoTest::waitFor([&] { return log.count(QtWarningMsg, QStringLiteral("drops its peer")) > 0; }, 30000));
    peer->socket()->abort();

    // It comes back and gets the head it never acknowledged.
    net().setResendInterval(LONG_RESEND_MS);
    QVERIFY(m_server.hasPendingConnections() || m_server.waitForNewConnection(WAIT_MS));
    Peer again(m_server.nextPendingConnection());
    const Received got = again.next();
    QCOMPARE(got.id, head);
    QCOMPARE(got.data.size(), padding.size());
}

void TestVekNet::aPeerHearsOnlyOfCommittedFlagChanges_data()
{
    QTest::addColumn<qint64>("secondBib");
    QTest::addColumn<QStringList>("heard");

    const QString flagged =
        QString::number(EventBits::STOP_BIT_FLAG | EventBits::SQ_FLAG | EventBits::OWNER_FLAG);
    QTest::newRow("committed") << qint64(7) << QStringList{"Events 5 " + flagged, "Events 7 " + flagged};
    // The second write is refused, so the first one is rolled back with it.
    QTest::newRow("rolled back half-way") << REFUSED_BIB << QStringList();
}

void TestVekNet::aPeerHearsOnlyOfCommittedFlagChanges()
{
    QFETCH(qint64, secondBib);
    QFETCH(QStringList, heard);
    RunningRace &race = *m_open->race();
    EventsListModelEx &events = *race.eventsModel;
    // Stored before the link is on, so the peer hears of the change alone.
    for (const qint64 bib : {qint64(5), secondBib}) {
        QVERIFY(events.add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTOP, 1000 * bib,
                                               EventBits::STOP_BIT_FLAG | EventBits::OWNER_FLAG)));
    }
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseBib BEFORE UPDATE ON Events WHEN "
                                             "NEW.BibNumber = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                  .arg(REFUSED_BIB));
    const auto dropTrigger = qScopeGuard([] { DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseBib")); });
    auto peer = startSlave(LONG_RESEND_MS);
    QVERIFY(peer);

    EventInfo info;
    events.initSearch(info, false);
    info.requiredFlags = EventBits::STOP_BIT_FLAG;
    if (secondBib == REFUSED_BIB) {
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("refused"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::modifyEvent"));
    }
    QCOMPARE(events.modifyFoundEvents(info, EventBits::SQ_FLAG, 0, false), secondBib != REFUSED_BIB);
    events.waitForNetSends();
    // Whatever the change had the peer hear is queued before this message.
    const QString marker = newId();
    queue(message(QStringLiteral("Groups"), marker));

    QStringList got;
    bool markerCame = false;
    for (Received received = peer->next(); !received.type.isEmpty(); received = peer->next()) {
        peer->write(message(QStringLiteral("ACK"), received.id, QJsonArray()));
        markerCame = received.id == marker;
        if (markerCame)
            break;
        for (const QJsonValue &value : qAsConst(received.data)) {
            const QJsonObject fields = value.toObject();
            got << QStringLiteral("%1 %2 %3")
                       .arg(received.type)
                       .arg(fields.value(QStringLiteral("BibNumber")).toVariant().toLongLong())
                       .arg(fields.value(QStringLiteral("Flag")).toVariant().toLongLong());
        }
    }
    QVERIFY(markerCame);
    // Each event goes out on its own pool task, in any order.
    got.sort();
    QCOMPARE(got, heard);
}

template struct DravoTest::Registration<TestVekNet>;

#include "tst_veknet.moc"
