/*
 * Builds the parts of a race, reacts to its events and takes the parts down again. The assembly
 * object keeps no state: the parts live in the race's own pointers, which are null before they are
 * built and after they are deleted, so the reactions check them first. On opening, buildOutputs()
 * and buildStartingList() must precede buildListModels(), which uses the displayboard and the
 * first starting list. On closing, deleteOutputs() must precede deleteListModels(), because it
 * waits for the serial jobs that read those models. Line locks, noise filters and the time zone
 * shift come from the Application's devices instead of the race.
 */
#include "shell/raceassembly.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/servinglock.h"
#include "app/utils.h"
#include "boards/boardlinkserver.h"
#include "boards/runningdisplayboard.h"
#include "devices/gps.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "app/msgbox.h"
#include "intake/raweventslistmodel.h"
#include "intake/timetobeatthread.h"
#include "links/modem.h"
#include "links/serial.h"
#include "links/veknet.h"
#include "models/athleteslistmodelex.h"
#include "models/availabledisplayboardslistmodel.h"
#include "models/displayboardslistmodelex.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/modelprogram.h"
#include "models/nexttoslistmodelex.h"
#include "models/pointslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "models/veknetlistmodel.h"
#include "printouts/printer.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QThread>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

RaceAssembly assembly;
// The assembly is defined first, so it is already constructed when it is installed during loading.
const RaceParts *const previousParts = RaceParts::install(&assembly);

// The pointer is taken by reference, so the race's own field becomes null. A null pointer is
// accepted and a second call does nothing.
template <class T>
void deleteAndClear(T *&object)
{
    delete object;
    object = nullptr;
}

// Null without an Application or without its hardware; the callers test for that.
SystemHw *hardware()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->systemHw() : nullptr;
}

} // namespace

// --- opening

void RaceAssembly::attachDevices(RunningRace &race, RunningRace *attached)
{
    // The first argument tells which devices to use, the second which race they are given; the two
    // need not be the same.
    if (race.serial)
        race.serial->setRunningRace(attached);
    if (race.printer)
        race.printer->setRunningRace(attached);
}

void RaceAssembly::buildOutputs(RunningRace &race)
{
    // The four outputs are created before the first is published, so whoever reacts to a published
    // name finds the other fields already set.
    race.displayboard = new RunningDisplayboard(&race);
    race.net = new VekNet(&race);
    race.sema = new Sema(&race);
    race.modem = new Modem(&race);
    race.publish(QStringLiteral("displayboard"), race.displayboard);
    race.publish(QStringLiteral("net"), race.net);
    race.publish(QStringLiteral("sema"), race.sema);
    race.publish(QStringLiteral("modem"), race.modem);
    // Listening starts last, so that a board that connects at once meets a race whose outputs are
    // complete.
    race.displayboard.load()->device().boardLink().listenForBoards();
}

void RaceAssembly::buildStartingList(RunningRace &race)
{
    // The same class serves the next starting list, which is built with this flag set to true.
    race.startingListModel = new StartingListsListModelEx(&race, false, nullptr);
    race.publish(QStringLiteral("StartingListModel"), race.startingListModel);
}

