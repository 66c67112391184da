// EntityPtr and EntityList travel through QVariant and queued invocations under their
// alias names ("EntityPtr<Event>", "EntityList<Ranking>"), as the program workers and
// models name them.

#include "entitycatalog.h"
#include "testmain.h"

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/startinglist.h"

#include <QMetaType>
#include <QTest>
#include <QThread>

using namespace Wenlo::Vek3::Entities;

namespace {

// Target of the invocations by name. The methods just keep their arguments in public members,
// which the tests compare with what was sent.
class EntityReceiver : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void takeEvent(const EntityPtr<Event> &event)
    {
        receivedEvent = event;
        // Inside a queued call this is the thread that delivers it, so the test can tell a real
        // crossing from a direct call.
        receivingThread = QThread::currentThread();
    }
    Q_INVOKABLE void takeRankings(const EntityList<Ranking> &rankings) { receivedRankings = rankings; }
    Q_INVOKABLE void takeStartingLists(const EntityList<StartingList> &entries) { receivedStartingLists = entries; }

    EntityPtr<Event> receivedEvent;
    QThread *receivingThread = nullptr;
    EntityList<Ranking> receivedRankings;
    EntityList<StartingList> receivedStartingLists;
};

} // namespace

class TestEntityTypes : public QObject
{
    Q_OBJECT

private slots:
    void aliasNames_data();
    void aliasNames();
    void blockingInvocationAcrossThreads();
    void queuedInvocationCarriesLists();
};

void TestEntityTypes::aliasNames_data()
{
    addEntityClassRows();
}

// Each alias name resolves to the very type a QVariant of that pointer or list holds.
void TestEntityTypes::aliasNames()
{
    QFETCH(QString, className);
    const EntityClass &entity = entityClass(className);
    // For the row "Event" these names are "EntityPtr<Event>" and "EntityList<Event>", without a
    // namespace. This text is what the lookup uses, so the registration must match it to the
    // letter.
    const QByteArray pointerName = QStringLiteral("EntityPtr<%1>").arg(className).toLatin1();
    const QByteArray listName = QStringLiteral("EntityList<%1>").arg(className).toLatin1();

    QVERIFY2(QMetaType::type(pointerName) != QMetaType::UnknownType, pointerName);
    QVERIFY2(QMetaType::type(listName) != QMetaType::UnknownType, listName);
    // Merely being registered is not enough: a name bound to another type would give a different
    // id from the one the catalog's variant carries.
    QCOMPARE(QMetaType::type(pointerName), entity.pointerTo(entity.create()).userType());
    QCOMPARE(QMetaType::type(listName), entity.listOf({}).userType());
}

void TestEntityTypes::blockingInvocationAcrossThreads()
{
    QThread worker;
    EntityReceiver receiver;
    // Must come before the invocation: a blocking queued call waits for the receiver's thread, and
    // would deadlock if that were the calling thread.
    receiver.moveToThread(&worker);
    worker.start();

    const EntityPtr<Event> event = EntityPtr<Event>::create(QStringLiteral("7d1f5c2e-9a4b-4e3c-8f60-2b1a9d8e7c55"));
    // Returns once takeEvent() has finished in the worker, whose default run() provides the event
    // loop that delivers the call.
    const bool invoked = QMetaObject::invokeMethod(&receiver, "takeEvent", Qt::BlockingQueuedConnection,
                                                   Q_ARG(EntityPtr<Event>, event));
    // The worker is stopped and waited for before the results are checked, since a failed check
    // leaves the function at once and destroying a running QThread is fatal.
    worker.quit();
    QVERIFY(worker.wait(5000));

    QVERIFY(invoked);
    QCOMPARE(receiver.receivingThread, &worker);
    // The same address on both sides shows that the pointer was passed along and the event itself
    // was not cloned.
    QCOMPARE(receiver.receivedEvent.data(), event.data());
}

void TestEntityTypes::queuedInvocationCarriesLists()
{
    EntityReceiver receiver;
    const EntityPtr<Ranking> first = EntityPtr<Ranking>::create();
    const EntityPtr<Ranking> second = EntityPtr<Ranking>::create();
    const EntityList<Ranking> rankings{first, second};
    const EntityPtr<StartingList> entry = EntityPtr<StartingList>::create();
    const EntityList<StartingList> entries{entry};

    // The call returns before the slot runs. Its argument is copied into an event through the
    // meta-type system, which therefore has to know the list type under the name given here.
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeRankings", Qt::QueuedConnection,
                                      Q_ARG(EntityList<Ranking>, rankings)));
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeStartingLists", Qt::QueuedConnection,
                                      Q_ARG(EntityList<StartingList>, entries)));
    // Runs the event loop until the second call has arrived. Events posted to one receiver with
    // equal priority are delivered in order, so the rankings are there by then and need no waiting
    // of their own.
    QTRY_COMPARE(receiver.receivedStartingLists, entries);
    QCOMPARE(receiver.receivedRankings, rankings);
}

template struct DravoTest::Registration<TestEntityTypes>;

#include "tst_entitytypes.moc"
