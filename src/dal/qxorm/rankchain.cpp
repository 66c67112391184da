#include "rankchain.h"

#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString MESSAGE_UNKNOWN_RANK_TYPE = QStringLiteral("Unknown rank type %1");
} // namespace

void RankChain::checkRankType(int rankType)
{
    if (rankType != UI::Vek3Enum::ORDINAL && rankType != UI::Vek3Enum::COMPETITION && rankType != UI::Vek3Enum::DENSE)
        throw Exceptions::WenloDataException<Entities::Ranking>(MESSAGE_UNKNOWN_RANK_TYPE.arg(rankType), nullptr,
                                                                QSharedPointer<Entities::Ranking>());
}

RankChain RankChain::fromOptions(const RankOptions &options)
{
    const int type = options.rankType;
    checkRankType(type);
    RankChain chain;
    chain.sameChallengeAndRun = options.byChallenge;
    chain.higherBibFirst = options.higherBibFirst;
    chain.dense = type == UI::Vek3Enum::DENSE;
    chain.denseNetTime = !options.withoutNetTime;

    // Within one challenge and run, the run and the heat decide nothing.
    if (!options.byChallenge) {
        if (options.byRun)
            chain.keys.append({RankColumn::Run, true});
        if (options.byHeat)
            chain.keys.append({RankColumn::Heat, true});
    }
    // Unflagged rows before flagged ones.
    chain.keys.append({RankColumn::RankingFlag, false});
    if (options.byLap)
        chain.keys.append({RankColumn::Lap, true});
    chain.keys.append({RankColumn::RankingPenalty, options.penaltyDescending});
    if (options.withoutNetTime)
        return chain;
    if (options.heatsAbove99) {
        // The bib decides within a heat for every rank type; the event time
        // never.
        chain.heatsAbove99Tail = true;
        return chain;
    }
    chain.keys.append({RankColumn::RankingNetTime, false});
    // Only ORDINAL breaks the remaining ties, so distinct bibs never share.
    if (type == UI::Vek3Enum::ORDINAL) {
        if (options.arrivalOrderTieBreak)
            chain.keys.append({RankColumn::EventTime, false});
        chain.keys.append({RankColumn::BibNumber, options.higherBibFirst});
    }
    return chain;
}

bool RankChain::hasKey(RankColumn column) const
{
    for (const RankKey &key : keys) {
        if (key.column == column)
            return true;
    }
    return false;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
