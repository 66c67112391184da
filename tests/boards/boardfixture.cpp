/*
 * Opens a board link on a port the system picks and holds its client sockets for the fixture's
 * lifetime.
 */
#include "boardfixture.h"

#include "waitfor.h"

#include <QCoreApplication>
#include <QSettings>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

void useAnyFreeTcpPort()
{
    QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .setValue(QLatin1String(BoardLinkServer::KEY_TCP_PORT), 0);
}

BoardFixture::BoardFixture()
{
    // The port setting has to be stored before listening starts.
    useAnyFreeTcpPort();
    board.boardLink().listenForBoards();
}

QTcpSocket *BoardFixture::connectClient()
{
    auto client = std::make_unique<QTcpSocket>();
    if (!connectToBoard(board, *client))
        return nullptr;
    clients.push_back(std::move(client));
    return clients.back().get();
}

QByteArray BoardFixture::receive(QTcpSocket &client, int count)
{
    QByteArray got;
    (void)DravoTest::waitFor(
        [&] {
            got += client.readAll();
            return got.size() >= count;
        },
        WAIT_MS);
    // On timeout this holds fewer than count bytes; it can also hold more, since readAll takes
    // whatever has arrived.
    return got;
}

} // namespace BoardsTest
