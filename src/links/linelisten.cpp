/*
 * Makes one attempt to put a line server into listening with the address and port from the
 * settings. Success and failure are both logged, and a failure is also shown to the operator.
 * Nothing here tries again, so that is left to the caller, who learns the outcome from the result.
 */
#include "links/linelisten.h"

#include "app/utils.h"
#include "links/linkslogging.h"

#include <QHostAddress>
#include <QSettings>
#include <QTcpServer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString ERROR_COLOR = QStringLiteral("#d12f2f");
constexpr int ERROR_MESSAGE_MS = 5000;

} // namespace

bool listenOnLine(QTcpServer &server, const QSettings &settings, const LineListenSettings &line)
{
    // A server that already listens is left untouched, so changed settings count only once it has
    // been closed.
    if (server.isListening())
        return true;
    const QHostAddress address = settings.value(QLatin1String(line.openToNetworkKey), false).toBool()
        ? QHostAddress(QHostAddress::Any)
        : QHostAddress(QHostAddress::LocalHost);
    const quint16 port = quint16(settings.value(QLatin1String(line.portKey), line.defaultPort).toUInt());
    if (server.listen(address, port)) {
        // The port a setting of 0 leaves to the system is found here.
        qCInfo(lcLinks).noquote() << line.lineName << "listens on" << address.toString() << "port" << server.serverPort();
        return true;
    }
    qCWarning(lcLinks).noquote() << line.lineName << "does not listen on" << address.toString() << port << ":"
                                 << server.errorString();
    // The port goes in first and the error text last, so a percent sign in the error text is never
    // taken for a place to fill.
    Utils::showInfoMessage(line.failureMessage.arg(port).arg(server.errorString()), ERROR_MESSAGE_MS, ERROR_COLOR);
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
