/*
 * Turns the race's current run number into a knockout phase and picks the start from which the
 * running time counts, on top of per-track getters that a derived program overrides. In phase mode
 * the tens of the run number carry the phase and the units the run within it, so the phase helpers
 * store nothing of their own. The running time goes through getEarlierEvent, which asks the
 * virtual start getters, so overriding those steers the choice. Without a race the methods that
 * need one return a neutral value or do nothing. Page actions reach the worker as reload messages
 * in the program queue.
 */
#include "programs/dualtimer/prgbasedual.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "programs/startlightpoll.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Both bits together are 0x60000000, which still fits a signed int, so a flag masked with them can
// be narrowed without loss.
constexpr int TRACK_BITS = PrgBaseDual::TRACK_RED | PrgBaseDual::TRACK_BLUE;
// Runs 1 to 3 of a knockout bracket; the same for both programs.
constexpr int RUNS_IN_PHASE = DTEnum::QMAX_RUN_NUMBER_PHASE_PARALLEL;

} // namespace

PrgBaseDual::PrgBaseDual(RunningRace *race, QObject *parent)
    : TimingProgram(race, parent)
{
}

bool PrgBaseDual::isShowGap(int) const
{
    return false;
}

QString PrgBaseDual::getTrackColorString(int) const
{
    return QString();
}

char PrgBaseDual::getTrackColorLetter(int) const
{
    return 0;
}

int PrgBaseDual::getLeftTrackSide() const
{
    return 0;
}

int PrgBaseDual::getLeftTrackSideDisplayboard() const
{
    return 0;
}

// Does not read the field isUsePhaseBracket. The run arithmetic below tests the field, while
// getPhaseBracketOfRun asks this getter, so an override has to agree with the field.
bool PrgBaseDual::getIsUsePhaseBracket() const
{
    return false;
}

int PrgBaseDual::getCurrentBaseRun() const
{
    return 0;
}

boost::optional<int> PrgBaseDual::getTrackBibNumber1() const
{
    return boost::none;
}

boost::optional<int> PrgBaseDual::getTrackBibNumber2() const
{
    return boost::none;
}

boost::optional<int> PrgBaseDual::getTrackBibNumber3() const
{
    return boost::none;
}

