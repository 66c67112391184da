// The three-digit codes by which the output records name the input that
// produced a time. An absent key and a key holding an empty text both read
// as an empty code.

#include "links/serial.h"

#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

QString code(int value)
{
    return QString::number(value);
}

} // namespace

void Serial::buildChannelCodes()
{
    QMap<int, QString> codes;
    codes.insert(Vek3Enum::QDUMMY_PHYSICAL_CHANNEL, QString());
    const int lines[] = {0, 1, 15, 16};
    for (int k = 0; k < 4; ++k) {
        codes.insert(Vek3Enum::QSTART_LINE + k, QStringLiteral("%1").arg(lines[k], 3, 10, QLatin1Char('0')));
        codes.insert(Vek3Enum::QSTART_KEY + k, code(100 + lines[k]));
    }
    // Inputs 9 to 12 have no name but a code.
    const int unnamed[] = {200, 300, 301, 315};
    for (int k = 0; k < 4; ++k)
        codes.insert(9 + k, code(unnamed[k]));
    for (int channel = 13; channel <= 15; ++channel)
        codes.insert(channel, QString());
    // Remote input banks 0 to 9: inputs 1 to 8 have codes, 9 to 16 none.
    for (int bank = 0; bank <= 9; ++bank) {
        for (int k = 0; k < 16; ++k)
            codes.insert(Vek3Enum::QPNT0_CODE + 16 * bank + k, k < 8 ? code(400 + 10 * bank + k) : QString());
    }
    for (int k = 0; k < 16; ++k) {
        codes.insert(Vek3Enum::QRADIO_CODE + k, code(500 + k));
        codes.insert(192 + k, code(600 + k));
    }
    codes.insert(Vek3Enum::QPC_CODE, code(900));
    codes.insert(Vek3Enum::QSMS_CODE, code(901));
    for (int channel = 219; channel <= 223; ++channel)
        codes.insert(channel, QString());
    // The four radio serial banks one after the other.
    for (int k = 0; k < 64; ++k)
        codes.insert(Vek3Enum::QRADIO_SER_A + k, code(516 + k));
    // Radio remote banks 0 to F: inputs 1 to 12, numbered on from 700.
    int next = 700;
    for (int bank = Vek3Enum::QPNT0_RADIO_CODE; bank <= Vek3Enum::QPNTF_RADIO_CODE; bank += 16) {
        for (int k = 0; k < 12; ++k)
            codes.insert(bank + k, code(next++));
    }
    for (int k = 0; k < 16; ++k)
        codes.insert(Vek3Enum::QBT_DEVICE_CODE + k, code(580 + k));
    channelCodes.set(codes);
}

QString Serial::channelCode(int physicalChannel) const
{
    return channelCodes.value(physicalChannel);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
