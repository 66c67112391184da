#include "programs/traininglight/traininglightthread.h"

#include "app/application.h"
#include "app/jsontext.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "database/dbsession.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightlogging.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>
#include <QThread>

#include <vector>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int WAKE_ONLY = -1;
constexpr int INPUT_WAITS = 11;
constexpr int RELOAD = 13;
constexpr int NOT_HANDLED_MS = 3000;
const char *const NOTICE_COLOUR = "#d29730";
const char *const LOOP_FUNCTION = "Wenlo::Vek3::UI::TrainingLightThread::crnTrainingLight";

bool validRow(int row)
{
    return row >= 0 && row < TrainingLightThread::ROW_COUNT;
}

} // namespace

TrainingLightThread::TrainingLightThread(PrgTrainingLight *program, QObject *form, QObject *parent)
    : LoopWorker(parent)
    , m_program(program)
    , m_form(form)
    , m_keyControl(std::make_unique<KeyControl>())
{
    suspend();
    rows[0].bibNumber = 1;
    rows[0].run = 1;
    if (m_program) {
        m_connections << connect(this, &TrainingLightThread::infoChanged, m_program, &PrgTrainingLight::infoChanged)
                      << connect(this, &TrainingLightThread::bibNumberChanged, m_program,
                                 &PrgTrainingLight::bibNumberChanged)
                      << connect(this, &TrainingLightThread::runChanged, m_program, &PrgTrainingLight::runChanged)
                      << connect(this, &TrainingLightThread::timeChanged, m_program, &PrgTrainingLight::timeChanged)
                      << connect(this, &TrainingLightThread::lapDataChanged, m_program,
                                 &PrgTrainingLight::lapDataChanged)
                      << connect(this, &TrainingLightThread::speedDataChanged, m_program,
                                 &PrgTrainingLight::speedDataChanged)
                      << connect(this, &TrainingLightThread::statusChanged, m_program,
                                 &PrgTrainingLight::statusChanged);
    }
    if (RunningRace *open = race()) {
        if (open->isNewRace() == Vek3Enum::RECALLED_RACE)
            loadRows();
    }
    for (int index = 0; index < ROW_COUNT; ++index)
        emitRowTextsEmpty(index);
    if (const QSharedPointer<Application> application = applicationPointer)
        m_connections << connect(application.data(), &Application::eventReceived, this,
                                 &TrainingLightThread::eventReceived, Qt::DirectConnection);
}

TrainingLightThread::~TrainingLightThread()
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("********~TrainingLightThread********");
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
}

void TrainingLightThread::pause()
{
    suspend();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

void TrainingLightThread::resume()
{
    LoopWorker::resume();
}

bool TrainingLightThread::isKeyEntryWaiting() const
{
    return m_keyControl->isBusy();
}

void TrainingLightThread::eventReceived()
{
    Utils::postMessage(QUEUE, INPUT_WAITS);
}

void TrainingLightThread::wakeLoop()
{
    // A slot blocked in an operator entry returns, so the pass can end.
    m_keyControl->close();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

void TrainingLightThread::runLoop()
{
    crnTrainingLight();
}

void TrainingLightThread::crnTrainingLight()
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("********TrainingLightThread process********");
    try {
        RunningRace *open = race();
        if (open && open->isJustOpened)
            initNewRace();
        if (open && open->isExitProgram())
            reloadSettings();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), LOOP_FUNCTION, __FILE__, __LINE__);
    }
    while (!isQuit()) {
        try {
            runPass();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), LOOP_FUNCTION, __FILE__, __LINE__);
        }
    }
    m_isWaiting = false;
}

void TrainingLightThread::runPass()
{
    QCoreApplication::processEvents();
    m_isWaiting = isPaused();
    const bool goOn = gate().wait(0);
    m_isWaiting = false;
    if (!goOn || isQuit())
        return;
    settleHeld();
    const boost::optional<QueueMessage> message = Utils::takeMessage(QUEUE, MESSAGE_WAIT_MS);
    if (isQuit())
        return;
    m_skipPeriodic = false;
    if (message)
        handleMessage(*message);
    if (!m_skipPeriodic)
        periodic();
}

void TrainingLightThread::handleMessage(const QueueMessage &message)
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("trainingLightThread takes code %1").arg(message.code);
    if (message.code == RELOAD) {
        reloadSettings();
        return;
    }
    if (message.code != INPUT_WAITS && message.code != WAKE_ONLY)
        return;
    EventPtr impulse;
    const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(impulse);
    if (!buffer || !impulse)
        return;
    // Held before it is handled: a pass that throws leaves it unsettled.
    m_held = impulse;
    m_heldSettled = false;
    m_heldSettled = handleImpulse(*buffer, impulse);
    qCDebug(lcTrainingLight).noquote()
        << QStringLiteral("trainingLightThread handled an input of buffer %1: %2").arg(*buffer).arg(m_heldSettled);
}

