// The companion application's link end to end: a TCP client on the serial
// hub plays the application against the application's own link worker, in
// races opened the way the operator opens them.

#include "testmain.h"

#include "dravorun.h"
#include "hubclient.h"
#include "openrace.h"
#include "racefile.h"
#include "trywait.h"
#include "waitfor.h"

#include "app/application.h"
#include "app/cobs.h"
#include "bluetooth/handleprotobufbtthread.h"
#include "bluetooth/protobufframereader.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "orm/database.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include "protobuf_envelope.pb.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <boost/optional.hpp>

#include <csignal>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;
using DravoTest::EventSeed;
using DravoTest::RaceFile;
using Envelope = protoVek3::Envelope;

namespace {

// An upper bound for a wait, not a pause: the waits end as soon as their condition holds, so a
// generous value costs time only when a test fails.
constexpr int WAIT_MS = 10000;
// The two flags that keep a history entry from being streamed unless the request forces it;
// holdsBackEntries seeds one entry with each.
constexpr qint64 RECEIVED_FLAG = 0x4000;
constexpr qint64 AUX_FLAG = 0x0008;

// The frame of an envelope as the application writes it (any payload).
QByteArray frameOf(quint32 msgId, Envelope envelope)
{
    // The envelope is taken by value, so numbering it here leaves the caller's message unchanged
    // and the same one can be sent again under a new number.
    envelope.mutable_header()->set_msg_id(msgId);
    const std::string bytes = envelope.SerializeAsString();
    // COBS adds one byte, and one more for about every 254 bytes of input, so twice the size plus
    // two is ample and still leaves room when the message is empty.
    std::vector<std::uint8_t> encoded(2 * bytes.size() + 2);
    const CobsResult result = cobs_encode(encoded.data(), std::uint32_t(encoded.size()),
                                          reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                          std::uint32_t(bytes.size()));
    // A zero byte, the encoded length as eight upper-case hex digits, then the encoded bytes: 20
    // encoded bytes give "00000014" after the zero. COBS output contains no zero byte, so the
    // leading one can only be the start of a frame. The length is that of the encoded data, not of
    // the message.
    return QByteArray(1, '\0') + QByteArray::number(result.out_len, 16).toUpper().rightJustified(8, '0')
        + QByteArray(reinterpret_cast<const char *>(encoded.data()), int(result.out_len));
}

// Builds the request that turns sending on: from is a position in the race's history counted from
// 1, or -1 for new entries only, and force asks for the entries otherwise held back.
Envelope requestAll(int from, bool force)
{
    Envelope envelope;
    auto *all = envelope.mutable_request()->mutable_request_all_events();
    all->set_from(from);
    all->set_force_send_all(force);
    return envelope;
}

Envelope requestInfo()
{
    Envelope envelope;
    // Calling the mutable accessor is enough to select this request in the message, though no
    // field is set; without it the request would go out with no kind.
    envelope.mutable_request()->mutable_request_info();
    return envelope;
}

Envelope ackOf(quint32 msgId)
{
    Envelope envelope;
    // The number inside the acknowledgement is that of the message being confirmed. The
    // acknowledgement's own number goes into its header when it is framed.
    envelope.mutable_ack()->set_msg_id(msgId);
    return envelope;
}

// Keeps the order and any repeats, so comparing the result checks sequence and duplicates as well
// as content.
QList<qint64> bibsOf(const protoVek3::Events &events)
{
    QList<qint64> bibs;
    for (const protoVek3::EvtRaceEvent &event : events.race_event())
        bibs << event.bib_number();
    return bibs;
}

// The application's end of the link.
class AppClient
{
public:
    // When no connection comes about in time the socket is null, so a test checks isConnected()
    // before anything else; the other methods use the socket without asking.
    explicit AppClient(Serial &serial)
        : m_socket(DravoTest::connectHubClient(serial, WAIT_MS))
    {
    }

    bool isConnected() const { return bool(m_socket); }
    QTcpSocket &socket() { return *m_socket; }

    // Returns the number the message went out with, which the tests compare with the one in the
    // acknowledgement. Each message takes the next number, so none repeats within one client.
    quint32 send(const Envelope &envelope)
    {
        const quint32 msgId = m_nextMsgId++;
        m_socket->write(frameOf(msgId, envelope));
        // Hands the bytes to the system at once, without waiting for the event loop to get round
        // to it.
        m_socket->flush();
        return msgId;
    }

    // Everything received up to and including the first envelope of kind;
    // empty when none came in time.
    QList<Envelope> takeThrough(Envelope::MsgCase kind)
    {
        // Reads whatever has arrived and looks through the whole inbox, including envelopes left
        // over from earlier calls, so a kind that is already there ends the wait immediately.
        const auto has = [&] {
            read();
            for (const Envelope &envelope : qAsConst(m_inbox)) {
                if (envelope.msg_case() == kind)
                    return true;
            }
            return false;
        };
        // On a timeout the inbox keeps what did arrive, and a later call can still return it.
        if (!DravoTest::waitFor(has, WAIT_MS))
            return {};
        QList<Envelope> taken;
        // Stops right after the first match and leaves the rest: from synchronisations, events,
        // response, a call for events takes the first two and the response stays for the next
        // call. The wait above has made sure that a match exists.
        while (!m_inbox.isEmpty()) {
            taken << m_inbox.takeFirst();
            if (taken.last().msg_case() == kind)
                break;
        }
        return taken;
    }

