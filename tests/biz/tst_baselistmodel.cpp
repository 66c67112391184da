// The list-model template, seen through the races model: rows come from the
// loader, every change goes through the service first and reaches the views
// only when the store took it, the merge keeps the entity objects of
// unchanged rows, and the calls from other threads land on the model's.

#include "testmain.h"

#include "criticallog.h"
#include "racefile.h"

#include "biz/raceslistmodel.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/wenloexception.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using Biz::RacesListModel;
using DravoTest::RaceFile;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::Race;

namespace {

// Builds a race in memory under a fresh key; nothing is stored. The configuration is an entity
// that carries just its key, which is enough for the store to accept or refuse the reference.
EntityPtr<Race> newRace(const QString &name, const QString &idConfiguration = QStringLiteral("SI_AS"))
{
    auto race = EntityPtr<Race>::create(RaceFile::newKey());
    race->setRaceName(name);
    race->setidConfiguration(EntityPtr<Entities::Configuration>::create(idConfiguration));
    return race;
}

QStringList namesOf(const RacesListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.rowAt(row)->getRaceName());
    return names;
}

// Asks the race file by SQL instead of the model, so a test can tell a change that reached the
// store from one that reached only the rows.
QString storedName(const QVariant &idRace)
{
    return RaceFile::scalar(QStringLiteral("SELECT RaceName FROM Races WHERE idRace = :id"), {{":id", idRace}}).toString();
}

// The races model with setData over RaceName (role 257) and the
// configuration (role 258), through the template's storeEdit.
class EditableRaces : public RacesListModel
{
public:
    using RacesListModel::RacesListModel;

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The lambda's answer says whether the role was one it can write. False makes the whole
        // edit fail, which the test checks with role 265 (Qt::UserRole + 9).
        return storeEdit(index, role, [&](Race &race) {
            if (role == Qt::UserRole + 1)
                race.setRaceName(value.toString());
            else if (role == Qt::UserRole + 2)
                race.setidConfiguration(EntityPtr<Entities::Configuration>::create(value.toString()));
            else
                return false;
            return true;
        });
    }
};

// Runs work on a thread of its own and waits for it, letting this thread's
// events run meanwhile (the model's thread must answer blocking calls).
void onOtherThread(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    // The wait has to process events: a worker whose call blocks until this thread has run it
    // would never finish if this thread sat in a plain wait().
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
    // isFinished() can turn true slightly before the thread has wound down, so it is joined before
    // the QThread is destroyed.
    thread->wait();
}

} // namespace

// Each private slot is a test of its own with its own models. Tests that touch the store open a
// RaceFile first; those about merging and resetting feed the model from a lambda over a local
// list, so they decide exactly what the next load returns.
class TestBaseListModel : public QObject
{
    Q_OBJECT

private slots:
    void loadsRowsAndNumbersThem();
    void changesGoThroughTheStore();
    void storeThatRefusesLeavesRowsAndViews();
    void removeRowsAndClear();
    void mergeKeepsTheObjectsOfUnchangedRows();
    void refreshFromAnotherThreadSwapsRowsWithTheReset();
    void callsFromAnotherThreadRunOnTheModelsThread();
    void storeEditWritesTheRowAndTheStore();
};

