// The companion application's link: COBS encoding beside memcpy of the same
// bytes; the stream reader fed one byte at a time beside 4 KiB chunks; and
// the history of a race of 10k and 50k rows streamed to a client that
// acknowledges each batch as it comes, beside the stream's own steps on one
// thread (each row read by its position, then also converted) and a plain
// SELECT of the same rows. All in one run, so the figures compare on the
// same machine.
//
// Run: build/bench/bench_companion_link

#include "benchhome.h"
#include "openrace.h"

#include "app/application.h"
#include "app/cobs.h"
#include "app/utils.h"
#include "bluetooth/protobufframereader.h"
#include "database/dbsession.h"
#include "links/serial.h"
#include "orm/database.h"
#include "orm/query.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include "events.pb.h"
#include "protobuf_envelope.pb.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Runs three separate comparisons and prints each in turn: encoding, frame reading and history
// streaming. The last needs the shared application with its workers and link started once; then
// each size gets its own race, whose rows are committed before a loopback client asks for them and
// before they are read again in other ways. Rates count a megabyte as 1e6 bytes and take a time of
// 0 ns as 1 ns, which avoids a division by zero.
double mbPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return double(bytes) / 1e6 / (double(qMax<qint64>(nanoseconds, 1)) / 1e9);
}

// The fixed seed gives the same input on every run, so the encoded size can be compared between
// runs.
void cobsBesideMemcpy()
{
    constexpr int SIZE = 16 * 1024 * 1024;
    constexpr int ROUNDS = 4;
    std::vector<std::uint8_t> input(SIZE);
    QRandomGenerator random(7);
    // One byte in 64 on average is zero and the rest are 1 to 255. COBS work depends on where the
    // zeros lie, so their share shapes the measured speed.
    for (std::uint8_t &byte : input)
        byte = random.bounded(64) == 0 ? 0 : std::uint8_t(random.bounded(1, 256));
    // COBS adds about one byte per 254, some 66 thousand for this input, so twice the size leaves
    // ample room, also for the copy that starts one byte in.
    std::vector<std::uint8_t> output(2 * SIZE);
    QElapsedTimer timer;
    timer.start();
    // Sums the output of all four rounds: a little over 67,108,864 bytes, which fits in 32 bits.
    std::uint32_t written = 0;
    for (int round = 0; round < ROUNDS; ++round)
        written += cobs_encode(output.data(), std::uint32_t(output.size()), input.data(), SIZE).out_len;
    const qint64 cobs = timer.nsecsElapsed();
    timer.restart();
    // The destination alternates between offsets 0 and 1, so successive copies do not write to the
    // same place.
    for (int round = 0; round < ROUNDS; ++round)
        std::memcpy(output.data() + (round & 1), input.data(), SIZE);
    const qint64 copy = timer.nsecsElapsed();
    std::printf("COBS encode %8.0f MB/s   memcpy %8.0f MB/s   (%d x %d MB, %u bytes out)\n",
                mbPerSecond(qint64(ROUNDS) * SIZE, cobs), mbPerSecond(qint64(ROUNDS) * SIZE, copy), ROUNDS,
                SIZE / (1024 * 1024), written);
}

