/*
 * Decodes a telegram's bytes into an OstrelTelegram. decode copies the data into a fixed array of
 * 30 bytes, so the field readers can index it without length checks, then branches on the header
 * code: device telegrams are told apart by B0, the others share decodeRadioHeader before their own
 * decoder. Delays become tick times through before, and shifted adds the local shift last, so 0
 * keeps meaning no time along the whole path.
 */
#include "intake/ostreltelegram.h"

#include "entities/vek3enum.h"

#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Bytes = std::array<quint8, OstrelTelegram::DATA_BYTES>;

constexpr int INPUT_BOX_CHANNELS = 12;
constexpr int INPUT_BOX_BANK_SIZE = 16;

Bytes readBytes(const QByteArray &data)
{
    Bytes bytes{};
    const int count = qMin(data.size(), OstrelTelegram::DATA_BYTES);
    for (int k = 0; k < count; ++k)
        bytes[std::size_t(k)] = quint8(data.at(k));
    return bytes;
}

int word(const Bytes &b, int high, int low)
{
    return b[std::size_t(high)] * 256 + b[std::size_t(low)];
}

bool bit(int value, int n)
{
    return (value >> n) & 1;
}

// The time before ticks by delay; 0 when the time would come before the
// epoch, or delay lies after ticks.
qint64 before(qint64 ticks, quint64 delay)
{
    // The sign is tested first, because a negative ticks cast to unsigned would pass as a huge
    // time. With ticks = 1000, a delay of 400 gives 600 and one of 1500 gives 0.
    if (ticks < 0 || delay > quint64(ticks))
        return 0;
    return ticks - qint64(delay);
}

// A local time from a time of the telegram: the shift added to every time
// that is not 0; 0 when the sum is no tick time.
qint64 shifted(qint64 time, qint64 utcShift)
{
    // Shifting a 0 would turn a missing time into a real one.
    if (time == 0 || utcShift == 0)
        return time;
    qint64 sum = 0;
    // A negative shift may lead below 0: 500 shifted by -800 gives 0, not -300.
    if (__builtin_add_overflow(time, utcShift, &sum) || sum < 0)
        return 0;
    return sum;
}

// The 64-bit time made of the bytes first, first + 2, ... first + 14, least
// significant first (a device telegram interleaves two of them).
quint64 interleavedTime(const Bytes &b, int first)
{
    quint64 value = 0;
    // Goes from the highest byte down; first = 15 starts at B29, the end of the array. With B14 =
    // 0x10, B16 = 0x02 and the rest 0, first = 14 gives 0x0210 = 528.
    for (int k = 7; k >= 0; --k)
        value = (value << 8) | b[std::size_t(first + 2 * k)];
    return value;
}

// A device's time: absolute as sent, relative as the time before reception.
qint64 deviceTime(quint64 raw, bool absolute, qint64 ticks)
{
    if (absolute)
        return raw > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(raw);
    return before(ticks, raw);
}

void decodeInputBox(OstrelTelegram &t, const Bytes &b, qint64 ticks, qint64 utcShift)
{
    t.kind = OstrelTelegram::Kind::InputBox;
    t.deviceCode = OstrelTelegram::INPUT_BOX_CODE;
    t.deviceId = word(b, 2, 1);
    t.lowBattery = bit(b[3], 4);
    t.level = (b[3] & 0x0F) + 1;
    const int box = b[5] >> 4;
    t.physicalChannel = Vek3Enum::QPNT0_RADIO_CODE + INPUT_BOX_BANK_SIZE * box;
    // Twelve mask bits, one for each channel: B5 = 0x21 and B4 = 0x05 mean box 2 and mask 0x105,
    // so channels 0, 2 and 8 are set, at offsets 32, 34 and 40 from QPNT0_RADIO_CODE.
    const int mask = (b[5] & 0x0F) * 256 + b[4];
    for (int i = 0; i < INPUT_BOX_CHANNELS; ++i) {
        if (!bit(mask, i))
            continue;
        OstrelTelegram::Input input;
        input.physicalChannel = t.physicalChannel + i;
        // Channel i has its delay in B6 + 2i and the byte after, up to B29 for channel 11, in
        // steps of two ticks: 100 means 200 ticks before reception.
        input.ticks = shifted(before(ticks, 2 * quint64(word(b, 7 + 2 * i, 6 + 2 * i))), utcShift);
        input.level = t.level;
        t.inputs.append(input);
    }
}

