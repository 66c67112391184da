#pragma once
// A TCP client on loopback that never reads, with a small receive window:
// what a line server must drop once its output cap is passed.

#include <QtGlobal>

namespace DravoTest {

// The connected socket's descriptor, or -1; the caller closes it.
int connectStalledClient(quint16 port);

} // namespace DravoTest
