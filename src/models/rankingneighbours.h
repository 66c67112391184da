#pragma once
// Where a bib stands among the rows a ranking shows, for the boards and the
// rankings model alike: its own row (bib and run), the leader, the row shown
// above it and the row after it. Only rows of the group count (counts(i));
// rows out of the ranking (isOut) are never the leader, above or after. Not
// grouped, the leader is the first row only when it is in the ranking, and
// an out row above the bib leaves no row above it. -1 where there is none.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct RankingNeighbours
{
    int own = -1;
    int leader = -1;
    int above = -1;
    int next = -1;
};

template <class Rows, class Counts, class IsOut>
RankingNeighbours findRankingNeighbours(const Rows &rows, Counts counts, IsOut isOut, qint64 bibNumber, qint64 run,
                                        bool grouped)
{
    RankingNeighbours found;
    for (int i = 0; i < rows.size(); ++i) {
        if (!counts(i))
            continue;
        const auto &r = rows.at(i);
        if (r->getBibNumber() == bibNumber && r->getRun() == run) {
            found.own = i;
            break;
        }
        if (grouped) {
            if (!isOut(r)) {
                if (found.leader < 0)
                    found.leader = i;
                found.above = i;
            }
        } else {
            if (i == 0 && !isOut(r))
                found.leader = i;
            found.above = isOut(r) ? -1 : i;
        }
    }
    if (found.own < 0)
        return found;
    if (found.leader < 0 && !isOut(rows.at(found.own)))
        found.leader = found.own;
    for (int i = found.own + 1; i < rows.size(); ++i) {
        if (!counts(i))
            continue;
        if (!isOut(rows.at(i)))
            found.next = i;
        break;
    }
    return found;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
