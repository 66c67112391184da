#pragma once
// What the list models tell the open race's displayboard, on the thread of
// the change and before they return: the groups were read again, a ranking
// row was stored, a new ranking reached a rankings model. The boards' folder installs the one implementation when
// the library loads; without it (or without a board) nothing happens.

#include "app/installedpart.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RankingsListModelEx;
class RunningRace;

class BoardNotices : public InstalledPart<BoardNotices>
{
public:
    virtual ~BoardNotices() = default;

    // The board's ranking follows the group of the bib on show again.
    virtual void groupsRefreshed(const RunningRace &race) { Q_UNUSED(race) }
    // The board's layouts start their drawing state afresh.
    virtual void rankingStored(const RunningRace &race) { Q_UNUSED(race) }
    // The board shows its results again with the new ranks, when it reads
    // that model.
    virtual void rankingRenewed(const RunningRace &race, RankingsListModelEx &rankings)
    {
        Q_UNUSED(race)
        Q_UNUSED(rankings)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
