// PrgParallelSlalom: run numbering, knockout phases, the gap rule and the
// next bibs. In phase mode a race's run number is its phase bracket (0
// qualifications, 160, 80, 40, 20, 10) plus the run within the phase, 1 to 3.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

QString PrgParallelSlalom::getPhaseName(int run) const
{
    return ownPhaseName(run);
}

// Takes a phase bracket, not a run. Outside phase mode, without an open race or with the bracket
// already set, nothing changes.
void PrgParallelSlalom::setBaseRun(int value)
{
    RunningRace *const open = race();
    if (!isUsePhaseBracket || !open || value == getBaseRun())
        return;
    // The bare bracket becomes the current run first, so that run 1 is then counted within the new
    // phase: bracket 80 leads to run 81.
    open->restoreCurrentRun(uint(value));
    setRun(QStringLiteral("1"));
}

// Returns false only when there is no worker or race or the run is not accepted. A run that is
// accepted but brings no move still returns true, after the worker has been told to save its
// values.
bool PrgParallelSlalom::setRun(const QVariant &run)
{
    RunningRace *const open = race();
    if (!worker || !open)
        return false;
    const boost::optional<int> value = acceptedRun(run);
    if (!value)
        return false;
    Printer *const printer = open->printer;
    if (isUsePhaseBracket) {
        setRunsForTotal();
        if (printer)
            printer->printText(1, 2, getBasePhaseName() + QStringLiteral("\r\n"), false);
    }
    if (moveToRun(*value, printer)) {
        resetWorkerForRun();
    } else if (ParallelSlalomThread *current = worker) {
        // On the worker's thread, after any change it has queued.
        QMetaObject::invokeMethod(current, [current] { current->saveCurrentValues(); }, Qt::QueuedConnection);
    }
    if (m_rankingsModel)
        m_rankingsModel->redoRanking(false, false);
    return true;
}

void PrgParallelSlalom::resetWorkerForRun()
{
    RunningRace *const open = race();
    ParallelSlalomThread *const current = worker;
    if (!current || !open)
        return;
    // Run and challenge are looked up here and captured by value, so the queued call need not read
    // the race or its events model from the worker's thread. Without an events model the challenge
    // is 0.
    const int run = int(open->currentRun());
    EventsListModelEx *const events = open->eventsModel;
    const int challenge = events ? events->getChallengeNumber(run, 0, 0) : 0;
    // The loop reads the pair's bibs and runs: they change on its thread,
    // between two of its passes, and are saved there.
    QMetaObject::invokeMethod(current, [current, run, challenge] { current->startRun(run, challenge); },
                              Qt::QueuedConnection);
    // These go out at once, without waiting for the queued startRun.
    emit bibNumber1Changed(QString());
    emit bibNumber2Changed(QString());
    emit gap1Changed(QString());
    emit gap2Changed(QString());
    if (m_nextStartingListModel)
        m_nextStartingListModel->setRun(run);
}

bool PrgParallelSlalom::isShowGap(int run) const
{
    RunningRace *const open = race();
    if (run == 0 || !isRankingByChallenges || !open)
        return false;
    // In phase mode the qualifications show no gap unless the race has no start impulse. Run 2 has
    // bracket 0 and is refused, run 81 has bracket 80 and passes; a run without a bracket counts
    // as 0.
    if (startMode != PSEnum::START_NON_PRESENTE && isUsePhaseBracket && bracketOfRun(run).value_or(0) == 0)
        return false;
    return configuration != PSEnum::CONFIGURAZIONE_DRAGSTER && open->bestTimeOfRuns() == 0;
}

// --- next bibs

QString PrgParallelSlalom::getNextBibNumber1()
{
    RunningRace *const open = race();
    const ParallelSlalomThread *current = worker;
    if (!current || !open || open->isForerunnerEnabled() || open->currentRun() == 0)
        return QString();
    // The starting list's pair for the current challenge comes first; the bib after the last one
    // used is only the fallback.
    const int run = int(open->currentRun());
    const boost::optional<int> bib =
        m_startingListModel ? m_startingListModel->getBibNumberChallenge(run, current->challengeNumber, 1)
                            : boost::none;
    if (bib) {
        followCurrentRun(m_nextStartingListModel);
        return QString::number(*bib);
    }
    return nextStartAfter(firstBib({current->lastBibNumber, current->bibNumber1}), true);
}

QString PrgParallelSlalom::getNextBibNumber2()
{
    RunningRace *const open = race();
    const ParallelSlalomThread *current = worker;
    if (!current || !open || open->isForerunnerEnabled() || open->currentRun() == 0)
        return QString();
    const int run = int(open->currentRun());
    const boost::optional<int> bib =
        m_startingListModel ? m_startingListModel->getBibNumberChallenge(run, current->challengeNumber, 2)
                            : boost::none;
    if (bib)
        return QString::number(*bib);
    // The bib on track 1 leads the candidates here, so track 2 continues from its partner rather
    // than from the previous pair.
    return nextStartAfter(firstBib({current->bibNumber1, current->lastBibNumber, current->bibNumber2}), false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
