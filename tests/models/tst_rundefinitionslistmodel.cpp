/*
 * Checks the list model of run definitions as the layer between QML, the stored table and the link
 * to the peers. Rows seeded into the table reach the model through reopen(); changes go the other
 * way through setData, add, update and addOrUpdate, and the tests compare both sides because they
 * must agree. The run decides which row a definition belongs to, even if it carries another key. A
 * toSend flag ties storing to sending, and the final test uses the model from two threads at once.
 */
#include "crossthreadspy.h"
#include "testmain.h"
#include "trywait.h"

#include "rundefinitionsfixture.h"

#include "entities/race.h"
#include "entities/rundefinition.h"
#include "links/veknet.h"
#include "models/rundefinitionslistmodelex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3;
using Entities::EntityPtr;
using Entities::RunDefinition;
using ModelsTest::RunDefinitionsFixture;

// Tests that expect a failure announce its log messages before making the call that causes it.
class TestRunDefinitionsListModel : public QObject
{
    Q_OBJECT

private slots:
    void rolesReadTheRowsOfTheOpenRace();
    void setDataStoresAtOnce();
    void indexOfFindsTheFirstRowOfTheRun();
    void addOrUpdateStoresByRun();
    void addOfADefinitionWithoutKeyAddsNoRow();
    void updateOfAnUnknownRunTouchesNoRow();
    void sendsTheRowsWhileTheLinkIsActive();
    void saveListToDatabaseRewritesOnlyTheOpenRace();
    void addOrUpdateFromAWorkerWhileQmlReads();
};

namespace {

// Finds a role by its name, so a test need not know its number; an unknown name gives -1.
int role(const Wenlo::Vek3::UI::RunDefinitionsListModelEx &model, const QByteArray &name)
{
    return model.roleNames().key(name, -1);
}

} // namespace

void TestRunDefinitionsListModel::rolesReadTheRowsOfTheOpenRace()
{
    RunDefinitionsFixture fixture;
    const QVariant key = RunDefinitionsFixture::seed(
        fixture.idRace, 2, {{QStringLiteral("Heat"), 3}, {QStringLiteral("Lane10"), 77}, {QStringLiteral("EventName"), "100 m"}});
    // A row of another race in the same file, which must not be counted below.
    RunDefinitionsFixture::seed(fixture.otherRace, 1);
    fixture.reopen();
    auto &model = fixture.model();

    QCOMPARE(model.rowCount(), 1);
    // The numbers are fixed here on purpose of the check: they start at Qt::UserRole, 256, and
    // follow one another, so a role inserted in the middle would move those behind it, such as
    // Lane10 at 275.
    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.value(256), QByteArray("Index"));
    QCOMPARE(roles.value(257), QByteArray("idRunDefinition"));
    QCOMPARE(roles.value(259), QByteArray("Heat"));
    QCOMPARE(roles.value(275), QByteArray("Lane10"));
    QCOMPARE(roles.value(278), QByteArray("Extra"));
    QCOMPARE(roles.value(279), QByteArray("idRace"));

    const QModelIndex first = model.index(0);
    // "Index" counts from 1, so row 0 shows 1.
    QCOMPARE(model.data(first, 256).toInt(), 1);
    QCOMPARE(model.data(first, 257), key);
    QCOMPARE(model.data(first, 258).toLongLong(), 2);
    QCOMPARE(model.data(first, 259).toLongLong(), 3);
    QCOMPARE(model.data(first, 275).toLongLong(), 77);
    QCOMPARE(model.data(first, 261).toString(), QStringLiteral("100 m"));
    // This member was not seeded, and an unset member reads as an invalid value, not as 0.
    QVERIFY(!model.data(first, 260).isValid());
    QCOMPARE(model.data(first, 279).toString(), fixture.idRace.toString());
    // The model has one row, so index(1) is an invalid index and has to be answered without a row
    // behind it.
    QVERIFY(!model.data(model.index(1), 258).isValid());
}