    // The next envelope of kind, passing over the others; none in time: an
    // envelope without payload.
    Envelope next(Envelope::MsgCase kind)
    {
        const QList<Envelope> taken = takeThrough(kind);
        return taken.isEmpty() ? Envelope() : taken.last();
    }

    // Asks for the device's information: the link answers in order, so
    // what came before the answer is everything sent before the request was
    // handled. Returns it, the answer last.
    QList<Envelope> sync()
    {
        send(requestInfo());
        return takeThrough(Envelope::kResponse);
    }

    static int count(const QList<Envelope> &envelopes, Envelope::MsgCase kind)
    {
        return int(std::count_if(envelopes.begin(), envelopes.end(),
                                 [kind](const Envelope &envelope) { return envelope.msg_case() == kind; }));
    }

private:
    // The reader is a member and not a local because TCP may deliver a frame in pieces, and the
    // beginning must survive until a later read brings the end.
    void read()
    {
        m_reader.feed(m_socket->readAll(),
                      [this](int, const Envelope &envelope) { m_inbox << envelope; });
    }

    std::unique_ptr<QTcpSocket> m_socket;
    ProtobufFrameReader m_reader;
    QList<Envelope> m_inbox;
    quint32 m_nextMsgId = 500;
};

// One value read from the open race file with the sqlite3 tool.
QString sqlite(const QString &statement)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {Wenlo::Vek3::Orm::Database::instance().databaseName(), statement});
    if (!tool.waitForFinished(WAIT_MS))
        return QStringLiteral("sqlite3 did not finish");
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Writes history straight into the race file, one entry per bib in the order given, with the time
// 1000 + bib. Entries that should set off a push are stored through the race's events model
// instead.
void seedEvents(const QVariant &idRace, const QList<qint64> &bibs, qint64 flag = 0)
{
    for (const qint64 bib : bibs)
        RaceFile::addEvent(idRace, EventSeed{0, bib, 1, Vek3Enum::QSTOP, flag, qint64(1000 + bib), boost::none});
}

// Both ends are included: range(1, 3) is 1, 2, 3, and a from above to gives an empty list.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> values;
    for (qint64 value = from; value <= to; ++value)
        values << value;
    return values;
}

} // namespace

// One application with its workers serves all the tests, while each test opens its own race and
// connects its own clients. State left in the worker therefore reaches the next test, which is why
// cleanup waits for the link and changed settings are put back.
class TestProtobufLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void answersWithoutRace();
    void tellsTheOpeningRace();
    void streamsTheHistoryInAcknowledgedBatches_data();
    void streamsTheHistoryInAcknowledgedBatches();
    void buildsOneBatchAheadAtMost();
    void sendsAgainUntilAcknowledged();
    void pushesFromThePositionAsked_data();
    void pushesFromThePositionAsked();
    void holdsBackEntries_data();
    void holdsBackEntries();
    void countsPositionsWithinTheOpenRace();
    void stopsAndWaitsToBeAskedAgain();
    void messageNumbersWrap();
    void storesReceivedEventsWithoutEcho();
    void storesReceivedLists();
    void followsARaceClosedAndReopened();
    void keepsOtherClientsOut();

private:
    Serial &serial() { return *m_shared->fixture().app().serial(); }
    HandleProtobufBTThread &worker() { return *m_shared->fixture().app().handleProtobufBTThread(); }
    // A race of the single-start program, on a fresh race file.
    RaceTest::OpenRace &openRace();

    // Declared before the open race, so that it is destroyed after it: a race must not outlive the
    // application it runs in.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestProtobufLink::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
    // The workers run before any race opens, as in the application.
    m_shared->fixture().app().startWorkers();
    // worker() dereferences this pointer without a check, so a missing worker has to stop the run
    // here.
    QVERIFY(m_shared->fixture().app().handleProtobufBTThread());
    serial().start();
    QVERIFY(serial().isListening());
}

void TestProtobufLink::cleanup()
{
    // Qt Test calls this after the test function has returned, when its clients are already
    // destroyed and their sockets closed. What remains is to close the race and let the link
    // notice that its client has gone.
    m_open.reset();
    // The next test's client finds the link free.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!serial().isProtobufLinkActive(), WAIT_MS);
}

void TestProtobufLink::cleanupTestCase()
{
    m_shared.reset();
}

RaceTest::OpenRace &TestProtobufLink::openRace()
{
    // The new race is constructed before the assignment releases the old one, so a test that opens
    // a second race resets m_open first. The returned reference is valid only until that reset or
    // the cleanup.
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    return *m_open;
}

