#include "programs/traininglight/traininglightthread.h"

#include "app/application.h"
#include "app/jsontext.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightlogging.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int WAKE_ONLY = -1;
constexpr int INPUT_WAITS = 11;
constexpr int RELOAD = 13;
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
        // The hand-over flags the program set before it made the worker.
        RunningRace *open = race();
        if (open)
            open->isJustOpened = false;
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
    if (!goOn)
        return;
    if (isQuit())
        return;
    const boost::optional<QueueMessage> message = Utils::takeMessage(QUEUE, MESSAGE_WAIT_MS);
    if (!message || isQuit())
        return;
    handleMessage(*message);
}

void TrainingLightThread::handleMessage(const QueueMessage &message)
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("trainingLightThread takes code %1").arg(message.code);
    if (message.code == RELOAD)
        reloadSettings();
    // Codes 11 and -1 take the earliest buffered impulse once the worker
    // handles impulses; until then they stay buffered. Other codes: nothing.
}

void TrainingLightThread::reloadSettings()
{
    if (RunningRace *open = race())
        open->setIsExitProgram(false);
    for (int index = 0; index < ROW_COUNT; ++index)
        displayRow(index);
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
    if (!validRow(rowA) || !validRow(rowB) || !m_program)
        return;
    const auto isStop = [](const EventPtr &event) {
        return event && event->getLogicalChannel() == Vek3Enum::QSTOP;
    };
    {
        QMutexLocker lock(&m_program->rowsMutex);
        Row &a = rows[std::size_t(rowA)];
        Row &b = rows[std::size_t(rowB)];
        // A stop keeps following its athlete: it takes the other row's bib.
        if (isStop(a.lastEvent))
            a.lastEvent->setBibNumber(b.bibNumber.value_or(0));
        if (isStop(b.lastEvent))
            b.lastEvent->setBibNumber(a.bibNumber.value_or(0));
        std::swap(a.lastEvent, b.lastEvent);
    }
    for (const int index : {rowA, rowB}) {
        if (isStop(row(index).lastEvent))
            refreshRow(index, false);
    }
}

void TrainingLightThread::displayRow(int index)
{
    if (!validRow(index))
        return;
    const Row shown = row(index);
    if (!shown.bibNumber || (index > 0 && (shown.status & TLEnum::STATUS_CLEARED))) {
        for (auto signal : {&TrainingLightThread::bibNumberChanged, &TrainingLightThread::runChanged,
                            &TrainingLightThread::timeChanged, &TrainingLightThread::lapDataChanged,
                            &TrainingLightThread::speedDataChanged, &TrainingLightThread::infoChanged})
            emit(this->*signal)(index, QString());
        return;
    }
    emit bibNumberChanged(index, numberText(shown.bibNumber));
    emit infoChanged(index, shown.info);
    emit runChanged(index, numberText(shown.run));
}

void TrainingLightThread::refreshRow(int index, bool)
{
    if (!validRow(index))
        return;
    const Row shown = row(index);
    emit bibNumberChanged(index, numberText(shown.bibNumber));
    emit runChanged(index, numberText(shown.run));
    emit infoChanged(index, shown.info);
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

RunningRace *TrainingLightThread::race() const
{
    return m_program ? m_program->race() : nullptr;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