void TestRunDefinitionsListModel::setDataStoresAtOnce()
{
    RunDefinitionsFixture fixture;
    const QVariant key = RunDefinitionsFixture::seed(fixture.idRace, 1, {{QStringLiteral("Heat"), 4}});
    fixture.reopen();
    auto &model = fixture.model();
    const QModelIndex first = model.index(0);

    // Role 256 is "Index", the position in the list, which cannot be written.
    QVERIFY(!model.setData(first, 9, 256));
    // An invalid value clears the member: the seeded 4 becomes invalid in the model and null in
    // the table.
    QVERIFY(model.setData(first, QVariant(), role(model, "Heat")));
    QVERIFY(!model.data(first, role(model, "Heat")).isValid());
    QVERIFY(RunDefinitionsFixture::column(key, QStringLiteral("Heat")).isNull());
    QVERIFY(model.setData(first, "Final", role(model, "Note")));
    QCOMPARE(RunDefinitionsFixture::column(key, QStringLiteral("Note")).toString(), QStringLiteral("Final"));

    // "Index" refused with the mutex free: another thread can take it at once.
    std::atomic<bool> taken{false};
    // The attempt needs another thread, since a recursive mutex would let its own holder in again
    // and prove nothing.
    QThread *other = QThread::create([&] {
        model.lock();
        taken = true;
        model.unlock();
    });
    other->start();
    // The time limit turns a mutex that is still held into a failed test instead of an endless
    // wait.
    QVERIFY(other->wait(5000));
    delete other;
    QVERIFY(taken);
}

void TestRunDefinitionsListModel::indexOfFindsTheFirstRowOfTheRun()
{
    RunDefinitionsFixture fixture;
    const QVariant first = RunDefinitionsFixture::seed(fixture.idRace, 5, {{QStringLiteral("Heat"), 1}});
    // A second row for the same run, so that the search has a choice to make.
    RunDefinitionsFixture::seed(fixture.idRace, 5, {{QStringLiteral("Heat"), 2}});
    fixture.reopen();
    auto &model = fixture.model();

    // A definition without a run matches no row.
    QCOMPARE(model.indexOf(EntityPtr<RunDefinition>::create(QStringLiteral("any"))), -1);
    auto probe = EntityPtr<RunDefinition>::create(QStringLiteral("unrelated"));
    probe->setRun(5);
    // The key is unrelated; the run alone leads to the first of the two rows.
    QCOMPARE(model.indexOf(probe), 0);

    probe->setidRace(EntityPtr<Entities::Race>::create(fixture.idRace));
    probe->setNote(QStringLiteral("to the first"));
    model.addOrUpdate(probe);
    // The definition passed in takes over the key of the row it was stored in, replacing
    // "unrelated".
    QCOMPARE(probe->getidRunDefinition(), first);
    QCOMPARE(RunDefinitionsFixture::column(first, QStringLiteral("Note")).toString(), QStringLiteral("to the first"));
    QCOMPARE(model.rowCount(), 2);
}

void TestRunDefinitionsListModel::addOrUpdateStoresByRun()
{
    RunDefinitionsFixture fixture;
    const QVariant known = RunDefinitionsFixture::seed(fixture.idRace, 1);
    fixture.reopen();
    auto &model = fixture.model();

    // A new run: a row and a stored definition.
    EntityPtr<RunDefinition> fresh;
    // The pointer is still null here: setExtraValue creates the definition, so it has to come
    // before setRun.
    model.setExtraValue(QStringLiteral("StepHeat"), fresh, 2);
    fresh->setRun(7);
    QVERIFY(model.toSend());
    model.addOrUpdate(fresh);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), 2);
    // Storing the definition also settles the flag that setExtraValue raised.
    QVERIFY(!model.toSend());

    // A known run under another key: the run's row is written, none is added or lost.
    auto other = EntityPtr<RunDefinition>::create(DravoTest::RaceFile::newKey());
    other->setRun(1);
    other->setidRace(EntityPtr<Entities::Race>::create(fixture.idRace));
    other->setEventName(QStringLiteral("Relay"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.addOrUpdate(other);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), 2);
    QCOMPARE(RunDefinitionsFixture::column(known, QStringLiteral("EventName")).toString(), QStringLiteral("Relay"));
    QCOMPARE(model.data(model.index(0), role(model, "EventName")).toString(), QStringLiteral("Relay"));
    // One row was written, so views are told once.
    QCOMPARE(changed.count(), 1);
    // The link is inactive: nothing was sent, toSend is cleared all the same.
    QVERIFY(!model.toSend());
}

