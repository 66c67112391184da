/*
 * Opens a single-start race, brings its start, stop and lap workers to a known state and drives
 * them from the test's thread. The constructor fills the starting list, applies the options,
 * attaches the recorder, loads the page and waits until the three workers have answered. A test
 * then puts impulses into the input buffers or types into the page's fields, waits for the lines
 * to come to rest, and reads the outcome from the events list, the journal or the recorder. The
 * workers run on threads of their own, so a result read without such a wait may not be there yet.
 */
#include "startlinefixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "app/messagequeue.h"
#include "biz/raweventsbiz.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "boards/runningdisplayboard.h"
#include "entities/startinglist.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "orm/database.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"
#include "waitfor.h"

#include <QQuickItem>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <memory>

namespace SingleStartTest {

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;

namespace {

constexpr int WAIT_MS = 5000;

// Where each line stands, for a wait that failed: a line that runs nothing
// more is paused, in a step, in an entry or waiting for its queue.
QString lineStates(PrgSingleStart &program, Application &app)
{
    QStringList states;
    // The casts give the three pointers one common type, which the braced list needs.
    for (const SingleStartWorker *worker : {static_cast<const SingleStartWorker *>(program.startThread),
                                            static_cast<const SingleStartWorker *>(program.stopThread),
                                            static_cast<const SingleStartWorker *>(program.lapThread)}) {
        const MessageQueue *queue = app.messageQueue(worker->queue());
        states << QStringLiteral("%1: paused %2 (waiting in the pause %3), step %4, waiting for a message %5, "
                                 "entry %6, edit status %7, held for the start line %8, queued %9")
                      .arg(QLatin1String(worker->metaObject()->className()))
                      .arg(worker->isPaused())
                      .arg(worker->isWaitingInPause())
                      .arg(worker->step())
                      .arg(worker->isWaitingForMessage())
                      .arg(worker->isKeyEntryWaiting())
                      .arg(int(worker->editStatus()))
                      .arg(worker->waitingForStartEdit.load())
                      .arg(queue ? queue->count() : -1);
    }
    return states.join(QStringLiteral("; "));
}

} // namespace

StartLine::StartLine(const LineOptions &options)
    : m_open(options.configuration, options.beforeOpening, options.messageBox)
{
    RunningRace &race = m_open.race();
    race.setCurrentRun(options.currentRun);
    for (int bib : options.bibs) {
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(bib));
        // Free runs have no run number to list under, so run 0 puts the bibs in run 1; a current
        // run of 2 puts them in run 2.
        item->setRun(boost::optional<qint64>(options.currentRun == 0 ? 1 : options.currentRun));
        if (!race.startingListModel->addElement(item))
            qWarning("a starting-list row was refused");
    }
    // The list is already filled here, so prepare can change its rows. The automatic search and
    // start edit time are set afterwards and override what prepare gave them; a stop edit time of
    // 0 leaves the program's own value standing.
    if (options.prepare)
        options.prepare(race);
    program().setIsStartAutoSearch(options.autoSearch);
    program().setStartEditTime(options.startEditTime);
    if (options.stopEditTime != 0)
        program().setStopEditTime(options.stopEditTime);

    // Made before the page loads, so that what the first init puts out is recorded too.
    m_recorder = std::make_unique<EventRecorder>(m_open.app(), race.displayboard.load());

    QQuickItem *page = m_open.loadPage();
    if (!page || !QMetaObject::invokeMethod(&program(), "init", Q_ARG(QObject *, page))) {
        qWarning("the page did not load");
        return;
    }
    // The init shows each line again on its worker's thread: a test that sets
    // a line's fields comes after that.
    auto shown = std::make_shared<std::atomic<int>>(0);
    // The counter is shared, not a local: after a wait that timed out, a worker may still run its
    // lambda when this constructor has returned.
    for (SingleStartWorker *worker : {static_cast<SingleStartWorker *>(program().startThread),
                                      static_cast<SingleStartWorker *>(program().stopThread),
                                      static_cast<SingleStartWorker *>(program().lapThread)})
        worker->runOnOwnThread([shown] { ++*shown; });
    // The wait keeps this thread's event loop turning, so calls the workers queue to it are still
    // served.
    if (!QTest::qWaitFor([&] { return *shown == 3; }, WAIT_MS))
        qWarning().noquote() << "a line was not shown again:" << lineStates(program(), m_open.app());
}

