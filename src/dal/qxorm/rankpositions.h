#pragma once
// The positions of every row of a ranking set in one pass: a sort by the
// keys of the chain and a walk over the groups of equal keys, O(n log n) and
// O(n) for rows already in the chain's order, giving for each row exactly
// what counting the rows ahead of it gives (rankchain.h).

#include "dal/rankrow.h"
#include "rankchain.h"

#include <QVector>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// The columns of one Rankings row that the chain reads.
using RankRow = Dal::RankRow;

// The position of each row, in the order of rows.
QVector<int> rankPositions(const RankChain &chain, const QVector<RankRow> &rows);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
