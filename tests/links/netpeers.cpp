#include "netpeers.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace LinksTest {

namespace {

constexpr int CONNECT_WAIT_MS = 5000;

} // namespace

quint16 freeNetPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

int reconnectStorm(quint16 port, int count)
{
    int connected = 0;
    for (int i = 0; i < count; ++i) {
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, port);
        if (peer.waitForConnected(CONNECT_WAIT_MS))
            ++connected;
        peer.abort();
    }
    return connected;
}

} // namespace LinksTest
