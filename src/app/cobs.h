#pragma once
// Consistent Overhead Byte Stuffing: the encoding leaves no 0x00 byte, so a
// 0x00 can mark the start of a frame on the companion-application link.
// Blocks hold at most 254 non-zero bytes; no trailing zero is written.
//
// Both routines keep no state and may run on any thread.

#include <cstdint>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// status bits
constexpr std::uint32_t COBS_OK = 0;
constexpr std::uint32_t COBS_NULL_POINTER = 1;
constexpr std::uint32_t COBS_OUTPUT_FULL = 2;
constexpr std::uint32_t COBS_ZERO_IN_INPUT = 4;
constexpr std::uint32_t COBS_INPUT_ENDS_IN_BLOCK = 8;

struct CobsResult
{
    std::uint32_t out_len = 0;
    std::uint32_t status = COBS_OK;
};

CobsResult cobs_encode(std::uint8_t *dst, std::uint32_t dst_len, const std::uint8_t *src, std::uint32_t src_len);
CobsResult cobs_decode(std::uint8_t *dst, std::uint32_t dst_len, const std::uint8_t *src, std::uint32_t src_len);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
