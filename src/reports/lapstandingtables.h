#pragma once
// The standing of a split or lap time among the rows of a report's list,
// from tables built once per list and lap in place of a walk over every
// row for every printed value.
//
// The answer equals that walk: for each other row of the list (and, with a
// group, only rows whose bib falls in that group of their run) every lap
// record of that lap takes part; a strictly smaller value raises the rank,
// the smallest is the best; the printed row never counts.
//
// A list's rows (bib, run, lap records through PDFPrinter::cachedLapTimes)
// are read once; a table per lap holds the values sorted, with a table per
// group when a group is asked. Reading the rows asks the events model, so
// it processes pending events whenever PACE_TICKS have passed (never
// sleeping). A change of the list (reset, layout, rows, data) makes its
// tables stale: they are built again on the next question.
//
// Thread rules: the report's thread (the GUI thread) only, like the list and
// the race's models it reads.

#include "reports/lapstanding.h"

#include <QtGlobal>

#include <boost/optional.hpp>

#include <map>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LapTimesCache;
class SortFilterProxyModel;

class LapStandingTables
{
public:
    // 50 ms between two passes of event processing.
    static constexpr qint64 PACE_TICKS = 2500;

    LapStandingTables();
    ~LapStandingTables();
    LapStandingTables(const LapStandingTables &) = delete;
    LapStandingTables &operator=(const LapStandingTables &) = delete;

    // The standing of ownSplit and ownLap in lap lapNumber (65535 the finish)
    // against the rows of model other than modelRow.
    LapStanding standing(SortFilterProxyModel &model, LapTimesCache &cache, int modelRow, int lapNumber,
                         const boost::optional<int> &group, const boost::optional<qint64> &ownSplit,
                         const boost::optional<qint64> &ownLap);
    void clear();

private:
    struct ListTables;

    ListTables *tablesOf(SortFilterProxyModel &model, LapTimesCache &cache);
    void pace();

    std::map<const SortFilterProxyModel *, std::unique_ptr<ListTables>> m_lists;
    qint64 m_lastEvents;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
