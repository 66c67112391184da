#pragma once
// The displayboard link: the TCP server board links connect to, on port
// 21967 (loopback only unless "DisplayboardOpenToNetwork" is true, and then
// from loopback and the hosts of "DisplayboardAllowedPartners" only), at most
// "DisplayboardMaxClients" of them at once (below a quarter of the
// descriptor limit: ClientLimit). Each client gets every frame sent from
// then on, whole and in order.
//
// Thread rules: created, listened on and destroyed on the GUI thread;
// sendFrame may be emitted from any thread (clients take it queued).

#include "links/clientlimit.h"
#include "links/partneraddresses.h"

#include <QByteArray>
#include <QTcpServer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardLinkServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr quint16 DEFAULT_TCP_PORT = 21967;
    static const char *const KEY_TCP_PORT;
    static const char *const KEY_OPEN_TO_NETWORK;
    static const char *const KEY_ALLOWED_PARTNERS;
    static const char *const KEY_MAX_CLIENTS;

    explicit BoardLinkServer(QObject *parent = nullptr);
    ~BoardLinkServer() override;

    // Listens for board links; a failed listen is logged and shown.
    bool listenForBoards();
    // Stops listening and drops every board link: the port is free again.
    void closeBoardLink();

signals:
    // A frame for every connected board link.
    void sendFrame(QByteArray frame);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    ClientLimit m_clientLimit;
    PartnerAddresses m_partners;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
