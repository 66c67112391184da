/*
 * Bytes from the hub gather in m_pending, and records() moves each finished line to m_records, the
 * list that waitForRecords tests and clear() empties.
 */
#include "serialpartner.h"

#include "hubclient.h"
#include "waitfor.h"

#include "links/serial.h"

#include <functional>

namespace {

constexpr int CONNECT_MS = 5000;

} // namespace

SerialPartner::SerialPartner(Wenlo::Vek3::UI::Serial &serial)
{
    if (!serial.isListening())
        serial.start();
    if (!serial.isListening())
        return;
    m_socket = DravoTest::connectHubClient(serial, CONNECT_MS);
    m_connected = m_socket != nullptr;
}

QList<QByteArray> SerialPartner::records()
{
    if (m_socket)
        m_pending += m_socket->readAll();
    // With "A\r\nB" pending, "A" becomes a record and "B" waits for its own CR LF, even one split
    // across two reads.
    for (int end = m_pending.indexOf("\r\n"); end >= 0; end = m_pending.indexOf("\r\n")) {
        m_records << m_pending.left(end);
        m_pending.remove(0, end + 2);
    }
    return m_records;
}

bool SerialPartner::waitForRecords(const std::function<bool(const QList<QByteArray> &)> &predicate, int timeoutMs)
{
    return DravoTest::waitFor([&] { return predicate(records()); }, timeoutMs);
}

void SerialPartner::clear()
{
    // Reads first, so that lines already buffered in the socket are forgotten too; an unfinished
    // line stays pending.
    records();
    m_records.clear();
}

QByteArray SerialPartner::competitorList(int count)
{
    QByteArray runners("$STARTL\r\n");
    for (int bib = 1; bib <= count; ++bib)
        runners += QByteArray::number(bib) + "\tITA\tRUNNER " + QByteArray::number(bib) + "\r\n";
    runners += "$STOPL\r\n";
    return runners;
}