void TestProtobufLink::answersWithoutRace()
{
    // Before any race was opened, and with none open.
    AppClient app(serial());
    QVERIFY(app.isConnected());
    const QList<Envelope> asked = app.sync();
    // Exactly one envelope: with no race open the link adds nothing of its own to the answer.
    QCOMPARE(asked.size(), 1);
    const Envelope answer = asked.last();
    QVERIFY(answer.has_header());
    // A reference into answer, which is kept as a named copy so that it outlives the checks below.
    const protoVek3::ResponseInfo &info = answer.response().response_info();
    QCOMPARE(info.device_type(), std::string("DRAVO"));
    QCOMPARE(info.version_number(), std::string("1.9.2"));
    QCOMPARE(info.bt_mtu(), 20);
    QCOMPARE(info.serial_number(), 0u);
    QCOMPARE(info.events_count(), 0);
    QVERIFY(info.current_id_race().empty());
    QVERIFY(info.current_race_config().empty());
    // The answer does not repeat the number of the request, which was sent as 500; the field stays
    // at 0.
    QCOMPARE(answer.response().req_msg_id(), 0u);

    // Lists without a race are neither stored nor acknowledged.
    Envelope athletes;
    athletes.mutable_athletes()->add_athletes()->set_bib_number(5);
    app.send(athletes);
    // The information request is handled after the list, so an acknowledgement would have to come
    // before its answer.
    QCOMPARE(AppClient::count(app.sync(), Envelope::kAck), 0);
}

void TestProtobufLink::tellsTheOpeningRace()
{
    AppClient app(serial());
    QVERIFY(app.isConnected());
    // The link belongs to a client from its first request on. Without this exchange the opening
    // below would have nobody to be told to.
    QVERIFY(!app.sync().isEmpty());

    RaceTest::OpenRace &open = openRace();
    // Nobody asked for this response, the opening of the race sends it. Taking it here also keeps
    // it from being mistaken for the answer to the later sync().
    const Envelope opened = app.next(Envelope::kResponse);
    const protoVek3::ResponseInfo &info = opened.response().response_info();
    QCOMPARE(QString::fromStdString(info.current_id_race()), open.idRace().toString());
    QCOMPARE(info.current_race_config(), std::string("SI_AS"));
    // The race's synchronisation records follow, the one of its opening
    // among them (sent again when it is stored after the opening).
    const int records = int(open.race()->getSynchronizations().size());
    QVERIFY(records >= 1);
    // A first message may carry fewer records than the race has by now, so messages are taken
    // until one holds them all.
    QVERIFY(DravoTest::waitFor(
        [&] { return app.next(Envelope::kSynchronizationes).synchronizationes().synchronization_size() == records; },
        WAIT_MS));

    seedEvents(open.idRace(), {1, 2, 3});
    // Holds the time still while it is in scope, so the date in the answer can be compared
    // exactly. It has to stay alive until the request has been answered.
    const SteppedTickClock clock(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7)));
    const QList<Envelope> asked = app.sync();
    const protoVek3::ResponseInfo &now = asked.last().response().response_info();
    QCOMPARE(now.events_count(), 3);
    QCOMPARE(QString::fromStdString(now.current_date_time()), DateTime::displayDateTime(clock.now(), false));
    // Three entries are counted but none is sent, because this client has not yet asked for
    // events.
    QCOMPARE(AppClient::count(asked, Envelope::kEvents), 0);
}

void TestProtobufLink::streamsTheHistoryInAcknowledgedBatches_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<int>>("batchSizes");
    QTest::addColumn<QList<int>>("lastIndexes");

    // A batch takes 20 entries of the history, and one with fewer ends the run: 45 gives 20, 20
    // and 5. The last index is the position reached, not the size of the batch.
    QTest::newRow("45 entries") << 45 << QList<int>{20, 20, 5} << QList<int>{20, 40, 45};
    // After two full batches the end is not yet known, so a third, empty one marks it; its index
    // stays at 40.
    QTest::newRow("40 entries end with an empty batch") << 40 << QList<int>{20, 20, 0} << QList<int>{20, 40, 40};
    QTest::newRow("3 entries") << 3 << QList<int>{3} << QList<int>{3};
}

