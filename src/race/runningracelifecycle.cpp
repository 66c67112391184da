// RunningRace: opening (init) and closing (closeThreads, closeRace) of the
// race, each step a function of its own in the order it runs.

#include "race/runningrace.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/messagequeue.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "biz/configurationsbiz.h"
#include "biz/racesfilesystemlistmodel.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "race/autostartsequencestore.h"
#include "race/cyclichandlerex.h"
#include "race/programmaker.h"
#include "race/raceparts.h"
#include "race/racelogging.h"
#include "race/timingprogram.h"

#include <QCoreApplication>
#include <QQmlContext>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Width in characters within which printRaceHeader centres the race name. A name of this length or
// longer is printed without padding and is not cut.
constexpr int HEADER_WIDTH = 24;
const QString HEADER_RULE = QStringLiteral("************************\r\n");
// Indent of the date line in the header. It centres a date of ten characters, since (24 - 10) / 2
// = 7; a date format that gives another length is still indented by seven.
const QString SEVEN_SPACES = QStringLiteral("       ");
const QString LINE_END = QStringLiteral("\r\n");

// In the order the program id is compared.
const struct
{
    const char *idProgram;
    // Ids may share a type: PC and AS both give PC_ONLINE, so the id cannot be worked back from
    // the type.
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

// Follows race, configuration and program, where the last two may be missing. A gap gives an empty
// id, which programTypeOf turns into NO_PROGRAM, so callers need no null checks of their own.
QString programIdOf(const Entities::Race &race)
{
    const auto configuration = race.getidConfiguration();
    const auto program = configuration ? configuration->getidProgram() : Entities::EntityPtr<Entities::Program>();
    return program ? program->getidProgram() : QString();
}

// Compares the whole id, case included, and takes the first match. An id that is not in the table,
// the empty one among them, gives NO_PROGRAM.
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
    // Handlers run inside this call and can meet a race that is only partly opened;
    // m_isInitialized is set at the very end of init.
    QCoreApplication::processEvents();
}

// Without an Application the race counts as not recovered, so init then prints and takes the
// ordinary path.
bool isRaceRecovery()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application && application->raceRecovery();
}

RaceParts &parts()
{
    return RaceParts::installed();
}

} // namespace

// Builds the race from the outside in: devices and outputs, then the program object, then the list
// models, then the stored settings, and at last boards, worker and ranking. Later steps use what
// earlier ones made, so a step cannot be moved without checking what it reads.
void RunningRace::init(const QString &settingsFileName, bool printHeader)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application) {
        // The queues belong to the Application and outlive a race, so what an earlier race left in
        // them is dropped before the devices are attached.
        for (int n = 0; n < Application::MESSAGE_QUEUE_COUNT; ++n)
            application->messageQueue(n)->clear();
    }
    parts().attachDevices(*this, this);
    parts().buildOutputs(*this);

    // Read once so that the steps below agree. In a recovery nothing is printed and the start
    // light is restored at the end.
    const bool recovery = isRaceRecovery();
    if (!recovery && printHeader)
        printRaceHeader();
    settle();
    resetRaceState();
    autostartSequences.set(AutostartSequenceStore::load(*this));
    // The names are cleared before the new program object is made. Done afterwards, this would
    // wipe a name published while it was being made.
    clearProgramNames();
    createProgramObject();
    printProgramNameAndUnlockLines(printHeader);
    settle();
    createListModels();
    if (application)
        emit application->resetModels();
    // Comes after the list models exist and before the settings file, so values from the file are
    // read on top of the configuration.
    applyProgramConfiguration();
    // Loading also reads the group of the open program, so the program object has to exist by now.
    loadSettingsFile(settingsFileName);
    if (!recovery)
        printProgramConfiguration();
    settle();
    // A new race is added to the list of races. The forerunner branch is reached just for a race
    // that is not new.
    if (m_isNewRace == Vek3Enum::NEW_RACE)
        registerNewRace();
    else if (m_isForerunnerEnabled)
        resumeForerunnerMode(printHeader && !recovery);
    prepareModelsAndBoards();
    startTimeToBeatWorker();
    startRanking();
    if (recovery)
        restoreStartLight();
    // Set last, so the flag stays as it was while the steps above, and the events they process,
    // are running.
    m_isInitialized = true;
}

