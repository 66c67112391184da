// RunningRace: opening (init) and closing (closeThreads, closeRace) of the
// race, each step a function of its own in the order it runs.

#include "race/runningrace.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/messagequeue.h"
#include "app/servinglock.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "biz/configurationsbiz.h"
#include "biz/racesfilesystemlistmodel.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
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
#include "models/nexttoslistmodelex.h"
#include "models/pointslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "models/veknetlistmodel.h"
#include "printouts/printer.h"
#include "race/autostartsequencestore.h"
#include "race/cyclichandlerex.h"
#include "race/programmaker.h"
#include "race/racelogging.h"
#include "race/timingprogram.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QThread>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int HEADER_WIDTH = 24;
const QString HEADER_RULE = QStringLiteral("************************\r\n");
const QString SEVEN_SPACES = QStringLiteral("       ");
const QString LINE_END = QStringLiteral("\r\n");

// In the order the program id is compared.
const struct
{
    const char *idProgram;
    int programType;
} PROGRAM_TYPES[] = {{"SI", RunningRace::SINGLE_START},     {"GS", RunningRace::GROUP_START},
                     {"PC", RunningRace::PC_ONLINE},        {"AS", RunningRace::PC_ONLINE},
                     {"SS", RunningRace::SIMPLE_STOPWATCH}, {"SJ", RunningRace::SHOW_JUMPING},
                     {"SW", RunningRace::SWIMMING},         {"PS", RunningRace::PARALLEL_SLALOM},
                     {"DT", RunningRace::DUAL_TIMER},       {"TL", RunningRace::TRAINING_LIGHT},
                     {"VT", RunningRace::VINTAGE_CARS_TRAINING}};

// The context names of the program objects (and of the dual timer's lists),
// cleared when the race opens and when it closes.
const char *const PROGRAM_NAMES[] = {"prgPsegStart",      "prgPcOnline",   "prgSimpleStopwatch",
                                     "prgShowJumping",    "prgSwimming",   "prgParallelSlalom",
                                     "prgDualTimer",      "prgBaseDual",   "prgTrainingLight",
                                     "prgVintageCarsTraining", "listBeforeUp",  "listAfterUp",
                                     "listBeforeDown",    "listAfterDown"};
// The context names of the race's objects, in the order closeRace clears them.
const char *const OBJECT_NAMES[] = {"displayboard",
                                    "net",
                                    "sema",
                                    "modem",
                                    "StartingListModel",
                                    "NextStartingListModel",
                                    "AthletesModel",
                                    "EventsModel",
                                    "GroupsModel",
                                    "GroupBibsModel",
                                    "PointModel",
                                    "DisplayboardModel",
                                    "AvailableDisplayboardModel",
                                    "RunDefinitionsListModel",
                                    "NextToModel",
                                    "VekNetListModel",
                                    "ResultsListModel",
                                    "RealTimeRankingModel",
                                    "RankingModel"};

QString programIdOf(const Entities::Race &race)
{
    const auto configuration = race.getidConfiguration();
    const auto program = configuration ? configuration->getidProgram() : Entities::EntityPtr<Entities::Program>();
    return program ? program->getidProgram() : QString();
}

int programTypeOf(const QString &idProgram)
{
    for (const auto &program : PROGRAM_TYPES) {
        if (idProgram == QLatin1String(program.idProgram))
            return program.programType;
    }
    return RunningRace::NO_PROGRAM;
}

// Between the steps of init: the signals the last step queued are delivered
// before the next one. Nothing is waited for; a sleep here only delayed the
// opening.
void settle()
{
    QCoreApplication::processEvents();
}

bool isRaceRecovery()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application && application->raceRecovery();
}

template <class T>
void deleteAndClear(T *&object)
{
    delete object;
    object = nullptr;
}

} // namespace

