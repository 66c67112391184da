#pragma once
// A loopback HTTP server for the release check: answers every GET with one
// fixed status and body (or not at all) and records the request paths. Lives
// on the test's thread; it answers while that thread processes events.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace AppTest {

class HttpStub : public QObject
{
    Q_OBJECT
public:
    explicit HttpStub(QObject *parent = nullptr);

    // "http://127.0.0.1:<port>"
    QString address() const;
    void setReply(int status, const QByteArray &body);
    // Accept connections but never answer.
    void setSilent(bool silent) { m_silent = silent; }

    int connectionCount() const { return m_connections; }
    QStringList requestedPaths() const { return m_paths; }

private:
    void accept();

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_body;
    bool m_silent = false;
    int m_connections = 0;
    QStringList m_paths;
};

} // namespace AppTest