// Passing nullptr as the object clears the name. Without a QML context the call does nothing.
void RunningRace::publish(const QString &name, QObject *object)
{
    if (m_qmlContext)
        m_qmlContext->setContextProperty(name, object);
}

void RunningRace::printRaceHeader()
{
    RaceParts &paper = parts();
    if (!paper.hasPrinter(*this))
        return;
    const QString name = m_race ? m_race->getRaceName() : QString();
    paper.printText(*this, 1, 2, HEADER_RULE);
    // Half of the free width goes in front of the name: a name of 10 characters gets (24 - 10) / 2
    // = 7 spaces. The division rounds down, so 23 characters get none and 21 get one.
    if (name.size() < HEADER_WIDTH)
        paper.printText(*this, 1, 2, QString((HEADER_WIDTH - name.size()) / 2, QLatin1Char(' ')));
    paper.printText(*this, 1, 2, name + LINE_END);
    // A race without a date has no date line.
    const auto date = m_race ? m_race->getRaceDate() : boost::none;
    const QSharedPointer<Application> application = applicationPointer;
    // The Application supplies the date format, so without it the date line is left out as well.
    if (date && application)
        paper.printText(*this, 1, 2, SEVEN_SPACES + date->toString(application->dateFormatString()) + LINE_END);
    paper.printText(*this, 0, 0, HEADER_RULE);
    const QString status = m_isNewRace == Vek3Enum::NEW_RACE ? tr("New Race") : tr("Race Recalled");
    paper.printText(*this, 0, 0, status + LINE_END);
}

// Takes the context as an argument and touches no member, so it can be used on a context other
// than the race's own.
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
    // A race that is missing has the empty id and so NO_PROGRAM.
    const int type = programTypeOf(m_race ? programIdOf(*m_race) : QString());
    m_programType = type;
    // The group mode follows the type for the two start programs alone; for the others
    // m_isGroupMode keeps the value it had.
    if (type == SINGLE_START || type == GROUP_START)
        m_isGroupMode = type == GROUP_START;
    // The maker may return null, and then no program is held. That is why later steps test
    // m_ownedProgram before they call it.
    if (TimingProgram *made = ProgramMaker::make(*this, type))
        holdProgram(made);
}

void RunningRace::holdProgram(TimingProgram *program)
{
    // The race owns the program from here on; what handOutProgram gives to readers is a view that
    // deletes nothing.
    m_ownedProgram.reset(program);
    handOutProgram(program);
}

void RunningRace::letGoOfProgram()
{
    // The order matters: handOutProgram returns after the readers have let go, and the object is
    // deleted after that. Swapped, a reader could still be inside a deleted program.
    handOutProgram(nullptr);
    m_ownedProgram.reset();
}

void RunningRace::lendProgram(TimingProgram *program)
{
    // Shows readers another program without changing ownership. With null the race's own program
    // is handed out again, which ends the loan.
    handOutProgram(program ? program : m_ownedProgram.get());
}

VekNet *RunningRace::takeNet()
{
    // Looks that loaded the link before it went end before it is deleted.
    std::unique_lock<std::shared_mutex> noLooks(m_netLooks);
    // The swap is made while the lock is held exclusively, so a look that starts later finds null.
    // The pointer goes to the caller, and a second call gives null.
    return net.exchange(nullptr);
}

void RunningRace::handOutProgram(TimingProgram *program)
{
    // The deleter is empty because m_ownedProgram does the deleting. Each call makes a new
    // reference count, so the readers of one hand-out can be told from those of the next, even for
    // the same program.
    const ProgramHold next = program ? ProgramHold(program, [](TimingProgram *) {}) : ProgramHold();
    // The old hold is kept as a weak pointer, so it does not count as a reader itself. It expires
    // when the last copy taken from m_program is gone. A caller that kept such a copy would hold
    // up its own wait.
    const std::weak_ptr<TimingProgram> readers = std::atomic_exchange(&m_program, next);
    // A reader may need this thread (a blocking call) before it lets go.
    Utils::pumpEventsUntil([&readers]() { return readers.expired(); });
}

