// The partners' binary requests, each figure beside a baseline measured in
// the same run:
// - requests parsed per second by the receive worker's readers (SYN "9001"
//   and DC1 event queries from port 1's buffer), beside the same bytes
//   parsed from a QByteArray in a bare loop;
// - request-to-reply latency, p50/p99, from a loopback partner through both
//   workers on their threads (their 10 ms pacing included);
// - event-query cost per event at 1k and 10k stored events, pacing left
//   out: letter '+' (the search alone, no record) and '*' (search and one
//   record per event).
//
// Run: build/bench/bench_serial_requests [requests per figure, default 20000]

#include "benchhome.h"
#include "benchtiming.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialpathfinder.h"
#include "links/serialscheduler.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Base tick of the seeded events: event i gets S + i, so ticks rise in the order the events are
// added. The value is beyond the range of a 32-bit int, hence the LL suffix.
constexpr qint64 S = 3000000000LL;
constexpr int LATENCY_SAMPLES = 200;
// Handed to both scanLeadByte and readRequest, so the lead byte and the rest of its frame are
// taken from the same port.
const SerialPort PCA{SerialEnum::SER_PCA, SerialEnum::SER_PCA};

// Even indexes give a 12-byte SYN frame, odd ones a 23-byte DC1 frame, so 20,000 requests make
// 350,000 bytes. The field widths must stay in step with the tables in bareParse.
QByteArray requests(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        // The modulo keeps the number three characters wide, since rightJustified pads but does
        // not cut: 7 becomes "007" and 1234 becomes "234".
        const QByteArray number = QByteArray::number(i % 1000).rightJustified(3, '0');
        if (i % 2 == 0)
            bytes += "\x16R A" + number + "9001S";
        else
            bytes += "\x11R A" + number + "00012*251001000S";
    }
    return bytes;
}

// The same frames read by a plain loop: header, fixed fields, target.
int bareParse(const QByteArray &bytes)
{
    // Field widths after the lead byte, 'R', the space and the letter. For SYN, "0019001S" splits
    // into 001, 9001 and S; for DC1 the seven widths add up to 19 characters.
    static const int dc1Fields[] = {3, 5, 1, 3, 3, 3, 1};
    static const int synFields[] = {3, 4, 1};
    const char *at = bytes.constData();
    const char *end = at + bytes.size();
    int parsed = 0;
    while (at < end) {
        const char lead = *at++;
        if (lead != '\x11' && lead != '\x16')
            continue;
        // The length test comes first, so at[0] to at[2] are read only when three bytes are left.
        // On a mismatch nothing is skipped, and the same bytes are searched for the next lead
        // byte.
        if (end - at < 3 || at[0] != 'R' || at[1] != ' ' || !std::isalnum(static_cast<unsigned char>(at[2])))
            continue;
        at += 3;
        const int *fields = lead == '\x11' ? dc1Fields : synFields;
        const int count = lead == '\x11' ? 7 : 3;
        bool good = true;
        unsigned values[7] = {};
        for (int f = 0; f < count && good; ++f) {
            for (int i = 0; i < fields[f] && good; ++i, ++at) {
                // The bounds test stands before each read, so a frame cut off by the end of the
                // buffer turns good to false and is not counted.
                good = at < end && (std::isalnum(static_cast<unsigned char>(*at)) || *at == ' ' || *at == '*');
                // Digits build up the field's value, "00012" giving 12; letters, spaces and '*'
                // are accepted but leave the value as it is.
                if (good && std::isdigit(static_cast<unsigned char>(*at)))
                    values[f] = values[f] * 10 + unsigned(*at - '0');
            }
        }
        // The condition groups as (good && values[0] < 1000) ? 1 : 0, so a frame adds one at most.
        parsed += good && values[0] < 1000 ? 1 : 0;
    }
    return parsed;
}

// Returns one line with its CR LF. Bytes behind it stay in pending, so successive calls for one
// partner must pass the same buffer. There is no time-out: without a full line the call does not
// return.
QByteArray readLine(QTcpSocket &partner, QByteArray &pending)
{
    for (;;) {
        const int end = pending.indexOf("\r\n");
        if (end >= 0) {
            const QByteArray line = pending.left(end + 2);
            pending.remove(0, end + 2);
            return line;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The wait is capped at 5 ms so that this thread's event loop gets its turn again even
        // when no bytes arrive.
        partner.waitForReadyRead(5);
        pending += partner.readAll();
    }
}

// Takes the samples by value, because it sorts them before the percentiles are read and the
// caller's vector should keep its order.
void printLatency(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s p50 %8.3f ms  p99 %8.3f ms\n", what, BenchTiming::percentile(ms, 0.5),
                BenchTiming::percentile(ms, 0.99));
}

} // namespace