void TestBaseListModel::loadsRowsAndNumbersThem()
{
    RaceFile file;
    // The race with the later date is inserted first, so the order expected below cannot come from
    // the order of insertion.
    RaceFile::addRace(QStringLiteral("second"), QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
    RaceFile::addRace(QStringLiteral("first"), QDateTime(QDate(2024, 6, 1), QTime(9, 0)));

    RacesListModel model;
    // The tester listens to the model's signals and checks its consistency at every change,
    // failing the test when a signal and the rows disagree. It must therefore exist before the
    // changes it is to watch.
    QAbstractItemModelTester tester(&model);
    QCOMPARE(namesOf(model), (QStringList{"first", "second"}));
    QVERIFY(!model.empty());
    // The Index role counts from 1, so row 0 answers 1 and row 1 answers 2.
    QCOMPARE(model.data(model.index(0), RacesListModel::IndexRole), QVariant(1));
    QCOMPARE(model.data(model.index(1), RacesListModel::IndexRole), QVariant(2));
    QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
    QCOMPARE(model.roleNames().value(RacesListModel::IndexRole), QByteArray("Index"));
    QVERIFY(model.flags(model.index(0)) & Qt::ItemIsEditable);
    QCOMPARE(model.rowCount(model.index(0)), 0);

    // The last argument false skips the load in the constructor, so the model starts empty. The
    // empty loader makes it fall back to its own, as the refresh below finds both races.
    RacesListModel notLoaded(nullptr, {}, false);
    QAbstractItemModelTester emptyTester(&notLoaded);
    QVERIFY(notLoaded.empty());
    QVERIFY(notLoaded.refresh());
    QCOMPARE(notLoaded.rowCount(), 2);
}

void TestBaseListModel::changesGoThroughTheStore()
{
    RaceFile file;
    RacesListModel model;
    QAbstractItemModelTester tester(&model);

    const EntityPtr<Race> stored = model.add(newRace(QStringLiteral("added")));
    QCOMPARE(namesOf(model), QStringList{"added"});
    // add answers the entity that the row now holds, so later checks can go on with the returned
    // pointer.
    QCOMPARE(model.rowAt(0), stored);
    QCOMPARE(storedName(stored->getidRace()), QStringLiteral("added"));

    // A separate object with the same key: update has to find the row by key, not by pointer.
    auto renamed = EntityPtr<Race>::create(stored->getidRace());
    renamed->setRaceName(QStringLiteral("renamed"));
    renamed->setidConfiguration(stored->getidConfiguration());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const EntityPtr<Race> updated = model.update(renamed);
    QCOMPARE(model.rowAt(0), updated);
    QCOMPARE(namesOf(model), QStringList{"renamed"});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(storedName(stored->getidRace()), QStringLiteral("renamed"));

    // An entity without a row is stored, the list stays as it was.
    const QVariant other = RaceFile::addRace(QStringLiteral("other"));
    auto unlisted = EntityPtr<Race>::create(other);
    unlisted->setRaceName(QStringLiteral("other renamed"));
    unlisted->setidConfiguration(stored->getidConfiguration());
    model.update(unlisted);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(storedName(other), QStringLiteral("other renamed"));

    // Unknown keys remove nothing; a listed one leaves list and store.
    QVERIFY(!model.remove(EntityPtr<Race>::create(other)));
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 2);
    // The two overloads differ for a key that has no row: the entity one answers null, while the
    // key one counts it as success although nothing was removed. The QVariant selects the key
    // overload.
    QVERIFY(model.remove(QVariant(RaceFile::newKey())));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.remove(stored->getidRace()));
    QVERIFY(model.empty());
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 1);
}

