// The Application's race databases: create, open, close, delete, export and
// import them, open and close the race of the open database, and the lookups
// around them (configuration files, program names, the last race).

#include "app/application.h"

#include "app/applogging.h"
#include "app/documentsfolder.h"
#include "app/raceaccess.h"
#include "app/racefilename.h"
#include "app/utils.h"
#include "biz/racesfilesystemlistmodel.h"
#include "biz/raweventsbiz.h"
#include "biz/settingsbiz.h"
#include "biz/softwaresbiz.h"
#include "database/databaseexport.h"
#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "database/dbvalidation.h"
#include "database/filecopy.h"
#include "database/racefilefolder.h"
#include "database/readonlyfile.h"
#include "entities/globalconstants.h"
#include "entities/race.h"
#include "entities/software.h"
#include "entities/wenloexception.h"
#include "orm/finalclose.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QStandardPaths>
#include <QThread>
#include <QVersionNumber>

#include <exception>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityPtr;
using Exceptions::WenloException;

namespace {

// Moves the application between three states: no database, an open database, and an open database
// with a running race. Opening a database first leaves the present one, then opens the pool and
// builds the race models; opening a race first ends the running one. Closing goes the other way:
// race workers, race object, models, pool, and last the file if it is to be deleted. The running
// race is shared through a pointer guarded by a mutex, and the path of the opened file is kept
// apart from the displayed names, so that only a file that was really opened can be deleted.
// Exports and imports work on copies that are signed or checked.
const QString CONTEXT_CURRENT_RACE = QStringLiteral("currentRace");
const QString PARAMETER_ID_CONFIGURATION = QStringLiteral("IdConfiguration");
const QString FIRMWARE = QStringLiteral("Firmware");
const QString DEFAULT_CONFIG_FILE = QStringLiteral("/DefaultConfig.");
const char *const PROPERTY_DATABASE_NAME = "DATABASE_NAME";
const QString REFUSED_COLOR = QStringLiteral("#d12f2f");
constexpr int REFUSED_MS = 5000;
// Two databases made in one millisecond would get one name.
constexpr int NEW_NAME_ATTEMPTS = 1000;
// The open race's close step clears isRaceClosing; this many waits of
// RACE_CLOSING_WAIT_MS, so that closing never hangs.
constexpr int RACE_CLOSING_WAITS = 100;
// Together with the count above, this limits the wait for a closing race to roughly 100 x 100 ms,
// or ten seconds.
constexpr unsigned long RACE_CLOSING_WAIT_MS = 100;

// One row of the table that getRaceName searches.
struct ProgramName
{
    const char *prefix;
    // Untranslated source text. It is only marked for translation here and translated at lookup,
    // so the result follows the language in use at that moment.
    const char *name;
};

// Tested in this order; the first prefix that matches names the program.
const ProgramName PROGRAM_NAMES[] = {
    {"SI", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Single Starts")},
    {"GS", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Group Starts")},
    {"PC", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "PC-Online")},
    {"SS", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Simple Stopwatch")},
    {"PS", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Parallel Slalom")},
    {"DT", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Dual Timer")},
    {"SJ", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Show Jumping")},
    {"SW", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Swimming")},
    {"TL", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Training Light")},
    {"AS", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Vintage Cars")},
    {"VT", QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Vintage Cars Training")},
};

// Runs an action when the scope ends, by return or by exception. The action must be callable and
// must not throw: a destructor that lets an exception out ends the process. Copying is deleted so
// that the action runs once.
class ScopeExit
{
public:
    explicit ScopeExit(std::function<void()> action) : m_action(std::move(action)) {}
    ~ScopeExit() { m_action(); }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    std::function<void()> m_action;
};

void setDatabaseNameProperty(const QString &path)
{
    // Setting a dynamic property to an invalid QVariant removes it, so with no database open the
    // property does not exist rather than being empty.
    QCoreApplication::instance()->setProperty(PROPERTY_DATABASE_NAME, path.isEmpty() ? QVariant() : QVariant(path));
}

// Nothing crosses into QML: a std::exception is logged under function.
template <class Work>
void guarded(const char *function, unsigned line, Work &&work)
{
    // Work that throws stops where it is and the caller is not told. Steps already done stay done,
    // so work that must undo something needs its own ScopeExit or catch.
    try {
        work();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, line);
    }
}

// Logged, and shown to the operator in the refusal colour.
void showRefusal(const QString &logged, const QString &shown)
{
    qCWarning(lcApp).noquote() << logged;
    Utils::showInfoMessage(shown, REFUSED_MS, REFUSED_COLOR);
}

void refuseImport(const QString &reason)
{
    // The log gets the English text, the operator the translated one.
    showRefusal(QStringLiteral("Import refused: ") + reason, Application::tr("Import refused: %1").arg(reason));
}

void refuseOpening(const QString &path, const QString &reason)
{
    // The log keeps the full path, while the operator sees just the file name.
    showRefusal(path + QStringLiteral(" is not opened: ") + reason,
                Application::tr("%1 not opened: %2").arg(QFileInfo(path).fileName(), reason));
}

} // namespace

QSharedPointer<RunningRace> currentRunningRace()
{
    // The local strong reference keeps the application alive for the length of the call. Without
    // an application the result is null, the same as with no race.
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->getRunningRace() : QSharedPointer<RunningRace>();
}

QSharedPointer<RunningRace> Application::getRunningRace() const
{
    // The lock covers only the copying of the pointer. The caller's copy keeps the race object
    // alive even if setRunningRace replaces it a moment later, so callers should hold on to the
    // copy instead of asking twice.
    QMutexLocker locker(&m_mutex);
    return m_runningRace;
}

QVariant Application::idRace() const
{
    // An invalid QVariant means that no race is running; setRunningRace relies on this to notice a
    // change of id.
    const QSharedPointer<RunningRace> race = getRunningRace();
    return race ? RaceAccess::installed().idRace(*race) : QVariant();
}

void Application::setIsRaceClosing(bool value)
{
    // closeRunningRace sets the flag and then waits for it to be cleared.
    if (m_isRaceClosing == value)
        return;
    m_isRaceClosing = value;
    emit isRaceClosingChanged();
}

QString Application::getNewDatabaseFileName()
{
    return RaceFileName::create(QDateTime::currentDateTime());
}

QString Application::getNewDatabaseFilePath(const QString &fileName)
{
    // An empty name asks for a generated one. A given name that does not fit the folder yields a
    // null path, which callers must check before using it.
    const QString name = fileName.isEmpty() ? getNewDatabaseFileName() : fileName;
    const QString path = RaceFileName::inFolder(m_databaseDirectory, name);
    if (path.isNull())
        qCWarning(lcApp).noquote() << "A new race file is a file name of the database folder, not" << fileName;
    return path;
}

void Application::newDatabase()
{
    guarded("Wenlo::Vek3::UI::Application::newDatabase", __LINE__, [this] {
        // The present race and database are closed before a name is even looked for, so a failure
        // further down leaves no database open.
        leaveOpenDatabase(false);
        QString name = getNewDatabaseFileName();
        QString path = getNewDatabaseFilePath(name);
        // Counting from 1 makes the first name part of the limit: 1000 names are tried at most,
        // with 999 pauses. The 1 ms sleep moves the clock on so that the next name differs.
        for (int attempt = 1; attempt < NEW_NAME_ATTEMPTS && Dal_QxORM::anyDatabaseFileExists(path); ++attempt) {
            QThread::msleep(1);
            name = getNewDatabaseFileName();
            path = getNewDatabaseFilePath(name);
        }
        // The loop ends either on a free name or on the last attempt, so the path is tested once
        // more. Throwing here prevents opening a file that already exists.
        if (Dal_QxORM::anyDatabaseFileExists(path))
            throw WenloException(tr("%1 exists already").arg(path));
        m_databaseName = name;
        m_databaseFileName = path;
        openDatabaseFile(path);
        // The row is written through the pool, so this has to follow openDatabaseFile.
        addFirmwareRow();
        createRaceModels();
    });
}

bool Application::loadDatabase(const QString &path)
{
    try {
        // Only race files of the folder, and only once a read-only look has
        // found a race database: opening converts a file to the write-ahead
        // log and would make a race database of an empty or missing file.
        if (!Dal_QxORM::RaceFileFolder::isRaceFile(path)) {
            qCWarning(lcApp).noquote() << "No race file of" << m_databaseDirectory << "at" << path;
            return false;
        }
        // The probe returns the reason for a refusal; an empty string means the file may be
        // opened.
        const QString refusal = Dal_QxORM::probeRaceFile(path);
        if (!refusal.isEmpty()) {
            refuseOpening(path, refusal);
            return false;
        }
        // Comes after both checks, so a refused file leaves the present race and database
        // untouched.
        leaveOpenDatabase(false);
        // releaseDatabase clears both names, so they can be set only after the old database has
        // been left.
        m_databaseFileName = path;
        m_databaseName = QFileInfo(path).fileName();
        rememberLastRace(path);
        openDatabaseFile(path);
        createRaceModels();
        return true;
    } catch (...) {
        // Every exception ends as a plain false, which is all that importDB learns. By then the
        // former database may already be closed.
        return false;
    }
}

void Application::openDatabaseFile(const QString &path)
{
    // The property is in place before the pool opens and is withdrawn if opening throws, so it
    // does not go on naming a file that failed to open.
    setDatabaseNameProperty(path);
    try {
        Dal_QxORM::openPool();
    } catch (...) {
        setDatabaseNameProperty(QString());
        throw;
    }
    // Set only after the pool has opened. releaseDatabase deletes by this path, so a file that
    // failed to open is not deleted in its place.
    m_openedDatabasePath = path;
}

void Application::addFirmwareRow()
{
    // Missing parts count as 0: a version text of "3.7" is stored as 3, 7, 0 and build 0.
    const QVersionNumber version = QVersionNumber::fromString(getVersionNumber(true));
    auto software = EntityPtr<Entities::Software>::create();
    software->setidSoftware(generateGUID());
    software->setSoftwareName(FIRMWARE);
    software->setMajorVersion(version.segmentAt(0));
    software->setMinorVersion(version.segmentAt(1));
    software->setRevisionVersion(version.segmentAt(2));
    software->setBuildVersion(0);
    Biz::SoftwaresBiz().add(software);
}

void Application::createRaceModels()
{
    // Counterpart of releaseRaceModels in releaseDatabase; both work on the same held objects and
    // root context.
    m_parts.buildRaceModels(m_held, *m_rootContext);
}

void Application::loadRace(EntityPtr<Entities::Race> race)
{
    // An existing race needs no parameters file; the header flag is always on here, while newRace
    // leaves it to its caller.
    openRace(std::move(race), false, QString(), true);
}

void Application::newRace(EntityPtr<Entities::Race> race, const QString &parametersFile, bool printHeader)
{
    openRace(std::move(race), true, parametersFile, printHeader);
}

void Application::openRace(EntityPtr<Entities::Race> race, bool isNew, const QString &parametersFile,
                           bool printHeader)
{
    // Tested before any thread is suspended or the running race is closed, so a null race changes
    // nothing.
    if (!race)
        throw WenloException(tr("No race to open"));
    suspendThreads();
    // Declared right after the suspension, so the threads resume on every way out, including the
    // exceptions thrown below.
    const ScopeExit resume([this] { resumeThreads(); });
    // One race at a time: the open one ends, workers and all, before the next starts.
    closeRunningRace();

    RaceAccess &access = RaceAccess::installed();
    // The former race is already gone here. If nothing is created, the exception leaves the
    // application with no running race.
    const QSharedPointer<RunningRace> running = access.create(m_rootContext, race, isNew);
    if (!running)
        throw WenloException(tr("No race to open"));
    // Published before init, so code that init runs can already reach the race through
    // getRunningRace or the QML context.
    setRunningRace(running);
    access.init(*running, parametersFile, printHeader);
    // loadDatabase remembers its path itself, but newDatabase does not. A new file therefore
    // becomes the last race only once its race has been initialised.
    if (isNew)
        rememberLastRace(m_openedDatabasePath);
    // Announced after init, so listeners find an initialised race; synchronization is added only
    // afterwards.
    emit raceIsOpen();
    access.addSynchronization(*running, ensureSynchronization());
}

void Application::setRunningRace(const QSharedPointer<RunningRace> &race)
{
    // Both old values are read before the swap, because afterwards there is nothing left to
    // compare with. Replacing one race by another with a different id signals only the id; going
    // from a race to none signals both.
    const bool existed = isRaceExist();
    const QVariant previousId = idRace();
    {
        // The inner block ends the lock before the signals go out. idRace below takes the same
        // mutex through getRunningRace, and so may any connected slot.
        QMutexLocker locker(&m_mutex);
        m_runningRace = race;
    }
    // The context property changes before the signals, so QML handlers already see the new object,
    // or what stands for none.
    m_rootContext->setContextProperty(CONTEXT_CURRENT_RACE, RaceAccess::installed().qmlObject(race.data()));
    if (existed != isRaceExist())
        emit isRaceExistChanged();
    if (previousId != idRace())
        emit idRaceChanged();
}

void Application::closeRaceThreads()
{
    guarded("Wenlo::Vek3::UI::Application::closeRaceThreads", __LINE__, [this] {
        // Stops the workers only: the race stays the running one and its database stays open.
        if (const QSharedPointer<RunningRace> race = getRunningRace())
            RaceAccess::installed().closeThreads(*race);
    });
}

void Application::closeRace(bool deleteFile)
{
    qCDebug(lcApp) << "********Init closeRace********";
    // Closing processes events: a second request meanwhile finds it under way.
    if (m_closingRace || !getRunningRace())
        return;
    m_closingRace = true;
    // Clears the flag even when closing fails; otherwise each later request would be taken for a
    // repeat and ignored.
    const ScopeExit done([this] { m_closingRace = false; });
    guarded("Wenlo::Vek3::UI::Application::closeRace", __LINE__, [&] {
        // Sent while the race and its database are still there, so listeners can use them one last
        // time. raceIsClosed follows after both are released.
        emit raceIsClosing();
        closeRunningRace();
        // Comes after the race has ended, since its workers and objects may still use the
        // database. If ending the race throws, this step and raceIsClosed are skipped.
        releaseDatabase(deleteFile);
        qCDebug(lcApp) << "********closeRace********";
        emit raceIsClosed();
        qCDebug(lcApp) << "********emit raceIsClosed()********";
    });
}

void Application::closeRunningRace()
{
    // This reference keeps the race alive through its own closing, even after setRunningRace has
    // emptied the member.
    QSharedPointer<RunningRace> race = getRunningRace();
    if (!race)
        return;
    // Must be set before the close step, which is what clears it; set later, the wait below would
    // run to its limit.
    setIsRaceClosing(true);
    setRaceCorrectlyClosed(true);
    // quietenRaceWorkers returns the action that undoes it. It runs when this function ends, so
    // the workers stay quiet until the raw events have been cleared.
    const ScopeExit resume(m_parts.quietenRaceWorkers(m_held));
    RaceAccess &access = RaceAccess::installed();
    try {
        access.closeThreads(*race);
    } catch (const std::exception &e) {
        // Logged by the race; its objects are closed all the same.
        qCWarning(lcApp) << "The race's workers did not all stop:" << e.what();
    }
    access.close(*race);
    // Detaches the race from the member and from QML first, then the local reference goes too, so
    // nothing in this function keeps the object alive during the wait.
    setRunningRace({});
    race.reset();
    // Events are processed while waiting because the report that clears the flag may arrive as
    // one. The loop ends as soon as the flag drops.
    for (int wait = 0; m_isRaceClosing && wait < RACE_CLOSING_WAITS; ++wait)
        Utils::processEvents(RACE_CLOSING_WAIT_MS);
    if (m_isRaceClosing) {
        qCWarning(lcApp) << "The race did not report its close; going on";
        // Reset by hand so that a missing report does not leave the application showing a race
        // that is still closing.
        setIsRaceClosing(false);
    }
    qCDebug(lcApp) << "********RunningRace closeRace clearAllEvents********";
    // Has its own guard: a failure to clear the events is logged, and the caller still goes on to
    // release the database or open the next race.
    guarded("Wenlo::Vek3::UI::Application::closeRace", __LINE__, [this] { clearRawEvents(); });
}

void Application::releaseDatabase(bool deleteFile)
{
    // The models go before the pool they were built on, in the reverse order of opening.
    m_parts.releaseRaceModels(m_held, *m_rootContext);
    {
        // The operator does not wait for the file's last close; whatever
        // opens, copies or removes the file waits for it instead.
        const bool awaited = Orm::awaitFinalCloses(false);
        // awaitFinalCloses hands back the former setting, which returns when the block ends, even
        // if closing throws.
        const ScopeExit restore([awaited] { Orm::awaitFinalCloses(awaited); });
        Dal_QxORM::closeAllDatabases();
    }
    // Copied before the member is cleared, because the deletion below still needs the path.
    // Clearing it first also means that a second release finds nothing to delete.
    const QString opened = m_openedDatabasePath;
    m_openedDatabasePath.clear();
    setDatabaseNameProperty(QString());
    // Deletion comes after the pool has been closed, so the application's own connections no
    // longer hold the file.
    if (deleteFile)
        deleteOpenedRaceFile(opened);
    m_databaseName.clear();
    m_databaseFileName.clear();
}

void Application::leaveOpenDatabase(bool deleteFile)
{
    // closeRace calls releaseDatabase itself, so exactly one branch is taken; calling both would
    // release twice.
    if (getRunningRace())
        closeRace(deleteFile);
    else
        releaseDatabase(deleteFile);
}

void Application::deleteOpenedRaceFile(const QString &path)
{
    if (path.isEmpty()) {
        qCWarning(lcApp) << "No race file is open: nothing deleted";
        return;
    }
    // Failure may come as false or as an exception. Both are only logged, so releaseDatabase still
    // clears its names.
    try {
        if (!Dal_QxORM::RaceFileFolder::remove(path))
            qCWarning(lcApp).noquote() << "Race file not deleted:" << path;
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "Race file not deleted:" << QString::fromUtf8(e.what());
    }
}

void Application::closeDatabase()
{
    guarded("Wenlo::Vek3::UI::Application::closeDatabase", __LINE__, [this] { leaveOpenDatabase(false); });
}

void Application::deleteDatabase()
{
    guarded("Wenlo::Vek3::UI::Application::deleteDatabase", __LINE__, [this] { leaveOpenDatabase(true); });
}

namespace {

// An export lands under a plain race-file name in an existing folder and
// never over a race file of the race-file folder: the copy is opened
// read-write to be signed, so the destination is confined like a new race
// file's name. A relative path would land wherever the process happens to
// run, out of the operator's sight.
bool isExportDestination(const QString &destFileName)
{
    // A bare name such as "copy" would still get an absolute path from the working directory, so
    // isRelative is tested on the name as given.
    const QFileInfo destination(destFileName);
    const QFileInfo folder(destination.absolutePath());
    if (destFileName.isEmpty() || destination.isRelative() || !RaceFileName::isPlainName(destination.fileName())
        || !folder.isDir()) {
        qCWarning(lcApp).noquote() << "An export goes to a race-file name in an existing folder, given by its "
                                      "full path, not"
                                   << destFileName;
        return false;
    }
    // Looks only at files that exist: a new name inside the race-file folder passes, an existing
    // race file there does not.
    if (destination.exists() && Dal_QxORM::RaceFileFolder::isRaceFile(destFileName)) {
        qCWarning(lcApp).noquote() << "An export does not overwrite the race file" << destFileName;
        return false;
    }
    return true;
}

} // namespace

bool Application::exportDB(const QString &destFileName)
{
    // Exports the database that is open now; the other overload comes here when its source is that
    // same file.
    try {
        if (!isExportDestination(destFileName))
            return false;
        // Flushes the log, compacts, copies, signs; logs what failed.
        if (!Dal_QxORM::exportRaceDatabase(destFileName))
            return false;
        // Remembered only after success, so a failed attempt does not change the suggested folder.
        rememberExportDirectory(destFileName);
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::exportDB", __FILE__, __LINE__);
        return false;
    }
}

bool Application::exportDB(const QString &sourceFileName, const QString &destFileName)
{
    try {
        // Only a race file of the race-file folder is exported this way.
        if (!Dal_QxORM::RaceFileFolder::isRaceFile(sourceFileName)) {
            qCWarning(lcApp).noquote() << "No race file of" << m_databaseDirectory << "at" << sourceFileName;
            return false;
        }
        // Checked before copying, so a refused destination is never written to.
        if (!isExportDestination(destFileName))
            return false;
        // A plain copy of the open file would miss what its log still holds.
        if (!m_openedDatabasePath.isEmpty() && Dal_QxORM::isSameFile(sourceFileName, m_openedDatabasePath))
            return exportDB(destFileName);
        if (!Utils::copyFile(sourceFileName, destFileName))
            return false;
        DBValidation validation;
        if (!validation.signDatabase(destFileName)) {
            // A copy that cannot be signed is removed again, so no unsigned export is left for the
            // operator to pass on.
            Dal_QxORM::removeDatabaseFiles(destFileName);
            return false;
        }
        rememberExportDirectory(destFileName);
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::exportDB", __FILE__, __LINE__);
        return false;
    }
}

bool Application::importDB(const QString &fileName)
{
    try {
        // The import gets a freshly generated name in the database folder; the source's own name
        // is not kept.
        const QString target = getNewDatabaseFilePath();
        // Stops when no path could be formed, or when source and target are one file, which would
        // be a copy onto itself.
        if (target.isEmpty() || Dal_QxORM::isSameFile(target, fileName))
            return false;
        // The copy is checked before anything else happens: a foreign or
        // damaged file is refused, no copy stays and the open race goes on.
        {
            DBValidation validation;
            if (!validation.checkSignatureDatabase(fileName, target)) {
                // The validation's own reason is preferred; the general sentence stands in when it
                // gives none.
                const QString refusal = validation.errorString();
                refuseImport(refusal.isEmpty() ? tr("%1 is not a race database").arg(fileName) : refusal);
                return false;
            }
        }
        // The model reads the race from the copy and lists it. Without a model there is no race
        // either, and the import is refused as if the file held none.
        const EntityPtr<Entities::Race> race =
            m_racesFileSystemListModel ? m_racesFileSystemListModel->addFromFile(target) : EntityPtr<Entities::Race>();
        if (!race) {
            refuseImport(tr("%1 holds no race").arg(fileName));
            return false;
        }
        // Only here does the present race end. loadDatabase reports its own refusals, so none is
        // added.
        if (!loadDatabase(target))
            return false;
        // Needs the database just loaded; if it throws, the import returns false with that
        // database already in place of the former one.
        loadRace(race);
        rememberExportDirectory(fileName);
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::importDB", __FILE__, __LINE__);
        return false;
    }
}

QString Application::readIdConfiguration(const QString &fileName, const char *function, int line)
{
    // A missing file, a folder and a failed read all give an empty string, so callers cannot tell
    // them apart. The function name and line come from the caller so that the log names the public
    // method.
    try {
        // Reading must neither create nor rewrite the operator's file.
        if (!QFileInfo(fileName).isFile())
            return QString();
        Biz::SettingsBiz settings;
        settings.setXmlDal(fileName);
        return settings.get(QVariant(), PARAMETER_ID_CONFIGURATION).toString();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, static_cast<unsigned>(line));
        return QString();
    }
}

QString Application::importIdConfiguration(const QString &fileName)
{
    return readIdConfiguration(fileName, "Wenlo::Vek3::UI::Application::importIdConfiguration", __LINE__);
}

QString Application::importIdProgram(const QString &fileName)
{
    const QString idConfiguration =
        readIdConfiguration(fileName, "Wenlo::Vek3::UI::Application::importIdProgram", __LINE__);
    // The part before the first underscore names the program: "SI_12" gives "SI", and text without
    // an underscore comes back whole. Splitting an empty string still yields one empty item, so
    // first() has something to return.
    return idConfiguration.split(QLatin1Char('_')).first();
}

QString Application::getRaceName(const QString &idProgram)
{
    for (const ProgramName &program : PROGRAM_NAMES) {
        // The comparison is case-sensitive and looks only at the start, so "SI_12" and "SI" both
        // give the translated "Single Starts", while "si" gives an empty string.
        if (idProgram.startsWith(QLatin1String(program.prefix)))
            return tr(program.name);
    }
    return QString();
}

QString Application::getSpecialConfigFileName()
{
    // Declared outside the guarded work, so an exception, an unusable folder and a missing file
    // all return the empty string.
    QString result;
    guarded("Wenlo::Vek3::UI::Application::getSpecialConfigFileName", __LINE__, [&] {
        const QString folder = DocumentsFolder::prepare(QCoreApplication::organizationName() + QLatin1Char('/')
                                                        + QCoreApplication::applicationName());
        if (folder.isEmpty())
            return;
        const QString candidate = folder + DEFAULT_CONFIG_FILE + SETTINGS_EXTENSION;
        if (QFileInfo::exists(candidate))
            result = candidate;
    });
    return result;
}

bool Application::checkLastRaceDB()
{
    if (m_lastRaceDB.isEmpty())
        return false;
    // Tests the file only, unlike getLastRace, which also needs a row in the model. A vanished
    // file is forgotten here, so this query can change state and emit a signal.
    if (QFileInfo::exists(m_lastRaceDB))
        return true;
    m_lastRaceDB.clear();
    emit lastRaceDBChanged();
    return false;
}

void Application::clearRawEvents()
{
    // The journal belongs to the intake's thread; a store of our own only
    // while there is no intake worker.
    if (m_parts.clearJournalThroughIntake(m_held))
        return;
    // Reached only when the intake did not take the request; running both would touch the journal
    // from two threads.
    Biz::RawEventsBiz().removeConfirmed();
}

bool Application::mayQuit()
{
    // With nothing unwritten the operator is not asked. Otherwise the answer to the question
    // decides, so the call may wait for the operator.
    const int unwritten = m_parts.unjournaledInputs(m_held);
    if (unwritten == 0)
        return true;
    return messageBox().sure(
        tr("%1 timing inputs are not journaled yet: the disk refuses them.\nThey are kept outside the race folder "
           "until the next start.")
            .arg(unwritten));
}

bool Application::isBufferedEvent(bool resendAllMessage, bool askToDelete)
{
    return m_parts.isBufferedEvent(resendAllMessage, askToDelete);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
