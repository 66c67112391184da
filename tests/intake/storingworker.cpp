/*
 * Stores raw inputs in the race on a thread of its own: each is taken from the static intake
 * buffers, stored through the events model, and the stored result is confirmed. The thread's start
 * and each later eventReceived both lead to drain, so inputs buffered before the start are taken
 * too. The m_stopping flag ends a running drain between two events; it is not set back, so a
 * stopped worker stores nothing more.
 */
#include "storingworker.h"

#include "app/application.h"
#include "database/databasepool.h"
#include "entities/event.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"

#include <QCoreApplication>
#include <QThread>

namespace IntakeTest {

using namespace Wenlo::Vek3;
using Wenlo::Vek3::UI::RawEventsListModel;

namespace {

constexpr int STOP_BUFFER = 1;
constexpr int LAP_BUFFER = 2;
constexpr int KIND_START = 1;
constexpr int KIND_LAP = 2;
constexpr int KIND_STOP = 4;

int lineKindOf(int buffer)
{
    if (buffer == STOP_BUFFER)
        return KIND_STOP;
    return buffer == LAP_BUFFER ? KIND_LAP : KIND_START;
}

} // namespace

StoringWorker::StoringWorker(UI::EventsListModelEx *events)
    : m_events(events)
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("Storing worker"));
    moveToThread(m_thread);
    connect(UI::applicationPointer.data(), &UI::Application::eventReceived, this, &StoringWorker::drain,
            Qt::QueuedConnection);
    connect(m_thread, &QThread::started, this, &StoringWorker::drain);
}

StoringWorker::~StoringWorker()
{
    stop();
    delete m_thread;
}

void StoringWorker::start()
{
    m_thread->start();
}

void StoringWorker::stop()
{
    if (!m_thread->isRunning())
        return;
    // A drain under inputs that keep coming would never end.
    m_stopping = true;
    // Posted to the worker's own event loop, so it runs after the current drain has returned and
    // on the thread whose connection must go; called straight from here it would run on the GUI
    // thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            Dal_QxORM::removeDatabaseByThread();
            m_thread->quit();
        },
        Qt::QueuedConnection);
    // The buffers answer on the GUI thread: keep it turning while waiting.
    while (!m_thread->wait(10))
        QCoreApplication::processEvents();
}

void StoringWorker::drain()
{
    while (!m_stopping) {
        Entities::EntityPtr<Entities::Event> event;
        const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(event);
        if (!buffer)
            return;
        const auto stored = m_events->storeEvent(0, event, 1, lineKindOf(*buffer));
        m_events->confirmEvent(stored);
        ++m_stored;
        if (m_onStored)
            m_onStored(event->getTicks_());
    }
}

} // namespace IntakeTest
