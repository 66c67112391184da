// A partner's bytes in the serial hub's receive buffer of port 1, with the
// reads and put-backs the receive worker makes between them. The input is a
// script: each op byte picks an operation, and the bytes after a "receive"
// op are what the client sent. Holds for any script: the buffer equals a
// plain model of the same operations (front reads, put-backs at the front in
// order, input at the back up to the port's limit), and a put-back of a
// source's tail leaves the source as it was.

#include "fuzzsupport.h"

#include "links/serial.h"
#include "links/serialbuffer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

namespace {

constexpr int PORT = SerialEnum::SER_PCA;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Serial *serial = new Serial;
    serial->clearSerialBuffer(0);
    std::deque<char> model;
    SerialBuffer source;

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        const int length = at < size ? data[at] % 32 : 0;
        switch (op % 5) {
        case 0: { // a block from the client
            ++at;
            const int taken = int(std::min<std::size_t>(std::size_t(length), size - std::min(at, size)));
            const QByteArray block(reinterpret_cast<const char *>(data + at), taken);
            at += std::size_t(taken);
            serial->receiveSocketData(block);
            for (const char byte : block) {
                if (model.size() < std::size_t(Serial::PORT_BUFFER_LIMIT))
                    model.push_back(byte);
            }
            break;
        }
        case 1: { // a byte read
            char byte = 0;
            const bool taken = serial->takeSerialByte(PORT, byte);
            require(taken == !model.empty(), "a read finds a byte while the model has one");
            if (taken) {
                require(byte == model.front(), "a read takes the front byte");
                model.pop_front();
                source.append(byte);
            }
            break;
        }
        case 2: { // the tail of what was read, put back
            ++at;
            const QByteArray before = source.takeAll();
            serial->ungetSerialTail(PORT, &source, length);
            require(source.takeAll() == before, "a put-back leaves its source as it was");
            if (length <= before.size())
                model.insert(model.begin(), before.constEnd() - length, before.constEnd());
            break;
        }
        case 3: { // one byte put back
            ++at;
            serial->ungetSerialByte(PORT, char(length));
            model.push_front(char(length));
            break;
        }
        default:
            source.clear();
            break;
        }
        require(serial->isSerialBufferEmpty(PORT) == model.empty(), "emptiness matches the model");
    }
    QByteArray expected;
    for (const char byte : model)
        expected += byte;
    require(serial->takeAll(PORT) == expected, "the buffer equals the model", QString::number(model.size()));
    return 0;
}
