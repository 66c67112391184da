/*
 * Sorts the lap values of a block's rows once per lap number, then ranks one row at a time against
 * them by binary search. The constructor fills a table of ascending value lists, each value tagged
 * with its row index. computeLapStanding looks up one lap there, gathers the row's own values
 * again and takes them out of the count. Both must read the records through the same conversions,
 * or the own values would not cancel. cachedLapTimes stands apart and only spares repeated model
 * reads.
 */
#include "reports/workbooklapstanding.h"

#include "models/sortfilterproxymodel.h"

#include <algorithm>
#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString LAP_VALUE = QStringLiteral("LapValue");

// The absolute penalty of a record; a NaN would break the sort, and never
// ranks as better than anything.
boost::optional<double> absolutePenalty(const QVariantMap &record)
{
    boost::optional<double> penalty = lapRecordNumber(record, "EventPenaltyValue");
    if (penalty)
        *penalty = std::abs(*penalty);
    return penalty;
}

// How many values of the block lie strictly below value, less the row's
// own; and the best value of the other rows.
template <class T>
std::pair<int, boost::optional<T>> rankAmongOthers(const std::vector<std::pair<T, int>> &sorted, int row,
                                                   const boost::optional<T> &value,
                                                   const std::vector<T> &own)
{
    int better = 0;
    if (value) {
        // The search needs the list in ascending order. With (100, row 0), (105, row 1), (105, row
        // 2), (110, row 0) and the value 110 of row 0, three entries lie below; the row's own 100
        // is taken off again, so two are better.
        const auto end = std::lower_bound(sorted.begin(), sorted.end(), *value,
                                          [](const std::pair<T, int> &entry, T v) { return entry.first < v; });
        better = int(end - sorted.begin());
        for (const T u : own) {
            if (u < *value)
                --better;
        }
    }
    boost::optional<T> best;
    // The first entry of another row is the best one; none is left when the row is alone in this
    // lap.
    for (const auto &entry : sorted) {
        if (entry.second != row) {
            best = entry.first;
            break;
        }
    }
    return {better, best};
}

} // namespace

QVariantList cachedLapTimes(const SortFilterProxyModel &proxy, int row, int bib, int run, LapCache &cache)
{
    // The separator keeps bib 1, run 12 ("1_12") apart from bib 11, run 2 ("11_2").
    const QString key = QString::number(bib) + QLatin1Char('_') + QString::number(run);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, proxy.data(proxy.index(row, 0), proxy.roleKey("Laps")).toList());
    return found.value();
}

boost::optional<qint64> lapRecordTicks(const QVariantMap &record, const char *key)
{
    bool ok = false;
    const QVariant value = record.value(QLatin1String(key));
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && ok ? boost::optional<qint64>(number) : boost::none;
}

boost::optional<double> lapRecordNumber(const QVariantMap &record, const char *key)
{
    bool ok = false;
    const QVariant value = record.value(QLatin1String(key));
    const double number = value.toDouble(&ok);
    return value.isValid() && ok ? boost::optional<double>(number) : boost::none;
}

BlockLapStandings::BlockLapStandings(const QVector<QVariantList> &rows, bool vintage)
    : m_rows(rows)
    , m_vintage(vintage)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        for (const QVariant &entry : m_rows.at(i)) {
            const QVariantMap record = entry.toMap();
            // A record without a usable lap number converts to 0 and is grouped there; ownRecords
            // converts the same way, so such records still find their own row.
            Lap &lap = m_laps[record.value(LAP_VALUE).toInt()];
            if (const boost::optional<qint64> u = lapRecordTicks(record, "SplitTimeValue"))
                lap.splits.emplace_back(*u, i);
            if (m_vintage) {
                const boost::optional<double> q = absolutePenalty(record);
                if (q && !std::isnan(*q))
                    lap.penalties.emplace_back(*q, i);
            } else if (const boost::optional<qint64> u = lapRecordTicks(record, "LapTimeValue")) {
                lap.laps.emplace_back(*u, i);
            }
        }
    }
    for (Lap &lap : m_laps) {
        // Pairs compare by value first and by row index on a tie, so equal values stay next to
        // each other.
        std::sort(lap.splits.begin(), lap.splits.end());
        std::sort(lap.laps.begin(), lap.laps.end());
        std::sort(lap.penalties.begin(), lap.penalties.end());
    }
}

QVector<QVariantMap> BlockLapStandings::ownRecords(int row, int lap) const
{
    QVector<QVariantMap> records;
    if (row < 0 || row >= m_rows.size())
        return records;
    for (const QVariant &entry : m_rows.at(row)) {
        const QVariantMap record = entry.toMap();
        if (record.value(LAP_VALUE).toInt() == lap)
            records.append(record);
    }
    return records;
}

LapStanding BlockLapStandings::computeLapStanding(int row, int lap, const boost::optional<qint64> &split,
                                                  const boost::optional<qint64> &lapTime,
                                                  const boost::optional<double> &penalty) const
{
    LapStanding standing;
    const auto found = m_laps.constFind(lap);
    // A lap number that no row has keeps the defaults: rank 1 and no gaps.
    if (found == m_laps.constEnd())
        return standing;
    std::vector<qint64> ownSplits;
    std::vector<qint64> ownLaps;
    std::vector<double> ownPenalties;
    for (const QVariantMap &record : ownRecords(row, lap)) {
        if (const boost::optional<qint64> u = lapRecordTicks(record, "SplitTimeValue"))
            ownSplits.push_back(*u);
        if (m_vintage) {
            const boost::optional<double> q = absolutePenalty(record);
            if (q && !std::isnan(*q))
                ownPenalties.push_back(*q);
        } else if (const boost::optional<qint64> u = lapRecordTicks(record, "LapTimeValue")) {
            ownLaps.push_back(*u);
        }
    }

    const auto splits = rankAmongOthers(found->splits, row, split, ownSplits);
    standing.splitRank += splits.first;
    // A rank above 1 means another row is strictly better, so the gap is positive: 110 against a
    // best of 100 gives 10. The leader, and a row tied with it, keeps 0.
    if (standing.splitRank != 1 && splits.second && split)
        standing.splitGap = *split - *splits.second;
    if (m_vintage) {
        const auto penalties = rankAmongOthers(found->penalties, row, penalty, ownPenalties);
        standing.lapRank += penalties.first;
        // Without a penalty nothing counts as better and the rank stays 1, so the fallback of 0
        // never reaches the gap.
        if (standing.lapRank != 1 && penalties.second)
            standing.penaltyGap = penalty.value_or(0) - *penalties.second;
    } else {
        const auto laps = rankAmongOthers(found->laps, row, lapTime, ownLaps);
        standing.lapRank += laps.first;
        if (standing.lapRank != 1 && laps.second && lapTime)
            standing.lapGap = *lapTime - *laps.second;
    }
    return standing;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
