/*
 * Connects a blocking loopback socket whose small receive buffer soon fills when the caller never
 * reads it.
 */
#include "stalledclient.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DravoTest {

int connectStalledClient(quint16 port)
{
    const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    if (stalled < 0)
        return -1;
    // Set before connect, because the buffer size bears on the window scale agreed in the TCP
    // handshake.
    const int window = 4096;
    ::setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(stalled, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(stalled);
        return -1;
    }
    return stalled;
}

} // namespace DravoTest
