// The serial link's output and receive buffer, each beside a bare Qt
// baseline measured in the same run:
// - records/s through Serial::serialOutRecord to a loopback client, beside
//   writing the same bytes to a QTcpSocket of a plain QTcpServer;
// - record-to-bytes latency (call to the last byte at the client), p50/p99,
//   beside the same bytes written to the plain socket;
// - SerialBuffer byte reads and put-backs beside a QByteArray used as the
//   same queue.
// The hub listens on a free loopback port; no operator setting is touched.
//
// Run: build/bench/bench_serial_output

#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialbuffer.h"

#include "benchtiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using Wenlo::Vek3::UI::SerialBuffer;
using Wenlo::Vek3::UI::Serial;
using Wenlo::Vek3::UI::SerialEnum;
using Wenlo::Vek3::UI::Vek3Enum;

namespace {

constexpr int RECORDS = 200000;
constexpr int BATCH = 500;
constexpr int LATENCY_SAMPLES = 3000;
constexpr int BUFFER_ROUNDS = 200000;
constexpr int CHUNK = 64;
constexpr qint64 SAMPLE_TICKS = 3456789012345LL;

void writeRecord(Serial &serial, int bib)
{
    serial.serialOutRecord(SerialEnum::SERIAL_CHANNEL_PCA, SAMPLE_TICKS + bib, 0, bib, boost::none, 1, 3,
                           Vek3Enum::QSTOP, '0', boost::none, 0, QString());
}

// Runs the event loop until the client holds `bytes` more bytes.
void drain(QTcpSocket &client, qint64 bytes)
{
    qint64 got = 0;
    while (got < bytes) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        got += client.readAll().size();
    }
}

struct Pair
{
    std::unique_ptr<QTcpSocket> client;
    QTcpSocket *server = nullptr;
};

Pair connect(QTcpServer &listener, bool keepServerSide)
{
    Pair pair;
    pair.client = std::make_unique<QTcpSocket>();
    pair.client->connectToHost(QHostAddress::LocalHost, listener.serverPort());
    pair.client->waitForConnected();
    if (keepServerSide) {
        listener.waitForNewConnection(5000);
        pair.server = listener.nextPendingConnection();
    }
    // The hub takes its client through its own incomingConnection.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return pair;
}

struct Throughput
{
    double recordsPerSecond;
    std::vector<double> latencyUs;
};

Throughput measure(QTcpSocket &client, int recordSize, const std::function<void(int)> &write)
{
    QElapsedTimer timer;
    timer.start();
    for (int done = 0; done < RECORDS; done += BATCH) {
        for (int i = 0; i < BATCH; ++i)
            write(done + i);
        drain(client, qint64(BATCH) * recordSize);
    }
    Throughput result{double(RECORDS) * 1e9 / double(timer.nsecsElapsed()), {}};
    for (int i = 0; i < LATENCY_SAMPLES; ++i) {
        timer.restart();
        write(i);
        drain(client, recordSize);
        result.latencyUs.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    std::sort(result.latencyUs.begin(), result.latencyUs.end());
    return result;
}

void printLine(const char *name, const Throughput &t)
{
    std::printf("%-34s %12.0f %10.1f %10.1f\n", name, t.recordsPerSecond, BenchTiming::percentile(t.latencyUs, 0.5),
                BenchTiming::percentile(t.latencyUs, 0.99));
}

// The same work on both queues: a chunk in at the back, read byte by byte
// at the front, every eighth byte put back once and read again.
template <class Append, class Take, class PutBack>
double buffersMs(Append append, Take take, PutBack putBack)
{
    const QByteArray chunk(CHUNK, 'x');
    unsigned sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < BUFFER_ROUNDS; ++round) {
        append(chunk);
        char byte = 0;
        int read = 0;
        while (take(byte)) {
            sink += unsigned(byte);
            if (++read % 8 == 0) {
                putBack(byte);
                take(byte);
            }
        }
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (sink == 1)
        std::printf(" ");
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    Serial serial;
    serial.buildChannelCodes();
    serial.listen(QHostAddress::LocalHost, 0);
    Pair hubPair = connect(serial, false);

    QTcpServer plain;
    plain.listen(QHostAddress::LocalHost, 0);
    Pair plainPair = connect(plain, true);

    // The hub's bytes, written as they are to the plain socket.
    QByteArrayList records;
    {
        QMetaObject::Connection capture =
            QObject::connect(&serial, &Serial::sendSocketData, [&records](const QByteArray &bytes) { records << bytes; });
        writeRecord(serial, 1);
        QObject::disconnect(capture);
        drain(*hubPair.client, records.first().size());
    }
    const QByteArray record = records.first();

    std::printf("%d records of %d bytes in batches of %d; latency over %d single records\n", RECORDS,
                int(record.size()), BATCH, LATENCY_SAMPLES);
    std::printf("%-34s %12s %10s %10s\n", "road", "records/s", "p50 us", "p99 us");
    const Throughput hub =
        measure(*hubPair.client, int(record.size()), [&serial](int i) { writeRecord(serial, 1 + i % 99999); });
    const Throughput bare = measure(*plainPair.client, int(record.size()), [&plainPair, &record](int) {
        plainPair.server->write(record);
        plainPair.server->flush();
    });
    printLine("serialOutRecord to a client", hub);
    printLine("QTcpSocket::write of the bytes", bare);
    std::printf("ratio records/s %.2f\n\n", bare.recordsPerSecond / hub.recordsPerSecond);

    SerialBuffer buffer;
    const double bufferMs = buffersMs([&buffer](const QByteArray &bytes) { buffer.append(bytes.constData(), bytes.size(), 1 << 20); },
                                      [&buffer](char &byte) { return buffer.takeFirst(byte); },
                                      [&buffer](char byte) { buffer.prepend(&byte, 1); });
    QByteArray bytes;
    const double arrayMs = buffersMs([&bytes](const QByteArray &chunk) { bytes.append(chunk); },
                                     [&bytes](char &byte) {
                                         if (bytes.isEmpty())
                                             return false;
                                         byte = bytes.at(0);
                                         bytes.remove(0, 1);
                                         return true;
                                     },
                                     [&bytes](char byte) { bytes.prepend(byte); });
    const double operations = double(BUFFER_ROUNDS) * (CHUNK + CHUNK / 8 * 2);
    std::printf("%-34s %12s\n", "queue of bytes", "Mops/s");
    std::printf("%-34s %12.2f\n", "SerialBuffer take/put back", operations / bufferMs / 1e3);
    std::printf("%-34s %12.2f\n", "QByteArray take/put back", operations / arrayMs / 1e3);
    std::printf("ratio %.2f\n", bufferMs / arrayMs);
    return 0;
}