void TestProtobufLink::streamsTheHistoryInAcknowledgedBatches()
{
    QFETCH(int, entries);
    QFETCH(QList<int>, batchSizes);
    QFETCH(QList<int>, lastIndexes);
    RaceTest::OpenRace &open = openRace();
    // The history is complete before the client connects, so all of it comes from the request and
    // none from a push.
    seedEvents(open.idRace(), range(1, entries));
    AppClient app(serial());
    QVERIFY(app.isConnected());

    app.send(requestAll(1, false));
    QList<qint64> streamed;
    for (int i = 0; i < batchSizes.size(); ++i) {
        const Envelope batch = app.next(Envelope::kEvents);
        QCOMPARE(batch.events().race_event_size(), batchSizes.at(i));
        QCOMPARE(batch.events().last_index(), lastIndexes.at(i));
        QVERIFY(!batch.events().forced_send_all());
        streamed << bibsOf(batch.events());
        // Nothing more until this one is acknowledged, not by another number.
        app.send(ackOf(batch.header().msg_id() + 1));
        QCOMPARE(AppClient::count(app.sync(), Envelope::kEvents), 0);
        // Only this acknowledgement lets the next round find a batch. The last one is acknowledged
        // too, so the check after the loop shows that nothing follows the closing batch.
        app.send(ackOf(batch.header().msg_id()));
    }
    // Joined together the batches are the whole history, with no entry lost, repeated or out of
    // order where one batch meets the next.
    QCOMPARE(streamed, range(1, entries));
    QCOMPARE(AppClient::count(app.sync(), Envelope::kEvents), 0);
}

void TestProtobufLink::buildsOneBatchAheadAtMost()
{
    RaceTest::OpenRace &open = openRace();
    // 130 entries make six batches of 20 and one of 10, so building them all at once would show as
    // a queue of seven.
    seedEvents(open.idRace(), range(1, 130));
    AppClient app(serial());
    QVERIFY(app.isConnected());

    // An application that never acknowledges holds two batches, not seven.
    app.send(requestAll(1, false));
    const Envelope first = app.next(Envelope::kEvents);
    QCOMPARE(first.events().last_index(), 20);
    QVERIFY(!app.sync().isEmpty());
    // One batch is sent and waiting for its acknowledgement, one is ready behind it. The sync
    // before makes sure the worker has finished with the request when the queue is counted.
    QCOMPARE(worker().queuedBatches(), 2);
    // Each acknowledgement builds the next.
    app.send(ackOf(first.header().msg_id()));
    QCOMPARE(app.next(Envelope::kEvents).events().last_index(), 40);
    QVERIFY(!app.sync().isEmpty());
    // Still two: the first has left, the second is on its way and the third has been built.
    QCOMPARE(worker().queuedBatches(), 2);
}

void TestProtobufLink::sendsAgainUntilAcknowledged()
{
    RaceTest::OpenRace &open = openRace();
    seedEvents(open.idRace(), {1, 2});
    // With 20 ms the repeat comes soon enough to be waited for. The worker is shared by all the
    // tests, so the guard restores the interval even when a failed check leaves the function
    // early.
    worker().setRetransmissionInterval(20);
    const auto restore =
        qScopeGuard([this] { worker().setRetransmissionInterval(HandleProtobufBTThread::RETRANSMISSION_INTERVAL_MS); });
    AppClient app(serial());
    QVERIFY(app.isConnected());

    app.send(requestAll(1, false));
    const Envelope first = app.next(Envelope::kEvents);
    const Envelope again = app.next(Envelope::kEvents);
    // The repeat is the same message byte for byte, its number included, so an acknowledgement of
    // either copy confirms both.
    QCOMPARE(again.SerializeAsString(), first.SerializeAsString());
    app.send(ackOf(first.header().msg_id()));
    // Further copies may have been sent before the acknowledgement was handled. They arrive ahead
    // of this answer and are dropped with it, so the next events envelope can only be the new
    // push.
    QVERIFY(!app.sync().isEmpty());
    // Once acknowledged, the next push is a new message.
    open.race()->eventsModel->storeBasic(QVariant(), 4, 1, Vek3Enum::QSTOP, 1, qint64(9000), 0);
    const Envelope pushed = app.next(Envelope::kEvents);
    QVERIFY(pushed.header().msg_id() != first.header().msg_id());
    QCOMPARE(bibsOf(pushed.events()), QList<qint64>{4});
}

void TestProtobufLink::pushesFromThePositionAsked_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<qint64>>("sentAtOnce");

    // The history holds three entries. -1 is a value of its own and means no history at all, while
    // other positions below 1 count as the beginning.
    QTest::newRow("-1: only what comes") << -1 << QList<qint64>{};
    QTest::newRow("past the end: as -1") << 99 << QList<qint64>{};
    QTest::newRow("2") << 2 << QList<qint64>{2, 3};
    // A position below 1 would select nothing and hold every push.
    QTest::newRow("0: from the start") << 0 << QList<qint64>{1, 2, 3};
    QTest::newRow("-7: from the start") << -7 << QList<qint64>{1, 2, 3};
}

