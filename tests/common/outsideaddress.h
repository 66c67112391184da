#pragma once
// An address of this machine other than loopback: a connection to it comes
// from it, so a server opened to the network sees a peer from another host.

#include <QHostAddress>
#include <QNetworkInterface>

namespace DravoTest {

// An IPv4 address of this machine's interfaces besides loopback; null when
// it has none.
inline QHostAddress outsideAddress()
{
    QHostAddress outside;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            outside = address;
    }
    return outside;
}

} // namespace DravoTest
