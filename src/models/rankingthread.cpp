/*
 * Runs one ranking calculation and reports its end by signals, while quit raises the atomic flag
 * whose address calcRanking was given.
 */
#include "models/rankingthread.h"

#include "entities/wenloexception.h"
#include "models/rankingslistmodelex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

RankingThread::RankingThread(RunningRace *race, RankingsListModelEx *model, bool refreshFirst, QObject *parent)
    : QObject(parent)
    , m_race(race)
    , m_model(model)
    , m_refreshFirst(refreshFirst)
{
    // The handler has to run in the emitting thread: a queued call would wait until process had
    // returned, too late to stop the calculation.
    connect(this, &RankingThread::quit, this, &RankingThread::quitHandler, Qt::DirectConnection);
}

void RankingThread::process()
{
    try {
        if (m_refreshFirst)
            m_model->refreshAthleteTable();
        m_model->calcRanking(false, &m_terminated);
        if (!m_terminated)
            emit rankingCreated();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RankingThread::process", __FILE__, __LINE__);
    }
    // Also reached after a caught exception, in which case rankingCreated may not have been
    // emitted.
    emit finished();
}

void RankingThread::quitHandler()
{
    m_terminated = true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
