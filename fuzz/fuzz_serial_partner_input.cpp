// A partner's bytes on port 1 read by every reader of the receive worker
// (no race open): output control, parameter commands, time records, ALGE,
// printer, device and swimming lines, upload markers, JSON frames and
// climate lines. Holds for any input: the reading ends and empties the port,
// the receive buffer keeps its terminator, and every reply is a negative
// reply, the MTU answer or a framed acknowledgement.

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

bool isReply(const QByteArray &reply)
{
    if (reply.size() == 10 && reply.startsWith("\x17R ") && reply.endsWith("\r\n"))
        return true;
    if (reply == "!MTU20\r")
        return true;
    return reply.startsWith('\t') && reply.endsWith('\x02') && reply.contains("\"ACK\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Serial *serial = new Serial;
    serial->clearSerialBuffer(0);
    // The first byte picks the output protocol, so ALGE and radio-modem
    // records are reached too.
    if (size > 0)
        serial->setOutputProtocol(SerialEnum::ProtocolType(data[0] % 7));
    SerialPathFinder reader(serial);
    QByteArrayList replies;
    const QMetaObject::Connection collecting =
        QObject::connect(serial, &Serial::sendSocketData, [&](const QByteArray &bytes) { replies << bytes; });
    serial->receiveSocketData(DravoFuzz::bytes(data, size));

    std::size_t passes = 0;
    for (char lead = reader.scanLeadByte(PCA); lead != 0; lead = reader.scanLeadByte(PCA)) {
        switch (lead) {
        case '\x02':
            reader.readClimaLine(PCA);
            break;
        case 'V':
            reader.readSnowTemperatureLine(PCA);
            break;
        default:
            reader.dispatch(lead, PCA);
            break;
        }
        require(++passes <= size, "every pass consumes input");
        require(reader.receiveBufferData()[SerialPathFinder::RECEIVE_BUFFER_SIZE - 1] == 0,
                "the receive buffer keeps its end");
    }
    require(serial->isSerialBufferEmpty(PCA.key), "the port is drained");
    QObject::disconnect(collecting);
    for (const QByteArray &reply : replies)
        require(isReply(reply), "replies are the protocol's", QString::fromLatin1(reply.toHex()));
    return 0;
}