// The stages build on each other: parsing has to come before startWorkers, and the events added
// for the latency stage are the first 1,000 of the query stage.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    // An argument that is not a number converts to 0 and is raised to 100, so no figure is divided
    // by an empty run.
    const int count = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 20000;

    RaceTest::OpenRace openRace;
    RunningRace &race = *openRace.race();
    Serial &serial = *openRace.app().serial();
    serial.start();
    serial.setRunningRace(&race);

    // --- parsing, before the workers run (they would take port 1's input)
    const QByteArray bytes = requests(count);
    SerialPathFinder reader(&serial);
    // All bytes are handed over before the timer starts, so the figure covers scanning and reading
    // but not the delivery.
    serial.receiveSocketData(bytes);
    QElapsedTimer timer;
    timer.start();
    for (char lead = reader.scanLeadByte(PCA); lead != 0; lead = reader.scanLeadByte(PCA)) {
        reader.readRequest(lead, PCA);
        // Nothing in this loop carries the requests out, so the queue is emptied whenever its size
        // reaches LIMIT.
        if (reader.requestQueue.size() >= SerialRequestQueue::LIMIT)
            reader.requestQueue.takeAll();
    }
    const double readersPerSecond = count / (double(timer.nsecsElapsed()) / 1e9);
    timer.restart();
    const int bare = bareParse(bytes);
    // Uses the number of frames bareParse accepted, while the readers' figure above uses the
    // number built; the rates compare like with like as long as both are equal.
    const double barePerSecond = bare / (double(timer.nsecsElapsed()) / 1e9);
    std::printf("requests parsed, %d (SYN 9001 and DC1 alternating)\n", count);
    std::printf("%-34s %14.0f requests/s\n", "receive worker's readers", readersPerSecond);
    std::printf("%-34s %14.0f requests/s\n", "bare loop over a QByteArray", barePerSecond);

    // --- latency through both workers
    openRace.app().startWorkers();
    // 1,000 events over 500 bibs give each bib two events, bib 1 at i = 0 and i = 500.
    for (int i = 0; i < 1000; ++i)
        race.eventsModel->add(RaceTest::makeEvent(race, 1 + i % 500, 1, i % 2 ? Vek3Enum::QSTOP : 0, S + i,
                                                  i % 2 ? EventBits::STOP_BIT_FLAG : EventBits::START_BIT_FLAG));
    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (!partner.waitForConnected(5000)) {
        std::printf("no loopback connection\n");
        return 1;
    }
    // The client's connection can be complete before the server side has taken it, so events are
    // processed until the hub reports its partner.
    while (!serial.isBtAppConnected())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Shared by both requests of each round; what one readLine leaves over is seen by the next.
    QByteArray pending;
    std::vector<double> status;
    std::vector<double> query;
    for (int i = 0; i < LATENCY_SAMPLES; ++i) {
        QElapsedTimer one;
        one.start();
        partner.write("\x16R A0019001S");
        readLine(partner, pending);
        status.push_back(double(one.nsecsElapsed()) / 1e6);
        one.restart();
        // Bib 7: a start and a stop, two records.
        partner.write("\x11R A00200007*251001000S");
        // Reads up to and including the line with 'E' as its sixth character. Taking that last
        // line too keeps it from being mistaken for the reply to the next SYN request.
        while (readLine(partner, pending).at(5) != 'E') {
        }
        query.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    std::printf("request to reply, loopback partner, %d samples\n", LATENCY_SAMPLES);
    printLatency("SYN 9001", status);
    printLatency("DC1 '*' of one bib (2 records)", query);
    // Turns a rate into milliseconds per request, 500,000 requests/s giving 0.002 ms. It is a
    // single mean value, so p50 and p99 come out the same.
    printLatency("bare loop, one request", {1e3 / barePerSecond});

    // --- event-query cost per event, pacing left out
    SerialScheduler scheduler;
    scheduler.setPacingMs(0);
    std::printf("event query per stored event, pacing left out\n");
    for (const int stored : {1000, 10000}) {
        // Tops the model up from its present row count, so the size is a total: with 1,000 rows
        // there, the second size adds indexes 1000 to 9999.
        for (int i = race.eventsModel->rowCount(); i < stored; ++i)
            race.eventsModel->add(RaceTest::makeEvent(race, 1 + i % 500, 1, i % 2 ? Vek3Enum::QSTOP : 0, S + i,
                                                      i % 2 ? EventBits::STOP_BIT_FLAG
                                                            : EventBits::START_BIT_FLAG));
        for (const char letter : {'+', '*'}) {
            SerialRequest request;
            const double ms = BenchTiming::msPerCall(3, [&] {
                // Each of the three calls starts from a new request, so nothing left by the call
                // before enters the next one.
                request = SerialRequest();
                SerialRequest::EventQuery &part = request.eventQuery;
                part.isPending = true;
                part.kind = 'B';
                part.letter = letter;
                part.logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL;
                part.target = SerialEnum::SER_PCA;
                scheduler.handleRequest(request);
            });
            // Milliseconds per call become microseconds per stored event: 5 ms over 1,000 events
            // prints as 5.000.
            std::printf("%8d events, letter '%c' %10.3f us per event (%s)\n", stored, letter, ms * 1e3 / stored,
                        letter == '+' ? "search alone" : "search and one record each");
        }
    }
    return 0;
}
