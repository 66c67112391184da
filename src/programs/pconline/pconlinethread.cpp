#include "programs/pconline/pconlinethread.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "intake/keycontrol.h"
#include "programs/pconline/pconlinelogging.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int WAKE_ONLY = -1;
constexpr int INPUT_WAITS = 11;

} // namespace

PcOnlineThread::PcOnlineThread(PrgPcOnline *program, QObject *form)
    : m_program(program)
    , m_form(form)
    , m_keyControl(std::make_unique<KeyControl>())
{
    suspend();
    if (m_program) {
        m_connections << connect(this, &PcOnlineThread::timeChanged, m_program, &PrgPcOnline::timeChanged)
                      << connect(this, &PcOnlineThread::timeWithTimerChanged, m_program,
                                 &PrgPcOnline::timeWithTimerChanged)
                      << connect(this, &PcOnlineThread::bibNumberChanged, m_program, &PrgPcOnline::bibNumberChanged)
                      << connect(this, &PcOnlineThread::runChanged, m_program, &PrgPcOnline::runChanged)
                      << connect(this, &PcOnlineThread::logicalChannelChanged, m_program,
                                 &PrgPcOnline::logicalChannelChanged);
    }
    if (const QSharedPointer<Application> application = applicationPointer)
        m_connections << connect(application.data(), &Application::eventReceived, this,
                                 &PcOnlineThread::eventReceived, Qt::DirectConnection);
}

PcOnlineThread::~PcOnlineThread()
{
    qCDebug(lcPcOnline).noquote() << QStringLiteral("********~PcOnlineThread********");
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
}

void PcOnlineThread::pause()
{
    suspend();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

bool PcOnlineThread::isKeyEntryWaiting() const
{
    return m_keyControl->isBusy();
}

boost::optional<quint32> PcOnlineThread::currentBib() const
{
    QMutexLocker locker(&mutex);
    return m_currentBib;
}

void PcOnlineThread::setCurrentBib(const boost::optional<quint32> &bib)
{
    QMutexLocker locker(&mutex);
    m_currentBib = bib;
}

void PcOnlineThread::saveCurrentBib()
{
    const boost::optional<quint32> bib = currentBib();
    RunningRace *race = m_program ? m_program->race() : nullptr;
    if (race)
        race->saveValue(QStringLiteral("CurrentBibNumber"), bib ? QString::number(*bib) : QString());
}

QList<qint64> PcOnlineThread::reprintedRows() const
{
    QMutexLocker locker(&mutex);
    return m_reprintedRows;
}

void PcOnlineThread::eventReceived()
{
    Utils::postMessage(QUEUE, INPUT_WAITS);
}

void PcOnlineThread::onReprintVintageCarPassage(qint64 rowIndex)
{
    QMutexLocker locker(&mutex);
    m_reprintedRows.append(rowIndex);
}

void PcOnlineThread::wakeLoop()
{
    // A slot blocked in an operator entry returns, so the pass can end.
    m_keyControl->close();
    Utils::postMessage(QUEUE, WAKE_ONLY);
}

void PcOnlineThread::runLoop()
{
    while (!gate().isQuitRequested()) {
        try {
            runPass();
        } catch (const std::exception &e) {
            qCWarning(lcPcOnline) << "PcOnlineThread pass:" << e.what();
        }
    }
    m_isWaiting = false;
}

void PcOnlineThread::runPass()
{
    QCoreApplication::processEvents();
    m_isWaiting = isPaused();
    const bool goOn = gate().wait(0);
    m_isWaiting = false;
    if (!goOn)
        return;
    // The passages are not handled yet: every message is taken and dropped.
    Utils::takeMessage(QUEUE, MESSAGE_WAIT_MS);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
