/*
 * Compares two ranked rows key by key, the first differing key deciding. The options switch keys
 * on or reverse them, while the ranking flag always counts. The call operator reduces the
 * three-way result to the strict "less" that sorting needs.
 */
#include "ranklistorder.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

template <class T>
int ascending(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// SQLite puts an unset value before every set one.
int ascending(const boost::optional<qint64> &a, const boost::optional<qint64> &b)
{
    // Two unset values tie; with one unset, false sorts before true.
    if (!a || !b)
        return ascending(bool(a), bool(b));
    return ascending(*a, *b);
}

} // namespace

RankListOrder::RankListOrder(const RankOptions &options)
    : m_options(options)
{
}

bool RankListOrder::operator()(const RankRow &a, const RankRow &b) const
{
    return compare(a, b) < 0;
}

int RankListOrder::compare(const RankRow &a, const RankRow &b) const
{
    const RankOptions &o = m_options;
    int c = 0;
    if (o.byRun && (c = -ascending(a.run, b.run)) != 0)
        return c;
    // Negation puts higher heats first and so moves unset heats last.
    if (o.byHeat && (c = -ascending(a.heat, b.heat)) != 0)
        return c;
    if (o.byChallenge && (c = ascending(a.challenge, b.challenge)) != 0)
        return c;
    if ((c = ascending(a.rankingFlag, b.rankingFlag)) != 0)
        return c;
    if (o.byLap && (c = ascending(a.lap, b.lap)) != 0)
        return c;
    c = ascending(a.rankingPenalty, b.rankingPenalty);
    if ((c = o.penaltyDescending ? -c : c) != 0)
        return c;
    if (!o.withoutNetTime && (c = ascending(a.rankingNetTime, b.rankingNetTime)) != 0)
        return c;
    // Without net time, event time takes its place; otherwise it only splits equal net times.
    if ((o.withoutNetTime || o.arrivalOrderTieBreak) && (c = ascending(a.eventTime, b.eventTime)) != 0)
        return c;
    if (!o.higherBibFirst)
        return ascending(a.bibNumber, b.bibNumber);
    // Flags are already equal here, so both rows yield their bib or both yield 0. Bibs 7 and 9:
    // flagged, 7 leads; unflagged, 0 ties with 0 and the last line puts 9 first.
    const auto outBib = [](const RankRow &row) { return (row.rankingFlag & RANKING_FLAG_NP_NA) ? row.bibNumber : 0; };
    if ((c = ascending(outBib(a), outBib(b))) != 0)
        return c;
    return -ascending(a.bibNumber, b.bibNumber);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
