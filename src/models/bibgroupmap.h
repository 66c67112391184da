#pragma once
// The bib membership table of the start groups: per run and per group
// position in the run, the bibs of the group's ranges as sorted, merged
// closed intervals, so a range of 1 to 60000 bibs costs one entry and a
// look-up is a binary search.
//
// Thread rules: none of its own; the groups model guards it with its mutex.

#include <QtGlobal>

#include <boost/optional.hpp>

#include <map>
#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class GroupBib;
} // namespace Entities
namespace UI {

class BibGroupMap
{
public:
    using Span = std::pair<quint32, quint32>;

    // The bibs a stored range covers, ends read as their low 32 bits: from
    // BibFrom, or BibTo when BibFrom is -1; to BibTo, or from when BibTo is
    // -1. None when both ends are -1 or from lies above to.
    static boost::optional<Span> spanOf(const Entities::GroupBib &range);

    void clear() { m_runs.clear(); }
    // The bibs of span join group position of run.
    void add(uint run, uint position, const Span &span);
    bool contains(uint run, uint position, quint32 bib) const;

private:
    std::map<uint, std::vector<std::vector<Span>>> m_runs;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
