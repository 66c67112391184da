/*
 * Decides from a peer's address whether it may use a port, and turns the operator's text into the
 * subnets for that decision. The descriptor form of admit looks up the peer and closes a refused
 * socket, the address form logs refusals, and allows tests the address against list. Peers and
 * list entries both pass through plain, so an IPv4-mapped peer matches an IPv4 entry.
 */
#include "links/partneraddresses.h"

#include "links/linkslogging.h"
#include "links/socketthread.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

#include <sys/socket.h>
#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// An IPv4 peer of a dual-stack server shows as ::ffff:a.b.c.d.
QHostAddress plain(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : address;
}

} // namespace

PartnerAddresses::PartnerAddresses(const char *lineName, const char *settingKey)
    : m_lineName(lineName)
    , m_settingKey(settingKey)
{
}

QVector<PartnerAddresses::Subnet> PartnerAddresses::parse(const QString &text, QStringList *invalid)
{
    QVector<Subnet> subnets;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString &entry : text.split(separators, Qt::SkipEmptyParts)) {
        // An address alone gets -1, which keeps it apart from a subnet written with /0.
        const Subnet subnet = entry.contains(QLatin1Char('/')) ? QHostAddress::parseSubnet(entry)
                                                               : qMakePair(QHostAddress(entry), -1);
        if (subnet.first.isNull()) {
            if (invalid)
                invalid->append(entry);
            continue;
        }
        const QHostAddress address = plain(subnet.first);
        const bool mapped = address.protocol() != subnet.first.protocol();
        const int whole = address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        // A prefix of an IPv4-mapped subnet counts the 96 bits before the IPv4 part.
        const int bits = subnet.second < 0 ? whole : mapped ? qMax(0, subnet.second - 96) : subnet.second;
        subnets.append({address, qMin(bits, whole)});
    }
    return subnets;
}

const QVector<PartnerAddresses::Subnet> &PartnerAddresses::list()
{
    const QString text = QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
                             .value(QLatin1String(m_settingKey))
                             .toString();
    // An unchanged text keeps the parsed list, so its bad entries are logged once per change and
    // not at every check.
    if (text != m_text) {
        m_text = text;
        QStringList invalid;
        m_subnets = parse(text, &invalid);
        if (!invalid.isEmpty())
            qCWarning(lcLinks).noquote() << m_settingKey << "holds what is no address:" << invalid.join(QLatin1Char(' '));
    }
    return m_subnets;
}

bool PartnerAddresses::allows(const QHostAddress &peer)
{
    const QHostAddress address = plain(peer);
    if (!m_openToNetwork || address.isLoopback())
        return true;
    for (const Subnet &subnet : list()) {
        if (address.isInSubnet(subnet))
            return true;
    }
    return false;
}

bool PartnerAddresses::admit(const QHostAddress &peer)
{
    if (allows(peer))
        return true;
    const QHostAddress address = plain(peer);
    const qint64 nowMs = SocketThread::monotonicMs();
    // Counted refusals leave m_lastLoggedMs alone, so steady attempts still give a line about
    // every REPEAT_LOG_MS. Logged at 0 ms, refusals at 3000 and 9000 are counted, and one at 12000
    // reports 2 more times and then itself.
    if (address == m_lastRefused && nowMs - m_lastLoggedMs < REPEAT_LOG_MS) {
        ++m_repeats;
        return false;
    }
    // The count belongs to the address in m_lastRefused, so it is written before that is replaced
    // below.
    if (m_repeats > 0)
        qCInfo(lcLinks).noquote() << QStringLiteral("%1 refused %2 %3 more times")
                                         .arg(QLatin1String(m_lineName), m_lastRefused.toString())
                                         .arg(m_repeats);
    qCWarning(lcLinks).noquote() << QStringLiteral("%1 refuses a connection from %2: not among %3")
                                        .arg(QLatin1String(m_lineName),
                                             address.isNull() ? QStringLiteral("an unknown address") : address.toString(),
                                             QLatin1String(m_settingKey));
    m_lastRefused = address;
    m_lastLoggedMs = nowMs;
    m_repeats = 0;
    return false;
}

bool PartnerAddresses::admit(qintptr descriptor)
{
    // On true the descriptor stays open and remains the caller's; on false it is closed and must
    // not be used again.
    if (!m_openToNetwork || admit(peerOf(descriptor)))
        return true;
    ::close(int(descriptor));
    return false;
}

QHostAddress PartnerAddresses::peerOf(qintptr descriptor)
{
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    // A null address lies in no subnet, so a peer that cannot be named is refused on an open port.
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&peer), &size) != 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr *>(&peer));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
