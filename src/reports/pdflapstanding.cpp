/*
 * Supplies the result rows with lap records and with the standing of their times, both by way of
 * the report's LapTimesCache. Records are looked up there first and read from the events model
 * only on a miss. The standing is worked out by the cache's own standings object, which is handed
 * the same cache to read the other rows' records.
 */
#include "reports/pdfprinter.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"
#include "reports/laptimescache.h"

#include <QSharedPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

QVariantMap PDFPrinter::cachedLapTimes(LapTimesCache &lapCache, int bib, int run)
{
    const QString key = LapTimesCache::key(bib, run);
    if (const QVariantMap *records = lapCache.find(key))
        return *records;
    // Without a race or events model the empty map is returned but not stored, so a later call
    // looks again.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    EventsListModelEx *const events = race ? race->eventsModel : nullptr;
    if (!events)
        return QVariantMap();
    // A run without records is kept too: it is not asked again.
    const QVariantMap records = events->getMapLapTimes(bib, run, Vek3Enum::QSTOP);
    lapCache.countFetch();
    lapCache.insert(key, records);
    return records;
}

LapStanding PDFPrinter::computeLapStanding(SortFilterProxyModel *model, LapTimesCache &lapCache, int modelRow,
                                           int lapNumber, const boost::optional<int> &group,
                                           const boost::optional<qint64> &ownSplit,
                                           const boost::optional<qint64> &ownLap)
{
    if (!model)
        return LapStanding();
    return lapCache.standings().standing(*model, lapCache, modelRow, lapNumber, group, ownSplit, ownLap);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
