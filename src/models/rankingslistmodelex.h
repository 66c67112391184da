#pragma once
// Stand-in until the rankings models land: the real-time flag that the race
// parameters set, whether the rows reflect a finished calculation (never set
// yet), and a redo of the ranking that only announces itself.

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RankingsListModelEx : public QObject
{
    Q_OBJECT
public:
    explicit RankingsListModelEx(QObject *parent = nullptr) : QObject(parent) {}

    void redoRanking(bool isRefreshAthletes, bool isResetFilters)
    {
        emit rankingRedone(isRefreshAthletes, isResetFilters);
    }

    std::atomic<bool> isRealTimeRanking{false};
    std::atomic<bool> rankingValid{false};

signals:
    void rankingRedone(bool isRefreshAthletes, bool isResetFilters);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