// What the two device telegrams share: radio channel, device id, battery,
// bib and flags.
void decodeDeviceHeader(OstrelTelegram &t, const Bytes &b, int radioInput)
{
    t.radioChannel = b[4] & 0x7F;
    t.deviceId = word(b, 2, 1);
    t.lowBattery = bit(b[3], 0);
    t.bib = word(b, 7, 6);
    t.flags = b[13];
    t.isAbsoluteTime = bit(t.flags, 0);
    t.isRadioTest = bit(t.flags, 7);
    t.level = (b[11] & 0x0F) + 1;
    if (radioInput == OstrelTelegram::BT_DEVICE_INPUT)
        t.deviceCode = OstrelTelegram::BT_DEVICE_CODE;
}

void addDeviceInput(OstrelTelegram &t, int radioInput, int channelNumber, qint64 time, int secondLevel)
{
    if (time == 0)
        return;
    OstrelTelegram::Input input;
    input.physicalChannel = OstrelTelegram::physicalBase(radioInput) + channelNumber;
    input.logicalChannel = OstrelTelegram::logicalChannelOf(channelNumber);
    input.ticks = time;
    input.level = t.level;
    input.secondLevel = secondLevel;
    t.inputs.append(input);
}

void decodeTwoTimeDevice(OstrelTelegram &t, const Bytes &b, int radioInput, qint64 ticks, qint64 utcShift)
{
    t.kind = OstrelTelegram::Kind::TwoTimeDevice;
    if (radioInput != OstrelTelegram::BT_DEVICE_INPUT)
        t.deviceCode = OstrelTelegram::TWO_TIME_DEVICE_CODE;
    // Must come before the times and inputs are made, which use the flags, isAbsoluteTime and
    // level it sets.
    decodeDeviceHeader(t, b, radioInput);
    t.isHoldoffPerBib = bit(t.flags, 1);
    // Two 4-bit channel numbers share B5: 0xF1 gives channel 1 for A and 15, the stop, for B.
    const int channelA = b[5] & 0x0F;
    const int channelB = b[5] >> 4;
    t.physicalChannel = OstrelTelegram::physicalBase(radioInput) + channelA;
    t.logicalChannel = OstrelTelegram::logicalChannelOf(channelA);
    // Flag bits 4 and 5 tell whether time A and time B are used; without its bit a time is 0 and
    // adds no input.
    qint64 timeA = bit(t.flags, 4) ? deviceTime(interleavedTime(b, 14), t.isAbsoluteTime, ticks) : 0;
    qint64 timeB = bit(t.flags, 5) ? deviceTime(interleavedTime(b, 15), t.isAbsoluteTime, ticks) : 0;
    timeA = shifted(timeA, utcShift);
    timeB = shifted(timeB, utcShift);
    t.isUnsynchronized = timeA == 0 && timeB == 0;
    addDeviceInput(t, radioInput, channelA, timeA, (b[12] & 0x0F) + 1);
    addDeviceInput(t, radioInput, channelB, timeB, (b[12] >> 4) + 1);
}

void decodeOneTimeDevice(OstrelTelegram &t, const Bytes &b, int radioInput, qint64 ticks, qint64 utcShift)
{
    t.kind = OstrelTelegram::Kind::OneTimeDevice;
    if (radioInput != OstrelTelegram::BT_DEVICE_INPUT)
        t.deviceCode = OstrelTelegram::ONE_TIME_DEVICE_CODE;
    decodeDeviceHeader(t, b, radioInput);
    const int channel = b[5] & 0x0F;
    t.physicalChannel = OstrelTelegram::physicalBase(radioInput) + channel;
    t.logicalChannel = OstrelTelegram::logicalChannelOf(channel);
    const qint64 time = shifted(deviceTime(interleavedTime(b, 14), t.isAbsoluteTime, ticks), utcShift);
    t.isUnsynchronized = time == 0;
    addDeviceInput(t, radioInput, channel, time, (b[12] & 0x0F) + 1);
}

// The radio channel, channels and test-page kind of the transmitter and
// status telegrams (and of any family not known).
void decodeRadioHeader(OstrelTelegram &t, const Bytes &b, int radioInput)
{
    // Bits 1 to 7 are inverted and bit 0 is dropped, as it selects testKind: B0 = 0xF5 gives 0x0B
    // after the XOR, so radio channel 5, and testKind 16.
    t.radioChannel = (b[0] ^ 0xFE) >> 1;
    const int channel = b[1] & 0x0F;
    t.physicalChannel = OstrelTelegram::physicalBase(radioInput) + channel;
    t.logicalChannel = OstrelTelegram::logicalChannelOf(channel);
    t.testKind = bit(b[0], 0) ? 16 : 4;
    if (radioInput == OstrelTelegram::BT_DEVICE_INPUT)
        t.deviceCode = OstrelTelegram::BT_DEVICE_CODE;
}

