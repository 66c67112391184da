#pragma once
// How many clients a line server serves at once, and who gives way when it
// is full. Each client holds a descriptor, and the process needs descriptors
// of its own (the race file, the journal, a thread's start): a server serves
// at most a quarter of the process's descriptor limit (an operator setting
// may lower that), and takes no client that would leave fewer than
// DescriptorLimit::RESERVE descriptors free.
//
// A server that is full does not lock a partner out: the newcomer takes the
// place of the client silent longest, once that one has been silent for
// IDLE_GRACE_MS. A client shows it lives by connecting, by sending, and by
// taking what it is sent (SocketThread::lastSignOfLife), so a partner that
// reads its records keeps its place while idle connections give way, and a
// newcomer has the grace to send its first request. With nobody silent that
// long the newcomer's connection is closed at once. The first client
// refused or displaced after one was served as usual is logged as a warning;
// the others of that run are only counted, and their number is logged when
// a client is served again without displacing anyone.
//
// Thread rules: used on its server's thread only.

#include <QtGlobal>

class QObject;
class QSettings;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ClientLimit
{
public:
    // How long a client is silent before a newcomer may take its place.
    static constexpr qint64 IDLE_GRACE_MS = 3000;

    // server: the QObject whose SocketThread children are its clients;
    // lineName for the log ("The serial link"); settingKey names the operator
    // setting that lowers the limit.
    ClientLimit(const QObject *server, const char *lineName, const char *settingKey);

    // The limit from the operator settings and the descriptor limit; at
    // least one client.
    void read(const QSettings &settings);
    int limit() const { return m_limit; }
    const char *lineName() const { return m_lineName; }

    // True when the new client may be served: there is room beside the
    // connected ones, or the client silent longest was dropped for it;
    // otherwise the descriptor is closed, the refusal logged or counted,
    // and false.
    bool admit(qintptr descriptor, int connected);

    // The most clients one line server takes with the descriptor limit
    // descriptors.
    static int descriptorCap(int descriptors);

private:
    // Logs the first refusal of a run: by the limit, or for want of free
    // descriptors.
    void noteRefusal(int connected, bool byDescriptors);

    const QObject *const m_server;
    const char *const m_lineName;
    const char *const m_settingKey;
    int m_limit;
    // The limit comes from the descriptors, not from the setting.
    bool m_limitedByDescriptors = true;
    // Clients refused, and clients displaced, since the last one served as
    // usual.
    int m_refused = 0;
    int m_displaced = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