void RunningRace::printProgramNameAndUnlockLines(bool printHeader)
{
    // In a recovery this leaves out the unlocking too, not just the printing.
    if (isRaceRecovery())
        return;
    RaceParts &outside = parts();
    if (printHeader && outside.hasPrinter(*this)) {
        outside.printText(*this, 0, 0, Utils::getProgramName(m_race ? programIdOf(*m_race) : QString()));
        outside.printLineFeeds(*this, outside.printsConfiguration(*this) ? 2 : 1);
    }
    // Stands outside the printer test, so the four kinds of line are unlocked even when nothing
    // can be printed.
    outside.setLinesLocked({RaceParts::Line::Start, RaceParts::Line::Lap, RaceParts::Line::Stop, RaceParts::Line::Aux},
                           false);
}

void RunningRace::createListModels()
{
    parts().buildStartingList(*this);
    // The run is read between the two builds, so that buildListModels already finds the right one.
    // A race that has stored no run starts at 1. No signal is sent here.
    m_currentRun = loadUIntValue(getIdRace(), QStringLiteral("CurrentRun"), 1);
    parts().buildListModels(*this);
}

void RunningRace::applyProgramConfiguration()
{
    if (TimingProgram *program = m_ownedProgram.get())
        program->applyRaceConfiguration();
}

void RunningRace::loadSettingsFile(const QString &settingsFileName)
{
    settle();
    // The empty name is kept out because loadRaceParameters takes it to mean the race's own stored
    // parameters.
    if (!settingsFileName.isEmpty())
        loadRaceParameters(settingsFileName);
    settle();
}

void RunningRace::printProgramConfiguration()
{
    if (TimingProgram *program = m_ownedProgram.get())
        program->printHeader(true);
}

void RunningRace::registerNewRace()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!m_race || !application || !application->racesFileSystemListModel())
        return;
    // The list gets a record of its own with the same id and the copied header values, not m_race
    // itself. The configuration is fetched anew by its id.
    auto record = EntityPtr<Entities::Race>::create(m_race->getidRace());
    const auto configuration = m_race->getidConfiguration();
    if (configuration)
        record->setidConfiguration(Biz::ConfigurationsBiz().getSingle(configuration->getidConfiguration(), true));
    record->setCategory(m_race->getCategory());
    record->setRaceName(m_race->getRaceName());
    record->setSex(m_race->getSex());
    record->setRaceDate(m_race->getRaceDate());
    record->setPlace(m_race->getPlace());
    // Path is a dynamic property rather than a field of the entity; it tells which database file
    // holds the race.
    record->setProperty("Path", application->databaseFileName());
    application->racesFileSystemListModel()->add(record);
}

void RunningRace::resumeForerunnerMode(bool print)
{
    // Boards and signal are handled whether or not anything is printed; the print flag and the
    // printer decide about the text alone.
    parts().clearBoards(*this, true);
    emit isForerunnerEnabledChanged(true);
    if (!print || !parts().hasPrinter(*this))
        return;
    parts().printText(*this, 0, 0, QStringLiteral("\r\n**********************\r\n"));
    parts().printText(*this, 0, 0, tr("*** FORERUNNER MODE **"));
    parts().printText(*this, 0, 0, QStringLiteral("\r\n**********************\r\n\r\n"));
}

void RunningRace::prepareModelsAndBoards()
{
    parts().checkToActivatePennet();
    settle();
    // Refreshing the results at this point is needed for swimming alone, and just when its model
    // was made.
    if (m_programType == SWIMMING && resultsModel) {
        parts().refreshResults(*this);
        settle();
    }
    parts().refreshNextTo(*this);
    settle();
    parts().prepareBoards(*this, m_isNewRace == Vek3Enum::NEW_RACE);
    settle();
}

void RunningRace::startTimeToBeatWorker()
{
    // The worker runs for single start, group start and show jumping. Stopping it in closeThreads
    // is not tied to the type.
    if (m_programType != SINGLE_START && m_programType != GROUP_START && m_programType != SHOW_JUMPING)
        return;
    parts().startTimeToBeatWorker(*this);
}

void RunningRace::startRanking()
{
    // Set before the ranking is redone below, so that the redo already works with the challenge
    // type.
    if (m_programType == DUAL_TIMER || m_programType == PARALLEL_SLALOM)
        setRankingType(Vek3Enum::RANK_TYPE_CHALLENGE);
    if (m_programType != SWIMMING)
        parts().redoRealTimeRanking(*this);
}

