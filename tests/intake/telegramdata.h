#pragma once
// The bytes of device-link telegrams as the tests write them.

#include "intake/ostreltelegram.h"

#include <QByteArray>

#include <initializer_list>

namespace IntakeTest {

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (const int value : values)
        data.append(char(value));
    return data;
}

// A device telegram (family 165, first byte kind) of device 0x1234 with
// levels 4, 3 and 5 and its two times interleaved byte by byte.
inline QByteArray deviceTelegram(int kind, int radioChannel, int channels, int bib, int flags, quint64 timeA,
                                 quint64 timeB)
{
    QByteArray data(Wenlo::Vek3::UI::OstrelTelegram::DATA_BYTES, '\0');
    data[0] = char(kind);
    data[1] = char(0x34);
    data[2] = char(0x12);
    data[4] = char(radioChannel);
    data[5] = char(channels);
    data[6] = char(bib & 0xFF);
    data[7] = char(bib >> 8);
    data[11] = char(0x03);
    data[12] = char(0x42);
    data[13] = char(flags);
    for (int k = 0; k < 8; ++k) {
        data[14 + 2 * k] = char((timeA >> (8 * k)) & 0xFF);
        data[15 + 2 * k] = char((timeB >> (8 * k)) & 0xFF);
    }
    return data;
}

} // namespace IntakeTest