void TestProtobufLink::pushesFromThePositionAsked()
{
    QFETCH(int, from);
    QFETCH(QList<qint64>, sentAtOnce);
    RaceTest::OpenRace &open = openRace();
    seedEvents(open.idRace(), {1, 2, 3});
    AppClient app(serial());
    QVERIFY(app.isConnected());

    app.send(requestAll(from, false));
    const QList<Envelope> atOnce = app.sync();
    QCOMPARE(AppClient::count(atOnce, Envelope::kEvents), sentAtOnce.isEmpty() ? 0 : 1);
    if (!sentAtOnce.isEmpty()) {
        // The batch is the first envelope of the list, ahead of the answer. A position of 2 leaves
        // out the first entry but keeps the second: the position asked for is itself included.
        QCOMPARE(bibsOf(atOnce.first().events()), sentAtOnce);
        QCOMPARE(atOnce.first().events().last_index(), 3);
        // An unacknowledged batch holds back whatever comes after it, so the push below would not
        // arrive without this.
        app.send(ackOf(atOnce.first().header().msg_id()));
        QVERIFY(!app.sync().isEmpty());
    }

    open.race()->eventsModel->storeBasic(QVariant(), 4, 1, Vek3Enum::QSTOP, 1, qint64(9000), 0);
    const Envelope pushed = app.next(Envelope::kEvents);
    QCOMPARE(bibsOf(pushed.events()), QList<qint64>{4});
    // The index is 4 in each row, even when nothing was sent before: it counts the entries in the
    // history, not those this client has received.
    QCOMPARE(pushed.events().last_index(), 4);
    QVERIFY(!pushed.events().forced_send_all());
}

void TestProtobufLink::holdsBackEntries_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<QList<qint64>>("sent");

    // Bib 0 of a single-start race never goes; received and aux entries only when forced.
    QTest::newRow("unforced") << false << QList<qint64>{7};
    QTest::newRow("forced") << true << QList<qint64>{5, 6, 7};
}

void TestProtobufLink::holdsBackEntries()
{
    QFETCH(bool, force);
    QFETCH(QList<qint64>, sent);
    RaceTest::OpenRace &open = openRace();
    // The rule for bib 0 is checked for these program types only, so the test first makes sure
    // that it has opened one of them.
    QVERIFY(open.race()->programType() == RunningRace::SINGLE_START
            || open.race()->programType() == RunningRace::GROUP_START);
    // Five entries in a fixed order: 0, 5 received, 6 aux, 0, 7. Those held back lie before and
    // between the ones sent, so skipping must not stop the run at the first of them.
    seedEvents(open.idRace(), {0});
    seedEvents(open.idRace(), {5}, RECEIVED_FLAG);
    seedEvents(open.idRace(), {6}, AUX_FLAG);
    seedEvents(open.idRace(), {0, 7});
    AppClient app(serial());
    QVERIFY(app.isConnected());

    app.send(requestAll(1, force));
    const Envelope batch = app.next(Envelope::kEvents);
    QCOMPARE(bibsOf(batch.events()), sent);
    // All five positions are used up although one or three entries were sent; otherwise the
    // skipped ones would be looked at again.
    QCOMPARE(batch.events().last_index(), 5);
    QCOMPARE(batch.events().forced_send_all(), force);
    app.send(ackOf(batch.header().msg_id()));
    QVERIFY(!app.sync().isEmpty());

    // After a forced run, what comes is pushed unforced.
    seedEvents(open.idRace(), {8}, RECEIVED_FLAG);
    open.race()->eventsModel->storeBasic(QVariant(), 9, 1, Vek3Enum::QSTOP, 1, qint64(9000), 0);
    const Envelope pushed = app.next(Envelope::kEvents);
    QCOMPARE(bibsOf(pushed.events()), QList<qint64>{9});
    QVERIFY(!pushed.events().forced_send_all());
}

void TestProtobufLink::countsPositionsWithinTheOpenRace()
{
    RaceTest::OpenRace &open = openRace();
    // Another race of the same file writes its history between the open race's rows.
    const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
    // In the file the rows run 100, 1, 101, 102, 2, so the open race's entries are the second and
    // the fifth. Their positions must still be 1 and 2.
    seedEvents(other, {100});
    seedEvents(open.idRace(), {1});
    seedEvents(other, {101, 102});
    seedEvents(open.idRace(), {2});
    AppClient app(serial());
    QVERIFY(app.isConnected());

    app.send(requestAll(1, false));
    const Envelope batch = app.next(Envelope::kEvents);
    // The brackets around the list are needed: the preprocessor would otherwise take the comma
    // between the braces as separating macro arguments.
    QCOMPARE(bibsOf(batch.events()), (QList<qint64>{1, 2}));
    QCOMPARE(batch.events().last_index(), 2);
    app.send(ackOf(batch.header().msg_id()));
    // Two, not five: the count in the information leaves out the other race as the positions do.
    QCOMPARE(app.sync().last().response().response_info().events_count(), 2);
}

