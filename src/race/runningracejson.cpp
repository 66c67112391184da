// RunningRace: the race parameters as a JSON message of type "Commands", built
// for the PC-to-PC link and applied from it (and from the serial link).

#include "race/runningrace.h"

#include "app/utils.h"
#include "biz/settingsbiz.h"
#include "database/databasepool.h"
#include "entities/wenloexception.h"
#include "race/parametersprocedure.h"
#include "race/racelogging.h"
#include "race/raceparts.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSettings>
#include <QThreadPool>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Turns the race's parameters into JSON and back by running the group writers and readers against
// a JSON object: useJsonObject selects it, the groups are processed, and useRaceDatabase switches
// back. sendNetData builds messages on a pool thread and emits them through netDataReady, while
// convertJSonArray takes incoming ones after checking the operator's permission. The section name
// carries the extent, either the program group alone or the race, device and display board data as
// well. Queued tasks use the race itself, and waitForNetData blocks until they have finished.
const QString TYPE_COMMANDS = QStringLiteral("Commands");
const QString SECTION_SETTINGS = QStringLiteral("Settings");
const QString SECTION_RACE_SETTINGS = QStringLiteral("RaceSettings");
const QString KEY_ALLOW_COMMANDS_FROM_NET = QStringLiteral("AllowCommandsFromNet");
// The program worker's queue and its "reload the parameters" code.
constexpr int PROGRAM_QUEUE = 3;
constexpr int CODE_RELOAD_PARAMETERS = 13;

} // namespace

bool RunningRace::isNetCommandsAllowed()
{
    // Read afresh on each call, so a change applies from the next message on. A setting never
    // stored counts as not allowed.
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .value(KEY_ALLOW_COMMANDS_FROM_NET, false)
        .toBool();
}

void RunningRace::setNetCommandsAllowed(bool allowed)
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue(KEY_ALLOW_COMMANDS_FROM_NET, allowed);
    // Writes the value out now instead of leaving it to a later automatic save.
    settings.sync();
}

QString RunningRace::getJsonRaceParameters(bool completeParameters, bool framed)
{
    const auto parameters = QSharedPointer<QJsonObject>::create();
    // Declared before the switch to JSON and destroyed at return, so it spans the switch back to
    // the database too.
    ParametersProcedure procedure(*this, ParameterSource::Race);
    // The old value is restored rather than reset to false, since processing events can lead to a
    // nested call. If the outer call has set true, the inner one saves and restores true, and the
    // outer writing goes on with the flag intact.
    const bool outerForPeers = m_writingForPeers;
    m_writingForPeers = true;
    QString message;
    // Events are processed between the steps, as in the other whole-race
    // procedures.
    QCoreApplication::processEvents();
    if (useJsonObject(parameters)) {
        try {
            QCoreApplication::processEvents();
            saveProgramCurrentValues();
            writeProgramGroup();
            if (completeParameters) {
                writeRaceAndDeviceGroups(false);
                saveDisplayboards();
            }
            QCoreApplication::processEvents();
            // The section chosen here is what convertJSonArray compares on arrival: "Settings"
            // makes it read everything, "RaceSettings" only the program group.
            message = convertToJSonString(completeParameters ? SECTION_SETTINGS : SECTION_RACE_SETTINGS, *parameters,
                                          framed);
            QCoreApplication::processEvents();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::getJsonRaceParameters",
                                               __FILE__, __LINE__);
            // An empty string is the sign of failure to the caller.
            message.clear();
        }
    }
    // Reached after success, after a caught exception and when useJsonObject returned false, so
    // the race does not go on using the temporary object.
    useRaceDatabase();
    QCoreApplication::processEvents();
    m_writingForPeers = outerForPeers;
    return message;
}

QString RunningRace::convertToJSonString(const QString &section, const QJsonObject &parameters, bool framed)
{
    try {
        // The object travels as the single element of an array, the form that convertJSonArray
        // loops over.
        return Utils::createJsonData(TYPE_COMMANDS, section, QString(), QJsonArray{parameters}, framed);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::convertToJSonString", __FILE__,
                                           __LINE__);
        return QString();
    }
}

