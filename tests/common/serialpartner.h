#pragma once
// A partner of the serial hub on a loopback TCP connection, as a PC or a
// scoreboard reads the hub: connects to Serial::serverPort (starting the
// hub's server when nothing started it), waits until the hub holds the
// client, and cuts what it receives into records at each CR LF. The hub and
// this socket live on the test's thread: read while its events are handled.

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Serial;
}
} // namespace Vek3
} // namespace Wenlo

class SerialPartner
{
public:
    explicit SerialPartner(Wenlo::Vek3::UI::Serial &serial);
    SerialPartner(const SerialPartner &) = delete;
    SerialPartner &operator=(const SerialPartner &) = delete;

    // The competitor-list upload of bibs 1 to count ("$STARTL" ... "$STOPL"),
    // as a partner sends it.
    static QByteArray competitorList(int count);

    bool isConnected() const { return m_connected; }
    // Every whole record received so far, CR LF cut off.
    QList<QByteArray> records();
    // Waits until predicate holds for the records (events handled); false
    // after timeoutMs.
    bool waitForRecords(const std::function<bool(const QList<QByteArray> &)> &predicate, int timeoutMs = 5000);
    // Forgets the records received so far.
    void clear();

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_pending;
    QList<QByteArray> m_records;
    bool m_connected = false;
};
