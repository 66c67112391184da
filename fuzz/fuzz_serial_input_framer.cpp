// The cutting of a serial partner's bytes into whole inputs (the hub's
// SerialInputFramer). The first byte says where the rest is split into two
// reads. Holds for any input: the inputs given out are the input's bytes in
// order, the same however the bytes came; none is empty; once the time-out
// has passed nothing stays open; and what was open then was a frame (dropped)
// or is handed on.

#include "fuzzsupport.h"

#include "links/serialinputframer.h"

#include <QByteArrayList>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::SerialInputFramer;
using DravoFuzz::require;

namespace {

constexpr qint64 TIMEOUT_MS = 2000;

QByteArray joined(const QByteArrayList &inputs)
{
    QByteArray all;
    for (const QByteArray &input : inputs) {
        require(!input.isEmpty(), "no input is empty");
        all += input;
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Past the limit a frame is dropped in the middle: not for these properties.
    if (size == 0 || size > std::size_t(SerialInputFramer::INPUT_LIMIT))
        return 0;
    const QByteArray bytes = DravoFuzz::bytes(data + 1, size - 1);
    const int split = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);

    SerialInputFramer whole;
    QByteArrayList once;
    whole.feed(bytes.constData(), bytes.size(), 0, once);
    SerialInputFramer parts;
    QByteArrayList twice;
    parts.feed(bytes.constData(), split, 0, twice);
    parts.feed(bytes.constData() + split, bytes.size() - split, 1, twice);

    const QByteArray given = joined(once);
    require(bytes.startsWith(given), "the inputs are the bytes in order");
    require(joined(twice) == given, "the inputs do not depend on how the bytes came");
    require(whole.hasOpenInput() == (given.size() < bytes.size()), "bytes not given out are an open input");

    whole.expire(TIMEOUT_MS, TIMEOUT_MS, once);
    require(!whole.hasOpenInput(), "nothing stays open past the time-out");
    const QByteArray after = joined(once);
    require(after == given || after == bytes,
            "an input open at the time-out is handed on whole or dropped");
    if (after == given && given.size() < bytes.size())
        require(bytes.at(given.size()) == '\t', "only a frame is dropped");
    return 0;
}
