/*
 * Turns mailbox messages into ranking runs, one at a time: process takes a message, ends the
 * current run through takeRun and stopRun, and lets startRun create the next worker. m_worker and
 * m_connections change together under m_workerMutex, so whoever takes the pointer out is the one
 * who stops that run. quitHandler may cut in from another thread at nearly any point, which is why
 * process tests m_quit more than once.
 */
#include "models/handlerankingthread.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/rankingslistmodelex.h"
#include "models/rankingthread.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QString RANKING_THREAD = QStringLiteral("Ranking thread");
// Only wakes the mailbox: process leaves on m_quit and does not compare this code.
constexpr int QUIT_CODE = -1;
} // namespace

HandleRankingThread::HandleRankingThread(RunningRace *race, RankingsListModelEx *model, QObject *parent)
    : QObject(parent)
    , m_race(race)
    , m_model(model)
{
    // A queued call would wait until process lets its thread handle events; the direct one sets
    // m_quit at once.
    connect(this, &HandleRankingThread::quit, this, &HandleRankingThread::quitHandler, Qt::DirectConnection);
}

HandleRankingThread::~HandleRankingThread()
{
    stopRun(takeRun());
}

void HandleRankingThread::requestRanking(bool refreshFirst)
{
    m_mailbox.post(refreshFirst ? 1 : 0);
}

void HandleRankingThread::process()
{
    while (!m_quit) {
        const boost::optional<QueueMessage> command = m_mailbox.takeProcessingEvents(TAKE_SLICE_MS);
        // No message in this slice, or a quit: either way the loop condition decides whether to go
        // on.
        if (!command || m_quit)
            continue;
        try {
            // The run under way ends before the next one starts.
            stopRun(takeRun());
            // Held from the test of m_quit until the new worker is stored. A quit therefore comes
            // either before, and no run starts, or after, and quitHandler finds the new worker and
            // stops it.
            QMutexLocker locker(&m_workerMutex);
            if (m_quit)
                break;
            startRun(command->code != 0);
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::HandleRankingThread::process", __FILE__,
                                               __LINE__);
        }
    }
    emit finished();
}

void HandleRankingThread::quitHandler()
{
    RankingThread *run = nullptr;
    {
        QMutexLocker locker(&m_workerMutex);
        m_quit = true;
        run = m_worker;
        m_worker = nullptr;
        for (const QMetaObject::Connection &connection : qAsConst(m_connections))
            disconnect(connection);
        m_connections.clear();
    }
    stopRun(run);
    // Posted after m_quit is set, so that process, once woken, sees the flag.
    m_mailbox.post(QUIT_CODE);
}

void HandleRankingThread::onRankingThreadFinished()
{
    stopRun(takeRun());
    emit rankingThreadFinished();
}

void HandleRankingThread::onRankingCreated()
{
    ++m_rankingsCreated;
}

quint64 HandleRankingThread::rankingsCreated() const
{
    return m_rankingsCreated;
}

RankingThread *HandleRankingThread::takeRun()
{
    QMutexLocker locker(&m_workerMutex);
    RankingThread *run = m_worker;
    m_worker = nullptr;
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    return run;
}

void HandleRankingThread::stopRun(RankingThread *run)
{
    if (run)
        Utils::stopThread(&run, true);
}

void HandleRankingThread::prepareModel()
{
    // Held for the preparation: the race may close meanwhile.
    const ProgramHold program = m_race ? m_race->program() : ProgramHold();
    const uint programRun = program ? program->rankingRun() : 0;
    // The program's run wins unless it is 0, then the race's current run; without a race the list
    // keeps its own. With programRun 0 and current run 2 the list ranks run 2.
    const uint run = programRun != 0 ? programRun : m_race ? m_race->currentRun() : m_model->rankRun();
    m_model->setRankRun(run);
    const bool showTotal = m_race && m_race->displayMode() == Vek3Enum::SHOW_TOTAL;
    if (program && program->ranksGap(int(m_model->rankRun())))
        m_model->setRankResultType(showTotal ? Vek3Enum::RANK_CHALLENGE_TOTAL : Vek3Enum::RANK_CHALLENGE_RUN);
    else
        m_model->setRankResultType(showTotal ? Vek3Enum::RANK_TOTAL : Vek3Enum::RANK_RUN);
}

void HandleRankingThread::startRun(bool refreshFirst)
{
    if (m_model->isRealTime())
        prepareModel();
    m_worker = Utils::createWorker<RankingThread>(RANKING_THREAD, m_race, m_model, refreshFirst);
    // Connected before the thread starts, so that no signal of a short run is missed. finished is
    // passed on as rankingThreadFinished, while the worker stays in m_worker until it is taken
    // out.
    m_connections << connect(m_worker, &RankingThread::rankingCreated, this, &HandleRankingThread::onRankingCreated,
                             Qt::QueuedConnection)
                  << connect(m_worker, &RankingThread::finished, this, &HandleRankingThread::rankingThreadFinished,
                             Qt::QueuedConnection);
    m_worker->thread()->start(QThread::InheritPriority);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
