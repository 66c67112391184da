/*
 * Decides for each incoming connection whether a line server serves it. read sets the limit; admit
 * checks the connected count against it and asks for spare descriptors, and when either fails it
 * looks for a silent client to drop. The two counters turn a run of refusals or displacements into
 * one warning at its start and one total at its end.
 */
#include "links/clientlimit.h"

#include "app/descriptorlimit.h"
#include "links/linkslogging.h"
#include "links/socketthread.h"

#include <QObject>
#include <QSettings>

#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The share of the descriptor limit one line server may hold: the two
// servers together half of it, the rest of the process the other half.
constexpr int DESCRIPTOR_SHARE = 4;

// The connected client silent longest, when it has been silent for the
// grace at least; null when none has.
SocketThread *longestSilent(const QObject *server, qint64 nowMs)
{
    // Clients silent for exactly the grace qualify: at nowMs 10000 one last heard at 7000 may be
    // dropped, one heard at 7001 may not. Among those that qualify the smallest time wins, and on
    // a tie the first one found stays.
    SocketThread *silent = nullptr;
    qint64 silentSince = 0;
    for (SocketThread *client : server->findChildren<SocketThread *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!client->isConnected())
            continue;
        const qint64 since = client->lastSignOfLife();
        if (nowMs - since < ClientLimit::IDLE_GRACE_MS)
            continue;
        if (!silent || since < silentSince) {
            silent = client;
            silentSince = since;
        }
    }
    return silent;
}

} // namespace

ClientLimit::ClientLimit(const QObject *server, const char *lineName, const char *settingKey)
    : m_server(server)
    , m_lineName(lineName)
    , m_settingKey(settingKey)
    , m_limit(descriptorCap(DescriptorLimit::soft()))
{
}

int ClientLimit::descriptorCap(int descriptors)
{
    // A limit of 1024 descriptors gives 256 clients. A limit of 3 would divide to 0 and is raised
    // to 1.
    return qMax(1, descriptors / DESCRIPTOR_SHARE);
}

void ClientLimit::read(const QSettings &settings)
{
    const int cap = descriptorCap(DescriptorLimit::soft());
    const QVariant setting = settings.value(QLatin1String(m_settingKey));
    // A setting can only lower the cap. With a cap of 256, 50 gives 50 and 1000 gives 256; zero, a
    // negative number or text that is no number gives 1. Without a setting the cap itself applies.
    const int asked = setting.isValid() ? qMax(1, setting.toInt()) : cap;
    m_limitedByDescriptors = asked >= cap;
    m_limit = qMin(asked, cap);
}

bool ClientLimit::admit(qintptr descriptor, int connected)
{
    const bool full = connected >= m_limit;
    if (!full && DescriptorLimit::spare(DescriptorLimit::RESERVE)) {
        // The first refusal of the run was logged when it happened, so a total is worth a line
        // only from the second on. The same holds for the displaced clients below.
        if (m_refused > 1)
            qCInfo(lcLinks).noquote() << QStringLiteral("%1 refused %2 clients while it was full")
                                             .arg(QLatin1String(m_lineName))
                                             .arg(m_refused);
        if (m_displaced > 1)
            qCInfo(lcLinks).noquote() << QStringLiteral("%1 gave the places of %2 silent clients to new ones")
                                             .arg(QLatin1String(m_lineName))
                                             .arg(m_displaced);
        m_refused = 0;
        m_displaced = 0;
        return true;
    }
    const qint64 nowMs = SocketThread::monotonicMs();
    // Reached when the limit is met or descriptors run short. Without a server there are no
    // clients to search, and the newcomer is refused.
    if (SocketThread *silent = m_server ? longestSilent(m_server, nowMs) : nullptr) {
        if (m_displaced++ == 0)
            qCWarning(lcLinks).noquote()
                << QStringLiteral("%1 is full (%2 clients): the client silent for %3 s gives way to a new one")
                       .arg(QLatin1String(m_lineName))
                       .arg(connected)
                       .arg((nowMs - silent->lastSignOfLife()) / 1000);
        // The counters are left alone here: a displacement continues the run, and only a client
        // served with room to spare ends it.
        silent->drop();
        return true;
    }
    ::close(int(descriptor));
    // When the limit is met and descriptors are short as well, the warning names the limit,
    // because byDescriptors is true only below it.
    if (m_refused++ == 0)
        noteRefusal(connected, !full);
    return false;
}

void ClientLimit::noteRefusal(int connected, bool byDescriptors)
{
    if (byDescriptors) {
        qCWarning(lcLinks).noquote()
            << QStringLiteral("%1 refuses a client: it serves %2, and fewer than %3 descriptors are free")
                   .arg(QLatin1String(m_lineName))
                   .arg(connected)
                   .arg(DescriptorLimit::RESERVE);
        return;
    }
    qCWarning(lcLinks).noquote() << QStringLiteral("%1 refuses a client: it serves %2, the most that %3 allows")
                                        .arg(QLatin1String(m_lineName))
                                        .arg(connected)
                                        .arg(m_limitedByDescriptors ? QStringLiteral("the descriptor limit")
                                                                    : QLatin1String(m_settingKey));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