boost::optional<int> PrgBaseDual::getTrackBibNumber4() const
{
    return boost::none;
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getStartEvent1() const
{
    return {};
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getStartEvent2() const
{
    return {};
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getStartEvent3() const
{
    return {};
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getStartEvent4() const
{
    return {};
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getLastEvent1() const
{
    return {};
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getLastEvent2() const
{
    return {};
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getLastEvent3() const
{
    return {};
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getLastEvent4() const
{
    return {};
}

qint64 PrgBaseDual::getBaseTime1() const
{
    return 0;
}

qint64 PrgBaseDual::getBaseTime2() const
{
    return 0;
}

qint64 PrgBaseDual::getBaseTime3() const
{
    return 0;
}

qint64 PrgBaseDual::getBaseTime4() const
{
    return 0;
}

int PrgBaseDual::getRun1() const
{
    return 0;
}

int PrgBaseDual::getRun2() const
{
    return 0;
}

boost::optional<TrackPassage> PrgBaseDual::getPassage1() const
{
    return boost::none;
}

boost::optional<TrackPassage> PrgBaseDual::getPassage2() const
{
    return boost::none;
}

boost::optional<TrackPassage> PrgBaseDual::getPassage3() const
{
    return boost::none;
}

boost::optional<TrackPassage> PrgBaseDual::getPassage4() const
{
    return boost::none;
}

int PrgBaseDual::getOutTrackFlags() const
{
    return 0;
}

int PrgBaseDual::getIsDeletedA() const
{
    return 0;
}

bool PrgBaseDual::isTrackStarted1() const
{
    return false;
}

bool PrgBaseDual::isTrackStarted2() const
{
    return false;
}

bool PrgBaseDual::isTrackStarted3() const
{
    return false;
}

bool PrgBaseDual::isTrackStarted4() const
{
    return false;
}

int PrgBaseDual::getStatus1() const
{
    return 0;
}

int PrgBaseDual::getStatus2() const
{
    return 0;
}

int PrgBaseDual::getStatus3() const
{
    return 0;
}

int PrgBaseDual::getStatus4() const
{
    return 0;
}

int PrgBaseDual::getPreviousBaseRun() const
{
    // In the finals, run 12 has base 10 and gives 20, the semifinals; the qualifications and the
    // sixteenths have no phase before them and give 0.
    return isUsePhaseBracket ? previousBracket(getBaseRun()) : 0;
}

int PrgBaseDual::getBaseRun() const
{
    RunningRace *const open = race();
    if (!isUsePhaseBracket || !open)
        return 0;
    const int run = int(open->currentRun());
    // Cuts off the units without checking the bracket: run 12 gives 10, but run 35 gives 30, which
    // is no phase. Only getPhaseBracket repairs such a run.
    return run - run % 10;
}

void PrgBaseDual::setRunsForTotal(int baseRun)
{
    RunningRace *const open = race();
    if (!isUsePhaseBracket || !open)
        return;
    // Rounds down to the tens, so that a run inside the bracket works as well as its base: 12 and
    // 10 both select runs 11 to 13.
    const int base = baseRun / 10 * 10;
    // The old selection has to go first, or the runs of the phase counted before would stay in the
    // total.
    open->resetRunsForTotal(false);
    for (int run = base + 1; run <= base + RUNS_IN_PHASE; ++run)
        open->setRunsForTotal(run, true);
}

void PrgBaseDual::setRunsForTotal()
{
    RunningRace *const open = race();
    if (!open)
        return;
    if (isUsePhaseBracket)
        setRunsForTotal(getBaseRun());
    else
        open->resetRunsForTotal(true);
}

int PrgBaseDual::getPhaseBracket()
{
    RunningRace *const open = race();
    if (!isUsePhaseBracket || !open)
        return 0;
    // Run 0 also yields a bracket, 0, so a race with no run chosen is not repaired.
    if (const boost::optional<int> bracket = bracketOfRun(int(open->currentRun())))
        return *bracket;
    // The repair sets the run and the GUI thread's models: from any other
    // thread (the worker showing its run) it is only asked for.
    if (QThread::currentThread() != thread()) {
        // The queued call runs this method again in the object's own thread and reads the run
        // afresh, so nothing is repaired if the run has become valid by then. With this as the
        // context, Qt drops the call if the object is destroyed first.
        QMetaObject::invokeMethod(this, [this] { getPhaseBracket(); }, Qt::QueuedConnection);
        return 0;
    }
    open->restoreCurrentRun(0);
    setRun(QStringLiteral("1"));
    return 0;
}

// Accepts no run here; the last step of the repair in getPhaseBracket calls this virtual method
// and so depends on the program's override.
bool PrgBaseDual::setRun(const QVariant &)
{
    return false;
}

Sema *PrgBaseDual::startLight() const
{
    // The race makes its start light after its program.
    return race() ? race()->sema.load() : nullptr;
}

CyclicHandlerEx *PrgBaseDual::cyclicHandler() const
{
    Application *const app = applicationPointer.data();
    return app ? app->cyclicHandler() : nullptr;
}

void PrgBaseDual::stopLampPoll()
{
    stopStartLightPoll(cyclicHandler());
}

// --- slots

void PrgBaseDual::onQuitFromSettings()
{
    // The runs for the total are chosen before the reload is posted, so the worker reloads with
    // the new selection. Outside phase mode the selection stays as it is.
    if (isUsePhaseBracket)
        setRunsForTotal();
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, QVariant(), QVariant());
}

void PrgBaseDual::onTableViewEventChanged(int)
{
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, QVariant(), QVariant());
}

void PrgBaseDual::onHandleBDispKey(bool altPressed)
{
    RunningDisplayboard *board = race() ? race()->displayboard.load() : nullptr;
    if (!altPressed || !board)
        return;
    // The board's own cleared state decides the direction, so the same key switches back and forth
    // without a flag kept here.
    if (board->readCleared())
        board->reenable(false, true);
    else
        board->clear(true, false);
}

void PrgBaseDual::onHandleLampKey(bool altPressed)
{
    Sema *const light = startLight();
    if (altPressed && light)
        light->modifyAutoSequence();
}

QString PrgBaseDual::getBasePhaseName() const
{
    return isUsePhaseBracket ? getPhaseName(getBaseRun()) : QString();
}

QString PrgBaseDual::getPhaseName(int) const
{
    return QString();
}

bool PrgBaseDual::getIsRankingByChallenges() const
{
    return false;
}

void PrgBaseDual::refreshData()
{
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, QVariant(), QVariant());
}

Entities::EntityPtr<Entities::Event> PrgBaseDual::getEarlierEvent() const
{
    const Entities::EntityPtr<Entities::Event> first = getStartEvent1();
    const Entities::EntityPtr<Entities::Event> second = getStartEvent2();
    // The strict comparison keeps track 1's start when both row indexes are equal.
    if (first && second)
        return second->getRowIndex() < first->getRowIndex() ? second : first;
    return first ? first : second;
}

int PrgBaseDual::getEarlierEventFlags() const
{
    const Entities::EntityPtr<Entities::Event> earlier = getEarlierEvent();
    return earlier ? int(earlier->getFlag() & TRACK_BITS) : 0;
}

boost::optional<qint64> PrgBaseDual::runningTimeOrigin() const
{
    const Entities::EntityPtr<Entities::Event> earlier = getEarlierEvent();
    // Also none when the start exists but carries no time.
    return earlier ? earlier->getTicks() : boost::none;
}

// Chooses the base time by the colour bits of the earlier start, not by which getter supplied it.
// A start with neither bit or with both matches no case and adds nothing.
qint64 PrgBaseDual::runningTimeTotalOffset() const
{
    switch (getEarlierEventFlags()) {
    case TRACK_RED:
        return getBaseTime1();
    case TRACK_BLUE:
        return getBaseTime2();
    default:
        return 0;
    }
}

// Looks only at the tens, unlike bracketOfRun: run 15 still gives the name of phase 10, while run
// 35 gives an empty text.
QString PrgBaseDual::bracketPhaseName(int run) const
{
    return isUsePhaseBracket ? phaseName(run / 10 * 10) : QString();
}

const char *PrgBaseDual::phaseSource(int phase)
{
    switch (phase) {
    case 0:
        return QT_TR_NOOP("Qualifications");
    case 10:
        return QT_TR_NOOP("Finals");
    case 20:
        return QT_TR_NOOP("Semifinals");
    case 40:
        return QT_TR_NOOP("Quarters");
    case 80:
        return QT_TR_NOOP("Eights");
    case 160:
        return QT_TR_NOOP("Sixteenths");
    default:
        return nullptr;
    }
}

// Translates in this class's context; a program with its own translations starts from phaseSource
// instead.
QString PrgBaseDual::phaseName(int phase)
{
    const char *source = phaseSource(phase);
    return source ? tr(source) : QString();
}

boost::optional<int> PrgBaseDual::bracketOfRun(int run)
{
    if (run >= 0 && run <= 3)
        return 0;
    const int bracket = run / 10 * 10;
    // Run 12 leaves 2 and is accepted with bracket 10; run 10 leaves 0 and run 14 leaves 4, so
    // both give none, as does run 31, because 30 is no bracket.
    const int inPhase = run - bracket;
    const bool isBracket = bracket == 10 || bracket == 20 || bracket == 40 || bracket == 80 || bracket == 160;
    if (isBracket && inPhase >= 1 && inPhase <= DTEnum::QMAX_RUN_NUMBER_PHASE_PARALLEL)
        return bracket;
    return boost::none;
}

int PrgBaseDual::previousBracket(int bracket)
{
    switch (bracket) {
    case 10:
    case 20:
    case 40:
    case 80:
        return 2 * bracket;
    default:
        return 0;
    }
}

// Checks only that the text is a whole number, not its range: "-1" comes back as -1, so the caller
// has to check the limits.
boost::optional<int> PrgBaseDual::enteredRun(const QVariant &run)
{
    const QString text = run.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? boost::optional<int>(value) : boost::none;
}

int PrgBaseDual::getPhaseBracketOfRun(int run) const
{
    // A run outside the brackets becomes 0 here and cannot be told from a qualification run; use
    // bracketOfRun where that matters.
    return getIsUsePhaseBracket() ? bracketOfRun(run).value_or(0) : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