// The last index follows from the message number: message 3 with 20 entries ends at 60, and
// message 0 at 0. The events object is handed over to the frame builder.
QByteArray batchFrame(int msgId, int entries)
{
    auto events = std::make_unique<protoVek3::Events>();
    for (int i = 0; i < entries; ++i) {
        protoVek3::EvtRaceEvent *event = events->add_race_event();
        event->set_id_event(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        event->set_bib_number(i + 1);
        event->set_run(1);
        event->set_logical_channel(65535);
        event->mutable_ticks()->set_value(180000000 + i);
    }
    events->set_last_index(msgId * entries);
    return Utils::createProtobufData(msgId, std::move(events));
}

void readerByteBesideWhole()
{
    constexpr int FRAMES = 2000;
    QByteArray stream;
    // Five stray bytes precede every frame, so the reader has to find where each one starts.
    for (int i = 0; i < FRAMES; ++i)
        stream += "noise" + batchFrame(i, 20);
    int dispatched = 0;
    const auto count = [&dispatched](int, const protoVek3::Envelope &) { ++dispatched; };

    ProtobufFrameReader whole;
    QElapsedTimer timer;
    timer.start();
    constexpr int CHUNK = 4096;
    // Frames straddle the chunk borders, so the reader must keep a partial frame between calls.
    // The last chunk may be shorter, since mid stops at the end of the stream.
    for (int at = 0; at < stream.size(); at += CHUNK)
        whole.feed(stream.mid(at, CHUNK), count);
    const qint64 wholeNs = timer.nsecsElapsed();
    const int wholeFrames = dispatched;

    dispatched = 0;
    // A new reader, so nothing left over from the first pass can affect this one.
    ProtobufFrameReader bytes;
    timer.restart();
    // Building a one-byte array for each call is part of the measured time, as cutting out the
    // chunks is above.
    for (const char byte : stream)
        bytes.feed(QByteArray(1, byte), count);
    const qint64 bytesNs = timer.nsecsElapsed();
    std::printf("reader: 4 KiB chunks %7.1f MB/s   1-byte chunks %7.1f MB/s   (%d frames of %d bytes, %d and %d read)\n",
                mbPerSecond(stream.size(), wholeNs), mbPerSecond(stream.size(), bytesNs), FRAMES,
                int(stream.size() / FRAMES), wholeFrames, dispatched);
}

void seedHistory(const QVariant &idRace, int rows)
{
    Dal_QxORM::DbSession session;
    Orm::Query insert(QStringLiteral(
        "INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, Ticks, PhysicalChannel, LogicalChannel, Flag, "
        "LastModifiedDate) VALUES (:id, :race, :row, :bib, 1, :ticks, 1, 65535, 0, 0)"));
    // Row indexes start at 0 and bibs cycle through 1 to 5000, so row 5000 has bib 1 again. Ticks
    // rise by one per row.
    for (int i = 0; i < rows; ++i) {
        insert.bind(QStringLiteral(":id"), QUuid::createUuid().toString(QUuid::WithoutBraces))
            .bind(QStringLiteral(":race"), idRace)
            .bind(QStringLiteral(":row"), i)
            .bind(QStringLiteral(":bib"), 1 + i % 5000)
            .bind(QStringLiteral(":ticks"), qint64(180000000) + i);
        session.callQuery(insert);
    }
    // The plain read uses a connection of its own, which sees the rows only once they are
    // committed.
    session.commit();
}

// ms until the client has every row, acknowledging each batch as it comes,
// driven by the event loop as an application's client is; -1 when the
// stream stalled.
double streamToClient(Serial &serial, int rows)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (!client.waitForConnected(10000))
        return -1;
    ProtobufFrameReader reader;
    int lastIndex = 0;
    // Shared by the request and the acknowledgements: the request goes out as 1, the first
    // acknowledgement as 2.
    int msgId = 1;
    QEventLoop loop;
    // Messages without events are passed over. Each acknowledgement carries the message number of
    // the batch it answers, and the one for the last batch is written before the loop quits.
    const auto keep = [&](int, const protoVek3::Envelope &envelope) {
        if (!envelope.has_events())
            return;
        lastIndex = envelope.events().last_index();
        auto ack = std::make_unique<protoVek3::Ack>();
        ack->set_msg_id(envelope.header().msg_id());
        client.write(Utils::createProtobufData(msgId++, std::move(ack)));
        if (lastIndex >= rows)
            loop.quit();
    };
    // The loop is the context object and is destroyed before the reader and the socket, so the
    // handler cannot run on a reader that is gone.
    QObject::connect(&client, &QTcpSocket::readyRead, &loop, [&] { reader.feed(client.readAll(), keep); });
    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Ten minutes for the whole transfer, not per batch. On expiry the last index is still short
    // of the rows, which gives the -1.
    stall.start(600000);
    // Started after the connection stands, so connecting is not counted.
    QElapsedTimer timer;
    timer.start();
    auto request = std::make_unique<protoVek3::Request>();
    request->mutable_request_all_events()->set_from(1);
    client.write(Utils::createProtobufData(msgId++, std::move(request)));
    loop.exec();
    return lastIndex >= rows ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

double plainRead(const QVariant &idRace, int &read)
{
    QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-plain"));
    file.setDatabaseName(Orm::Database::instance().databaseName());
    file.open();
    QElapsedTimer timer;
    timer.start();
    {
        // The inner scope destroys the query before the connection is closed and removed.
        QSqlQuery plain(file);
        plain.prepare(QStringLiteral("SELECT * FROM HistoricalEvents WHERE idRace = :idRace ORDER BY id"));
        plain.bindValue(QStringLiteral(":idRace"), idRace);
        plain.exec();
        read = 0;
        while (plain.next())
            ++read;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    file.close();
    // Qt expects no handle to a connection to remain when it is removed; dropping this one lets
    // the next call use the same name again.
    file = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-plain"));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);

    // The two comparisons in memory come first, before the application's workers exist to compete
    // for the processor.
    cobsBesideMemcpy();
    readerByteBesideWhole();

    std::printf("%8s %14s %10s %18s %18s %16s\n", "rows", "streamed (ms)", "rows/s", "by position (ms)",
                "read+convert (ms)", "plain read (ms)");
    RaceTest::SharedApplication shared;
    // The link's worker learns of races that open after it starts.
    shared.fixture().app().startWorkers();
    shared.fixture().app().serial()->start();
    for (const int rows : {10000, 50000}) {
        RaceTest::OpenRace open(QStringLiteral("SI_AS"));
        seedHistory(open.idRace(), rows);
        const double streamed = streamToClient(*open.app().serial(), rows);
        int read = 0;
        const double plain = plainRead(open.idRace(), read);
        // The stream's own steps on this thread: each row read by position,
        // then read and converted.
        EventsListModelEx &events = *open.race()->eventsModel;
        QElapsedTimer timer;
        timer.start();
        // Positions count from 1, as in the client's request, while the seeded row indexes count
        // from 0.
        for (int position = 1; position <= rows; ++position)
            events.getHistoricalEvent(position);
        const double positions = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        // Reads every row again, so conversion alone is roughly the difference: 300 ms by position
        // and 420 ms here would mean 120 ms.
        for (int position = 1; position <= rows; ++position) {
            protoVek3::EvtRaceEvent message;
            events.convertEventToProtobuf(events.getHistoricalEvent(position), &message);
        }
        const double converted = double(timer.nsecsElapsed()) / 1e6;
        // A stalled stream shows as -1 ms and 0 rows/s; 10,000 rows in 2000 ms show as 5000
        // rows/s.
        std::printf("%8d %14.0f %10.0f %18.0f %18.0f %16.1f   (%d rows read)\n", rows, streamed,
                    streamed > 0 ? rows / (streamed / 1000) : 0.0, positions, converted, plain, read);
    }
    return 0;
}
