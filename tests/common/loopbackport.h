#pragma once
// A loopback TCP port nobody listens on right now, for a link under test.

#include <QHostAddress>
#include <QTcpServer>

namespace DravoTest {

inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace DravoTest
