#pragma once
// Peers of the PC-to-PC link for the tests: a storm of peers that connect
// and close at once.

#include <QtGlobal>

namespace LinksTest {

// Connects to port on loopback and closes again, count times, each peer
// after the last has connected; how many connected.
int reconnectStorm(quint16 port, int count);

} // namespace LinksTest
