#pragma once

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The columns of one Rankings row that its position and its place in the
// ranked list depend on.
struct RankRow
{
    qint64 run = 0;
    boost::optional<qint64> heat;
    boost::optional<qint64> challenge;
    // Masked with the ranking flags that rank.
    qint64 rankingFlag = 0;
    qint64 lap = 0;
    double rankingPenalty = 0;
    qint64 rankingNetTime = 0;
    qint64 eventTime = 0;
    qint64 bibNumber = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo

// Relisting moves thousands of them at each insertion.
Q_DECLARE_TYPEINFO(Wenlo::Vek3::Dal::RankRow, Q_MOVABLE_TYPE);