void TestBaseListModel::storeThatRefusesLeavesRowsAndViews()
{
    RaceFile file;
    RaceFile::addRace(QStringLiteral("kept"));
    RacesListModel model;
    QAbstractItemModelTester tester(&model);
    // These signals come before a change, so a count of 0 shows that the model did not even begin
    // one, rather than beginning it and taking it back.
    QSignalSpy inserting(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    BizTest::CriticalLog log;

    // The schema refuses a race of a configuration that does not exist. QML
    // may call these: no exception crosses, the failure is logged and answers
    // null.
    QVERIFY(!model.add(newRace(QStringLiteral("refused"), QStringLiteral("NO_SUCH"))));
    QCOMPARE(inserting.count(), 0);
    QCOMPARE(namesOf(model), QStringList{"kept"});
    // Carries the key of the listed row but is a new object; the row's own entity stays untouched,
    // so its name can still be compared after the refusal.
    auto moved = EntityPtr<Race>::create(model.rowAt(0)->getidRace());
    moved->setRaceName(QStringLiteral("moved"));
    moved->setidConfiguration(EntityPtr<Entities::Configuration>::create(QStringLiteral("NO_SUCH")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!model.update(moved));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(namesOf(model), QStringList{"kept"});
    const QString modelName = QStringLiteral("Wenlo::Vek3::Biz::BaseListModel<Wenlo::Vek3::Entities::Race, ");
    // Both filters must hit the same text: the template's name and the method. A size of 1 means
    // that the failure was logged once, not again by a caller further up.
    QCOMPARE(log.messages().filter(modelName).filter(QStringLiteral("::add :")).size(), 1);
    QCOMPARE(log.messages().filter(modelName).filter(QStringLiteral("::update :")).size(), 1);

    // Deleting the race is refused while a trigger says no.
    RaceFile::exec(QStringLiteral("CREATE TRIGGER keepRaces BEFORE DELETE ON Races BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    QVERIFY(!model.clear());
    QVERIFY(!model.removeRows(0, 1));
    QVERIFY(!model.remove(model.rowAt(0)->getidRace()));
    QVERIFY(!model.remove(model.rowAt(0)));
    // Four removals were refused above, yet exactly one message names remove.
    QCOMPARE(log.messages().filter(modelName).filter(QStringLiteral("::remove :")).size(), 1);
    QCOMPARE(removing.count(), 0);
    QCOMPARE(namesOf(model), QStringList{"kept"});

    // The template cannot read maps: a concrete model gives them a meaning.
    QVERIFY(!model.addQmlObject({{"RaceName", "x"}}));
    QVERIFY(!model.updateQmlObject({{"RaceName", "x"}}));
}

void TestBaseListModel::removeRowsAndClear()
{
    RaceFile file;
    // The day follows from the letter: 'c' - 'a' is 2, which gives 3 January. The dates thus rise
    // with the names and the rows load as a, b, c, d.
    for (const char *name : {"a", "b", "c", "d"})
        RaceFile::addRace(QString::fromLatin1(name), QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addDays(name[0] - 'a'));
    RacesListModel model;
    QAbstractItemModelTester tester(&model);

    // The two-argument form, as QML calls it, is the three-argument one with the root.
    bool removed = false;
    // invokeMethod's own result says only that a matching method was found and called; the
    // method's answer arrives in removed, which starts as false. Rows 1 and 2 are b and c.
    QVERIFY(QMetaObject::invokeMethod(&model, "removeRows", Q_RETURN_ARG(bool, removed), Q_ARG(int, 1), Q_ARG(int, 2)));
    QVERIFY(removed);
    QCOMPARE(namesOf(model), (QStringList{"a", "d"}));
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 2);
    // Clipped at the end; nothing to remove is no failure.
    QVERIFY(model.removeRows(1, 5));
    QVERIFY(model.removeRows(4, 1));
    QVERIFY(model.removeRows(0, 0));
    QCOMPARE(namesOf(model), QStringList{"a"});

    QVERIFY(model.clear());
    QVERIFY(model.empty());
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 0);

    // An empty list asks nothing of the store: the table keeps its rows.
    RaceFile::addRace(QStringLiteral("unlisted"));
    QVERIFY(model.clear());
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 1);
}

void TestBaseListModel::mergeKeepsTheObjectsOfUnchangedRows()
{
    const auto a = newRace(QStringLiteral("a"));
    const auto b = newRace(QStringLiteral("b"));
    EntityList<Race> source{a, b};
    // The loader reads source by reference, so assigning a new list to source changes what the
    // next load returns without a new model.
    RacesListModel model(nullptr, [&] { return source; });
    QAbstractItemModelTester tester(&model);

    auto aAgain = EntityPtr<Race>::create(a->getidRace());
    aAgain->setRaceName(QStringLiteral("a, read again"));
    const auto c = newRace(QStringLiteral("c"));
    const auto d = newRace(QStringLiteral("d"));
    // Against the rows a, b this list keeps the key of row 0, has another key in row 1 and is one
    // longer. The merge thus keeps the object a, replaces b by c with one dataChanged for row 1,
    // and inserts d. Row 0 reports no change although aAgain has another name, because rows are
    // matched by key.
    source = {aAgain, c, d};
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.updateList();
    QCOMPARE(model.rowAt(0), a);
    QCOMPARE(model.rowAt(1), c);
    QCOMPARE(model.rowAt(2), d);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(inserted.count(), 1);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    source = {a};
    model.updateList();
    QCOMPARE(model.rowCount(), 1);
    // The rows of c and d go one at a time, each with its own signal.
    QCOMPARE(removed.count(), 2);

    // A loader that fails is logged and leaves the rows.
    RacesListModel failing(nullptr, [] () -> EntityList<Race> { throw std::runtime_error("unreadable"); }, false);
    QAbstractItemModelTester failingTester(&failing);
    // The expectation is set up before the call that logs the message.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("::refresh :  unreadable"));
    QVERIFY(!failing.refresh());
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("::updateListInternal :  unreadable"));
    failing.updateList();
    QVERIFY(failing.empty());
}

