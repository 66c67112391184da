#include "links/clientlimit.h"

#include "links/linkslogging.h"

#include <QSettings>

#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

ClientLimit::ClientLimit(const char *lineName, const char *settingKey, int defaultLimit)
    : m_lineName(lineName)
    , m_settingKey(settingKey)
    , m_defaultLimit(defaultLimit)
    , m_limit(defaultLimit)
{
}

void ClientLimit::read(const QSettings &settings)
{
    m_limit = qMax(1, settings.value(QLatin1String(m_settingKey), m_defaultLimit).toInt());
}

bool ClientLimit::admit(qintptr descriptor, int connected)
{
    if (connected < m_limit) {
        if (m_refused > 1)
            qCInfo(lcLinks).noquote() << QStringLiteral("%1 refused %2 clients while it was full")
                                             .arg(QLatin1String(m_lineName))
                                             .arg(m_refused);
        m_refused = 0;
        return true;
    }
    ::close(int(descriptor));
    if (m_refused++ == 0)
        qCWarning(lcLinks).noquote() << QStringLiteral("%1 refuses a client: it serves %2, the most that %3 allows")
                                            .arg(QLatin1String(m_lineName))
                                            .arg(connected)
                                            .arg(QLatin1String(m_settingKey));
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
