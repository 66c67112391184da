#pragma once
// The order of a ranked list (RankingsDal::listOrder) on rows already read,
// so that a changed bib's rows can be put back among the others without
// reading the set again. The two must agree; the ranking equivalence test
// holds them together.

#include "rankchain.h"
#include "rankpositions.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class RankListOrder
{
public:
    explicit RankListOrder(const RankOptions &options);

    // a comes before b. Rows equal in every key (rows of one bib) compare
    // equal: the database then takes them in the order they were written.
    bool operator()(const RankRow &a, const RankRow &b) const;

private:
    // <0: a first, >0: b first, 0: the keys do not tell them apart.
    int compare(const RankRow &a, const RankRow &b) const;

    RankOptions m_options;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
