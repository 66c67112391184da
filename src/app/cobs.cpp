/*
 * Converts between raw bytes and their zero-free form in one pass over caller-owned buffers. The
 * encoder reserves a code byte ahead of each block and fills it in when the block ends; the
 * decoder uses that code to find the next one. Problems gather as bits in status, while out_len
 * tells how much was written.
 */
#include "app/cobs.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

CobsResult cobs_encode(std::uint8_t *dst, std::uint32_t dst_len, const std::uint8_t *src, std::uint32_t src_len)
{
    CobsResult result;
    if (!dst || !src) {
        result.status = COBS_NULL_POINTER;
        return result;
    }
    // codePos is the reserved place of the open block's code, and code is one more than the
    // block's bytes so far. For example, 11 00 22 becomes 02 11 02 22, and empty input becomes the
    // single byte 01.
    std::uint32_t codePos = 0;
    std::uint32_t writePos = 1;
    std::uint8_t code = 1;
    std::uint32_t readPos = 0;

    if (src_len != 0) {
        if (writePos >= dst_len) {
            result.status |= COBS_OUTPUT_FULL;
        } else {
            for (;;) {
                const std::uint8_t byte = src[readPos++];
                const bool exhausted = readPos == src_len;
                if (byte == 0) {
                    dst[codePos] = code;
                    codePos = writePos++;
                    code = 1;
                    if (exhausted)
                        break;
                } else {
                    dst[writePos++] = byte;
                    ++code;
                    // Leaving before the full-block test keeps an input of exactly 254 non-zero
                    // bytes at 255 bytes, without an empty block after it.
                    if (exhausted)
                        break;
                    if (code == 0xFF) {
                        dst[codePos] = 0xFF;
                        codePos = writePos++;
                        code = 1;
                    }
                }
                // Reached only with input left, so output that the last byte fills exactly is no
                // error.
                if (writePos >= dst_len) {
                    result.status |= COBS_OUTPUT_FULL;
                    break;
                }
            }
        }
    }

    // Closes the last block. Closing a full block can move codePos to dst_len, and then there is
    // no room for this code.
    if (codePos < dst_len) {
        dst[codePos] = code;
        result.out_len = writePos;
    } else {
        result.out_len = dst_len;
        result.status |= COBS_OUTPUT_FULL;
    }
    return result;
}

CobsResult cobs_decode(std::uint8_t *dst, std::uint32_t dst_len, const std::uint8_t *src, std::uint32_t src_len)
{
    CobsResult result;
    if (!dst || !src) {
        result.status = COBS_NULL_POINTER;
        return result;
    }
    if (src_len == 0)
        return result;

    std::uint32_t readPos = 0;
    std::uint32_t writePos = 0;
    std::uint8_t code = src[readPos++];
    // A zero code must stop here, since code - 1u would wrap to a huge length.
    if (code == 0) {
        result.status = COBS_ZERO_IN_INPUT;
        return result;
    }
    for (;;) {
        std::uint32_t blockLength = code - 1u;
        // The block is cut to the input left, then to the room left: 05 11 22 promises four bytes,
        // yields two and sets COBS_INPUT_ENDS_IN_BLOCK.
        if (blockLength > src_len - readPos) {
            blockLength = src_len - readPos;
            result.status |= COBS_INPUT_ENDS_IN_BLOCK;
        }
        if (blockLength > dst_len - writePos) {
            blockLength = dst_len - writePos;
            result.status |= COBS_OUTPUT_FULL;
        }
        for (std::uint32_t i = 0; i < blockLength; ++i) {
            const std::uint8_t byte = src[readPos++];
            if (byte == 0)
                result.status |= COBS_ZERO_IN_INPUT;
            dst[writePos++] = byte;
        }
        if (readPos >= src_len)
            break;
        // A code below 0xFF stands for its bytes and a zero. The end test above comes first, so 02
        // 11 02 22 gives 11 00 22 with no zero after 22.
        if (code != 0xFF) {
            if (writePos >= dst_len) {
                result.status |= COBS_OUTPUT_FULL;
                break;
            }
            dst[writePos++] = 0;
        }
        code = src[readPos++];
        if (code == 0) {
            result.status |= COBS_ZERO_IN_INPUT;
            break;
        }
    }
    result.out_len = writePos;
    return result;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
