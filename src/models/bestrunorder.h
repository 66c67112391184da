#pragma once
// The order in which a bib's runs count in best-runs mode: by penalty first
// (higher first with PENALTY_DESC; an empty penalty lies below every value),
// then the shorter time.

#include "entities/vek3enum.h"

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct BestRunItem
{
    qint64 Time = 0;
    int Run = 0;
    boost::optional<double> Penalty;
};

inline bool bestRunBefore(const BestRunItem &a, const BestRunItem &b, Vek3Enum::PenaltyOrder order)
{
    const bool samePenalty = (!a.Penalty && !b.Penalty) || (a.Penalty && b.Penalty && *a.Penalty == *b.Penalty);
    if (!samePenalty) {
        const bool aGreater = a.Penalty && (!b.Penalty || *a.Penalty > *b.Penalty);
        return order == Vek3Enum::PENALTY_DESC ? aGreater : !aGreater;
    }
    return a.Time < b.Time;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
