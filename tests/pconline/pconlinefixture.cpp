/*
 * Opens a PC-online race, shows its timing page and then plays the operator, the input source and
 * the listening PC for a test. The public constructors delegate to a private one that only opens
 * the race, and end in showPage, which needs that race. Inputs go through the journal and a buffer
 * to the worker's thread, so a test calls settled before it looks at the stored events. Reopening
 * runs leavePage and showPage again, which replaces the page, the recorder and the partner.
 */
#include "pconlinefixture.h"

#include "hubclient.h"
#include "testpage.h"

#include "app/application.h"
#include "app/messagequeue.h"
#include "biz/raweventsbiz.h"
#include "boards/runningdisplayboard.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "intake/keycontrol.h"
#include "models/nexttoslistmodelex.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"
#include "waitfor.h"

#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <memory>

namespace PcOnlineTest {

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// The page the main menu's Timing entry opens for the race.
QByteArray pageOf(const PrgPcOnline &program)
{
    // The file name without its last suffix serves as the QML type name: a page file Foo.qml gives
    // the source "Foo {}", found through the directory import.
    const QString name = QFileInfo(program.timingPageUrl()).completeBaseName();
    return "import QtQuick 2.15\nimport \"qrc:/prgs/PrgPcOnline\"\n" + name.toLatin1() + " {}\n";
}

} // namespace

namespace {

RaceTest::RaceSpec specOf(const QString &code)
{
    RaceTest::RaceSpec spec;
    spec.idConfiguration = code;
    // The cyclic scheduler and the intake run before the race opens, as
    // main starts them: the program takes the scheduler when it is made.
    spec.beforeOpening = [](Application &app) { app.startWorkers(); };
    return spec;
}

} // namespace

Line::Line(const RaceTest::RaceSpec &spec)
    : m_open(std::make_unique<RaceTest::OpenRace>(spec))
{
}

// The rows go in after the race is open and before the page is shown, so the page and its worker
// meet a filled list. A refused row only warns, and the test goes on without it.
Line::Line(const QString &code, const QList<int> &bibs)
    : Line(specOf(code))
{
    RunningRace &race = *m_open->race();
    for (int bib : bibs) {
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(bib));
        item->setRun(boost::optional<qint64>(1));
        if (!race.startingListModel->addElement(item))
            qWarning("a starting-list row was refused");
    }
    // The opening's next-to cycle may have read the list before these rows.
    if (race.nextToModel)
        race.nextToModel->refresh();
    showPage();
}

// The lambda builds the changed spec inside the initializer list, where the delegated constructor
// needs it. No starting-list rows are added here, as the race comes from an existing file.
Line::Line(const QString &code, const QString &raceFile, const QVariant &idRace)
    : Line([&] {
        RaceTest::RaceSpec spec = specOf(code);
        spec.raceFile = raceFile;
        spec.idRace = idRace;
        // This replaces the callback set by specOf, so it has to start the workers itself.
        // Recovery is switched on first, before the race opens.
        spec.beforeOpening = [](Application &app) {
            app.setRaceRecovery(true);
            app.startWorkers();
        };
        return spec;
    }())
{
    showPage();
}

// The recorder and the partner are made before the second init sets the worker going, so they are
// in place for its first output. If the page fails to load, its root is null, init is skipped and
// page() returns null.
void Line::showPage()
{
    Application &app = m_open->app();
    m_recorder = std::make_unique<EventRecorder>(app, m_open->race()->displayboard.load());
    m_partner = std::make_unique<SerialPartner>(*app.serial());
    QQuickWindow *window = app.getMainWindow();
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window ? window->contentItem() : nullptr,
                                                 pageOf(program()));
    // The page's own init made the worker; this showing sets it going.
    if (m_page->root())
        program().init(m_page->root());
}

// The race is the first member declared and so the last destroyed, which keeps program() valid
// during leavePage.
Line::~Line()
{
    leavePage();
}

void Line::leavePage()
{
    m_recorder.reset();
    // The worker was set going with the page's root, so its threads are closed before the page is
    // destroyed.
    program().closeThreads();
    m_page.reset();
    m_partner.reset();
}

void Line::reopen()
{
    leavePage();
    m_open->reopen();
    showPage();
}

// Looked up through the open race on each call, so after reopen a test should call the accessors
// again instead of keeping old references.
PrgPcOnline &Line::program()
{
    return *m_open->race()->prgPcOnline;
}

PcOnlineThread &Line::worker()
{
    return *program().worker;
}

EventsListModelEx &Line::events()
{
    return *m_open->race()->eventsModel;
}

QObject *Line::page() const
{
    return m_page ? m_page->root() : nullptr;
}