StartLine::~StartLine()
{
    // The recorder goes while the application and board it was given still exist; m_open, which
    // holds them, is destroyed after this body.
    m_recorder.reset();
    // In the order the race closes: the next-to worker, which the finish
    // line may be waiting on, before the lines.
    if (NextTosListModelEx *nextTos = open().race().nextToModel)
        nextTos->closeThread();
    // The threads must have ended before m_open takes the page away and closes the race under
    // them.
    program().closeThreads();
}

StartThread &StartLine::start()
{
    return *program().startThread;
}

EventsListModelEx &StartLine::events()
{
    return *m_open.race().eventsModel;
}

EventPtr StartLine::impulse(qint64 ticks, int bib, bool journaled)
{
    // A fresh id for each impulse lets journalRow find its row even when two impulses carry the
    // same ticks.
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(0);
    event->setPhysicalChannel(1);
    if (bib != 0)
        event->setBibNumber(bib);
    // Journaling comes first, because a worker may take the event as soon as it is in the buffer.
    if (journaled)
        journal(event);
    EventPtr put = event;
    RawEventsListModel::putEventSafe(0, put);
    return event;
}

void StartLine::journal(const EventPtr &input)
{
    // The row names its race by id only; an impulse that is not journaled gets no race here.
    input->setidRace(Entities::EntityPtr<Entities::Race>::create(m_open.race().getIdRace()));
    if (!Biz::RawEventsBiz().add(input))
        qWarning("the input was not journaled");
}

EventPtr StartLine::journalRow(const EventPtr &input)
{
    // Ids are compared as text. The result is the row as the journal lists it, not the object that
    // was put into the buffer.
    for (const EventPtr &row : Biz::RawEventsBiz().list(false)) {
        if (row->getidEvent().toString() == input->getidEvent().toString())
            return row;
    }
    return EventPtr();
}

bool StartLine::execOnRaceFile(const QString &sql)
{
    const QString name = QStringLiteral("start-line-race-file");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(Orm::Database::instance().databaseName());
        done = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

EventPtr StartLine::finishImpulse(qint64 ticks, int physicalChannel, bool journaled)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(Vek3Enum::QSTOP);
    event->setPhysicalChannel(physicalChannel);
    if (journaled)
        journal(event);
    EventPtr put = event;
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, put);
    return event;
}

bool StartLine::idle()
{
    // The worker can look idle while an impulse still lies in buffer 0, so the buffer and queue
    // are checked as well. Only messages 11 and 5 are looked for, while settled counts whole
    // queues.
    return DravoTest::waitFor(
        [this] {
            QVariant first;
            QVariant second;
            return start().step() == 0 && start().isWaitingForMessage() && !start().isKeyEntryWaiting()
                   && !Utils::findMessage(0, 11, first, second, false)
                   && !Utils::findMessage(0, 5, first, second, false) && !RawEventsListModel::hasEvents(0);
        },
        WAIT_MS);
}

bool linesSettled(Application &app, const PrgSingleStart &program, int waitMs)
{
    const auto quiet = [&] {
        for (const SingleStartWorker *worker : {static_cast<const SingleStartWorker *>(program.startThread),
                                                static_cast<const SingleStartWorker *>(program.stopThread),
                                                static_cast<const SingleStartWorker *>(program.lapThread)}) {
            const MessageQueue *queue = app.messageQueue(worker->queue());
            // A worker without a queue counts as having an empty one.
            if (worker->step() != 0 || !worker->isWaitingForMessage() || worker->isKeyEntryWaiting()
                || (queue && queue->count() != 0))
                return false;
        }
        return true;
    };
    int quietLooks = 0;
    return DravoTest::waitFor(
        [&] {
            // One busy look starts the count again: quiet, quiet, busy, quiet gives 1, 2, 0, 1,
            // and two more quiet looks are needed.
            quietLooks = quiet() ? quietLooks + 1 : 0;
            return quietLooks >= 3;
        },
        waitMs);
}

