#pragma once
// The race's parts above it, built, called and deleted for the open race:
// boards, PC-to-PC link, start light, modem, the list models, the
// time-to-beat worker, the printer and serial link of the Application, the
// hardware's line locks and the GPS. Installed as the race's parts when the
// library loads; it keeps no state of its own, so one serves every race.
//
// Thread rules: those of RaceParts.

#include "race/raceparts.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RaceAssembly : public RaceParts
{
public:
    void attachDevices(RunningRace &race, RunningRace *attached) override;
    void buildOutputs(RunningRace &race) override;
    void buildStartingList(RunningRace &race) override;
    void buildListModels(RunningRace &race) override;
    void refreshResults(RunningRace &race) override;
    void refreshNextTo(RunningRace &race) override;
    void prepareBoards(RunningRace &race, bool newRace) override;
    void startTimeToBeatWorker(RunningRace &race) override;
    void redoRealTimeRanking(RunningRace &race) override;
    void activateStartLight(RunningRace &race, bool off) override;

    void stopStartLightSequence(RunningRace &race) override;
    void clearBoardsForClosing(RunningRace &race) override;
    void askTimeToBeatWorkerToQuit(RunningRace &race) override;
    void stopTimeToBeatWorker(RunningRace &race) override;
    void stopModelWorkers(RunningRace &race) override;
    void dropUnconfirmedInputs() override;
    void forgetProgramStates(RunningRace &race) override;
    void deleteOutputs(RunningRace &race) override;
    void deleteListModels(RunningRace &race) override;

    void groupRead(RunningRace &race, ParameterGroup group) override;
    void redoRanking(RunningRace &race) override;
    void showStartingListRun(RunningRace &race, int run) override;
    void clearBoards(RunningRace &race, bool setCleared) override;
    void reenableBoards(RunningRace &race) override;
    void athletesCopied(RunningRace &race) override;
    void displayboardsCopied(RunningRace &race) override;
    void groupsCopied(RunningRace &race) override;
    void clearRunDefinitions(RunningRace &race) override;
    bool askOperator(const QString &question) override;

    bool hasPrinter(const RunningRace &race) const override;
    void printText(RunningRace &race, uint mode, uint attribute, const QString &text) override;
    void printLineFeeds(RunningRace &race, uint count) override;
    bool printsConfiguration(const RunningRace &race) const override;

    bool isLineLocked(Line line) const override;
    void setLineLocked(Line line, bool locked) override;
    void setLinesLocked(const QVector<Line> &lines, bool locked) override;
    void setNoiseFilters(bool start, bool lap, bool stop, bool aux) override;
    void checkToActivatePennet() override;
    qint64 timeZoneShiftTicks() const override;

    void wakeBoardExecutor(const RunningRace &race, int group) override;
    bool isBoardGroupIdle(const RunningRace &race, int group) const override;
    QMap<int, qint64> passageTimes(const RunningRace &race, int bibNumber, int run, qint64 excludedFlags) const override;
    std::function<void()> netMessageTask(const RunningRace &race, std::function<QString()> build,
                                         std::function<void(const QString &)> deliver,
                                         const QString &list) const override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
