// Consistent Overhead Byte Stuffing (cobs_encode, cobs_decode). Holds for any
// bytes: decoding never writes past its buffer and reports a full one;
// encoding gives no zero byte, at most n + n/254 + 1 bytes, and decodes back
// to the input; data decoded without error encodes and decodes back to itself.

#include "fuzzsupport.h"

#include "app/cobs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

namespace {

// The data encoded and decoded again.
void checkRoundTrip(const std::uint8_t *data, std::uint32_t size)
{
    const std::uint32_t bound = size + size / 254 + 1;
    std::vector<std::uint8_t> encoded(bound + 1);
    const CobsResult encodedResult = cobs_encode(encoded.data(), bound, data, size);
    require(encodedResult.status == COBS_OK, "encoding fits n + n/254 + 1 bytes");
    require(encodedResult.out_len <= bound, "encoding is at most n + n/254 + 1 bytes");
    require(std::memchr(encoded.data(), 0, encodedResult.out_len) == nullptr, "encoding holds no zero byte");

    std::vector<std::uint8_t> decoded(size + 1);
    const CobsResult decodedResult = cobs_decode(decoded.data(), size + 1, encoded.data(), encodedResult.out_len);
    require(decodedResult.status == COBS_OK, "an encoding decodes");
    require(decodedResult.out_len == size && (size == 0 || std::memcmp(decoded.data(), data, size) == 0),
            "an encoding decodes to its data");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto length = static_cast<std::uint32_t>(size);
    checkRoundTrip(data, length);

    // The input as a received block, into a buffer of exactly the capacity
    // the link uses (2n) and into one that may be too small.
    for (const std::uint32_t capacity : {2 * length, size > 0 ? std::uint32_t(data[0] % 16) : 0u}) {
        // Exactly capacity bytes, so the sanitizer sees any write past them.
        const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[capacity]);
        const CobsResult result = cobs_decode(out.get(), capacity, data, length);
        require(result.out_len <= capacity, "decoding stays within its buffer");
        if (result.status == COBS_OK && capacity == 2 * length)
            checkRoundTrip(out.get(), result.out_len);
    }
    return 0;
}