void RunningRace::init(const QString &settingsFileName, bool printHeader)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application) {
        for (int n = 0; n < Application::MESSAGE_QUEUE_COUNT; ++n)
            application->messageQueue(n)->clear();
    }
    if (serial)
        serial->setRunningRace(this);
    if (printer)
        printer->setRunningRace(this);

    displayboard = new RunningDisplayboard(this);
    net = new VekNet(this);
    sema = new Sema(this);
    modem = new Modem(this);
    publish(QStringLiteral("displayboard"), displayboard);
    publish(QStringLiteral("net"), net);
    publish(QStringLiteral("sema"), sema);
    publish(QStringLiteral("modem"), modem);
    displayboard.load()->listenForBoards();

    const bool recovery = isRaceRecovery();
    if (!recovery && printHeader)
        printRaceHeader();
    settle();
    resetRaceState();
    autostartSequences.set(AutostartSequenceStore::load(getIdRace()));
    clearProgramNames();
    createProgramObject();
    printProgramNameAndUnlockLines(printHeader);
    settle();
    createListModels();
    if (application)
        emit application->resetModels();
    applyProgramConfiguration();
    loadSettingsFile(settingsFileName);
    if (!recovery)
        printProgramConfiguration();
    settle();
    if (m_isNewRace == Vek3Enum::NEW_RACE)
        registerNewRace();
    else if (m_isForerunnerEnabled)
        resumeForerunnerMode(printHeader && !recovery);
    prepareModelsAndBoards();
    startTimeToBeatWorker();
    startRanking();
    if (recovery)
        restoreStartLight();
    m_isInitialized = true;
}

void RunningRace::publish(const QString &name, QObject *object)
{
    if (m_qmlContext)
        m_qmlContext->setContextProperty(name, object);
}

void RunningRace::printRaceHeader()
{
    if (!printer)
        return;
    const QString name = m_race ? m_race->getRaceName() : QString();
    printer->printText(1, 2, HEADER_RULE, false);
    if (name.size() < HEADER_WIDTH)
        printer->printText(1, 2, QString((HEADER_WIDTH - name.size()) / 2, QLatin1Char(' ')), false);
    printer->printText(1, 2, name + LINE_END, false);
    // A race without a date has no date line.
    const auto date = m_race ? m_race->getRaceDate() : boost::none;
    const QSharedPointer<Application> application = applicationPointer;
    if (date && application)
        printer->printText(1, 2, SEVEN_SPACES + date->toString(application->dateFormatString()) + LINE_END, false);
    printer->printText(0, 0, HEADER_RULE, false);
    const QString status = m_isNewRace == Vek3Enum::NEW_RACE ? tr("New Race") : tr("Race Recalled");
    printer->printText(0, 0, status + LINE_END, false);
}

void RunningRace::publishNoProgram(QQmlContext *context)
{
    for (const char *name : PROGRAM_NAMES)
        context->setContextProperty(QLatin1String(name), nullptr);
}

void RunningRace::clearProgramNames()
{
    if (m_qmlContext)
        publishNoProgram(m_qmlContext);
}

void RunningRace::createProgramObject()
{
    const int type = programTypeOf(m_race ? programIdOf(*m_race) : QString());
    m_programType = type;
    if (type == SINGLE_START || type == GROUP_START)
        m_isGroupMode = type == GROUP_START;
    if (TimingProgram *made = ProgramMaker::make(*this, type))
        holdProgram(made);
}

void RunningRace::holdProgram(TimingProgram *program)
{
    m_ownedProgram.reset(program);
    handOutProgram(program);
}

void RunningRace::letGoOfProgram()
{
    handOutProgram(nullptr);
    m_ownedProgram.reset();
}

void RunningRace::lendProgram(TimingProgram *program)
{
    handOutProgram(program ? program : m_ownedProgram.get());
}

void RunningRace::handOutProgram(TimingProgram *program)
{
    const ProgramHold next = program ? ProgramHold(program, [](TimingProgram *) {}) : ProgramHold();
    const std::weak_ptr<TimingProgram> readers = std::atomic_exchange(&m_program, next);
    // A reader may need this thread (a blocking call) before it lets go.
    Utils::pumpEventsUntil([&readers]() { return readers.expired(); });
}