void TestProtobufLink::stopsAndWaitsToBeAskedAgain()
{
    RaceTest::OpenRace &open = openRace();
    seedEvents(open.idRace(), {1});
    EventsListModelEx &events = *open.race()->eventsModel;
    {
        AppClient app(serial());
        QVERIFY(app.isConnected());
        app.send(requestAll(1, false));
        // With this batch acknowledged nothing is pending, so the silence after the stop is owed
        // to the stop and not to a batch still waiting.
        app.send(ackOf(app.next(Envelope::kEvents).header().msg_id()));
        QVERIFY(!app.sync().isEmpty());
        Envelope stop;
        stop.mutable_request()->mutable_request_stop_sending();
        app.send(stop);
        // The stop must have been handled before the entry is stored, or the entry could still be
        // pushed rightly.
        QVERIFY(!app.sync().isEmpty());
        events.storeBasic(QVariant(), 2, 1, Vek3Enum::QSTOP, 1, qint64(9000), 0);
        QCOMPARE(AppClient::count(app.sync(), Envelope::kEvents), 0);
        // Turns sending on again just before the client goes out of scope, so the next client
        // would inherit it if the link kept it.
        app.send(requestAll(-1, false));
        QVERIFY(!app.sync().isEmpty());
    }
    // The application went while sending was on: a new connection is sent
    // nothing until it asks.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!serial().isProtobufLinkActive(), WAIT_MS);
    AppClient again(serial());
    QVERIFY(again.isConnected());
    events.storeBasic(QVariant(), 3, 1, Vek3Enum::QSTOP, 1, qint64(9000), 0);
    QCOMPARE(AppClient::count(again.sync(), Envelope::kEvents), 0);
    again.send(requestAll(-1, false));
    // Makes sure the request is handled before bib 4 is stored. If it came later, 4 would already
    // belong to the history that -1 leaves out.
    QVERIFY(!again.sync().isEmpty());
    events.storeBasic(QVariant(), 4, 1, Vek3Enum::QSTOP, 1, qint64(9000), 0);
    // Bibs 2 and 3, stored while sending was off, are not caught up on.
    QCOMPARE(bibsOf(again.next(Envelope::kEvents).events()), QList<qint64>{4});
}

void TestProtobufLink::messageNumbersWrap()
{
    RaceTest::OpenRace &open = openRace();
    seedEvents(open.idRace(), {1});
    AppClient app(serial());
    QVERIFY(app.isConnected());
    // Finishes the first exchange before the counter is set, so no message still to be sent takes
    // the number meant for the batch.
    QVERIFY(!app.sync().isEmpty());

    worker().startMsgIdsAt(0xFFFFFFFFu);
    app.send(requestAll(1, false));
    const Envelope batch = app.next(Envelope::kEvents);
    QCOMPARE(batch.header().msg_id(), 0xFFFFFFFFu);
    app.send(ackOf(0xFFFFFFFFu));
    // Batches and answers draw on one counter: the batch has the highest 32-bit number, this
    // answer 0 and the push below 1. 0 is used like any other number.
    QCOMPARE(app.sync().last().header().msg_id(), 0u);
    // The acknowledged batch has left the queue: the next push goes at once.
    open.race()->eventsModel->storeBasic(QVariant(), 2, 1, Vek3Enum::QSTOP, 1, qint64(9000), 0);
    const Envelope pushed = app.next(Envelope::kEvents);
    QCOMPARE(pushed.header().msg_id(), 1u);
    QCOMPARE(bibsOf(pushed.events()), QList<qint64>{2});
}

void TestProtobufLink::storesReceivedEventsWithoutEcho()
{
    openRace();
    AppClient app(serial());
    QVERIFY(app.isConnected());
    // Sending is on from here, so an entry stored on receipt would be pushed straight back if the
    // link did not hold it.
    app.send(requestAll(-1, false));

    Envelope received;
    const auto add = [&received](qint64 bib, int run, int logicalChannel) {
        protoVek3::EvtRaceEvent *event = received.mutable_events()->add_race_event();
        event->set_bib_number(qint32(bib));
        event->set_run(run);
        event->set_physical_channel(1);
        event->set_logical_channel(logicalChannel);
        event->mutable_ticks()->set_value(5000);
    };
    add(12, 1, Vek3Enum::QSTOP);
    // Refused: a bib, a run and a channel out of range; sent sign-widened.
    add(70000, 1, Vek3Enum::QSTOP);
    add(13, -1, Vek3Enum::QSTOP);
    add(14, 1, -5);
    // The warnings are announced before the message is sent, since they appear while the worker
    // handles it. Each text names the value that is out of range.
    for (const char *refused : {"bib_number: 70000 ", "bib_number: 13 run: -1 ", "logical_channel: -5 "})
        DravoTest::expectMessage(QtWarningMsg, QLatin1String(refused));
    const quint32 msgId = app.send(received);
    // takeThrough keeps what came before the acknowledgement, so an echo sent ahead of it is
    // counted too; the later sync covers one sent after it.
    const QList<Envelope> answer = app.takeThrough(Envelope::kAck);
    QVERIFY(!answer.isEmpty());
    // The message is acknowledged as a whole although three of its four events were refused, so
    // the sender need not repeat it.
    QCOMPARE(answer.last().ack().msg_id(), msgId);
    QCOMPARE(AppClient::count(answer, Envelope::kEvents), 0);
    // group_concat would list every stored row, so this also shows that the refused ones left
    // none. The flag is written in decimal: 0x24000 is 147456, and it contains the received flag
    // 0x4000.
    QCOMPARE(sqlite(QStringLiteral("SELECT group_concat(BibNumber || ':' || Flag) FROM Events")),
             QStringLiteral("12:%1").arg(0x24000));
    QCOMPARE(AppClient::count(app.sync(), Envelope::kEvents), 0);

    // Streamed back only when forced.
    app.send(requestAll(1, false));
    const Envelope unforced = app.next(Envelope::kEvents);
    QCOMPARE(unforced.events().race_event_size(), 0);
    // An empty batch needs its acknowledgement like a full one, or it would stand in the way of
    // the forced run.
    app.send(ackOf(unforced.header().msg_id()));
    QVERIFY(!app.sync().isEmpty());
    app.send(requestAll(1, true));
    // Each history row of the event: its insert, and any update.
    const QList<qint64> forced = bibsOf(app.next(Envelope::kEvents).events());
    QVERIFY(!forced.isEmpty());
    // As many 12s as there are entries, so no other bib is among them, however many history rows
    // the one event has.
    QCOMPARE(forced.count(12), forced.size());
}