void TrainingLightThread::settleHeld()
{
    if (!m_held)
        return;
    const EventPtr held = std::exchange(m_held, EventPtr());
    if (m_heldSettled) {
        if (EventsListModelEx *events = eventsModel())
            events->confirmEvent(held);
        return;
    }
    // Kept in the input journal for a replay; the rows may be half-moved.
    qCWarning(lcTrainingLight).noquote()
        << QStringLiteral("trainingLightThread could not handle the input %1").arg(held->getidEvent().toString());
    Utils::showInfoMessage(tr("Timing input not handled: kept for replay"), NOT_HANDLED_MS,
                           QLatin1String(NOTICE_COLOUR));
    Utils::postMessage(QUEUE, RELOAD);
}

TrainingLightThread::Row TrainingLightThread::row(int index) const
{
    if (!validRow(index) || !m_program)
        return Row();
    QMutexLocker lock(&m_program->rowsMutex);
    return rows[std::size_t(index)];
}

void TrainingLightThread::setRowStatus(int row, int status)
{
    if (!validRow(row))
        return;
    if (m_program) {
        QMutexLocker lock(&m_program->rowsMutex);
        rows[std::size_t(row)].status = status;
    } else {
        rows[std::size_t(row)].status = status;
    }
    emit statusChanged(row, status);
}

void TrainingLightThread::storeRow(int row)
{
    RunningRace *open = race();
    if (!open || !validRow(row))
        return;
    const Row copy = this->row(row);
    const QString index = QString::number(row);
    open->saveValue(QStringLiteral("BibNumberRow") + index, QString::number(copy.bibNumber.value_or(0)));
    open->saveValue(QStringLiteral("RunRow") + index, QString::number(copy.run.value_or(0)));
}

void TrainingLightThread::storeRows()
{
    for (int index = 0; index < ROW_COUNT; ++index)
        storeRow(index);
}

void TrainingLightThread::swapRows(int rowA, int rowB, bool notify)
{
    if (!validRow(rowA) || !validRow(rowB) || !m_program)
        return;
    {
        QMutexLocker lock(&m_program->rowsMutex);
        std::swap(rows[std::size_t(rowA)], rows[std::size_t(rowB)]);
    }
    if (!notify)
        return;
    for (const int index : {rowA, rowB}) {
        displayRow(index);
        setRowStatus(index, row(index).status);
    }
}

void TrainingLightThread::swapStopEvents(int rowA, int rowB)
{
    EventsListModelEx *events = eventsModel();
    if (!validRow(rowA) || !validRow(rowB) || !m_program || !events)
        return;
    const auto isStop = [](const EventPtr &event) {
        return event && event->getLogicalChannel() == Vek3Enum::QSTOP;
    };
    if (QThread::currentThread() != events->thread()) {
        QMetaObject::invokeMethod(
            events, [&] { swapStopEvents(rowA, rowB); }, Qt::BlockingQueuedConnection);
        return;
    }
    {
        QMutexLocker lock(&m_program->rowsMutex);
        Row &a = rows[std::size_t(rowA)];
        Row &b = rows[std::size_t(rowB)];
        // A stop keeps following its row: it takes the other row's bib, both
        // written together so that a reload finds them where they are shown.
        struct Move
        {
            EventPtr *slot;
            EventPtr original;
            qint64 bibBefore;
            qint64 bibAfter;
        };
        std::vector<Move> moves;
        if (isStop(a.lastEvent))
            moves.push_back({&a.lastEvent, a.lastEvent, a.lastEvent->getBibNumber(), qint64(b.bibNumber.value_or(0))});
        if (isStop(b.lastEvent))
            moves.push_back({&b.lastEvent, b.lastEvent, b.lastEvent->getBibNumber(), qint64(a.bibNumber.value_or(0))});
        bool written = true;
        {
            Dal_QxORM::DbSession session;
            for (Move &move : moves) {
                EventsListModelEx::EventChange change;
                change.bibNumber = move.bibAfter;
                // A race that keeps history gives the slot the changed copy.
                written = written && events->modifyEvent(*move.slot, change);
            }
            if (written) {
                session.commit();
            } else {
                session.rollback();
                for (const Move &move : moves) {
                    move.original->setBibNumber(move.bibBefore);
                    *move.slot = move.original;
                }
            }
        }
        if (!written) {
            qCWarning(lcTrainingLight).noquote() << QStringLiteral("trainingLightThread could not move the stops");
            return;
        }
        std::swap(a.lastEvent, b.lastEvent);
    }
    for (const int index : {rowA, rowB}) {
        if (isStop(row(index).lastEvent))
            refreshRow(index, false);
    }
}

QString TrainingLightThread::makeInfoExtra(const QString &info, const boost::optional<QString> &extra)
{
    QJsonObject object;
    if (extra && !extra->isEmpty()) {
        object = JsonText::read(extra->toUtf8()).object();
        object.remove(QStringLiteral("Info"));
    }
    object.insert(QStringLiteral("Info"), info);
    return QString::fromUtf8(JsonText::write(object));
}

QString TrainingLightThread::numberText(const boost::optional<int> &number)
{
    return number ? QString::number(*number) : QString();
}

EventsListModelEx *TrainingLightThread::eventsModel() const
{
    RunningRace *open = race();
    return open ? open->eventsModel : nullptr;
}

RunningRace *TrainingLightThread::race() const
{
    return m_program ? m_program->race() : nullptr;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