void RaceAssembly::buildListModels(RunningRace &race)
{
    // A program that lists the not started of every run gets a list without a run number; for the
    // others the list is tied to the race's current run.
    race.nextStartingListModel = ModelProgram::of(&race).listsEveryRunsNotStarted()
        ? new StartingListsListModelEx(&race, true, nullptr)
        : new StartingListsListModelEx(&race, race.currentRun(), true, nullptr);
    race.publish(QStringLiteral("NextStartingListModel"), race.nextStartingListModel);
    // Pending events are handled here, in the middle of the build. Their handlers may run while
    // the models below are still missing, so they must test the pointers.
    QCoreApplication::processEvents();
    race.athletesModel = new AthletesListModelEx(&race);
    race.publish(QStringLiteral("AthletesModel"), race.athletesModel);
    race.eventsModel = new EventsListModelEx(&race);
    race.publish(QStringLiteral("EventsModel"), race.eventsModel);
    race.groupsModel = new GroupsListModelEx(&race);
    race.publish(QStringLiteral("GroupsModel"), race.groupsModel);
    race.groupBibsModel = new GroupBibsListModelEx(&race);
    race.publish(QStringLiteral("GroupBibsModel"), race.groupBibsModel);
    race.pointModel = new PointsListModelEx(&race);
    race.publish(QStringLiteral("PointModel"), race.pointModel);
    // The board is passed in at construction, so it has to exist by now.
    race.displayboardModel = new DisplayboardsListModelEx(&race, race.displayboard);
    race.publish(QStringLiteral("DisplayboardModel"), race.displayboardModel);
    race.availableDisplayboardModel = new AvailableDisplayboardsListModel(&race, race.displayboard);
    race.publish(QStringLiteral("AvailableDisplayboardModel"), race.availableDisplayboardModel);
    race.runDefinitionsModel = new RunDefinitionsListModelEx(&race);
    race.publish(QStringLiteral("RunDefinitionsListModel"), race.runDefinitionsModel);
    // For other programs nextToModel stays null and its name is not published.
    if (ModelProgram::of(&race).keepsNextToList()) {
        race.nextToModel = new NextTosListModelEx(&race);
        race.publish(QStringLiteral("NextToModel"), race.nextToModel);
    }
    race.netListModel = new VekNetListModel(&race);
    race.publish(QStringLiteral("VekNetListModel"), race.netListModel);
    race.resultsModel = new ResultsListModel(&race);
    race.publish(QStringLiteral("ResultsListModel"), race.resultsModel);
    // This ranking carries the race's own id, while the next one gets a fresh UUID, so the two
    // never share an id.
    race.realTimeRankingModel = new RankingsListModelEx(&race, race.getIdRace(), true);
    race.publish(QStringLiteral("RealTimeRankingModel"), race.realTimeRankingModel);
    race.rankingModel = new RankingsListModelEx(&race, QUuid::createUuid().toString(QUuid::WithoutBraces));
    race.publish(QStringLiteral("RankingModel"), race.rankingModel);
    // The starting lists and the results read the athletes before the
    // rankings were made: they take the rankings' copies, so that the race
    // holds each athlete once (the second list and the results take the
    // first list's index).
    race.startingListModel->shareRankingsAthletes();
    race.nextStartingListModel->refreshAthleteList();
    race.resultsModel->refreshAthleteList();
}

void RaceAssembly::refreshResults(RunningRace &race)
{
    // The model is missing before buildListModels() and after deleteListModels(), and a refresh is
    // then skipped.
    if (race.resultsModel)
        race.resultsModel->refresh();
}

void RaceAssembly::refreshNextTo(RunningRace &race)
{
    if (race.nextToModel)
        race.nextToModel->refresh();
}

void RaceAssembly::prepareBoards(RunningRace &race, bool newRace)
{
    // The board functions are recreated before the selected boards are checked. Without a board
    // there is nothing to prepare.
    if (RunningDisplayboard *board = race.displayboard) {
        board->recreateBdispFunctions();
        board->checkSelectedDisplayboards(newRace);
    }
}

void RaceAssembly::startTimeToBeatWorker(RunningRace &race)
{
    // The worker is stored in the race before its thread starts, so the field is already set when
    // the worker begins to run.
    race.timeToBeatThread = Utils::createWorker<TimeToBeatThread>(QStringLiteral("Time to beat thread"), &race);
    race.timeToBeatThread->thread()->start(QThread::InheritPriority);
}

void RaceAssembly::redoRealTimeRanking(RunningRace &race)
{
    // Both flags are true for the live ranking; redoRanking() passes false twice, and to the other
    // ranking model.
    if (race.realTimeRankingModel)
        race.realTimeRankingModel->redoRanking(true, true);
}

void RaceAssembly::activateStartLight(RunningRace &race, bool off)
{
    if (Sema *light = race.sema)
        light->restoreState(true, off);
}

// --- closing

void RaceAssembly::stopStartLightSequence(RunningRace &race)
{
    if (Sema *light = race.sema)
        light->setSequenceStatus(false);
}

void RaceAssembly::clearBoardsForClosing(RunningRace &race)
{
    // Loaded once, so that the locks, the clear and the final flag all concern the same board.
    RunningDisplayboard *board = race.displayboard.load();
    if (!board)
        return;
    // Both groups are held from the clear to the lock, so that no command
    // comes in between; an executor holding one may be waiting for the GUI
    // thread, which serves it while it waits.
    ServingLock first(board->commandGroup(0).mutex);
    // Group 0 is taken before group 1. Code that needs both must keep this order, or two threads
    // could each wait for the other's lock.
    ServingLock second(board->commandGroup(1).mutex);
    if (board->isBibNumberShown)
        board->showBibNumber();
    board->clear(false, false);
    stopStartLightSequence(race);
    // Set while both groups are still held. The locks are released on return, so an executor that
    // gets in afterwards finds the flag already set.
    board->isLocked = true;
}

