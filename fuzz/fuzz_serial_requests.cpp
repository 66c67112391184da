// A partner's bytes on port 1 read as the receive worker reads them: the
// lead-byte scan, then the request readers of DC1, SYN, SUB and NAK. Holds
// for any input: the reading ends and empties the port, every queued request
// fills exactly one part, the queue stays within its limit, and every reply
// is one well-formed negative reply.

#include "fuzzsupport.h"

#include "links/serial.h"
#include "links/serialpathfinder.h"

#include <QByteArrayList>

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

namespace {

const SerialPort PCA{SerialEnum::SER_PCA, SerialEnum::SER_PCA};

bool isNegativeReply(const QByteArray &reply)
{
    return reply.size() == 10 && reply.startsWith("\x17R ") && reply.endsWith("\r\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Serial *serial = new Serial;
    serial->clearSerialBuffer(0);
    SerialPathFinder reader(serial);
    QByteArrayList replies;
    const QMetaObject::Connection collecting =
        QObject::connect(serial, &Serial::sendSocketData, [&](const QByteArray &bytes) { replies << bytes; });
    serial->receiveSocketData(DravoFuzz::bytes(data, size));

    // Each pass consumes at least its lead byte, and a put-back only
    // returns a byte read in the same pass.
    std::size_t passes = 0;
    for (char lead = reader.scanLeadByte(PCA); lead != 0; lead = reader.scanLeadByte(PCA)) {
        reader.readRequest(lead, PCA);
        require(++passes <= size, "every pass consumes input");
    }
    require(serial->isSerialBufferEmpty(PCA.key), "the port is drained");

    const std::vector<SerialRequestPtr> queued = reader.requestQueue.takeAll();
    require(int(queued.size()) <= SerialRequestQueue::LIMIT, "the queue stays bounded");
    for (const SerialRequestPtr &request : queued) {
        const int parts = int(request->eventQuery.isPending) + int(request->statusQuery.isPending)
                          + int(request->groupQuery.isPending) + int(request->breakRequest.isPending);
        require(parts == 1, "a request fills one part");
        require(!request->eventQuery.isPending || request->eventQuery.run < 999, "no run of 999 is queued");
    }
    QObject::disconnect(collecting);
    for (const QByteArray &reply : replies)
        require(isNegativeReply(reply), "replies are negative replies", QString::fromLatin1(reply.toHex()));
    return 0;
}
