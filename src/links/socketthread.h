#pragma once
// One TCP client of a line server (the serial link, the displayboard link):
// its bytes come in as dataReceived, and sendData writes bytes to it. The
// object lives in its server's thread and deletes itself later once the
// client has gone.
//
// Input is read as it comes, unless its server pauses the reading: then the
// socket holds at most READ_BUFFER_LIMIT bytes and the system's window
// slows the client down, until reading resumes.
//
// Output that the client does not take stays in the socket's write buffer;
// when that would pass OUTPUT_LIMIT the client is dropped, so a partner that
// never reads cannot make the process grow without end.
//
// It keeps the signs of life its server weighs when it is full: when the
// client connected, last sent, and last had taken everything it was sent
// (nothing left unsent, in our buffer or the system's), in monotonic ms.
//
// Thread rules: created, used and destroyed on its server's thread; connect
// to sendData from other threads with a queued connection.

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ClientLimit;

class SocketThread : public QObject
{
    Q_OBJECT
public:
    // Unsent bytes a client may leave behind before it is dropped.
    static constexpr qint64 OUTPUT_LIMIT = qint64(4) << 20;
    // Input the socket holds while its reading is paused.
    static constexpr qint64 READ_BUFFER_LIMIT = 64 * 1024;

    explicit SocketThread(qintptr descriptor, QObject *parent = nullptr);
    ~SocketThread() override;

    // The client of a line server (its parent), or null when the server's
    // connected clients fill its limit (the descriptor is then closed) or
    // when the descriptor could not be taken (logged).
    static SocketThread *accept(qintptr descriptor, QObject *server, ClientLimit &limit);
    // The server's clients that are still connected.
    static int connectedClients(const QObject *server);

    qintptr descriptor() const { return m_descriptor; }
    // False when the descriptor could not be taken: the object then never
    // reports anything.
    bool isConnected() const;
    // Stops or resumes reading; what came meanwhile is read on resuming.
    void setReadingPaused(bool paused);
    bool isReadingPaused() const { return m_readingPaused; }

    // The clock of the signs of life: TickClock's monotonic time in ms.
    static qint64 monotonicMs();
    // The latest of: its connection, its last input, and its last output
    // when it has taken all of it (else when it last had).
    qint64 lastSignOfLife() const;
    // Closes the connection at once; the object goes as for any client that
    // leaves.
    void drop();

signals:
    void error(QTcpSocket::SocketError socketerror);
    void dataReceived(QByteArray data);
    void sendSocketData(QByteArray data);
    void connectedChanged(bool isConnected);

public slots:
    void readyRead();
    void sendData(QByteArray socketData);

private:
    void write(const QByteArray &bytes);
    // Output not yet taken by the client: in our buffer and in the system's.
    qint64 unsentBytes() const;

    // A child: it lives exactly as long as this object.
    QTcpSocket *const m_socket;
    const qintptr m_descriptor;
    bool m_readingPaused = false;
    const qint64 m_connectedMs;
    qint64 m_heardMs = 0;
    qint64 m_wroteMs = 0;
    qint64 m_drainedMs = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