void RaceAssembly::askTimeToBeatWorkerToQuit(RunningRace &race)
{
    if (!race.timeToBeatThread)
        return;
    // This only asks the worker to quit; stopTimeToBeatWorker() is the step that stops its thread.
    emit race.timeToBeatThread->quit();
    qCDebug(lcApp) << "emit timeToBeatThread->quit()";
}

void RaceAssembly::stopTimeToBeatWorker(RunningRace &race)
{
    // The address of the field is passed, not its value, so stopThread() can change the race's
    // pointer.
    if (race.timeToBeatThread)
        Utils::stopThread(&race.timeToBeatThread, false);
}

void RaceAssembly::stopModelWorkers(RunningRace &race)
{
    // The results model is logged before and after its call. Each of the others has one line,
    // written after its call, so such a line means that the step is over and not that it begins.
    // The two ranking lines appear even when the model is missing.
    qCDebug(lcApp) << "resultsListModel->closeThread()";
    if (race.resultsModel)
        race.resultsModel->closeThread();
    qCDebug(lcApp) << "resultsListModel->closeThread() done";
    if (race.rankingModel)
        race.rankingModel->closeThread();
    qCDebug(lcApp) << "rankingsListModel->closeThread()";
    if (race.realTimeRankingModel)
        race.realTimeRankingModel->closeThread();
    qCDebug(lcApp) << "realTimeRankingsListModel->closeThread()";
    if (race.nextToModel) {
        race.nextToModel->closeThread();
        qCDebug(lcApp) << "nextTosListModel->closeThread()";
    }
}

void RaceAssembly::dropUnconfirmedInputs()
{
    // The raw event buffers are not tied to a race, so the inputs waiting in all of them are
    // dropped.
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
        RawEventsListModel::clearSafe(n);
}

void RaceAssembly::forgetProgramStates(RunningRace &race)
{
    // Only stopWorkerBib goes back to its initial value, which is read from a fresh ProgramStates
    // instead of being repeated here. Nothing else in programStates is touched.
    if (RunningDisplayboard *board = race.displayboard.load())
        board->programStates.stopWorkerBib = RunningDisplayboard::ProgramStates().stopWorkerBib;
}

void RaceAssembly::deleteOutputs(RunningRace &race)
{
    // The serial link's jobs read the modem and the list models that go now.
    if (race.serial)
        race.serial->waitForJobs();
    // The link is taken out of the race before it is deleted. Other threads reach it through
    // lookAtNet() and have to allow for null.
    delete race.takeNet();
    // The exchange empties the field first, so code that loads the pointer from now on sees null
    // and not a board that is being deleted. The board link that buildOutputs() opened is closed
    // while the board still exists.
    if (RunningDisplayboard *board = race.displayboard.exchange(nullptr)) {
        board->device().boardLink().closeBoardLink();
        delete board;
    }
    delete race.sema.exchange(nullptr);
    deleteAndClear(race.modem);
}

void RaceAssembly::deleteListModels(RunningRace &race)
{
    // The results model takes the first starting list's index, so it goes before that list.
    // Entries that were never built, such as nextToModel for some programs, are null and cost
    // nothing.
    deleteAndClear(race.resultsModel);
    deleteAndClear(race.nextToModel);
    deleteAndClear(race.rankingModel);
    deleteAndClear(race.realTimeRankingModel);
    deleteAndClear(race.netListModel);
    deleteAndClear(race.startingListModel);
    deleteAndClear(race.nextStartingListModel);
    deleteAndClear(race.athletesModel);
    deleteAndClear(race.groupsModel);
    deleteAndClear(race.groupBibsModel);
    deleteAndClear(race.eventsModel);
    deleteAndClear(race.pointModel);
    deleteAndClear(race.displayboardModel);
    deleteAndClear(race.availableDisplayboardModel);
    deleteAndClear(race.runDefinitionsModel);
}

// --- reactions