bool StartLine::settled()
{
    return linesSettled(m_open.app(), program(), WAIT_MS);
}

bool StartLine::waitForEntry(const char *field)
{
    QQuickItem *page = m_open.page();
    QObject *item = page ? page->findChild<QObject *>(QLatin1String(field)) : nullptr;
    // Without a page or a field of that name there is nothing to wait for, so this fails at once.
    if (!item)
        return false;
    // Waiting for a key: a key typed now is this entry's, not the next one's.
    const auto entryOn = [item](const KeyControl &control) {
        return control.getItem() == item && control.isWaitingForKey();
    };
    StopThread *stop = program().stopThread;
    const bool open = DravoTest::waitFor(
        [&] {
            // The entry may belong to the start or the stop line. The worker's control and the
            // field itself must both show it open.
            const bool on = entryOn(start().keyControl()) || (stop && entryOn(stop->keyControl()));
            return on && item->property("isEditActive").toBool();
        },
        WAIT_MS);
    if (!open)
        qWarning() << "no entry on" << field << "start busy" << start().keyControl().isBusy() << "stop busy"
                   << (stop && stop->keyControl().isBusy()) << "stop step" << (stop ? stop->step() : -1)
                   << "active" << item->property("isEditActive");
    return open;
}

bool StartLine::type(const char *field, const QString &text, int key, int modifiers)
{
    if (!waitForEntry(field))
        return false;
    QObject *item = m_open.page()->findChild<QObject *>(QLatin1String(field));
    // The text has to be in the field before the key that ends the entry arrives. The result tells
    // whether the key was delivered, not whether the line accepted the text.
    item->setProperty("text", text);
    return QMetaObject::invokeMethod(item, "keyPressed", Q_ARG(int, key), Q_ARG(int, modifiers));
}

EventPtr StartLine::startOf(int bib, int run, qint64 excluded)
{
    return events().findPrevious(QVariant(), bib, run, 0, EventPtr(), 0, excluded);
}

QVector<EventPtr> StartLine::storedEvents()
{
    QVector<EventPtr> stored;
    EventPtr event;
    // The first index without an event ends the loop, so an empty list gives an empty vector.
    for (int row = 0; events().getEventAtIndex(row, event); ++row)
        stored << event;
    return stored;
}

EventPtr StartLine::storedAt(qint64 ticks)
{
    const QVector<EventPtr> stored = storedEvents();
    // Searching from the back lets the last row win among equal ticks: for 100, 200, 100 the third
    // row is returned. An event without ticks does not match, not even for 0.
    for (auto event = stored.crbegin(); event != stored.crend(); ++event) {
        if ((*event)->getTicks() == boost::optional<qint64>(ticks))
            return *event;
    }
    return EventPtr();
}

int StartLine::storedStarts()
{
    // Nothing is filtered by channel, so stored finishes count too.
    return storedEvents().size();
}

bool stopIdle(Wenlo::Vek3::UI::StopThread &stop)
{
    // Only the worker's own state is looked at, not its queue or input buffer, unlike idle for the
    // start line.
    const bool idle = DravoTest::waitFor(
        [&] { return stop.step() == 0 && stop.isWaitingForMessage() && !stop.isKeyEntryWaiting(); }, 5000);
    // The values are read afresh for the log and may differ from those of the last look.
    if (!idle)
        qInfo("stop line: step %d, waiting %d, entry %d, paused %d", stop.step(), int(stop.isWaitingForMessage()),
              int(stop.isKeyEntryWaiting()), int(stop.isPaused()));
    return idle;
}

} // namespace SingleStartTest
