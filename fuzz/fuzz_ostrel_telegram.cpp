// A telegram of the device link (OstrelTelegram::decode) as a radio port, a
// serial port or a Bluetooth device delivers it. The input is a header of 18
// bytes (family selector, receiver, reception ticks, time-zone shift) and the
// telegram's data. Holds for any input: only B0 to B29 are read (longer data
// decodes as its first 30 bytes, shorter data as if padded with zeros); every
// input is a tick time of 0 or more on a physical channel below 560 with a
// logical channel from its 4-bit number (none for an input box); the families
// give at most 12, 2, 1 and 1 inputs; a device telegram without inputs is the
// unsynchronized one; relative times lie at or before the reception; the UTC
// shift moves each time that is not 0 by exactly the shift, or to 0.

#include "fuzzsupport.h"

#include "intake/ostreltelegram.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::OstrelTelegram;
using DravoFuzz::require;

namespace {

constexpr int HEADER_BYTES = 18;
constexpr int LAST_PHYSICAL_CHANNEL = 560;

bool sameDecoding(const OstrelTelegram &a, const OstrelTelegram &b)
{
    if (a.kind != b.kind || a.radioChannel != b.radioChannel || a.physicalChannel != b.physicalChannel
        || a.logicalChannel != b.logicalChannel || a.deviceId != b.deviceId || a.bib != b.bib || a.flags != b.flags
        || a.penalty != b.penalty || a.radioSpeed != b.radioSpeed || a.lowBattery != b.lowBattery || a.level != b.level
        || a.isUnsynchronized != b.isUnsynchronized || a.isInterrupted != b.isInterrupted
        || a.inputs.size() != b.inputs.size())
        return false;
    for (int n = 0; n < a.inputs.size(); ++n) {
        const OstrelTelegram::Input &x = a.inputs.at(n);
        const OstrelTelegram::Input &y = b.inputs.at(n);
        if (x.physicalChannel != y.physicalChannel || x.logicalChannel != y.logicalChannel || x.ticks != y.ticks)
            return false;
    }
    return true;
}

int maxInputs(OstrelTelegram::Kind kind)
{
    switch (kind) {
    case OstrelTelegram::Kind::InputBox:
        return 12;
    case OstrelTelegram::Kind::TwoTimeDevice:
        return 2;
    case OstrelTelegram::Kind::OneTimeDevice:
    case OstrelTelegram::Kind::RadioTransmitter:
        return 1;
    default:
        return 0;
    }
}

void checkInputs(const OstrelTelegram &t, qint64 ticks, bool relative)
{
    require(t.inputs.size() <= maxInputs(t.kind), "no family gives more inputs than it has channels");
    if (t.kind == OstrelTelegram::Kind::RadioTransmitter)
        require(t.inputs.size() == 1, "a transmitter telegram is one input");
    if (t.kind == OstrelTelegram::Kind::TwoTimeDevice || t.kind == OstrelTelegram::Kind::OneTimeDevice)
        require(t.isUnsynchronized == t.inputs.isEmpty(), "a device telegram without times is unsynchronized");
    for (const OstrelTelegram::Input &input : t.inputs) {
        require(input.ticks >= 0, "an input's time is a tick time", QString::number(input.ticks));
        require(input.physicalChannel >= 0 && input.physicalChannel < LAST_PHYSICAL_CHANNEL,
                "an input's physical channel is below 560", QString::number(input.physicalChannel));
        if (t.kind == OstrelTelegram::Kind::InputBox) {
            require(!input.logicalChannel, "an input box leaves its channels to the race");
        } else {
            const int logical = input.logicalChannel.value_or(-1);
            require((logical >= 0 && logical < 15) || logical == 65535, "a logical channel comes from a 4-bit number");
            require(input.ticks != 0 || t.kind == OstrelTelegram::Kind::RadioTransmitter,
                    "a device's time of 0 is no input");
        }
        if (relative && ticks >= 0)
            require(input.ticks <= ticks, "a relative time lies at or before the reception",
                    QStringLiteral("%1 > %2").arg(input.ticks).arg(ticks));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < std::size_t(HEADER_BYTES))
        return 0;
    static const unsigned families[] = {165, 170, 173};
    const unsigned header = data[0] < 3 ? families[data[0]] : data[0];
    const int radioInput = data[1] % 8;
    const qint64 ticks = qFromLittleEndian<qint64>(data + 2);
    const qint64 shift = qFromLittleEndian<qint64>(data + 10);
    const QByteArray telegram = DravoFuzz::bytes(data + HEADER_BYTES, size - HEADER_BYTES);

    const OstrelTelegram local = OstrelTelegram::decode(header, radioInput, telegram, ticks, 0);
    require(local.isCut == (telegram.size() > OstrelTelegram::DATA_BYTES), "only longer data is cut");
    QByteArray exact = telegram.left(OstrelTelegram::DATA_BYTES);
    require(sameDecoding(local, OstrelTelegram::decode(header, radioInput, exact, ticks, 0)),
            "no byte past B29 is read");
    exact.append(QByteArray(OstrelTelegram::DATA_BYTES - exact.size(), '\0'));
    require(sameDecoding(local, OstrelTelegram::decode(header, radioInput, exact, ticks, 0)),
            "missing bytes read as 0");

    const bool absolute = (local.kind == OstrelTelegram::Kind::TwoTimeDevice
                           || local.kind == OstrelTelegram::Kind::OneTimeDevice)
        && local.isAbsoluteTime;
    checkInputs(local, ticks, !absolute);

    const OstrelTelegram utc = OstrelTelegram::decode(header, radioInput, telegram, ticks, shift);
    checkInputs(utc, -1, false);
    // Device times that the shift takes to 0 drop out; elsewhere the inputs
    // stay in step.
    if (local.kind == OstrelTelegram::Kind::InputBox || local.kind == OstrelTelegram::Kind::RadioTransmitter) {
        require(utc.inputs.size() == local.inputs.size(), "the shift keeps every input");
        for (int n = 0; n < local.inputs.size(); ++n) {
            const qint64 before = local.inputs.at(n).ticks;
            const qint64 after = utc.inputs.at(n).ticks;
            qint64 expected = 0;
            if (before == 0 || (!__builtin_add_overflow(before, shift, &expected) && expected >= 0))
                require(after == (before == 0 ? 0 : expected), "the shift moves a time by exactly the shift");
            else
                require(after == 0, "a time the shift cannot move is 0");
        }
    }
    return 0;
}