void TestBaseListModel::refreshFromAnotherThreadSwapsRowsWithTheReset()
{
    EntityList<Race> source{newRace(QStringLiteral("a"))};
    QThread *loadedOn = nullptr;
    RacesListModel model(nullptr, [&] {
        loadedOn = QThread::currentThread();
        return source;
    });
    QAbstractItemModelTester tester(&model);
    // The row count a view or proxy finds when it is told of the reset.
    QVector<int> rowsAtReset;
    // Both handlers note the row count at the moment of the signal: the first must still find the
    // old rows, the second the new ones.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&] { rowsAtReset << model.rowCount(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { rowsAtReset << model.rowCount(); });

    source.append(newRace(QStringLiteral("b")));
    bool refreshed = false;
    std::unique_ptr<QThread> thread(QThread::create([&] { refreshed = model.refresh(); }));
    thread->start();
    // A plain wait runs no events here, so refresh must be able to return without the model's
    // thread. The loader runs on the worker, and the swap stays pending until events are
    // processed.
    QVERIFY(thread->wait(10000));
    QVERIFY(refreshed);
    QCOMPARE(loadedOn, thread.get());
    // Until the model's thread swaps them with the reset, the rows are the
    // ones the views know.
    QCOMPARE(model.rowCount(), 1);
    // Processing events lets the pending reset run: 1 row when it is announced, 2 when it is done.
    QTRY_COMPARE(rowsAtReset, (QVector<int>{1, 2}));
    QCOMPARE(namesOf(model), (QStringList{"a", "b"}));
}

void TestBaseListModel::callsFromAnotherThreadRunOnTheModelsThread()
{
    RaceFile file;
    // Held by the loader's list alone; the race file has no such row.
    const auto listed = newRace(QStringLiteral("listed"));
    EntityList<Race> source{listed};
    RacesListModel model(nullptr, [&] { return source; });
    QAbstractItemModelTester tester(&model);

    BizTest::CriticalLog log;
    QThread *addedOn = nullptr;
    // Connected without a receiver object, the lambda runs on whichever thread emits the signal,
    // so addedOn shows where the insertion really happened.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { addedOn = QThread::currentThread(); });
    bool refusedThere = false;
    onOtherThread([&] {
        model.addSafe(newRace(QStringLiteral("safe")));
        try {
            // Unlike add, which logs and answers null, addSafe lets the store's exception reach
            // the caller, across the threads. It is caught inside the worker because an exception
            // must not leave a thread's function.
            model.addSafe(newRace(QStringLiteral("refused"), QStringLiteral("NO_SUCH")));
        } catch (const Exceptions::WenloDataException<Race> &) {
            refusedThere = true;
        }
    });
    QCOMPARE(addedOn, QThread::currentThread());
    QVERIFY(refusedThere);
    QCOMPARE(namesOf(model), (QStringList{"listed", "safe"}));

    // "safe" is missing from this list, so the merge replaces its row although the race is in the
    // store: the loader alone decides what is listed.
    source = {listed, newRace(QStringLiteral("merged"))};
    int rowsAfterMerge = 0;
    onOtherThread([&] {
        model.updateList();
        // Read on the worker straight after the call, so 2 proves that updateList returns only
        // when the merge is done.
        rowsAfterMerge = model.rowCount();
    });
    QCOMPARE(rowsAfterMerge, 2);
    QCOMPARE(namesOf(model), (QStringList{"listed", "merged"}));

    bool cleared = false;
    // Succeeds although neither listed race was ever stored.
    onOtherThread([&] { cleared = model.clearSafe(); });
    QVERIFY(cleared);
    QVERIFY(model.empty());
}

void TestBaseListModel::storeEditWritesTheRowAndTheStore()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("before"));
    EditableRaces model;
    QAbstractItemModelTester tester(&model);
    const EntityPtr<Race> row = model.rowAt(0);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Three edits that must fail without a signal: the row number, an index past the single row
    // (index(1) is invalid), and a role the lambda does not know.
    QVERIFY(!model.setData(model.index(0), QStringLiteral("x"), RacesListModel::IndexRole));
    QVERIFY(!model.setData(model.index(1), QStringLiteral("x"), Qt::UserRole + 1));
    QVERIFY(!model.setData(model.index(0), QStringLiteral("x"), Qt::UserRole + 9));
    QCOMPARE(changed.count(), 0);

    QVERIFY(model.setData(model.index(0), QStringLiteral("after"), Qt::UserRole + 1));
    QCOMPARE(model.rowAt(0), row); // changed in place
    QCOMPARE(row->getRaceName(), QStringLiteral("after"));
    QCOMPARE(storedName(idRace), QStringLiteral("after"));
    QCOMPARE(changed.count(), 1);

    // Refused by the store: false, and the mutex is free again.
    BizTest::CriticalLog log;
    QVERIFY(!model.setData(model.index(0), QStringLiteral("NO_SUCH"), Qt::UserRole + 2));
    int rowsThere = -1;
    // A lock still held after the refusal would block rowCount on the other thread; the helper
    // would time out and rowsThere would stay -1.
    onOtherThread([&] { rowsThere = model.rowCount(); });
    QCOMPARE(rowsThere, 1);
}

template struct DravoTest::Registration<TestBaseListModel>;

#include "tst_baselistmodel.moc"
