// PrgBaseDual: what both head-to-head programs do alike around their page:
// its links, the lamp poll, the close, the options' setters, the run entry
// and the next bibs.

#include "programs/dualtimer/prgbasedual.h"

#include "app/application.h"
#include "app/programpause.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/programlinks.h"
#include "programs/startlightpoll.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The close waits this long before and after the running time stops.
constexpr int HEAD_TO_HEAD_CLOSE_PAUSE_MS = 150;
// Highest run acceptedRun lets through outside phase mode; in phase mode the DTEnum limit takes
// its place.
constexpr int HEAD_TO_HEAD_LAST_RUN = 999;
// Translated in the open program's own context.
const char *const HEAD_TO_HEAD_RUN_FORMAT = "Run N.%3d";

} // namespace

// --- the options

void PrgBaseDual::setConfiguration(int value)
{
    // The exchange stores the value and hands back the old one in a single atomic step, so the
    // signal goes out only on a real change. A QML binding that writes the same value back
    // therefore ends here instead of looping. The four setters below work the same way.
    if (configuration.exchange(value) != value)
        emit configurationChanged();
}

void PrgBaseDual::setLeftTrackSide(uint value)
{
    if (leftTrackSide.exchange(value) != value)
        emit leftTrackSideChanged();
}

void PrgBaseDual::setIsUsePhaseBracket(bool value)
{
    if (isUsePhaseBracket.exchange(value) != value)
        emit isUsePhaseBracketChanged();
}

void PrgBaseDual::setRightMenuMode(int value)
{
    if (rightMenuMode.exchange(value) != value)
        emit rightMenuModeChanged();
}

void PrgBaseDual::setIsRankingByChallenges(bool value)
{
    if (isRankingByChallenges.exchange(value) != value)
        emit isRankingByChallengesChanged();
}

// --- the page's links and the close

void PrgBaseDual::linkPageAndLines(QObject *form, QList<QMetaObject::Connection> &connections)
{
    // The links go by signal and slot name, as a plain QObject pointer declares none of the page's
    // own signals. Without a form only the hardware's line locks are linked.
    if (form) {
        linkPageSignals(form, this,
                        {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                         {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                         {SIGNAL(setQuit()), SLOT(onSetQuit())},
                         {SIGNAL(tableViewEventChanged(int)), SLOT(onTableViewEventChanged(int))},
                         {SIGNAL(handleBDispKey(bool)), SLOT(onHandleBDispKey(bool))},
                         {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))}},
                        connections);
    }
    Application *const app = applicationPointer.data();
    if (SystemHw *hardware = app ? app->systemHw() : nullptr) {
        linkLineLockChanges(*hardware, this, connections);
        linkLineLockHandles(*hardware, this, connections);
    }
}

void PrgBaseDual::stopLampsAndRunningTime()
{
    // Lamp poll first, running time second, with a pause after each: the close blocks for about
    // 300 ms in all, even when there is no cyclic handler.
    stopLampPoll();
    ProgramPause::pause(HEAD_TO_HEAD_CLOSE_PAUSE_MS);
    if (CyclicHandlerEx *cyclic = cyclicHandler())
        cyclic->stopRunningTime();
    ProgramPause::pause(HEAD_TO_HEAD_CLOSE_PAUSE_MS);
}

void PrgBaseDual::markShown(RunningRace &open)
{
    // Has to run before init sets the race to OLD_RACE, since both flags come from the status
    // found here. A new race gets exit false and just opened true; any other status gets the
    // reverse.
    const Vek3Enum::RaceStatus status = open.isNewRace();
    open.setIsExitProgram(status != Vek3Enum::NEW_RACE);
    open.isJustOpened = status == Vek3Enum::NEW_RACE;
}

void PrgBaseDual::askForHeldEvents()
{
    Application *const app = applicationPointer.data();
    if (!app)
        return;
    if (app->raceRecovery())
        RawEventsListModel::resendAllEventsMessages();
    else
        app->isBufferedEvent(true, true);
}

// --- the lamps

void PrgBaseDual::restartLampPoll()
{
    // Stopped before the two remembered values are cleared, because pollSema uses them from the
    // cyclic task thread. With both at none, the first pass has no earlier state to compare the
    // light with.
    stopLampPoll();
    m_lastLightState = boost::none;
    m_lastSemaText = boost::none;
    startStartLightPoll(cyclicHandler(), [this](unsigned slot) { pollSema(slot); });
}

void PrgBaseDual::pollSema(unsigned)
{
    // Looked up again on each pass, so a race without a start light costs nothing but the call.
    Sema *const light = startLight();
    if (!light)
        return;
    // One reading serves both the comparison and the signals, so what is emitted is the state that
    // was compared.
    const QPair<QString, int> shown = light->getSemaTime();
    const StartLightChange change = updateStartLight(shown, m_lastLightState, m_lastSemaText);
    emitStartLightChange(*this, change, shown);
}