void RunningRace::printProgramNameAndUnlockLines(bool printHeader)
{
    if (isRaceRecovery())
        return;
    if (printHeader && printer) {
        printer->printText(0, 0, Utils::getProgramName(m_race ? programIdOf(*m_race) : QString()), false);
        printer->printLineFeed(printer->isPrintConfiguration ? 2 : 1);
    }
    const QSharedPointer<Application> application = applicationPointer;
    if (SystemHw *hardware = application ? application->systemHw() : nullptr) {
        hardware->setLineStatusStartLocked(false);
        hardware->setLineStatusLapLocked(false);
        hardware->setLineStatusStopLocked(false);
        hardware->setLineStatusAuxLocked(false);
    }
}

void RunningRace::createListModels()
{
    startingListModel = new StartingListsListModelEx(this, false, nullptr);
    publish(QStringLiteral("StartingListModel"), startingListModel);
    m_currentRun = loadUIntValue(getIdRace(), QStringLiteral("CurrentRun"), 1);
    // PC online lists the not-started of every run.
    nextStartingListModel = m_programType == PC_ONLINE
        ? new StartingListsListModelEx(this, true, nullptr)
        : new StartingListsListModelEx(this, uint(m_currentRun), true, nullptr);
    publish(QStringLiteral("NextStartingListModel"), nextStartingListModel);
    settle();
    athletesModel = new AthletesListModelEx(this);
    publish(QStringLiteral("AthletesModel"), athletesModel);
    eventsModel = new EventsListModelEx(this);
    publish(QStringLiteral("EventsModel"), eventsModel);
    groupsModel = new GroupsListModelEx(this);
    publish(QStringLiteral("GroupsModel"), groupsModel);
    groupBibsModel = new GroupBibsListModelEx(this);
    publish(QStringLiteral("GroupBibsModel"), groupBibsModel);
    pointModel = new PointsListModelEx(this);
    publish(QStringLiteral("PointModel"), pointModel);
    displayboardModel = new DisplayboardsListModelEx(this, displayboard);
    publish(QStringLiteral("DisplayboardModel"), displayboardModel);
    availableDisplayboardModel = new AvailableDisplayboardsListModel(this, displayboard);
    publish(QStringLiteral("AvailableDisplayboardModel"), availableDisplayboardModel);
    runDefinitionsModel = new RunDefinitionsListModelEx(this);
    publish(QStringLiteral("RunDefinitionsListModel"), runDefinitionsModel);
    if (m_programType == SINGLE_START || m_programType == GROUP_START || m_programType == PC_ONLINE) {
        nextToModel = new NextTosListModelEx(this);
        publish(QStringLiteral("NextToModel"), nextToModel);
    }
    netListModel = new VekNetListModel(this);
    publish(QStringLiteral("VekNetListModel"), netListModel);
    resultsModel = new ResultsListModel(this);
    publish(QStringLiteral("ResultsListModel"), resultsModel);
    realTimeRankingModel = new RankingsListModelEx(this, getIdRace(), true);
    publish(QStringLiteral("RealTimeRankingModel"), realTimeRankingModel);
    rankingModel = new RankingsListModelEx(this, QUuid::createUuid().toString(QUuid::WithoutBraces));
    publish(QStringLiteral("RankingModel"), rankingModel);
}

void RunningRace::applyProgramConfiguration()
{
    if (TimingProgram *program = m_ownedProgram.get())
        program->applyRaceConfiguration();
}

void RunningRace::loadSettingsFile(const QString &settingsFileName)
{
    settle();
    if (!settingsFileName.isEmpty())
        loadRaceParameters(settingsFileName);
    settle();
}

void RunningRace::printProgramConfiguration()
{
    if (TimingProgram *program = m_ownedProgram.get())
        program->printConfiguration(true);
}

void RunningRace::registerNewRace()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!m_race || !application || !application->racesFileSystemListModel())
        return;
    auto record = EntityPtr<Entities::Race>::create(m_race->getidRace());
    const auto configuration = m_race->getidConfiguration();
    if (configuration)
        record->setidConfiguration(Biz::ConfigurationsBiz().getSingle(configuration->getidConfiguration(), true));
    record->setCategory(m_race->getCategory());
    record->setRaceName(m_race->getRaceName());
    record->setSex(m_race->getSex());
    record->setRaceDate(m_race->getRaceDate());
    record->setPlace(m_race->getPlace());
    record->setProperty("Path", application->databaseFileName());
    application->racesFileSystemListModel()->add(record);
}

