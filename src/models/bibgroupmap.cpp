/*
 * Keeps each group's bibs as sorted, disjoint closed intervals. spanOf turns a stored range into
 * one interval, add merges it into the group's list, and contains relies on that order for its
 * binary search.
 */
#include "models/bibgroupmap.h"

#include "entities/groupbib.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<BibGroupMap::Span> BibGroupMap::spanOf(const Entities::GroupBib &range)
{
    const qint64 storedFrom = range.getBibFrom();
    const qint64 storedTo = range.getBibTo();
    const qint64 from = storedFrom == -1 ? storedTo : storedFrom;
    // An open end takes the other end's value: from 12 and to -1 gives 12 to 12.
    const qint64 to = storedTo == -1 ? from : storedTo;
    if (from == -1)
        return boost::none;
    const Span span{quint32(from), quint32(to)};
    if (span.first > span.second)
        return boost::none;
    return span;
}

void BibGroupMap::add(uint run, uint position, const Span &span)
{
    auto &groups = m_runs[run];
    if (groups.size() <= position)
        groups.resize(position + 1);
    auto &spans = groups[position];
    // Insert in order of the first bib, then merge with the neighbours it
    // touches or overlaps.
    auto at = std::lower_bound(spans.begin(), spans.end(), span);
    at = spans.insert(at, span);
    if (at != spans.begin()) {
        auto before = at - 1;
        // Widened to 64 bits because 4294967295 + 1 would wrap to 0 in 32.
        if (quint64(before->second) + 1 >= at->first) {
            before->second = std::max(before->second, at->second);
            at = spans.erase(at) - 1;
        }
    }
    // One new span can close several gaps: 6-19 added to 1-5, 10-12 and 20-25 leaves 1-25.
    auto next = at + 1;
    while (next != spans.end() && quint64(at->second) + 1 >= next->first) {
        at->second = std::max(at->second, next->second);
        next = spans.erase(next);
    }
}

bool BibGroupMap::contains(uint run, uint position, quint32 bib) const
{
    const auto groups = m_runs.find(run);
    if (groups == m_runs.end() || groups->second.size() <= position)
        return false;
    const auto &spans = groups->second[position];
    auto after = std::upper_bound(spans.begin(), spans.end(), bib,
                                  [](quint32 value, const Span &span) { return value < span.first; });
    // Spans are disjoint, so only the last one starting at or below bib can hold it.
    if (after == spans.begin())
        return false;
    return bib <= (after - 1)->second;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
