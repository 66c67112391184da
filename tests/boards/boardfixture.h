#pragma once
// A displayboard link on a free loopback port with its clients, and the
// frames they receive.

#include "boardclient.h"

#include "boards/devicedisplayboard.h"

#include <QByteArray>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace BoardsTest {

constexpr int WAIT_MS = 10000;

// Makes the next listen take any free port, on loopback.
void useAnyFreeTcpPort();
using DravoTest::connectToBoard;

struct BoardFixture
{
    BoardFixture();

    // A client connected once the board has taken it; null on failure.
    QTcpSocket *connectClient();
    // Waits until the client has count bytes and returns them.
    QByteArray receive(QTcpSocket &client, int count);

    Wenlo::Vek3::UI::DeviceDisplayboard board{nullptr};
    std::vector<std::unique_ptr<QTcpSocket>> clients;
};

} // namespace BoardsTest
