#pragma once
// The rank a line shows beside a finish or a lap. The real-time ranking
// answers nothing while a calculation is under way; the line then owes that
// passage's rank and asks again once the ranking's rows are reloaded
// (askAgain on RankingsListModelEx::refreshAfterRank), unless its rank field
// showed another text since.
//
// Thread rules: show, showText and askAgain may run on any thread (a finish
// is shown on the intake's thread too).

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QMutex>
#include <QString>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RankingsListModelEx;
struct Result;

class OwedRank
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    // Puts a text in the line's rank field.
    using ShowText = std::function<void(const QString &text)>;
    // The passage's result as the line computes it; false without one.
    using Calculate = std::function<bool(const EventPtr &passage, Result &result)>;

    OwedRank(ShowText showText, Calculate calculate);
    virtual ~OwedRank() = default;

    // The rank of result's passage (rankings may be null: no rank).
    void show(RankingsListModelEx *rankings, Result &result, int displayMode);
    // Every other text of the rank field goes here: it drops an owed rank.
    void showText(const QString &text);
    // The owed passage's rank, now that the ranking is reloaded.
    void askAgain(RankingsListModelEx *rankings, int displayMode);

protected:
    // The ranking's answer; deferred when a calculation held it back.
    virtual int rankOf(RankingsListModelEx *rankings, Result &result, int displayMode, bool *deferred);

private:
    // With owed, answered only while that passage is still owed.
    void ask(RankingsListModelEx *rankings, Result &result, int displayMode, const EventPtr &owed);

    const ShowText m_showText;
    const Calculate m_calculate;
    QMutex m_mutex;
    EventPtr m_owed;
    // Reloads told so far: one told while a rank was being asked found
    // nothing owed yet, so that ask must not wait for another.
    quint64 m_reloads = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