void RunningRace::convertJSonArray(const QString &section, const QJsonArray &data)
{
    // A peer's message rewrites the channel map, the hold-offs, the line
    // locks and the boards: only the operator opens the race to that.
    if (!isNetCommandsAllowed()) {
        qCWarning(lcRace).noquote() << QStringLiteral("A \"Commands\" message (%1) was not applied: the operator "
                                                      "does not allow commands from the network")
                                           .arg(section);
        return;
    }
    const bool completeParameters = section == SECTION_SETTINGS;
    if (!completeParameters && section != SECTION_RACE_SETTINGS)
        return;
    try {
        for (const QJsonValue &element : data) {
            QJsonObject parameters = element.toObject();
            setJsonRaceParameters(&parameters, completeParameters);
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::convertJSonArray", __FILE__,
                                           __LINE__);
    }
}

bool RunningRace::setJsonRaceParameters(QJsonObject *parameters, bool completeParameters)
{
    if (!parameters)
        return false;
    ParametersProcedure procedure(*this, ParameterSource::Peer);
    bool applied = false;
    // The readers work on a copy, so the caller's object stays unchanged.
    if (useJsonObject(QSharedPointer<QJsonObject>::create(*parameters))) {
        try {
            const QVariant raceId = getIdRace();
            readProgramGroup(raceId);
            if (completeParameters) {
                readRaceAndDeviceGroups(raceId, true);
                loadDisplayboards(raceId);
            }
            // Posted only once the groups have been read, so the reload is not requested ahead of
            // the new values; an exception on the way skips it.
            Utils::postMessage(PROGRAM_QUEUE, CODE_RELOAD_PARAMETERS);
            applied = true;
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::setJsonRaceParameters",
                                               __FILE__, __LINE__);
        }
    }
    useRaceDatabase();
    return applied;
}

void RunningRace::sendNetData(bool completeParameters, bool force)
{
    // A partial send without force needs a changed setting; a complete one goes ahead regardless.
    if (!force && !m_isSettingChanged && !completeParameters)
        return;
    // Cleared before the message is built, so a change made during the build can raise it again
    // for the next call.
    m_isSettingChanged = false;
    // Made first: none comes back while no link is active, and one that is
    // dropped unrun does nothing.
    std::function<void()> task = RaceParts::installed().netMessageTask(
        *this,
        [this, completeParameters] {
            // Lowered before the parameters are read: a complete request arriving from here on
            // gets a task of its own, because this one may already have passed the values that
            // changed.
            if (completeParameters) {
                const std::lock_guard<std::mutex> locker(m_netTasksMutex);
                m_isCompleteNetDataQueued = false;
            }
            const QString message = getJsonRaceParameters(completeParameters, true);
            // Database connections belong to the thread that opened them, so this pool thread
            // drops its own once the message no longer needs it.
            Dal_QxORM::removeDatabaseByThread();
            return message;
        },
        [this](const QString &message) { emit netDataReady(message); },
        completeParameters ? TYPE_COMMANDS : QString());
    if (!task)
        return;
    {
        const std::lock_guard<std::mutex> locker(m_netTasksMutex);
        // One not yet started reads the parameters as they are then.
        if (completeParameters && m_isCompleteNetDataQueued)
            return;
        // The "or" keeps the mark of a waiting complete task when a partial one is added: true
        // with false stays true. Plain assignment would clear it and let a second complete task
        // in.
        m_isCompleteNetDataQueued = m_isCompleteNetDataQueued || completeParameters;
        // Counted before the start, so a waiter cannot see zero while a task is about to run.
        ++m_netTasks;
    }
    QThreadPool::globalInstance()->start([this, task = std::move(task)] {
        task();
        // The mutex is held through the notification, so a waiter cannot return, and the race be
        // destroyed, while this thread is still using the condition variable.
        const std::lock_guard<std::mutex> locker(m_netTasksMutex);
        if (--m_netTasks == 0)
            m_netTasksDone.notify_all();
    });
}

void RunningRace::waitForNetData()
{
    // Returns at once when the count is zero. It must not be called from within one of these
    // tasks, whose own count would keep it waiting forever, and it does not stop later sends from
    // queuing new ones.
    std::unique_lock<std::mutex> locker(m_netTasksMutex);
    m_netTasksDone.wait(locker, [this] { return m_netTasks == 0; });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
