/*
 * Asks the ranking for a passage's rank without the mutex, then takes it to decide whether the
 * answer still counts and to write the rank field. A reload counter and the owed event let
 * overlapping calls notice each other. The text callback runs with the non-recursive mutex held,
 * so it must not call back into this object.
 */
#include "programs/singlestart/owedrank.h"

#include "models/rankingslistmodelex.h"
#include "models/result.h"

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

OwedRank::OwedRank(ShowText showText, Calculate calculate)
    : m_showText(std::move(showText))
    , m_calculate(std::move(calculate))
{
}

void OwedRank::show(RankingsListModelEx *rankings, Result &result, int displayMode)
{
    ask(rankings, result, displayMode, EventPtr());
}

void OwedRank::showText(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_owed.reset();
    m_showText(text);
}

void OwedRank::askAgain(RankingsListModelEx *rankings, int displayMode)
{
    EventPtr owed;
    {
        QMutexLocker lock(&m_mutex);
        // Counted even with nothing owed: if ask read 4 and finds 5 after a deferred answer, it
        // asks again at once.
        ++m_reloads;
        owed = m_owed;
    }
    Result result;
    if (owed && m_calculate(owed, result))
        ask(rankings, result, displayMode, owed);
}

int OwedRank::rankOf(RankingsListModelEx *rankings, Result &result, int displayMode, bool *deferred)
{
    return rankings && result.BibNumber != 0 ? rankings->rankDisplay(result, displayMode, deferred) : 0;
}

void OwedRank::ask(RankingsListModelEx *rankings, Result &result, int displayMode, const EventPtr &owed)
{
    for (;;) {
        quint64 reloadsBefore = 0;
        {
            QMutexLocker lock(&m_mutex);
            reloadsBefore = m_reloads;
        }
        bool deferred = false;
        const int rank = rankOf(rankings, result, displayMode, &deferred);
        QMutexLocker lock(&m_mutex);
        if (owed && owed != m_owed)
            return;
        // The calculation that held the answer back ended meanwhile.
        if (deferred && m_reloads != reloadsBefore)
            continue;
        // Rank 0 empties the field; a deferred answer also keeps the event for askAgain.
        m_owed = deferred ? result.event : EventPtr();
        m_showText(rank != 0 ? QString::number(rank) : QString());
        return;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