void TestRunDefinitionsListModel::addOfADefinitionWithoutKeyAddsNoRow()
{
    RunDefinitionsFixture fixture;
    auto &model = fixture.model();
    auto keyless = EntityPtr<RunDefinition>::create();
    keyless->setRun(3);
    keyless->setidRace(EntityPtr<Entities::Race>::create(fixture.idRace));
    // Watches the signal that comes before an insertion, so even one that is begun and then
    // withdrawn would be noticed.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("BaseBiz"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("RunDefinitionsListModelEx::add"));
    // A null result is how add reports that nothing was stored; the list must be left as it was.
    QVERIFY(model.add(keyless).isNull());
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.rowCount(), 0);

    // addOrUpdate of it sends nothing and leaves toSend set.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("BaseBiz"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("RunDefinitionsListModelEx::add"));
    // With the link active, silence can be put down to the failed store and not to an idle link.
    fixture.net().setIsActive(true);
    DravoTest::CrossThreadSpy sent(&model, &UI::RunDefinitionsListModelEx::netDataReady);
    model.addOrUpdate(keyless);
    // The flag stays up because the definition has not reached the peers.
    QVERIFY(model.toSend());
    QVERIFY(!sent.wait(200));
}

void TestRunDefinitionsListModel::updateOfAnUnknownRunTouchesNoRow()
{
    RunDefinitionsFixture fixture;
    const QVariant key = RunDefinitionsFixture::seed(fixture.idRace, 1);
    fixture.reopen();
    auto &model = fixture.model();
    // Its own key, another run: its row is the one replaced.
    EntityPtr<RunDefinition> moved = model.getByRun(1);
    moved->setRun(9);
    // Run 9 is not in the list, so the row is found by the key. It is replaced in place and the
    // count stays 1.
    QVERIFY(!model.update(moved).isNull());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0), role(model, "Run")).toLongLong(), 9);
    QCOMPARE(RunDefinitionsFixture::column(key, QStringLiteral("Run")).toLongLong(), 9);

    // Neither its key nor its run in the list: the store refuses, no row changes.
    auto stranger = EntityPtr<RunDefinition>::create(QStringLiteral("00000000-0000-0000-0000-0000000000aa"));
    // Run 4 and the key are both unknown, which leaves no row to write to.
    stranger->setRun(4);
    stranger->setidRace(EntityPtr<Entities::Race>::create(fixture.idRace));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("BaseBiz"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("RunDefinitionsListModelEx::update"));
    QVERIFY(model.update(stranger).isNull());
    QCOMPARE(model.rowCount(), 1);
}

