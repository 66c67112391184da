#pragma once
// The reference for the ranking positions: the position statement that the
// rankings data access ran before it placed rows in one pass. For every row
// a of the (narrowed) set it counts, in SQL, the rows b ahead of a through a
// chain of OR-ed comparisons, O(n^2): fine for the small sets of the tests,
// and the plainest reading of what each rank type and tie rule mean.

#include "dal/qxorm/rankchain.h"

#include <QString>

namespace DravoTest {

class ReferenceRankQuery
{
public:
    // Columns: "Ranking" (the position), then every column of the row.
    // Parameters: ":idRankingSet", ":logicalChannel" and ":rankingGroup"
    // when given. The rank type must be ORDINAL, COMPETITION or DENSE.
    static QString build(const Wenlo::Vek3::Dal_QxORM::RankOptions &options);

private:
    static QString appendTieBreak(const QString &comparison, QString &equalityPrefix);
};

} // namespace DravoTest
