#include "reports/laptimescache.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

QString LapTimesCache::key(int bib, int run)
{
    return QString::number(bib) + QLatin1Char('_') + QString::number(run);
}

const QVariantMap *LapTimesCache::find(const QString &key) const
{
    const auto found = m_records.constFind(key);
    return found == m_records.constEnd() ? nullptr : &found.value();
}

void LapTimesCache::insert(const QString &key, const QVariantMap &records)
{
    // The tables read every run they hold: only new records for a run read
    // before make them stale.
    if (m_records.contains(key))
        m_standings.clear();
    m_records.insert(key, records);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
