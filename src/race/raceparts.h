#pragma once
// What the open race reaches in the layers above it: its outputs (boards,
// PC-to-PC link, start light, modem), its list models, its workers, the
// printer, the hardware's line locks and the operator's questions. The race
// keeps the order of its steps and the typed pointers that QML and the rest
// read; the parts build, call and delete what those pointers name.
//
// One implementation is installed when the library loads (the shell's race
// assembly), in the way ProgramMaker is; without one (a test of the race
// alone) every step does nothing and every question has the neutral answer
// written here.
//
// Thread rules: the steps of opening and closing, the group rules, the
// property reactions and the questions run on the GUI thread, as the race's
// own callers do. The line locks, the board wake-up, the passage times and
// the time-zone shift may be called from any thread; what they reach states
// its own rules.

#include "app/installedpart.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
enum class ParameterGroup;

class RaceParts : public InstalledPart<RaceParts>
{
public:
    // The hardware's input lines, each with its own lock.
    enum class Line { Start, Lap, Stop, Aux };

    virtual ~RaceParts() = default;


    // --- opening, in the order init calls them

    // The printer and the serial link read the race from now on (null: no more).
    virtual void attachDevices(RunningRace &race, RunningRace *attached) { Q_UNUSED(race) Q_UNUSED(attached) }
    // The board server, the PC-to-PC link, the start light and the modem,
    // published to QML; the boards listen.
    virtual void buildOutputs(RunningRace &race) { Q_UNUSED(race) }
    // The starting list of every run, before the race reads its current run.
    virtual void buildStartingList(RunningRace &race) { Q_UNUSED(race) }
    // The other list models, published to QML.
    virtual void buildListModels(RunningRace &race) { Q_UNUSED(race) }
    // The lists a program fills before its first input (swimming results,
    // next-to); between steps the race settles.
    virtual void refreshResults(RunningRace &race) { Q_UNUSED(race) }
    virtual void refreshNextTo(RunningRace &race) { Q_UNUSED(race) }
    // The boards' functions made again and the selected boards checked.
    virtual void prepareBoards(RunningRace &race, bool newRace) { Q_UNUSED(race) Q_UNUSED(newRace) }
    virtual void startTimeToBeatWorker(RunningRace &race) { Q_UNUSED(race) }
    virtual void redoRealTimeRanking(RunningRace &race) { Q_UNUSED(race) }
    virtual void activateStartLight(RunningRace &race, bool off) { Q_UNUSED(race) Q_UNUSED(off) }

    // --- closing, in the order closeThreads and closeRace call them

    virtual void stopStartLightSequence(RunningRace &race) { Q_UNUSED(race) }
    // Clears the boards and locks them; no command comes in between.
    virtual void clearBoardsForClosing(RunningRace &race) { Q_UNUSED(race) }
    virtual void askTimeToBeatWorkerToQuit(RunningRace &race) { Q_UNUSED(race) }
    virtual void stopTimeToBeatWorker(RunningRace &race) { Q_UNUSED(race) }
    // The results, ranking and next-to workers, in that order.
    virtual void stopModelWorkers(RunningRace &race) { Q_UNUSED(race) }
    // The raw-event buffers emptied; their journal rows stay unconfirmed.
    virtual void dropUnconfirmedInputs() {}
    // The boards forget the stop worker's bib of the program that goes.
    virtual void forgetProgramStates(RunningRace &race) { Q_UNUSED(race) }
    // The PC-to-PC link first (it waits for the message tasks that read the
    // race), then the boards, the start light and the modem.
    virtual void deleteOutputs(RunningRace &race) { Q_UNUSED(race) }
    virtual void deleteListModels(RunningRace &race) { Q_UNUSED(race) }

    // --- the race's reactions to its own changes

    // The rules of an output's group that span keys, after the group is read.
    virtual void groupRead(RunningRace &race, ParameterGroup group) { Q_UNUSED(race) Q_UNUSED(group) }
    virtual void redoRanking(RunningRace &race) { Q_UNUSED(race) }
    virtual void showStartingListRun(RunningRace &race, int run) { Q_UNUSED(race) Q_UNUSED(run) }
    // Board clear (RunningDisplayboard::clear) and re-enable after it.
    virtual void clearBoards(RunningRace &race, bool setCleared) { Q_UNUSED(race) Q_UNUSED(setCleared) }
    virtual void reenableBoards(RunningRace &race) { Q_UNUSED(race) }
    // Another race's athletes, boards or groups were copied into this one.
    virtual void athletesCopied(RunningRace &race) { Q_UNUSED(race) }
    virtual void displayboardsCopied(RunningRace &race) { Q_UNUSED(race) }
    virtual void groupsCopied(RunningRace &race) { Q_UNUSED(race) }
    // The race's run definitions are emptied, list and file.
    virtual void clearRunDefinitions(RunningRace &race) { Q_UNUSED(race) }
    // The operator's yes or no; false without anyone to ask.
    virtual bool askOperator(const QString &question) { Q_UNUSED(question) return false; }

    // --- the printer (nothing without one)

    virtual bool hasPrinter(const RunningRace &race) const { Q_UNUSED(race) return false; }
    virtual void printText(RunningRace &race, uint mode, uint attribute, const QString &text)
    {
        Q_UNUSED(race) Q_UNUSED(mode) Q_UNUSED(attribute) Q_UNUSED(text)
    }
    virtual void printLineFeeds(RunningRace &race, uint count) { Q_UNUSED(race) Q_UNUSED(count) }
    virtual bool printsConfiguration(const RunningRace &race) const { Q_UNUSED(race) return false; }

    // --- the hardware (unlocked and unfiltered without it)

    virtual bool isLineLocked(Line line) const { Q_UNUSED(line) return false; }
    virtual void setLineLocked(Line line, bool locked) { Q_UNUSED(line) Q_UNUSED(locked) }
    // Several lines at once, in the order start, lap, stop, aux; by default
    // one line at a time.
    virtual void setLinesLocked(const QVector<Line> &lines, bool locked)
    {
        for (const Line line : lines)
            setLineLocked(line, locked);
    }
    virtual void setNoiseFilters(bool start, bool lap, bool stop, bool aux)
    {
        Q_UNUSED(start) Q_UNUSED(lap) Q_UNUSED(stop) Q_UNUSED(aux)
    }
    virtual void checkToActivatePennet() {}
    // The GPS's time-zone shift; 0 without one.
    virtual qint64 timeZoneShiftTicks() const { return 0; }

    // --- what the cyclic tick and the race's reads ask

    virtual void wakeBoardExecutor(const RunningRace &race, int group) { Q_UNUSED(race) Q_UNUSED(group) }
    virtual bool isBoardGroupIdle(const RunningRace &race, int group) const
    {
        Q_UNUSED(race) Q_UNUSED(group) return false;
    }
    // The times of a run's laps and stop (logical channel -> ticks), read
    // from the events without the flags given; empty without events.
    virtual QMap<int, qint64> passageTimes(const RunningRace &race, int bibNumber, int run,
                                            qint64 excludedFlags) const
    {
        Q_UNUSED(race) Q_UNUSED(bibNumber) Q_UNUSED(run) Q_UNUSED(excludedFlags) return {};
    }
    // A message task of the PC-to-PC link (VekNet::messageTask); an empty
    // function while no link is active.
    virtual std::function<void()> netMessageTask(const RunningRace &race, std::function<QString()> build,
                                                 std::function<void(const QString &)> deliver,
                                                 const QString &list) const
    {
        Q_UNUSED(race) Q_UNUSED(build) Q_UNUSED(deliver) Q_UNUSED(list) return {};
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