void TestProtobufLink::storesReceivedLists()
{
    openRace();
    AppClient app(serial());
    QVERIFY(app.isConnected());
    // The application's first request opens the link.
    QVERIFY(!app.sync().isEmpty());

    Envelope athletes;
    // The pointer stays valid while more athletes are added, because protobuf keeps repeated
    // messages as separate objects; the starting list below still reads the key through it.
    protoVek3::Athlete *keyed = athletes.mutable_athletes()->add_athletes();
    keyed->mutable_id_athlete()->set_value(RaceFile::newKey().toStdString());
    keyed->set_bib_number(5);
    keyed->mutable_surname()->set_value("Rossi");
    protoVek3::Athlete *keyless = athletes.mutable_athletes()->add_athletes();
    keyless->set_bib_number(6);
    keyless->mutable_surname()->set_value("Verdi");
    athletes.mutable_athletes()->add_athletes()->set_bib_number(65000);
    // Expected twice because the whole list is sent twice and the out-of-range bib is refused each
    // time.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("a received athlete is refused, out of range: bib_number: 65000"));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("a received athlete is refused, out of range: bib_number: 65000"));
    // Sent twice, as after a lost Ack: stored once; the keyless one by its
    // bib, the keyed one refused by its key the second time.
    for (int time = 0; time < 2; ++time) {
        if (time == 1) {
            // The repeated key brings two critical messages in the second round, hence two
            // expectations. In the first round there must be none, so they are set only now.
            DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
            DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        }
        const quint32 msgId = app.send(athletes);
        // The second sending is acknowledged as well, though it stores nothing new; the sender
        // would otherwise go on repeating it.
        QCOMPARE(app.next(Envelope::kAck).ack().msg_id(), msgId);
    }
    // The inner query fixes the order, since group_concat by itself promises none. Two names and
    // no more show that the keyless athlete was not doubled.
    QCOMPARE(sqlite(QStringLiteral("SELECT group_concat(BibNumber || ':' || Surname) FROM (SELECT * FROM Athletes "
                                   "ORDER BY BibNumber)")),
             QStringLiteral("5:Rossi,6:Verdi"));

    Envelope startingList;
    protoVek3::StartingListItem *item = startingList.mutable_starting_list()->add_starting_list_items();
    // The entry refers to the athlete stored above by the same key.
    item->mutable_id_athlete()->set_value(keyed->id_athlete().value());
    item->set_bib_number(5);
    item->set_run(1);
    protoVek3::StartingListItem *badRun = startingList.mutable_starting_list()->add_starting_list_items();
    badRun->set_bib_number(6);
    // A run out of range refuses this one entry; the good one beside it is stored and the list is
    // acknowledged.
    badRun->set_run(1000);
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("a received starting-list entry is refused, out of range"));
    const quint32 listId = app.send(startingList);
    QCOMPARE(app.next(Envelope::kAck).ack().msg_id(), listId);
    QCOMPARE(sqlite(QStringLiteral("SELECT group_concat(BibNumber || ':' || Run) FROM StartingLists")),
             QStringLiteral("5:1"));

    Envelope groups;
    groups.mutable_groups()->set_last_packet(true);
    protoVek3::Group *group = groups.mutable_groups()->add_groups();
    group->mutable_id_group()->set_value(RaceFile::newKey().toStdString());
    group->set_run(1);
    group->set_group_index(1);
    group->mutable_group_name()->set_value("Juniors");
    protoVek3::GroupBib *bibs = group->add_bibs();
    bibs->set_bib_from(1);
    bibs->set_bib_to(10);
    const quint32 groupsId = app.send(groups);
    QCOMPARE(app.next(Envelope::kAck).ack().msg_id(), groupsId);
    // The join finds the range only if it was stored under its group's key, so the link between
    // the two tables is tested along with the values.
    QCOMPARE(sqlite(QStringLiteral("SELECT g.GroupName || ':' || b.BibFrom || '-' || b.BibTo FROM Groups g JOIN GroupBibs "
                                   "b ON b.idGroup = g.idGroup")),
             QStringLiteral("Juniors:1-10"));
}

