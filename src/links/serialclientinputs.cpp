/*
 * Turns each client's byte stream into whole inputs and deals them out in rotation. feed and
 * expire pass what the framer completes to queue, and takeNext removes one input from the client
 * that nextTurn picks. m_connected leads from a descriptor to a key, and m_clients holds the state
 * under that key. A client's state can outlast its connection: close keeps it while inputs wait,
 * and takeNext erases it with the last one.
 */
#include "links/serialclientinputs.h"

#include "links/serialleadbytes.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

SerialClientInputs::SerialClientInputs(int waitingLimit)
    : m_waitingLimit(waitingLimit)
    , m_frameTimeoutMs(DEFAULT_FRAME_TIMEOUT_MS)
{
}

void SerialClientInputs::setFrameTimeout(int ms)
{
    QMutexLocker locker(&m_mutex);
    m_frameTimeoutMs = qMax(ms, 1);
}

int SerialClientInputs::frameTimeout() const
{
    QMutexLocker locker(&m_mutex);
    return m_frameTimeoutMs;
}

bool SerialClientInputs::feed(qintptr client, const QByteArray &data, qint64 nowMs)
{
    QMutexLocker locker(&m_mutex);
    auto connected = m_connected.find(client);
    if (connected == m_connected.end()) {
        // Keys start at 1 and are never reused, so 0 can stand for no client in takeNext and for
        // no turn yet in m_lastTurn.
        connected = m_connected.emplace(client, ++m_lastClient).first;
        m_clients.emplace(connected->second, Client(client));
    }
    Client &entry = m_clients.at(connected->second);
    QByteArrayList inputs;
    entry.framer.feed(data.constData(), data.size(), nowMs, inputs);
    return queue(entry, inputs);
}

void SerialClientInputs::close(qintptr client)
{
    QMutexLocker locker(&m_mutex);
    const auto connected = m_connected.find(client);
    if (connected == m_connected.end())
        return;
    const auto found = m_clients.find(connected->second);
    m_connected.erase(connected);
    // With inputs still waiting, only the unfinished one is dropped, so expire can't later queue a
    // half input for a client that has left.
    if (found->second.inputs.empty())
        m_clients.erase(found);
    else
        found->second.framer.discard();
}

bool SerialClientInputs::expire(qint64 nowMs)
{
    QMutexLocker locker(&m_mutex);
    bool queued = false;
    for (auto &entry : m_clients) {
        QByteArrayList inputs;
        // queue stands before the || so that it runs for every client; the other way round, the
        // first success would skip it and lose later clients' inputs.
        if (entry.second.framer.expire(nowMs, m_frameTimeoutMs, inputs))
            queued = queue(entry.second, inputs) || queued;
    }
    return queued;
}

bool SerialClientInputs::hasOpenInput() const
{
    QMutexLocker locker(&m_mutex);
    for (const auto &entry : m_clients) {
        if (entry.second.framer.hasOpenInput())
            return true;
    }
    return false;
}

bool SerialClientInputs::isFull(qintptr client) const
{
    QMutexLocker locker(&m_mutex);
    const auto connected = m_connected.find(client);
    // Bytes still in the framer don't count, and an unknown descriptor is never full.
    return connected != m_connected.end() && m_clients.at(connected->second).waitingBytes >= m_waitingLimit;
}

bool SerialClientInputs::queue(Client &client, QByteArrayList &inputs)
{
    for (QByteArray &input : inputs) {
        // The size is added before the move empties input. takeNext subtracts the same amount.
        client.waitingBytes += input.size();
        client.inputs.push_back(std::move(input));
    }
    return !inputs.isEmpty();
}

std::map<quint64, SerialClientInputs::Client>::iterator SerialClientInputs::nextTurn(const std::set<quint64> &held,
                                                                                  const std::set<quint64> &heldBreaks)
{
    // For a held client only the front input is examined, so a break queued behind another input
    // waits until that one is taken.
    const auto waits = [&](const std::pair<const quint64, Client> &entry) {
        const std::deque<QByteArray> &inputs = entry.second.inputs;
        if (inputs.empty())
            return false;
        if (held.count(entry.first) == 0)
            return true;
        return inputs.front().startsWith(SerialLeadBytes::NAK) && heldBreaks.count(entry.first) == 0;
    };
    // With keys 1, 2 and 3 and last turn 2, this loop tries 3 and the next tries 1, then 2. The
    // last client comes at the end, so it is served again only when no other has an eligible
    // input. The last turn's key may already be erased; upper_bound needs only its value.
    for (auto it = m_clients.upper_bound(m_lastTurn); it != m_clients.end(); ++it) {
        if (waits(*it))
            return it;
    }
    for (auto it = m_clients.begin(); it != m_clients.end() && it->first <= m_lastTurn; ++it) {
        if (waits(*it))
            return it;
    }
    return m_clients.end();
}

QByteArray SerialClientInputs::takeNext(const std::set<quint64> &held, quint64 *client,
                                       const std::set<quint64> &heldBreaks)
{
    QMutexLocker locker(&m_mutex);
    if (client)
        *client = 0;
    const auto turn = nextTurn(held, heldBreaks);
    if (turn == m_clients.end())
        return QByteArray();
    if (client)
        *client = turn->first;
    Client &from = turn->second;
    QByteArray input = std::move(from.inputs.front());
    from.inputs.pop_front();
    from.waitingBytes -= input.size();
    m_lastTurn = turn->first;
    const auto connected = m_connected.find(from.descriptor);
    // A descriptor may already belong to a newer client. If key 1 left descriptor 7 and key 4 now
    // uses it, the lookup finds 4, so key 1 counts as gone and is erased once empty.
    const bool gone = connected == m_connected.end() || connected->second != turn->first;
    if (gone && from.inputs.empty())
        m_clients.erase(turn);
    return input;
}

QByteArray SerialClientInputs::waiting() const
{
    QMutexLocker locker(&m_mutex);
    // The turns as takeNext takes them: round by round from after the last.
    std::map<quint64, std::size_t> taken;
    QByteArray all;
    bool any = true;
    while (any) {
        any = false;
        // Each round adds at most one input per client, and a round that adds none ends the loop.
        // If client 1 has a and b, client 2 has c, and the last turn was 1, the result is c, a, b.
        // Holds are not considered here.
        auto visit = [&](const std::pair<const quint64, Client> &entry) {
            std::size_t &next = taken[entry.first];
            if (next < entry.second.inputs.size()) {
                all += entry.second.inputs[next++];
                any = true;
            }
        };
        for (auto it = m_clients.upper_bound(m_lastTurn); it != m_clients.end(); ++it)
            visit(*it);
        for (auto it = m_clients.begin(); it != m_clients.end() && it->first <= m_lastTurn; ++it)
            visit(*it);
    }
    return all;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
