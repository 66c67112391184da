// The open race's displayboard hears the list models' notices; installed
// when the library loads.

#include "boards/runningdisplayboard.h"
#include "models/boardnotices.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class RaceBoardNotices : public BoardNotices
{
public:
    void groupsRefreshed(const RunningRace &race) override
    {
        if (RunningDisplayboard *board = race.displayboard.load())
            board->syncRankingGroupFilter();
    }

    void rankingStored(const RunningRace &race) override
    {
        if (RunningDisplayboard *board = race.displayboard.load())
            board->resetStateBlock();
    }

    void rankingRenewed(const RunningRace &race, RankingsListModelEx &rankings) override
    {
        RunningDisplayboard *board = race.displayboard.load();
        if (board && board->rankingSource() && board->rankingSource()->rankingModel() == &rankings)
            board->refreshAfterRanking();
    }
};

RaceBoardNotices notices;
const BoardNotices *const previousNotices = BoardNotices::install(&notices);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
