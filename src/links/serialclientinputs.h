#pragma once
// The input of the serial hub's TCP clients on its way to port 1: each
// client's bytes are cut into whole inputs on their own (SerialInputFramer),
// wait in that client's queue, and reach port 1's buffer one input at a
// time, the clients taking turns. So a client that floods, stalls half-way
// or trickles delays another client by one of its inputs at most.
//
// Each client's waiting inputs are bounded by waitingLimit bytes: its owner
// stops reading a client that is full (isFull) until it has room again, so
// the client waits, and nothing it sent is lost; a full client passes the
// bound by what one read brings at most.
// Inputs that waited when their client left are still read.
//
// Thread rules: every member may be called from any thread; one lock guards
// the whole state and is never held while calling out.

#include "links/serialinputframer.h"

#include <QByteArray>
#include <QMutex>

#include <deque>
#include <map>
#include <set>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialClientInputs
{
public:
    // An input's time to come whole unless the operator sets another.
    static constexpr int DEFAULT_FRAME_TIMEOUT_MS = 2000;

    explicit SerialClientInputs(int waitingLimit);

    // How long an input may take to come whole, from its lead byte.
    void setFrameTimeout(int ms);
    int frameTimeout() const;

    // Bytes from client at nowMs (a monotonic time in ms); true when an
    // input now waits.
    bool feed(qintptr client, const QByteArray &data, qint64 nowMs);
    // The client has gone: its open input is dropped.
    void close(qintptr client);
    // Ends the inputs that ran past the time-out; true when an input now waits.
    bool expire(qint64 nowMs);
    bool hasOpenInput() const;
    // Whether the client's waiting inputs fill its share: its reading waits.
    bool isFull(qintptr client) const;

    // The next waiting input, the clients taking turns, passing over the
    // clients in held; null when none waits. *client is the key of the
    // client it came from (0 for none). A held client's break still comes,
    // unless the client is in heldBreaks too: it may cancel the request the
    // client waits on, so it never waits behind it (one at a time, so a
    // flood of breaks still waits in its own client's queue).
    QByteArray takeNext(const std::set<quint64> &held = {}, quint64 *client = nullptr,
                        const std::set<quint64> &heldBreaks = {});
    // Every waiting input, in the order takeNext would give them.
    QByteArray waiting() const;

private:
    struct Client
    {
        explicit Client(qintptr descriptor)
            : descriptor(descriptor)
            , framer(descriptor)
        {
        }
        qintptr descriptor;
        SerialInputFramer framer;
        std::deque<QByteArray> inputs;
        qint64 waitingBytes = 0;
    };

    // Queues what the framer gave; true when something was queued.
    bool queue(Client &client, QByteArrayList &inputs);
    // The first client after the last turn that has an input, wrapping
    // round; end when none waits.
    std::map<quint64, Client>::iterator nextTurn(const std::set<quint64> &held, const std::set<quint64> &heldBreaks);

    const int m_waitingLimit;
    mutable QMutex m_mutex;
    // Guarded by m_mutex. Clients by the order they came in, so that a
    // descriptor used again by a new client never meets the inputs its last
    // client left; the connected ones by descriptor.
    std::map<quint64, Client> m_clients;
    std::map<qintptr, quint64> m_connected;
    quint64 m_lastClient = 0;
    quint64 m_lastTurn = 0;
    int m_frameTimeoutMs;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
