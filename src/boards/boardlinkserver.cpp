/*
 * Accepts board links on one TCP port and passes frames on to them. listenForBoards reads the
 * client limit and the network setting before clients can come in; incomingConnection then asks
 * the partner list first and the limit second. Each accepted SocketThread is a child of the server
 * and connected to sendFrame, and closeBoardLink finds the clients again by that parentage.
 */
#include "boards/boardlinkserver.h"

#include "links/accepterrorrecovery.h"
#include "links/linelisten.h"
#include "links/partnerlists.h"
#include "links/socketthread.h"

#include <QCoreApplication>
#include <QSettings>

namespace Wenlo {
namespace Vek3 {
namespace UI {

const char *const BoardLinkServer::KEY_TCP_PORT = "DisplayboardTcpPort";
const char *const BoardLinkServer::KEY_OPEN_TO_NETWORK = "DisplayboardOpenToNetwork";
const char *const BoardLinkServer::KEY_ALLOWED_PARTNERS = PartnerLists::BOARD_PARTNERS_KEY;
const char *const BoardLinkServer::KEY_MAX_CLIENTS = "DisplayboardMaxClients";

namespace {
const char LINE_NAME[] = "The displayboard link";
}

BoardLinkServer::BoardLinkServer(QObject *parent)
    : QTcpServer(parent)
    , m_clientLimit(this, LINE_NAME, KEY_MAX_CLIENTS)
    , m_partners(LINE_NAME, KEY_ALLOWED_PARTNERS)
{
    new AcceptErrorRecovery(this, LINE_NAME);
}

BoardLinkServer::~BoardLinkServer()
{
    // Deletes the clients while m_clientLimit and m_partners still exist; left to QObject,
    // children would go only after these members.
    closeBoardLink();
}

bool BoardLinkServer::listenForBoards()
{
    const QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    m_clientLimit.read(settings);
    const bool listening = listenOnLine(*this, settings,
                                        {KEY_OPEN_TO_NETWORK, KEY_TCP_PORT, DEFAULT_TCP_PORT, LINE_NAME,
                                         tr("The displayboard link could not open TCP port %1: %2")});
    // The address counts only after a successful listen, so a failed one leaves the partner list
    // closed to the network.
    m_partners.setOpenToNetwork(listening && !serverAddress().isLoopback());
    return listening;
}

void BoardLinkServer::closeBoardLink()
{
    close();
    for (SocketThread *client : findChildren<SocketThread *>(QString(), Qt::FindDirectChildrenOnly))
        delete client;
}

void BoardLinkServer::incomingConnection(qintptr socketDescriptor)
{
    if (!m_partners.admit(socketDescriptor))
        return;
    SocketThread *client = SocketThread::accept(socketDescriptor, this, m_clientLimit);
    if (client)
        connect(this, &BoardLinkServer::sendFrame, client, &SocketThread::sendData, Qt::QueuedConnection);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
