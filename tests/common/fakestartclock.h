/*
 * Gives a test the far end of two loopback connections: envelopes come in over the board link and
 * answers go out over the hub. A test calls connect() first, lets waitForEnvelopes() gather
 * frames, then acknowledges or sends. read() cuts complete frames out of pending and appends their
 * JSON to envelopes, which no method here clears, so counts and indexes run from the first frame
 * received. An acknowledgement copies Section and ID from a stored envelope, so that envelope must
 * have been read before.
 */
#pragma once
// A start clock on loopback: it reads the frames of the race's board link
// (TAB ... STX ETX checksum) and answers on the serial hub when told to.

#include "waitfor.h"

#include "app/utils.h"
#include "boards/boardlinkserver.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "links/socketthread.h"

#include <QByteArray>
#include <QDebug>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTcpSocket>

namespace DravoTest {

constexpr int FAKE_CLOCK_WAIT_MS = 10000;

// Reads the board link's frames (TAB ... STX ETX checksum) and answers on
// the serial hub when told to.
class FakeClock
{
public:
    bool connect(Wenlo::Vek3::UI::RunningDisplayboard &board, Wenlo::Vek3::UI::Serial &serial)
    {
        const int before = board.findChildren<Wenlo::Vek3::UI::SocketThread *>().size();
        boardLink.connectToHost(QHostAddress::LocalHost, board.device().boardLink().serverPort());
        hub.connectToHost(QHostAddress::LocalHost, serial.serverPort());
        if (!boardLink.waitForConnected(FAKE_CLOCK_WAIT_MS) || !hub.waitForConnected(FAKE_CLOCK_WAIT_MS)) {
            qInfo() << "board port" << board.device().boardLink().serverPort() << boardLink.errorString() << "hub port"
                    << serial.serverPort() << hub.errorString();
            return false;
        }
        // A connected socket does not yet mean that the board has taken it, so this waits until
        // the board has more SocketThread children than were counted before connecting.
        return waitFor([&] { return board.findChildren<Wenlo::Vek3::UI::SocketThread *>().size() > before; }, FAKE_CLOCK_WAIT_MS);
    }

    // The envelopes received so far; false on a frame whose trailer is wrong.
    bool read()
    {
        pending += boardLink.readAll();
        // With STX at index 10, ETX is at 11 and the checksum at 12, so pending must hold 13
        // bytes; a shorter rest stays for the next read().
        for (int stx = pending.indexOf('\x02'); stx >= 0 && pending.size() >= stx + 3; stx = pending.indexOf('\x02')) {
            const QByteArray frame = pending.left(stx + 1);
            const char etx = pending.at(stx + 1);
            const char checksum = pending.at(stx + 2);
            pending.remove(0, stx + 3);
            // Starts at 3, the value of ETX, because the checksum covers it while frame ends at
            // STX.
            uint sum = 3;
            for (const char byte : frame)
                sum += uchar(byte);
            if (!frame.startsWith('\x09') || etx != '\x03' || checksum != char(sum & 0x7F))
                return false;
            envelopes << QJsonDocument::fromJson(frame.mid(1, frame.size() - 2)).object();
        }
        return true;
    }
    bool waitForEnvelopes(int count)
    {
        // The second test makes it fail when more than count envelopes have arrived.
        return waitFor([&] { return read() && envelopes.size() >= count; }, FAKE_CLOCK_WAIT_MS)
            && envelopes.size() == count;
    }
    QString section(int n) const { return envelopes.at(n).value("Header").toObject().value("Section").toString(); }
    QStringList sections() const
    {
        QStringList all;
        for (int n = 0; n < envelopes.size(); ++n)
            all << section(n);
        return all;
    }
    void acknowledgeLast() { acknowledge(envelopes.size() - 1); }
    void acknowledge(int n)
    {
        const QJsonObject header = envelopes.at(n).value("Header").toObject();
        send("SemaACK", header.value("Section").toString(), header.value("ID").toString(), QJsonArray());
    }
    void send(const QString &type, const QString &section, const QString &id, const QJsonArray &data)
    {
        hub.write(Wenlo::Vek3::UI::Utils::createJsonData(type, section, id, data, true).toUtf8());
        hub.flush();
    }

    QTcpSocket boardLink;
    QTcpSocket hub;
    QByteArray pending;
    QList<QJsonObject> envelopes;
};

} // namespace DravoTest
