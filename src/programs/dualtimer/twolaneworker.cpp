/*
 * Ties a worker to its race and to the application's inputs, and turns signals into queue messages
 * so that the loop, not the emitter, does the work. Suspending and quitting change the gate before
 * they post, so a loop woken by the message already sees the new state.
 */
#include "programs/dualtimer/twolaneworker.h"

#include "app/application.h"
#include "app/utils.h"
#include "intake/keycontrol.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

TwoLaneWorker::TwoLaneWorker(QObject *parent)
    : QObject(parent)
    , m_keyControl(std::make_unique<KeyControl>())
{
    m_gate.suspend();
}

TwoLaneWorker::~TwoLaneWorker()
{
    // Cut here because QObject's own destructor would do it only after the gate and key control
    // are gone, and a direct call could still reach them.
    disconnectAll();
}

void TwoLaneWorker::bindRace(RunningRace *race)
{
    m_race = race;
    // A null race leaves the race's pointers as they were, while the application's outputs are
    // still fetched.
    if (m_race) {
        m_eventsModel = m_race->eventsModel;
        m_displayboard = m_race->displayboard;
        m_rankingsModel = m_race->realTimeRankingModel;
    }
    if (const QSharedPointer<Application> application = applicationPointer) {
        m_serial = application->serial();
        m_printer = application->printer();
        m_cyclicHandler = application->cyclicHandler();
    }
}

void TwoLaneWorker::connectInputsAndQuit()
{
    if (const QSharedPointer<Application> application = applicationPointer)
        m_connections.append(connect(application.data(), &Application::eventReceived, this,
                                     &TwoLaneWorker::eventReceived, Qt::DirectConnection));
    m_connections.append(connect(this, &TwoLaneWorker::quit, this, &TwoLaneWorker::quitHandler, Qt::DirectConnection));
}

void TwoLaneWorker::disconnectAll()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    // Emptied so that a second call, such as the destructor's, finds nothing left to cut.
    m_connections.clear();
}

void TwoLaneWorker::suspendLoop()
{
    m_gate.suspend();
    Utils::postMessage(QUEUE, WAKE, QVariant(), QVariant());
}

void TwoLaneWorker::quitHandler()
{
    m_gate.requestQuit();
    m_keyControl->close();
    QThread *own = thread();
    const QCoreApplication *instance = QCoreApplication::instance();
    if (instance && own != instance->thread())
        own->quit();
    Utils::postMessage(QUEUE, WAKE, QVariant(), QVariant());
}

void TwoLaneWorker::eventReceived()
{
    Utils::postMessage(QUEUE, TAKE_EVENT, QVariant(), QVariant());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