// --- slots

void PrgBaseDual::onQmlDestroyed(QObject *) {}
void PrgBaseDual::onLineStatusStartLockedChanged(bool) {}
void PrgBaseDual::onLineStatusLapLockedChanged(bool) {}
void PrgBaseDual::onLineStatusStopLockedChanged(bool) {}
void PrgBaseDual::onLineStatusAuxLockedChanged(bool) {}
void PrgBaseDual::onLineStatusStartLockedHandle() {}
void PrgBaseDual::onLineStatusLapLockedHandle() {}
void PrgBaseDual::onLineStatusStopLockedHandle() {}
void PrgBaseDual::onLineStatusAuxLockedHandle() {}

void PrgBaseDual::onAllLineStatusLockedHandle()
{
    RawEventsListModel::handleAllLocked({});
}

// --- runs

QString PrgBaseDual::getRun()
{
    RunningRace *const open = race();
    if (!open || open->currentRun() == 0)
        return QString();
    // Shows the run within the phase: current run 23 with a bracket of 20 gives "3". Outside phase
    // mode the bracket is 0 and the race's own number appears.
    const int bracket = isUsePhaseBracket ? getPhaseBracket() : 0;
    return QString::number(int(open->currentRun()) - bracket);
}

QString PrgBaseDual::ownPhaseName(int run) const
{
    if (!isUsePhaseBracket)
        return QString();
    // Integer division drops the units, so runs 20 to 29 all look up the phase of 20. A bracket
    // without a phase gives a null source and an empty name.
    const char *source = phaseSource(run / 10 * 10);
    return source ? metaObject()->tr(source, nullptr) : QString();
}

boost::optional<int> PrgBaseDual::acceptedRun(const QVariant &run) const
{
    const boost::optional<int> entered = enteredRun(run);
    const int highest = isUsePhaseBracket ? DTEnum::QMAX_RUN_NUMBER_PHASE_PARALLEL : HEAD_TO_HEAD_LAST_RUN;
    // Zero passes: moveToRun takes it as no current run. Text that gives no number, negative
    // values and values above the limit are refused.
    if (!entered || *entered < 0 || *entered > highest)
        return boost::none;
    return entered;
}

bool PrgBaseDual::moveToRun(int value, Printer *printer)
{
    RunningRace *const open = race();
    if (!open)
        return false;
    // Zero skips the base run and the printout: it clears the current run even in phase mode, and
    // reports false if none was set.
    if (value == 0) {
        if (open->currentRun() == 0)
            return false;
        open->setCurrentRun(0);
        return true;
    }
    if (printer) {
        // The translation goes through checkedFormat together with its source text because the
        // result serves as a printf format for the one int passed below.
        const QByteArray format =
            checkedFormat(metaObject()->tr(HEAD_TO_HEAD_RUN_FORMAT, nullptr), HEAD_TO_HEAD_RUN_FORMAT) + "\r\n";
        // Prints the run within the phase, not the target, and does so before the comparison
        // below: entering the current run again prints its line although the method then returns
        // false.
        printer->printFormattedText(0, 0, format.constData(), value);
    }
    // With a base run of 20, value 3 makes run 23 the race's current run.
    const int target = getBaseRun() + value;
    if (target == int(open->currentRun()))
        return false;
    open->setCurrentRun(target);
    return true;
}

// --- next bibs

void PrgBaseDual::followCurrentRun(StartingListsListModelEx *view) const
{
    RunningRace *const open = race();
    if (!view || !open)
        return;
    // Moves a view that stands on another run; one already on the current run is only refreshed.
    if (view->run().toUInt() != open->currentRun())
        view->setRun(int(open->currentRun()));
    else
        view->refresh();
}

QString PrgBaseDual::nextStartAfter(int bib, bool refresh) const
{
    EventsListModelEx *events = race() ? race()->eventsModel : nullptr;
    if (!events)
        return QString();
    return QString::number(events->nextStart(refresh, bib, false, false, nullptr));
}

int PrgBaseDual::firstBib(std::initializer_list<int> bibs)
{
    // The order of the arguments is the order of preference: {64999, 12} gives 12. A bib of 0
    // counts as found and ends the search; 0 is also the answer when no argument holds a bib.
    for (int bib : bibs) {
        if (bib != NO_BIB)
            return bib;
    }
    return 0;
}

QString PrgBaseDual::lapTextOf(const Entities::EntityPtr<Entities::Event> &last)
{
    if (!last)
        return QString();
    // Only lap channels lie in this range; an event on another channel yields an empty text.
    const qint64 channel = last->getLogicalChannel();
    return channel >= 1 && channel <= Vek3Enum::QMAX_LAP_NUMBER ? QString::number(channel) : QString();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