// Searches the page's whole object tree by objectName; null when there is no page or no such
// field.
QObject *Line::field(const char *name) const
{
    return page() ? page()->findChild<QObject *>(QLatin1String(name)) : nullptr;
}

EventPtr Line::input(int buffer, int logicalChannel, qint64 ticks, int bib)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(logicalChannel);
    // Buffer 0 gives physical channel 1, buffer 1 gives 3, and buffer 2 gives 2.
    event->setPhysicalChannel(buffer == 0 ? 1 : (buffer == 1 ? 3 : 2));
    if (bib != 0)
        event->setBibNumber(bib);
    event->setidRace(Entities::EntityPtr<Entities::Race>::create(m_open->race()->getIdRace()));
    // Journaled before it is buffered, because the worker may take the input as soon as it is in
    // the buffer. A failed journal write only warns.
    if (!Biz::RawEventsBiz().add(event))
        qWarning("the input was not journaled");
    EventPtr put = event;
    RawEventsListModel::putEventSafe(buffer, put);
    return event;
}

EventPtr Line::storedOf(const EventPtr &input)
{
    const QVector<EventPtr> all = stored();
    // Searched from the last row back, so if an id is stored twice the later row wins. A null
    // pointer means the input was not stored.
    for (auto event = all.crbegin(); event != all.crend(); ++event) {
        if ((*event)->getidEvent().toString() == input->getidEvent().toString())
            return *event;
    }
    return EventPtr();
}

QVector<EventPtr> Line::stored()
{
    QVector<EventPtr> all;
    EventPtr event;
    for (int row = 0; events().getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

bool Line::settled()
{
    MessageQueue *queue = m_open->app().messageQueue(PcOnlineThread::QUEUE);
    // The page's signals queued to the worker so far have run. The worker
    // runs them between two looks at its queue: it is woken for the next
    // look at once rather than at the end of its wait.
    auto flushed = std::make_shared<std::atomic<bool>>(false);
    // Qt delivers queued calls to one object in the order they were posted, so once the flag is
    // set the earlier ones have run. The flag is shared because this call may still run after a
    // timeout has ended settled.
    QMetaObject::invokeMethod(&worker(), [flushed] { *flushed = true; }, Qt::QueuedConnection);
    const bool ran = DravoTest::waitFor(
        [&] {
            if (queue && !flushed->load())
                queue->wake();
            return flushed->load();
        },
        WAIT_MS);
    if (!ran)
        return false;
    // The states are read one after another, not at a single moment, so work moving between them
    // can escape one look. A busy look sets the count back to 0: quiet, quiet, busy, quiet counts
    // as 1 and needs two more.
    int quietLooks = 0;
    const bool quiet = DravoTest::waitFor(
        [&] {
            const bool quiet = worker().isWaitingForMessage() && !worker().isKeyEntryWaiting()
                && (!queue || queue->count() == 0) && !RawEventsListModel::hasAnyEvent();
            quietLooks = quiet ? quietLooks + 1 : 0;
            return quietLooks >= 3;
        },
        WAIT_MS);
    if (!quiet)
        qInfo("PC-online worker: waiting %d, entry %d, queued %d, inputs %d", int(worker().isWaitingForMessage()),
              int(worker().isKeyEntryWaiting()), queue ? queue->count() : -1, int(RawEventsListModel::hasAnyEvent()));
    return quiet;
}

// An unknown field fails at once. Otherwise both sides must be ready: the worker waits for a key
// on this item, and the page has the item open for editing.
bool Line::waitForEntry(const char *name)
{
    QObject *item = field(name);
    if (!item)
        return false;
    return DravoTest::waitFor(
        [&] {
            const KeyControl &control = worker().keyControl();
            return control.getItem() == item && control.isWaitingForKey()
                && item->property("isEditActive").toBool();
        },
        WAIT_MS);
}

// Sets the whole text in one go and sends only the closing key. The result says that keyPressed
// could be invoked, not that the worker accepted the entry.
bool Line::type(const char *name, const QString &text, int key)
{
    if (!waitForEntry(name))
        return false;
    QObject *item = field(name);
    item->setProperty("text", text);
    return QMetaObject::invokeMethod(item, "keyPressed", Q_ARG(int, key), Q_ARG(int, 0));
}

QStringList Line::heard()
{
    return DravoTest::hubEventRecords(m_partner->records().join("\n") + "\n");
}

bool Line::hears(int count)
{
    // More records than asked for also pass, so a test that needs an exact number compares heard()
    // itself.
    return m_partner->waitForRecords([&](const QList<QByteArray> &) { return heard().size() >= count; }, WAIT_MS);
}

} // namespace PcOnlineTest
