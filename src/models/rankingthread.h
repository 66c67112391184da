#pragma once
// One ranking calculation of a rankings model on the "Ranking thread": the
// model's athletes reloaded first when asked, then the calculation, which
// polls the stop flag that quit raises. rankingCreated follows only a
// calculation that was not stopped; finished follows in every case.
//
// Thread rules: made by the model's ranking worker and moved to its own
// thread; quit may be emitted from any thread (connected directly, it only
// raises the stop flag).

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RankingsListModelEx;
class RunningRace;

class RankingThread : public QObject
{
    Q_OBJECT
public:
    RankingThread(RunningRace *race, RankingsListModelEx *model, bool refreshFirst, QObject *parent = nullptr);

    RunningRace *race() const { return m_race; }
    bool isTerminated() const { return m_terminated; }

signals:
    void quit();
    void finished();
    void rankingCreated();

public slots:
    void process();
    void quitHandler();

private:
    RunningRace *const m_race;
    RankingsListModelEx *const m_model;
    const bool m_refreshFirst;
    std::atomic<bool> m_terminated{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
