// PrgParallelSlalom: run numbering, knockout phases, the gap rule and the
// next bibs. In phase mode a race's run number is its phase bracket (0
// qualifications, 160, 80, 40, 20, 10) plus the run within the phase, 1 to 3.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int LAST_RUN = 999;
constexpr int RUNS_IN_PHASE = PSEnum::QMAX_RUN_NUMBER_PHASE_PARALLEL;
const char *const RUN_FORMAT = QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::PrgParallelSlalom", "Run N.%3d");
constexpr int NO_BIB = PrgParallelSlalom::NO_BIB;

} // namespace

QString PrgParallelSlalom::getPhaseName(int run) const
{
    if (!isUsePhaseBracket)
        return QString();
    const char *source = phaseSource(run / 10 * 10);
    return source ? tr(source) : QString();
}

void PrgParallelSlalom::setBaseRun(int value)
{
    RunningRace *const open = race();
    if (!isUsePhaseBracket || !open || value == getBaseRun())
        return;
    open->restoreCurrentRun(uint(value));
    setRun(QStringLiteral("1"));
}

bool PrgParallelSlalom::setRun(const QVariant &run)
{
    RunningRace *const open = race();
    if (!worker || !open)
        return false;
    const boost::optional<int> entered = enteredRun(run);
    const int highest = isUsePhaseBracket ? RUNS_IN_PHASE : LAST_RUN;
    if (!entered || *entered < 0 || *entered > highest)
        return false;
    const int value = *entered;
    Printer *const printer = open->printer;
    if (isUsePhaseBracket) {
        setRunsForTotal();
        if (printer)
            printer->printText(1, 2, getBasePhaseName() + QStringLiteral("\r\n"), false);
    }
    const int target = getBaseRun() + value;
    bool changed = false;
    if (value != 0) {
        if (printer) {
            const QByteArray format = checkedFormat(tr(RUN_FORMAT), RUN_FORMAT) + "\r\n";
            printer->printFormattedText(0, 0, format.constData(), value);
        }
        if (target != int(open->currentRun())) {
            open->setCurrentRun(target);
            changed = true;
        }
    } else if (open->currentRun() != 0) {
        open->setCurrentRun(0);
        changed = true;
    }
    if (changed) {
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
    const int run = int(open->currentRun());
    EventsListModelEx *const events = open->eventsModel;
    const int challenge = events ? events->getChallengeNumber(run, 0, 0) : 0;
    // The loop reads the pair's bibs and runs: they change on its thread,
    // between two of its passes, and are saved there.
    QMetaObject::invokeMethod(current, [current, run, challenge] { current->startRun(run, challenge); },
                              Qt::QueuedConnection);
    emit bibNumber1Changed(QString());
    emit bibNumber2Changed(QString());
    emit gap1Changed(QString());
    emit gap2Changed(QString());
    if (m_nextStartingListModel)
        m_nextStartingListModel->setRun(run);
}

QString PrgParallelSlalom::getRun()
{
    RunningRace *const open = race();
    if (!open || open->currentRun() == 0)
        return QString();
    const int bracket = isUsePhaseBracket ? getPhaseBracket() : 0;
    return open->currentRun() == 0 ? QString() : QString::number(int(open->currentRun()) - bracket);
}

bool PrgParallelSlalom::isShowGap(int run) const
{
    RunningRace *const open = race();
    if (run == 0 || !isRankingByChallenges || !open)
        return false;
    if (startMode != PSEnum::START_NON_PRESENTE && isUsePhaseBracket && bracketOfRun(run).value_or(0) == 0)
        return false;
    return configuration != PSEnum::CONFIGURAZIONE_DRAGSTER && open->bestTimeOfRuns() == 0;
}

// --- next bibs

QString PrgParallelSlalom::nextStartAfter(int bib, bool refresh)
{
    EventsListModelEx *events = race() ? race()->eventsModel : nullptr;
    if (!events)
        return QString();
    return QString::number(events->nextStart(refresh, bib, false, false, nullptr));
}

namespace {

// The first of the bibs that is not the no-bib value; 0 when all are.
int firstBib(std::initializer_list<int> bibs)
{
    for (int bib : bibs) {
        if (bib != NO_BIB)
            return bib;
    }
    return 0;
}

} // namespace

QString PrgParallelSlalom::getNextBibNumber1()
{
    RunningRace *const open = race();
    const ParallelSlalomThread *current = worker;
    if (!current || !open || open->isForerunnerEnabled() || open->currentRun() == 0)
        return QString();
    const int run = int(open->currentRun());
    const boost::optional<int> bib =
        m_startingListModel ? m_startingListModel->getBibNumberChallenge(run, current->challengeNumber, 1)
                            : boost::none;
    if (bib) {
        if (m_nextStartingListModel) {
            if (m_nextStartingListModel->run().toUInt() != open->currentRun())
                m_nextStartingListModel->setRun(run);
            else
                m_nextStartingListModel->refresh();
        }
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
    return nextStartAfter(firstBib({current->bibNumber1, current->lastBibNumber, current->bibNumber2}), false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
