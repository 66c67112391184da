/*
 * Serves canned replies from socket signals: the constructor starts listening, accept() wires up
 * each new socket, and a request counts as received once its header is complete.
 */
#include "httpstub.h"

#include <QTcpSocket>

namespace AppTest {

HttpStub::HttpStub(QObject *parent)
    : QObject(parent)
{
    // Without a port argument the system picks a free one, and address() reads it back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &HttpStub::accept);
}

QString HttpStub::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void HttpStub::setReply(int status, const QByteArray &body)
{
    m_status = status;
    m_body = body;
}

void HttpStub::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connections;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Peeking leaves the bytes in the socket, so a header that arrives in pieces is looked
            // at again as a whole on the next readyRead.
            const QByteArray request = socket->peek(socket->bytesAvailable());
            if (!request.contains("\r\n\r\n"))
                return;
            socket->readAll();
            // "GET /x HTTP/1.1" splits into three parts and value(1) is "/x"; a line without a
            // space records an empty path.
            const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
            m_paths << QString::fromLatin1(requestLine.value(1));
            if (m_silent)
                return;
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Stub\r\n"
                          "Content-Type: text/plain\r\n"
                          "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n"
                          "Connection: close\r\n\r\n" + m_body);
            // The socket closes only after the pending reply bytes are written.
            socket->disconnectFromHost();
        });
    }
}

} // namespace AppTest
