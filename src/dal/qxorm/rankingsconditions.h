#pragma once
// The conditions that narrow a Rankings statement after its
// "WHERE idRankingSet = :idRankingSet", shared by both halves of RankingsDal.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {
namespace RankingsConditions {

inline const QString OF_BIB = QStringLiteral(" AND BibNumber = :bibNumber");
inline const QString OF_RUN = QStringLiteral(" AND Run = :run");
inline const QString OF_CHANNEL = QStringLiteral(" AND LogicalChannel = :logicalChannel");
inline const QString OF_GROUP = QStringLiteral(" AND RankingGroup = :rankingGroup");

} // namespace RankingsConditions
} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
