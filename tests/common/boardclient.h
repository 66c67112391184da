#pragma once
// A client of a displayboard link on loopback.

#include "waitfor.h"

#include "boards/devicedisplayboard.h"
#include "links/socketthread.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace DravoTest {

// Connects client to board and waits until the board has taken it, so that
// no frame sent afterwards misses it.
inline bool connectToBoard(Wenlo::Vek3::UI::DeviceDisplayboard &board, QTcpSocket &client, int timeoutMs = 10000)
{
    using Wenlo::Vek3::UI::SocketThread;
    const int before = board.findChildren<SocketThread *>().size();
    client.connectToHost(QHostAddress::LocalHost, board.serverPort());
    return client.waitForConnected(timeoutMs)
        && waitFor([&] { return board.findChildren<SocketThread *>().size() > before; }, timeoutMs);
}

} // namespace DravoTest
