// The companion link's stream reader (ProtobufFrameReader) over any bytes cut
// into chunks of any sizes. Holds for any input: the envelopes handed on do
// not depend on how the stream is cut (whole, one byte at a time, or the
// chunk sizes the input's first bytes choose), and what the reader keeps
// between chunks never passes one frame of the largest length allowed.

#include "fuzzsupport.h"

#include "app/utils.h"
#include "bluetooth/protobufframereader.h"

#include "protobuf_envelope.pb.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::ProtobufFrameReader;
using Wenlo::Vek3::UI::Utils;
using DravoFuzz::require;

namespace {

constexpr int LENGTH_FIELD = 9;

// One line per envelope: its msg_id and its bytes.
QStringList readInChunks(const QByteArray &stream, const QByteArray &cuts)
{
    QStringList dispatched;
    ProtobufFrameReader reader;
    const auto keep = [&dispatched](int msgId, const protoVek3::Envelope &envelope) {
        dispatched << QString::number(msgId) + QLatin1Char(':')
                + QString::fromLatin1(QByteArray::fromStdString(envelope.SerializeAsString()).toHex());
    };
    int at = 0;
    int cut = 0;
    while (at < stream.size()) {
        const int size = cuts.isEmpty() ? stream.size() : 1 + quint8(cuts.at(cut++ % cuts.size()));
        reader.feed(stream.mid(at, size), keep);
        at += size;
        require(reader.pendingBytes() <= Utils::MAX_PROTOBUF_FRAME_LENGTH + LENGTH_FIELD,
                "the reader keeps at most one frame");
        require(reader.pendingBytes() <= at, "the reader keeps only bytes it was given");
    }
    return dispatched;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = DravoFuzz::bytes(data, size);
    // The first byte says how many of the next bytes choose the chunk sizes.
    const int cutCount = input.isEmpty() ? 0 : qMin(input.size() - 1, quint8(input.at(0)) % 8);
    const QByteArray cuts = input.mid(1, cutCount);
    const QByteArray stream = input.mid(1 + cutCount);

    const QStringList whole = readInChunks(stream, QByteArray());
    require(readInChunks(stream, QByteArray(1, '\0')) == whole, "byte by byte reads as whole");
    if (!cuts.isEmpty())
        require(readInChunks(stream, cuts) == whole, "any chunks read as whole");
    return 0;
}
