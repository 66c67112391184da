#pragma once
// What the device tests share: the frames a BTDevices hands to its send,
// captured in place of the Serial's, and reply lines and data blocks written
// the way a device writes them.

#include "bluetooth/btdevices.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

namespace BTDevicesTest {

struct SentFrame
{
    QByteArray frame;
    QString nameFilter;
    QString address;
};

// Captures every frame the object sends while it lives; the object's own
// send comes back afterwards.
class FrameCapture
{
public:
    explicit FrameCapture(Wenlo::Vek3::UI::BTDevices &devices) : m_devices(devices)
    {
        m_devices.setSend([this](const QByteArray &frame, const QString &nameFilter, const QString &address) {
            m_frames.append({frame, nameFilter, address});
        });
    }
    ~FrameCapture() { m_devices.setSend({}); }
    FrameCapture(const FrameCapture &) = delete;
    FrameCapture &operator=(const FrameCapture &) = delete;

    const QVector<SentFrame> &frames() const { return m_frames; }
    QByteArrayList takeFrames()
    {
        QByteArrayList all;
        for (const SentFrame &sent : qAsConst(m_frames))
            all << sent.frame;
        m_frames.clear();
        return all;
    }

private:
    Wenlo::Vek3::UI::BTDevices &m_devices;
    QVector<SentFrame> m_frames;
};

// 32 data bytes as 64 hex digits, "00" but where given: the digits of each
// entry start at its byte.
inline QByteArray dataBlock(const QMap<int, QByteArray> &digitsAtByte)
{
    QByteArray block(64, '0');
    for (auto it = digitsAtByte.cbegin(); it != digitsAtByte.cend(); ++it)
        block.replace(2 * it.key(), it.value().size(), it.value());
    return block;
}

// The byte sum modulo 256 in two upper-case hex digits.
inline QByteArray checksum(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    return QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0');
}

// A reply line of a device: the length and the checksum are never read, so
// both are left at zero.
inline QByteArray replyLine(const char *code, const char *mask, const QMap<int, QByteArray> &digitsAtByte = {})
{
    return QByteArray("!0000") + code + mask + dataBlock(digitsAtByte) + "00\r";
}

} // namespace BTDevicesTest
