#pragma once
// A client of a displayboard link on loopback.

#include "waitfor.h"

#include "boards/boardlinkserver.h"
#include "boards/devicedisplayboard.h"
#include "boards/functiondisplayboard.h"
#include "links/socketthread.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>

namespace DravoTest {

// Connects client to board and waits until the board has taken it, so that
// no frame sent afterwards misses it.
inline bool connectToBoard(Wenlo::Vek3::UI::DeviceDisplayboard &board, QTcpSocket &client, int timeoutMs = 10000)
{
    using Wenlo::Vek3::UI::SocketThread;
    const int before = board.findChildren<SocketThread *>().size();
    client.connectToHost(QHostAddress::LocalHost, board.boardLink().serverPort());
    return client.waitForConnected(timeoutMs)
        && waitFor([&] { return board.findChildren<SocketThread *>().size() > before; }, timeoutMs);
}

// A whole board links through its device.
inline bool connectToBoard(Wenlo::Vek3::UI::FunctionDisplayboard &board, QTcpSocket &client, int timeoutMs = 10000)
{
    return connectToBoard(board.device(), client, timeoutMs);
}

// A client on a board's link beside a record of the frames the board sent,
// so a test compares what went out with what arrived.
class BoardLink
{
public:
    explicit BoardLink(Wenlo::Vek3::UI::DeviceDisplayboard &board)
        : m_connected(connectToBoard(board, m_client))
        , m_frames(&board, &Wenlo::Vek3::UI::DeviceDisplayboard::sendSocketData)
    {
    }
    explicit BoardLink(Wenlo::Vek3::UI::FunctionDisplayboard &board)
        : BoardLink(board.device())
    {
    }

    bool isConnected() const { return m_connected; }
    // Every frame the board sent since the link was made, in order.
    QByteArray sent() const
    {
        QByteArray frames;
        for (const QList<QVariant> &frame : m_frames)
            frames += frame.at(0).toByteArray();
        return frames;
    }
    // Every byte the client read so far.
    QByteArray received()
    {
        m_received += m_client.readAll();
        return m_received;
    }

private:
    QTcpSocket m_client;
    bool m_connected;
    // Made once the board took the client: no frame it records misses it.
    QSignalSpy m_frames;
    QByteArray m_received;
};

} // namespace DravoTest
