#pragma once
// The lap and split standing of the results workbook: each lap of a result
// row ranked against the same lap of the other rows of its block ("Times",
// one run, one athlete). Ranks count only the strictly better records of
// the other rows, so equal values share a rank; gaps are measured to the
// best of the other rows. Vintage-car races rank the lap by its absolute
// penalty, the others by its time; finish records (lap 65535) meet only
// finish records. Apart from the PDF's standing, which ranks differently.
//
// A block's records are sorted once per lap number, so a block costs
// rows x laps x log(rows) instead of the square of its rows.

#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <boost/optional.hpp>

#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SortFilterProxyModel;

// The "Laps" lists of the export by bib and run ("12_2").
using LapCache = QHash<QString, QVariantList>;

// The "Laps" list of the proxy's row, read on the first request for its bib
// and run only: two rows of one bib and run share the list read first.
QVariantList cachedLapTimes(const SortFilterProxyModel &proxy, int row, int bib, int run, LapCache &cache);

// A value of a lap record, when the record holds it and it converts.
boost::optional<qint64> lapRecordTicks(const QVariantMap &record, const char *key);
boost::optional<double> lapRecordNumber(const QVariantMap &record, const char *key);

struct LapStanding
{
    int splitRank = 1;
    qint64 splitGap = 0;
    int lapRank = 1;
    qint64 lapGap = 0;
    double penaltyGap = 0;
};

class BlockLapStandings
{
public:
    // rows: the "Laps" list of every row of the block, by row index.
    BlockLapStandings(const QVector<QVariantList> &rows, bool vintage);

    // The lap of lap number lap of that row (left out of the others), with
    // the row's split ticks, lap ticks and absolute penalty.
    LapStanding computeLapStanding(int row, int lap, const boost::optional<qint64> &split,
                                   const boost::optional<qint64> &lapTime,
                                   const boost::optional<double> &penalty) const;

private:
    template <class T>
    using Sorted = std::vector<std::pair<T, int>>;
    struct Lap
    {
        Sorted<qint64> splits;
        Sorted<qint64> laps;
        Sorted<double> penalties;
    };
    // The row's own records of that lap number.
    QVector<QVariantMap> ownRecords(int row, int lap) const;

    QVector<QVariantList> m_rows;
    bool m_vintage;
    QHash<int, Lap> m_laps;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