void RunningRace::resumeForerunnerMode(bool print)
{
    if (RunningDisplayboard *board = displayboard.load())
        board->clear(true, false);
    emit isForerunnerEnabledChanged(true);
    if (!print || !printer)
        return;
    printer->printText(0, 0, QStringLiteral("\r\n**********************\r\n"), false);
    printer->printText(0, 0, tr("*** FORERUNNER MODE **"), false);
    printer->printText(0, 0, QStringLiteral("\r\n**********************\r\n\r\n"), false);
}

void RunningRace::prepareModelsAndBoards()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (SystemHw *hardware = application ? application->systemHw() : nullptr)
        hardware->checkToActivatePennet();
    settle();
    if (m_programType == SWIMMING && resultsModel) {
        resultsModel->refresh();
        settle();
    }
    if (nextToModel)
        nextToModel->refresh();
    settle();
    if (RunningDisplayboard *board = displayboard) {
        board->recreateBdispFunctions();
        board->checkSelectedDisplayboards(m_isNewRace == Vek3Enum::NEW_RACE);
    }
    settle();
}

void RunningRace::startTimeToBeatWorker()
{
    if (m_programType != SINGLE_START && m_programType != GROUP_START && m_programType != SHOW_JUMPING)
        return;
    timeToBeatThread = Utils::createWorker<TimeToBeatThread>(QStringLiteral("Time to beat thread"), this);
    timeToBeatThread->thread()->start(QThread::InheritPriority);
}

void RunningRace::startRanking()
{
    if (m_programType == DUAL_TIMER || m_programType == PARALLEL_SLALOM)
        setRankingType(Vek3Enum::RANK_TYPE_CHALLENGE);
    if (m_programType != SWIMMING && realTimeRankingModel)
        realTimeRankingModel->redoRanking(true, true);
}

void RunningRace::restoreStartLight()
{
    if (!loadBoolValue(getIdRace(), QStringLiteral("SemaIsActive"), false))
        return;
    if (Sema *light = sema)
        light->activate(true, loadBoolValue(getIdRace(), QStringLiteral("SemaIsOff"), true));
}

// --- closing

void RunningRace::closeThreads()
{
    if (m_threadsClosed)
        return;
    try {
        qCDebug(lcApp) << "********Init RunningRace closeThreads********";
        if (Sema *light = sema)
            light->setSequenceStatus(false);
        clearBoardsForClosing();
        if (timeToBeatThread) {
            emit timeToBeatThread->quit();
            qCDebug(lcApp) << "emit timeToBeatThread->quit()";
        }
        const QSharedPointer<Application> application = applicationPointer;
        if (CyclicHandlerEx *cyclic = application ? application->cyclicHandler() : nullptr)
            cyclic->stopAllCyclicEvents();
        if (timeToBeatThread)
            Utils::stopThread(&timeToBeatThread, false);
        stopModelWorkers();
        if (TimingProgram *program = m_ownedProgram.get())
            program->closeThreads();
        qCDebug(lcApp) << "program->closeThread()";
        // Not confirmed: the journal gives these inputs back when the race opens again.
        for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
            RawEventsListModel::clearSafe(n);
        m_threadsClosed = true;
        qCDebug(lcApp) << "********RunningRace closeThreads********";
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::closeThreads", __FILE__,
                                           __LINE__);
        throw;
    }
}

void RunningRace::clearBoardsForClosing()
{
    RunningDisplayboard *board = displayboard.load();
    if (!board)
        return;
    // Both groups are held from the clear to the lock, so that no command
    // comes in between; an executor holding one may be waiting for the GUI
    // thread, which serves it while it waits.
    ServingLock first(board->commandGroup(0).mutex);
    ServingLock second(board->commandGroup(1).mutex);
    if (board->isBibNumberShown)
        board->showBibNumber();
    board->clear(false, false);
    if (Sema *light = sema)
        light->setSequenceStatus(false);
    board->isLocked = true;
}