void decodeRadioTransmitter(OstrelTelegram &t, const Bytes &b, int radioInput, qint64 ticks, qint64 utcShift)
{
    t.kind = OstrelTelegram::Kind::RadioTransmitter;
    qint64 time = ticks < 0 ? 0 : ticks;
    if (radioInput != OstrelTelegram::BT_DEVICE_INPUT) {
        // The transmitter's delay in its own units, turned into ticks.
        const qint64 delay = word(b, 3, 2);
        // Seven delay units make exactly 50000 ticks, as the division takes back the rounding in
        // 7143: delay 7 gives 50001 - 1 + 3356 = 53356 ticks before reception. Even a delay of 0
        // subtracts 3356.
        time = before(ticks, quint64(delay * 7143 - delay / 7 + 3356));
    }
    const int flags = b[7];
    t.flags = flags;
    t.lowBattery = bit(flags, 3);
    if (bit(flags, 7))
        t.testKind = 2 * (b[0] & 1) + 2;
    const bool hasPenalty = bit(flags, 4);
    if (bit(flags, 2)) {
        // Without a penalty the bib has 10 bits, as B5 then belongs to the speed; with one, the
        // low six bits of B5 go on top. With 2 in the low flag bits and B6 = 10, the bib is 522
        // without a penalty and 1546 with one and B5 = 1.
        t.bib = hasPenalty ? ((((b[5] * 4) | (flags & 3)) & 0xFF) * 256 + b[6]) : ((flags & 3) * 256 + b[6]);
    }
    if (hasPenalty) {
        t.penalty = double(((flags & 0x60) * 128) | (b[4] & 0x7F));
    } else {
        // Widened first, since 65535 * 50000 does not fit a 32-bit int. A word of 8192 gives
        // 50000; a word of 0 leaves radioSpeed unset.
        const qint64 speed = qint64(word(b, 5, 4)) * 50000 / 8192;
        if (speed != 0)
            t.radioSpeed = speed;
    }
    OstrelTelegram::Input input;
    input.physicalChannel = t.physicalChannel;
    input.logicalChannel = t.logicalChannel;
    input.ticks = shifted(time, utcShift);
    // A transmitter telegram gives exactly one input, even when its time is 0.
    t.inputs.append(input);
}

void decodeRadioStatus(OstrelTelegram &t, const Bytes &b)
{
    t.kind = OstrelTelegram::Kind::RadioStatus;
    t.lowBattery = bit(b[3], 2);
    t.isGreenStatus = bit(b[3], 1);
    // This bit selects the layout: a Corvan telegram has its interruption in bit 0 of B3 and
    // leaves level and isStateOn at their defaults.
    t.isCorvan = bit(b[7], 0);
    if (!t.isCorvan) {
        t.level = b[2] & 0x7F;
        t.isStateOn = bit(b[3], 0);
        t.isInterrupted = bit(b[3], 1);
    } else {
        t.isInterrupted = bit(b[3], 0);
    }
}

} // namespace

int OstrelTelegram::physicalBase(int radioInput)
{
    switch (radioInput) {
    case 1:
        return Vek3Enum::QRADIO_CODE;
    case 2:
        return Vek3Enum::QRADIO2_CODE;
    case 3:
        return Vek3Enum::QRADIO_SER_A;
    case 4:
        return Vek3Enum::QRADIO_SER_B;
    case 5:
        return Vek3Enum::QRADIO_SER_C;
    case BT_DEVICE_INPUT:
        return Vek3Enum::QBT_DEVICE_CODE;
    default:
        return 0;
    }
}

int OstrelTelegram::logicalChannelOf(int channelNumber)
{
    return channelNumber == STOP_CHANNEL_NUMBER ? int(Vek3Enum::QSTOP) : channelNumber;
}

OstrelTelegram OstrelTelegram::decode(unsigned headerCode, int radioInput, const QByteArray &data, qint64 ticks,
                                      qint64 utcShift)
{
    OstrelTelegram t;
    t.isCut = data.size() > DATA_BYTES;
    const Bytes b = readBytes(data);
    if (headerCode == DEVICE_FAMILY) {
        switch (b[0]) {
        case INPUT_BOX:
            decodeInputBox(t, b, ticks, utcShift);
            break;
        case TWO_TIME_DEVICE:
            decodeTwoTimeDevice(t, b, radioInput, ticks, utcShift);
            break;
        case ONE_TIME_DEVICE:
            decodeOneTimeDevice(t, b, radioInput, ticks, utcShift);
            break;
        default:
            break;
        }
        // Returns before decodeRadioHeader, which would read the type byte B0 as a radio channel.
        return t;
    }
    // Runs for unknown header codes too, so they report channels while kind stays Other.
    decodeRadioHeader(t, b, radioInput);
    if (headerCode == RADIO_TRANSMITTER_FAMILY)
        decodeRadioTransmitter(t, b, radioInput, ticks, utcShift);
    else if (headerCode == RADIO_STATUS_FAMILY)
        decodeRadioStatus(t, b);
    return t;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