void RunningRace::restoreStartLight()
{
    // SemaIsActive counts as false when it was never stored, so the light is left alone. SemaIsOff
    // counts as true, so a light without a stored state comes back switched off.
    if (!loadBoolValue(getIdRace(), QStringLiteral("SemaIsActive"), false))
        return;
    if (sema)
        parts().activateStartLight(*this, loadBoolValue(getIdRace(), QStringLiteral("SemaIsOff"), true));
}

// --- closing

void RunningRace::closeThreads()
{
    // Makes a second call harmless. The flag is set at the end of the steps, so after an exception
    // the next call runs them again from the start.
    if (m_threadsClosed)
        return;
    try {
        qCDebug(lcApp) << "********Init RunningRace closeThreads********";
        parts().stopStartLightSequence(*this);
        clearBoardsForClosing();
        // The worker is asked early and stopped further down, which lets it wind up while the
        // cyclic events are being stopped.
        parts().askTimeToBeatWorkerToQuit(*this);
        const QSharedPointer<Application> application = applicationPointer;
        if (CyclicHandlerEx *cyclic = application ? application->cyclicHandler() : nullptr)
            cyclic->stopAllCyclicEvents();
        parts().stopTimeToBeatWorker(*this);
        stopModelWorkers();
        // The program closes its threads while it still exists; closeRace deletes it later.
        if (TimingProgram *program = m_ownedProgram.get())
            program->closeThreads();
        qCDebug(lcApp) << "program->closeThread()";
        // Not confirmed: the journal gives these inputs back when the race opens again.
        parts().dropUnconfirmedInputs();
        m_threadsClosed = true;
        qCDebug(lcApp) << "********RunningRace closeThreads********";
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::closeThreads", __FILE__,
                                           __LINE__);
        // Passed on after logging, so the caller learns that threads may still be running.
        // closeRace, in contrast, keeps its exceptions to itself.
        throw;
    }
}

void RunningRace::clearBoardsForClosing()
{
    parts().clearBoardsForClosing(*this);
}

void RunningRace::stopModelWorkers()
{
    parts().stopModelWorkers(*this);
}

void RunningRace::closeRace()
{
    // From here on, code that asks for the type sees no program, although the object lives until
    // deleteProgramObject. Saving is not affected, since openProgramGroup goes by the prg
    // pointers.
    m_programType = NO_PROGRAM;
    qCDebug(lcApp) << "********Init RunningRace closeRace********";
    // The form is deleted before the program and the models, so that it does not outlive what it
    // shows.
    if (m_prgForm) {
        delete m_prgForm.data();
        m_prgForm.clear();
    }
    const QSharedPointer<Application> application = applicationPointer;
    try {
        qCDebug(lcApp) << "********RunningRace closeRace saveRaceParameters********";
        // Has to come before deleteProgramObject, because the program's current values and its
        // parameter group are taken from the living object. The empty name means the race's own
        // database.
        saveRaceParameters(QString());
        qCDebug(lcApp) << "********RunningRace closeRace delete app********";
        deleteProgramObject();
        qCDebug(lcApp) << "********RunningRace closeRace reset timerSoftware********";
        stopSoftwareTimers();
        // The names go before the objects behind them are deleted, so QML is not left with a name
        // for a deleted object.
        clearObjectNames();
        qCDebug(lcApp) << "********RunningRace closeRace delete classes********";
        deleteRaceObjects();
        qCDebug(lcApp) << "********RunningRace closeRace delete models********";
        deleteListModels();
        clearProgramNames();
        if (application)
            emit application->resetModels();
        // The counterpart of attachDevices at the start of init.
        parts().attachDevices(*this, nullptr);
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
    parts().forgetProgramStates(*this);
    // Waits for the readers and deletes the object. The prg pointers are plain views of it and are
    // set to null below, after which openProgramGroup finds no program.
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
    // The timers belong to the Application, so they are stopped and not deleted.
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
    parts().deleteOutputs(*this);
}

void RunningRace::deleteListModels()
{
    parts().deleteListModels(*this);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
