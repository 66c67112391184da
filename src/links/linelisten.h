#pragma once
// What the line servers (the serial link, the displayboard link) share about
// listening: the loopback address unless an operator setting opens the line
// to the network, the port from a setting, a failed listen logged and shown.

#include <QString>

class QSettings;
class QTcpServer;

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct LineListenSettings
{
    const char *openToNetworkKey;
    const char *portKey;
    quint16 defaultPort;
    // For the log: "The serial link".
    const char *lineName;
    // Shown to the operator on failure, with %1 the port and %2 the reason.
    QString failureMessage;
};

// True when server listens afterwards (also when it already did).
bool listenOnLine(QTcpServer &server, const QSettings &settings, const LineListenSettings &line);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