void RaceAssembly::groupRead(RunningRace &race, ParameterGroup group)
{
    // Only these two groups need a reaction after they are read; the others fall through to the
    // default.
    switch (group) {
    case ParameterGroup::Sema:
        if (Sema *light = race.sema) {
            // Fills gaps without overwriting what was read: if the key {0, 7} is missing, the
            // configuration for 7 is made, while an existing entry stays as it is. The same goes
            // for {0, 8}.
            if (!light->intervals.contains({0, 7}))
                light->configurationUpHillNoCountdown(7);
            if (!light->intervals.contains({0, 8}))
                light->configurationUpHillCountdown(8);
        }
        break;
    case ParameterGroup::Modem:
        if (Modem *modem = race.modem) {
            // The signals are sent whether or not a value changed, so that whatever is bound to
            // these properties reads them again.
            emit modem->modemTypeChanged();
            emit modem->modemSerialTypeChanged();
            emit modem->printNetTimeModemChanged();
            emit modem->forceDisplayboardOnStopModemChanged();
        }
        break;
    default:
        break;
    }
}

void RaceAssembly::redoRanking(RunningRace &race)
{
    if (race.rankingModel)
        race.rankingModel->redoRanking(false, false);
}

void RaceAssembly::showStartingListRun(RunningRace &race, int run)
{
    if (race.startingListModel)
        race.startingListModel->setRun(run);
}

void RaceAssembly::clearBoards(RunningRace &race, bool setCleared)
{
    // The caller chooses whether the boards count as cleared; clearBoardsForClosing() passes
    // false.
    if (RunningDisplayboard *board = race.displayboard.load())
        board->clear(setCleared, false);
}

void RaceAssembly::reenableBoards(RunningRace &race)
{
    if (RunningDisplayboard *board = race.displayboard.load())
        board->reenable(false, false);
}

void RaceAssembly::athletesCopied(RunningRace &race)
{
    if (race.athletesModel)
        race.athletesModel->invalidateNames();
}

void RaceAssembly::displayboardsCopied(RunningRace &race)
{
    if (race.displayboardModel)
        race.displayboardModel->refresh();
}

void RaceAssembly::groupsCopied(RunningRace &race)
{
    // Both models show group data, so a copy refreshes the two together.
    if (race.groupsModel)
        race.groupsModel->refresh();
    if (race.groupBibsModel)
        race.groupBibsModel->refresh();
}

void RaceAssembly::clearRunDefinitions(RunningRace &race)
{
    if (race.runDefinitionsModel)
        race.runDefinitionsModel->clearList();
}

bool RaceAssembly::askOperator(const QString &question)
{
    // The local copy keeps the Application alive until the operator has answered. Without an
    // Application the answer is no.
    const QSharedPointer<Application> application = applicationPointer;
    return application && application->messageBox().sure(question);
}

// --- printer

bool RaceAssembly::hasPrinter(const RunningRace &race) const
{
    return race.printer != nullptr;
}

void RaceAssembly::printText(RunningRace &race, uint mode, uint attribute, const QString &text)
{
    if (race.printer)
        race.printer->printText(mode, attribute, text, false);
}

void RaceAssembly::printLineFeeds(RunningRace &race, uint count)
{
    if (race.printer)
        race.printer->printLineFeed(count);
}

bool RaceAssembly::printsConfiguration(const RunningRace &race) const
{
    // False also when the race has no printer.
    return race.printer && race.printer->isPrintConfiguration;
}

// --- hardware

bool RaceAssembly::isLineLocked(Line line) const
{
    // Without hardware a line is reported as not locked.
    const SystemHw *lines = hardware();
    if (!lines)
        return false;
    // There is no default case, so compilers can warn when a new Line value is not handled. The
    // return below serves values outside the enumeration.
    switch (line) {
    case Line::Start:
        return lines->getLineStatusStartLocked();
    case Line::Lap:
        return lines->getLineStatusLapLocked();
    case Line::Stop:
        return lines->getLineStatusStopLocked();
    case Line::Aux:
        return lines->getLineStatusAuxLocked();
    }
    return false;
}