void TestRunDefinitionsListModel::sendsTheRowsWhileTheLinkIsActive()
{
    RunDefinitionsFixture fixture;
    RunDefinitionsFixture::seed(fixture.idRace, 1);
    RunDefinitionsFixture::seed(fixture.idRace, 2);
    fixture.reopen();
    auto &model = fixture.model();
    DravoTest::CrossThreadSpy sent(&model, &UI::RunDefinitionsListModelEx::netDataReady);

    model.sendNetData();
    // That nothing is sent can be shown only by waiting for a while.
    QVERIFY(!sent.wait(100));

    fixture.net().setIsActive(true);
    model.sendNetData();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 5000);
    // Taking the entry out empties the spy, so the last count of this test starts from zero again.
    QString text = sent.takeFirst().at(0).toString();
    QVERIFY(text.startsWith(QChar(0x09)) && text.endsWith(QChar(0x02)));
    // Drops the one framing character at each end before the JSON is parsed; with them left in, it
    // would not parse as a document.
    text = text.mid(1, text.size() - 2);
    const QJsonObject document = QJsonDocument::fromJson(text.toUtf8()).object();
    QCOMPARE(document.value("Header").toObject().value("Type").toString(), QStringLiteral("RunDefinitions"));
    // Both rows travel in one document.
    QCOMPARE(document.value("Data").toArray().size(), 2);

    // One definition only when toSend is set.
    model.sendNetData(model.get(0));
    // The definition is unchanged and toSend is clear, so this call sends nothing even though the
    // link is active.
    QVERIFY(!sent.wait(100));
    model.setTMax(1, 60);
    model.sendNetData(model.getByRun(1));
    // The changed setting and the call to send it must together give one document, not two.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 5000);
}

void TestRunDefinitionsListModel::saveListToDatabaseRewritesOnlyTheOpenRace()
{
    RunDefinitionsFixture fixture;
    auto &model = fixture.model();
    // Saving an empty list is allowed and adds nothing.
    model.saveListToDatabase();
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), 0);

    RunDefinitionsFixture::seed(fixture.idRace, 1);
    RunDefinitionsFixture::seed(fixture.idRace, 2);
    // Needed to catch a rewrite that clears the whole table and not just the rows of the open
    // race.
    RunDefinitionsFixture::seed(fixture.otherRace, 1);
    fixture.reopen();
    fixture.model().saveListToDatabase();
    // Rows that were added without removing the old ones would make this 4.
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), 2);
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.otherRace), 1);
    QCOMPARE(fixture.model().rowCount(), 2);
}

void TestRunDefinitionsListModel::addOrUpdateFromAWorkerWhileQmlReads()
{
    RunDefinitionsFixture fixture;
    auto &model = fixture.model();
    constexpr int RUNS = 40;
    std::atomic<bool> done{false};
    QThread *worker = QThread::create([&] {
        for (int run = 1; run <= RUNS; ++run) {
            EntityPtr<RunDefinition> definition;
            // The pointer starts out null and is filled by setExtraValue, as in the worker's
            // second step. Odd runs store false and even runs true.
            model.setExtraValue(QStringLiteral("IsRunPrinted"), definition, run % 2 == 0);
            definition->setRun(run);
            model.addOrUpdate(definition);
            // Again under another key: the same row.
            EntityPtr<RunDefinition> again;
            // Stores the run number itself, so the final check can tell whose value it reads: run
            // 40 has to give 40.
            model.setExtraValue(QStringLiteral("StepHeat"), again, run);
            again->setRun(run);
            model.addOrUpdate(again);
        }
        // Set last, so the reading loop goes on until every run has been stored.
        done = true;
    });
    worker->start();
    const int runRole = role(model, "Run");
    while (!done) {
        // rowCount() is asked again at each step because the list grows meanwhile. A row that has
        // been counted must stay readable, so an update may not take it out even for a moment.
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(model.data(model.index(row), runRole).isValid());
        // Lets events posted to this thread be handled; a worker waiting for one of them would
        // otherwise never finish.
        QCoreApplication::processEvents();
    }
    QVERIFY(worker->wait(10000));
    delete worker;
    // Eighty calls leave forty rows, since the second call for a run finds the row of the first.
    QCOMPARE(model.rowCount(), RUNS);
    QCOMPARE(RunDefinitionsFixture::countOf(fixture.idRace), RUNS);
    // The default of 1 would show that the second update of the last run was lost.
    QCOMPARE(model.getExtraInt(QStringLiteral("StepHeat"), model.getByRun(RUNS), 1), RUNS);
}

// The explicit instantiation makes the compiler emit the members of the template for this class,
// although no line here uses them.
template struct DravoTest::Registration<TestRunDefinitionsListModel>;

#include "tst_rundefinitionslistmodel.moc"
