#pragma once
// A client of the serial hub on loopback, and the records it reads.

#include "links/serial.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpSocket>

#include <memory>

namespace DravoTest {

// A client of the hub, connected once the hub has taken it; null when it
// did not connect within timeoutMs.
inline std::unique_ptr<QTcpSocket> connectHubClient(Wenlo::Vek3::UI::Serial &serial, int timeoutMs = 10000)
{
    QSignalSpy connected(&serial, &Wenlo::Vek3::UI::Serial::btAppConnectedChanged);
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (!client->waitForConnected(timeoutMs) || !connected.wait(timeoutMs))
        return nullptr;
    return client;
}

// "bib:reason" of each whole event record in received (bib in five digits).
inline QStringList hubEventRecords(const QByteArray &received)
{
    constexpr int BIB_AT = 12;
    constexpr int REASON_AT = 29;
    QStringList records;
    for (const QByteArray &line : received.split('\n')) {
        if (line.size() > REASON_AT)
            records << QStringLiteral("%1:%2").arg(QString::fromLatin1(line.mid(BIB_AT, 5)),
                                                   QChar::fromLatin1(line.at(REASON_AT)));
    }
    return records;
}

} // namespace DravoTest