void RaceAssembly::setLineLocked(Line line, bool locked)
{
    // Without hardware the request is dropped and not kept for later.
    SystemHw *lines = hardware();
    if (!lines)
        return;
    switch (line) {
    case Line::Start:
        lines->setLineStatusStartLocked(locked);
        break;
    case Line::Lap:
        lines->setLineStatusLapLocked(locked);
        break;
    case Line::Stop:
        lines->setLineStatusStopLocked(locked);
        break;
    case Line::Aux:
        lines->setLineStatusAuxLocked(locked);
        break;
    }
}

void RaceAssembly::setLinesLocked(const QVector<Line> &lines, bool locked)
{
    SystemHw *hardwareLines = hardware();
    if (!hardwareLines)
        return;
    // The lines are gathered into one mask, so the hardware gets a single call for the whole set:
    // Start and Stop give StartLine | StopLine. A line named twice changes nothing, and an empty
    // list still makes the call, with mask 0.
    int mask = 0;
    for (const Line line : lines) {
        switch (line) {
        case Line::Start:
            mask |= SystemHw::StartLine;
            break;
        case Line::Lap:
            mask |= SystemHw::LapLine;
            break;
        case Line::Stop:
            mask |= SystemHw::StopLine;
            break;
        case Line::Aux:
            mask |= SystemHw::AuxLine;
            break;
        }
    }
    hardwareLines->setLinesLocked(mask, locked);
}

void RaceAssembly::setNoiseFilters(bool start, bool lap, bool stop, bool aux)
{
    if (SystemHw *lines = hardware())
        lines->setNoiseFilter(start, lap, stop, aux);
}

void RaceAssembly::checkToActivatePennet()
{
    if (SystemHw *lines = hardware())
        lines->checkToActivatePennet();
}

qint64 RaceAssembly::timeZoneShiftTicks() const
{
    // The shift is 0 without an Application or without a GPS, so callers can add it without a
    // test.
    const QSharedPointer<Application> application = applicationPointer;
    return application && application->gps() ? application->gps()->timeZoneShiftTicks() : 0;
}

// --- reads

void RaceAssembly::wakeBoardExecutor(const RunningRace &race, int group)
{
    if (RunningDisplayboard *board = race.displayboard.load())
        board->commandGroups().wake(group);
}

bool RaceAssembly::isBoardGroupIdle(const RunningRace &race, int group) const
{
    // A missing board is reported as not idle, so a caller that waits for true needs another way
    // out when there is no board.
    RunningDisplayboard *board = race.displayboard.load();
    return board && board->isCommandGroupIdle(group);
}

QMap<int, qint64> RaceAssembly::passageTimes(const RunningRace &race, int bibNumber, int run,
                                            qint64 excludedFlags) const
{
    // Maps a logical channel to its time. A channel without a time has no key, so callers must not
    // read a missing entry as time 0.
    QMap<int, qint64> found;
    EventsListModelEx *events = race.eventsModel;
    if (!events)
        return found;
    // Looks up one channel with the same bib, run and excluded flags, and stores it only if a time
    // comes back.
    const auto take = [&](int logicalChannel) {
        const auto event = events->findEvent(QVariant(), bibNumber, run, logicalChannel, {}, boost::none, excludedFlags);
        if (const auto time = events->calcEventTime(event, excludedFlags))
            found.insert(logicalChannel, *time);
    };
    // The highest channel found bounds the loop: if it is QLAP1 + 2, three laps are asked, and
    // laps without a time leave gaps. Nothing is asked when there is no highest channel or it lies
    // below QLAP1.
    if (const auto lastLap = events->getMaxLogicalChannel(bibNumber, run, excludedFlags)) {
        for (int lap = Vek3Enum::QLAP1; lap <= *lastLap; ++lap)
            take(lap);
    }
    // The stop is asked separately, whether or not laps were found.
    take(Vek3Enum::QSTOP);
    return found;
}

// The result is an empty function when there is no active link. Test it before use, since calling
// an empty std::function throws.
std::function<void()> RaceAssembly::netMessageTask(const RunningRace &race, std::function<QString()> build,
                                                   std::function<void(const QString &)> deliver,
                                                   const QString &list) const
{
    // Any thread: the race may be closing meanwhile.
    return race.lookAtNet([&](VekNet *link) -> std::function<void()> {
        if (!link || !link->isActive())
            return {};
        // Build and deliver are moved into the task only here, once the link is known to be
        // active. The captures by reference hold because lookAtNet() returns the callback's
        // result, so the callback has finished by then.
        return link->messageTask(std::move(build), std::move(deliver), list);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