void RunningRace::stopModelWorkers()
{
    qCDebug(lcApp) << "resultsListModel->closeThread()";
    if (resultsModel)
        resultsModel->closeThread();
    qCDebug(lcApp) << "resultsListModel->closeThread() done";
    if (rankingModel)
        rankingModel->closeThread();
    qCDebug(lcApp) << "rankingsListModel->closeThread()";
    if (realTimeRankingModel)
        realTimeRankingModel->closeThread();
    qCDebug(lcApp) << "realTimeRankingsListModel->closeThread()";
    if (nextToModel) {
        nextToModel->closeThread();
        qCDebug(lcApp) << "nextTosListModel->closeThread()";
    }
}

void RunningRace::closeRace()
{
    m_programType = NO_PROGRAM;
    qCDebug(lcApp) << "********Init RunningRace closeRace********";
    if (m_prgForm) {
        delete m_prgForm.data();
        m_prgForm.clear();
    }
    const QSharedPointer<Application> application = applicationPointer;
    try {
        qCDebug(lcApp) << "********RunningRace closeRace saveRaceParameters********";
        saveRaceParameters(QString());
        qCDebug(lcApp) << "********RunningRace closeRace delete app********";
        deleteProgramObject();
        qCDebug(lcApp) << "********RunningRace closeRace reset timerSoftware********";
        stopSoftwareTimers();
        clearObjectNames();
        qCDebug(lcApp) << "********RunningRace closeRace delete classes********";
        deleteRaceObjects();
        qCDebug(lcApp) << "********RunningRace closeRace delete models********";
        deleteListModels();
        clearProgramNames();
        if (application)
            emit application->resetModels();
        if (serial)
            serial->setRunningRace(nullptr);
        if (printer)
            printer->setRunningRace(nullptr);
        qCDebug(lcApp) << "********RunningRace closeRace********";
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::closeRace", __FILE__, __LINE__);
    }
    // The Application waits for this, whatever happened before.
    if (application)
        application->setIsRaceClosing(false);
}

void RunningRace::deleteProgramObject()
{
    // QML must not see a name of a program object that is gone.
    clearProgramNames();
    if (RunningDisplayboard *board = displayboard.load())
        board->programStates.stopWorkerBib = RunningDisplayboard::ProgramStates().stopWorkerBib;
    letGoOfProgram();
    prgPsegStart = prgSingleStart = prgGroupStart = nullptr;
    prgPcOnline = nullptr;
    prgSimpleStopwatch = nullptr;
    prgShowJumping = nullptr;
    prgSwimming = nullptr;
    prgParallelSlalom = nullptr;
    prgDualTimer = nullptr;
    prgBaseDual = nullptr;
    prgTrainingLight = nullptr;
    prgVintageCarsTraining = nullptr;
}

void RunningRace::stopSoftwareTimers()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    for (int n = 0; n < Application::SOFTWARE_TIMER_COUNT; ++n)
        application->softwareTimer(n).stop();
}

void RunningRace::clearObjectNames()
{
    for (const char *name : OBJECT_NAMES)
        publish(QLatin1String(name), nullptr);
}

void RunningRace::deleteRaceObjects()
{
    // The link first: it waits for the message tasks that read the race.
    delete net.exchange(nullptr);
    if (RunningDisplayboard *board = displayboard.exchange(nullptr)) {
        board->closeBoardLink();
        delete board;
    }
    delete sema.exchange(nullptr);
    deleteAndClear(modem);
}

void RunningRace::deleteListModels()
{
    deleteAndClear(resultsModel);
    deleteAndClear(nextToModel);
    deleteAndClear(rankingModel);
    deleteAndClear(realTimeRankingModel);
    deleteAndClear(netListModel);
    deleteAndClear(startingListModel);
    deleteAndClear(nextStartingListModel);
    deleteAndClear(athletesModel);
    deleteAndClear(groupsModel);
    deleteAndClear(groupBibsModel);
    deleteAndClear(eventsModel);
    deleteAndClear(pointModel);
    deleteAndClear(displayboardModel);
    deleteAndClear(availableDisplayboardModel);
    deleteAndClear(runDefinitionsModel);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
