#include "netpeers.h"

#include <QTcpSocket>

namespace LinksTest {

namespace {

// A storm outruns the accepting side: the system then drops a connection
// request and would repeat it only a second later, so a peer gives up soon
// and asks again.
constexpr int CONNECT_TRY_MS = 50;
constexpr int CONNECT_TRIES = 100;

bool connectAndClose(quint16 port)
{
    for (int attempt = 0; attempt < CONNECT_TRIES; ++attempt) {
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, port);
        const bool connected = peer.waitForConnected(CONNECT_TRY_MS);
        peer.abort();
        if (connected)
            return true;
    }
    return false;
}

} // namespace

int reconnectStorm(quint16 port, int count)
{
    int connected = 0;
    for (int i = 0; i < count; ++i)
        connected += connectAndClose(port) ? 1 : 0;
    return connected;
}

} // namespace LinksTest