void TestProtobufLink::followsARaceClosedAndReopened()
{
    AppClient app(serial());
    QVERIFY(app.isConnected());
    QVERIFY(!app.sync().isEmpty());
    {
        RaceTest::OpenRace &first = openRace();
        seedEvents(first.idRace(), range(1, 25));
        // Passes over the response sent at the opening as well, so that it cannot end the sync()
        // after the close too early.
        app.next(Envelope::kSynchronizationes);
        // Left unacknowledged when the race closes.
        app.send(requestAll(1, false));
        // A full batch of 20, so the remaining five entries are still due when the race closes.
        QCOMPARE(app.next(Envelope::kEvents).events().race_event_size(), 20);
        // The race ends here while the client stays connected. The reference first is invalid from
        // this point, which is why it lives in a block of its own.
        m_open.reset();
    }
    const QList<Envelope> closed = app.sync();
    QCOMPARE(closed.last().response().response_info().events_count(), 0);
    QVERIFY(closed.last().response().response_info().current_id_race().empty());

    RaceTest::OpenRace &second = openRace();
    QCOMPARE(QString::fromStdString(app.next(Envelope::kResponse).response().response_info().current_id_race()),
             second.idRace().toString());
    seedEvents(second.idRace(), {7, 8});
    app.send(requestAll(1, false));
    const Envelope batch = app.next(Envelope::kEvents);
    // Had the batches of the first race stayed in the queue, the one left unacknowledged would
    // come again or block this one.
    QCOMPARE(bibsOf(batch.events()), (QList<qint64>{7, 8}));
}

void TestProtobufLink::keepsOtherClientsOut()
{
    RaceTest::OpenRace &open = openRace();
    seedEvents(open.idRace(), {1});
    // Held by pointer so that it can leave in the middle of the test.
    auto holder = std::make_unique<AppClient>(serial());
    QVERIFY(holder->isConnected());
    QVERIFY(!holder->sync().isEmpty());

    AppClient other(serial());
    // The second client does get its TCP connection; being kept out means only that its requests
    // go unanswered.
    QVERIFY(other.isConnected());
    other.send(requestInfo());
    other.send(requestAll(1, false));
    // The holder's own answer comes alone.
    const QList<Envelope> held = holder->sync();
    // The other client's two requests must not bring answers or events to the holder either.
    QCOMPARE(held.size(), 1);
    // A bound on a wait for what must not come, not a speed figure.
    QVERIFY(!DravoTest::waitFor([&] { return other.socket().bytesAvailable() > 0; }, 300));

    // Once the holder leaves, the next client to ask holds the link.
    holder.reset();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!serial().isProtobufLinkActive(), WAIT_MS);
    // Asks anew on the connection it already has: it need not reconnect to take over the link.
    QVERIFY(!other.sync().isEmpty());
}

// The link in the real executable, ended by SIGTERM.
class TestProtobufLinkProcess : public QObject
{
    Q_OBJECT

private slots:
    void answersAndEndsOnSigterm();
};

void TestProtobufLinkProcess::answersAndEndsOnSigterm()
{
    DravoTest::DravoRun run;
    run.process().start(DravoTest::dravoBinary(), QStringList());
    QVERIFY(run.process().waitForStarted());
    // The hub listens once the devices have started, after the log's first
    // lines, on the port the system gave it.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(run.listeningPort(QStringLiteral("The serial link")) != 0, 60000);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, run.listeningPort(QStringLiteral("The serial link")));
    QVERIFY(client.waitForConnected(10000));
    // Kept outside the loop, so that a frame begun during one attempt can be completed in the
    // next.
    ProtobufFrameReader reader;
    QList<Envelope> received;
    // Asked again until answered: the link's worker may start after the hub.
    for (int ask = 0; ask < 30 && received.isEmpty(); ++ask) {
        client.write(frameOf(quint32(ask), requestInfo()));
        DravoTest::waitFor(
            [&] {
                reader.feed(client.readAll(), [&](int, const Envelope &envelope) { received << envelope; });
                return !received.isEmpty();
            },
            1000);
    }
    QVERIFY(!received.isEmpty());
    QCOMPARE(received.first().response().response_info().device_type(), std::string("DRAVO"));

    run.signal(SIGTERM);
    // When the program does not end in time, its output is shown with the failure.
    QVERIFY2(run.process().waitForFinished(60000), run.output().constData());
    // A process killed by the signal itself would be reported as a crash. A normal exit with code
    // 0 shows that the program caught SIGTERM and shut down in order.
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
}

// Both classes are instantiated here, the one that runs inside the test program and the one that
// starts the executable.
template struct DravoTest::Registration<TestProtobufLink>;
template struct DravoTest::Registration<TestProtobufLinkProcess>;

#include "tst_protobuflink.moc"
