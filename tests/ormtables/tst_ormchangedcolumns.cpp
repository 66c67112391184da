// An update writes only the columns whose stored value differs, and leaves
// the row, its history rows and the change-log rows of the columns that
// changed exactly as a statement that sets every column does: each edit is
// made once through Orm::update and once through the full-row statement on
// a twin event, and the two are compared. The one difference: the full-row
// statement also logs every unchanged watched column (old value = new
// value), which the narrow update no longer does.

#include "testmain.h"

#include "orm/database.h"
#include "orm/sqlerror.h"
#include "orm/sqlitehandle.h"
#include "orm/storedvalue.h"
#include "orm/write.h"
#include "ormtables/events.h"
#include "ormtables/races.h"
#include "racefixture.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Dal_QxORM;
using OrmTest::RaceFixture;

// All tests share one fixture, so rows pile up in its file. Each test therefore inserts its own
// events through seededEvent and looks them up by key.
class TestOrmChangedColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void editLeavesWhatAFullRowUpdateLeaves_data();
    void editLeavesWhatAFullRowUpdateLeaves();
    void refusedEditLeavesRowAndConnectionAsTheyWere();
    void storedCellHoldsOnlyWhatBindingWouldStore_data();
    void storedCellHoldsOnlyWhatBindingWouldStore();

private:
    std::shared_ptr<Events> seededEvent() const;
    static void apply(Events &event, const QVariantMap &edit);
    static QVariantList rowOf(const QString &sql, const QVariant &idEvent);
    static QVariantList changeLogs(const QVariant &idEvent, qint64 after, bool changedOnly);

    std::unique_ptr<RaceFixture> m_fixture;
    QVariant m_race;
    QVariant m_otherRace;
};

void TestOrmChangedColumns::initTestCase()
{
    m_fixture.reset(new RaceFixture);
    m_race = m_fixture->parentKey(QStringLiteral("Races"));
    // A second race that really exists, so the relation edit moves an event to a key the database
    // accepts.
    m_otherRace = RaceFixture::addRace(QStringLiteral("Other race"));
}

void TestOrmChangedColumns::cleanupTestCase()
{
    m_fixture.reset();
}

// Each call inserts a row with a new key and the same values, so two calls give twins that differ
// only in their key. The edits in the data rows are chosen against these values: Ticks 5000, for
// example, is also the value that one row writes again.
std::shared_ptr<Events> TestOrmChangedColumns::seededEvent() const
{
    auto event = std::make_shared<Events>(RaceFixture::newKey());
    event->setidRace(std::make_shared<Races>(m_race));
    event->setLastModifiedDate(10);
    event->setRowIndex(3);
    event->setBibNumber(7);
    event->setRun(1);
    event->setTicks(5000LL);
    event->setTicksAux(5LL);
    event->setPhysicalChannel(1);
    event->setLogicalChannel(0);
    event->setAux(0LL);
    event->setFlag(0);
    event->setDeviceType(QStringLiteral("photocell"));
    Orm::insert(*event);
    return event;
}

// Sets columns by name through the table description, so a data row can name any column but the
// first. An invalid QVariant in the edit stands for NULL.
void TestOrmChangedColumns::apply(Events &event, const QVariantMap &edit)
{
    const Orm::Table<Events> &table = Orm::Table<Events>::instance();
    const QStringList columns = table.columnNames();
    for (auto it = edit.cbegin(); it != edit.cend(); ++it) {
        const int index = columns.indexOf(it.key());
        // indexOf gives -1 for a name the table does not have; index 0 is refused as well, so an
        // edit cannot replace the first column.
        QVERIFY2(index > 0, qPrintable(it.key()));
        table.setValue(event, index, it.value());
    }
}

// Returns one element per result row, each a list of that row's cells in the order of the SELECT.
// The SQL must name its key parameter :id.
QVariantList TestOrmChangedColumns::rowOf(const QString &sql, const QVariant &idEvent)
{
    const Orm::Query result = RaceFixture::exec(sql, {{QStringLiteral(":id"), idEvent}});
    QVariantList rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < result.columnCount(); ++c)
            row.append(result.value(r, c));
        // The QVariant keeps the row together as one element. Appending the bare QVariantList
        // would splice its cells into rows, and size() would then count cells instead of rows.
        rows.append(QVariant(row));
    }
    return rows;
}

// Gives the log entries of one event with an id above after, oldest first, each as column name,
// old value and new value. With changedOnly, entries whose two values are the same are left out.
QVariantList TestOrmChangedColumns::changeLogs(const QVariant &idEvent, qint64 after, bool changedOnly)
{
    // IS NOT treats NULL as a value: a change from 5 to NULL is kept and NULL to NULL is dropped.
    // With <> both comparisons would give NULL, and the real change would be lost too.
    const Orm::Query result = RaceFixture::exec(
        QStringLiteral("SELECT ColumnName, OldValue, NewValue FROM ChangeLogs WHERE idEntity = :id AND id > :after")
            + (changedOnly ? QStringLiteral(" AND OldValue IS NOT NewValue") : QString()) + QStringLiteral(" ORDER BY id"),
        {{QStringLiteral(":id"), idEvent}, {QStringLiteral(":after"), after}});
    QVariantList rows;
    for (int r = 0; r < result.rowCount(); ++r)
        rows.append(QVariant(QVariantList{result.value(r, 0), result.value(r, 1), result.value(r, 2)}));
    return rows;
}

void TestOrmChangedColumns::editLeavesWhatAFullRowUpdateLeaves_data()
{
    QTest::addColumn<QVariantMap>("edit");
    // A statement of the caller's own run on the stored row after the object
    // was read and before it is written (":id" is the row's key).
    QTest::addColumn<QString>("storedMoved");
    // The columns expected in the change log, in sorted order, because the test sorts the logged
    // names before it compares them.
    QTest::addColumn<QStringList>("logged");

    const QString none;
    QTest::newRow("one watched column") << QVariantMap{{"Ticks", 7777LL}} << none << QStringList{"Ticks"};
    // LastModifiedDate goes from 10 to 99 but is not expected in the log; BibNumber (7 to 12), Run
    // (1 to 2) and Flag (0 to 8) are.
    QTest::newRow("several columns") << QVariantMap{{"BibNumber", 12LL}, {"Run", 2LL}, {"Flag", 8LL}, {"LastModifiedDate", 99LL}}
                                     << none << QStringList{"BibNumber", "Flag", "Run"};
    // Even here the test expects one changed row and one new history row, so an update that finds
    // no difference must still run a statement on the row.
    QTest::newRow("nothing changed") << QVariantMap{} << none << QStringList{};
    QTest::newRow("the stored values written again")
        << QVariantMap{{"Ticks", 5000LL}, {"DeviceType", "photocell"}} << none << QStringList{};
    QTest::newRow("to and from NULL") << QVariantMap{{"TicksAux", QVariant()}, {"Penalty", 2.5}} << none
                                      << QStringList{"Penalty", "TicksAux"};
    // The seeded Aux is 0. A comparison that turned both sides into numbers would read NULL as 0
    // and miss this change.
    QTest::newRow("zero to NULL") << QVariantMap{{"Aux", QVariant()}} << none << QStringList{"Aux"};
    QTest::newRow("columns without a change log") << QVariantMap{{"Extra", "note"}, {"X", 1.25}} << none << QStringList{};
    // The empty value only marks the column; the test puts the key of the other race in its place
    // before applying the edit.
    QTest::newRow("relation changed") << QVariantMap{{"idRace", QVariant()}} << none << QStringList{};
    // The object still holds Flag 0 while the row now holds 64. Comparing with the stored row, not
    // with what was read earlier, finds that difference, so Flag is set back to 0 and logged along
    // with Ticks.
    QTest::newRow("stored row moved since it was read")
        << QVariantMap{{"Ticks", 6000LL}} << QStringLiteral("UPDATE Events SET Flag = 64, Extra = 'late' WHERE idEvent = :id")
        << QStringList{"Flag", "Ticks"};
}

void TestOrmChangedColumns::editLeavesWhatAFullRowUpdateLeaves()
{
    QFETCH(QVariantMap, edit);
    QFETCH(QString, storedMoved);
    QFETCH(QStringList, logged);
    if (edit.contains(QStringLiteral("idRace")))
        edit[QStringLiteral("idRace")] = m_otherRace;

    const auto narrow = seededEvent();
    const auto full = seededEvent();
    if (!storedMoved.isEmpty()) {
        RaceFixture::exec(storedMoved, {{QStringLiteral(":id"), narrow->getidEvent()}});
        RaceFixture::exec(storedMoved, {{QStringLiteral(":id"), full->getidEvent()}});
    }
    // Both marks are taken after the twins are inserted and their rows moved, so entries from
    // those steps are not above them and only the two updates are compared. COALESCE covers an
    // empty table, where MAX gives NULL.
    const qint64 mark = RaceFixture::scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM ChangeLogs")).toLongLong();
    const qint64 historyMark = RaceFixture::scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM HistoricalEvents")).toLongLong();
    apply(*narrow, edit);
    apply(*full, edit);

    Orm::update(*narrow);
    // Has to be read right after the update, before another statement runs on the same connection.
    QCOMPARE(Orm::lastStatementChanges(Orm::Database::instance().database()), 1LL);
    const Orm::Table<Events> &table = Orm::Table<Events>::instance();
    // The reference for the comparison: the table's own update text with every value bound,
    // placeholder i taking value i, whether or not the stored cell differs.
    Orm::Query everyColumn(table.updateText());
    const QVector<QVariant> values = table.values(*full);
    for (int i = 0; i < values.size(); ++i)
        everyColumn.bind(table.placeholders().at(i), values.at(i));
    everyColumn.exec(Orm::Database::instance().database());

    const QString stored = QStringLiteral("SELECT * FROM Events WHERE idEvent = :id");
    QVariantList narrowRow = rowOf(stored, narrow->getidEvent());
    QVariantList fullRow = rowOf(stored, full->getidEvent());
    QCOMPARE(narrowRow.size(), 1);
    QCOMPARE(fullRow.size(), 1);
    QVariantList a = narrowRow.first().toList();
    QVariantList b = fullRow.first().toList();
    // The first column is the event's key, the one value in which the twins must differ.
    a.removeFirst();
    b.removeFirst();
    QCOMPARE(a, b);

    // rowOf binds only :id, so the mark goes into the text itself.
    const QString history = QStringLiteral("SELECT * FROM HistoricalEvents WHERE idEvent = :id AND id > %1 ORDER BY id").arg(historyMark);
    QVariantList narrowHistory = rowOf(history, narrow->getidEvent());
    QVariantList fullHistory = rowOf(history, full->getidEvent());
    QCOMPARE(narrowHistory.size(), 1);
    QCOMPARE(fullHistory.size(), 1);
    const int keyColumns = 3; // the history row's own id and time stamp, then the event's key
    a = narrowHistory.first().toList().mid(keyColumns);
    b = fullHistory.first().toList().mid(keyColumns);
    QCOMPARE(a, b);

    // Orm::update's entries are read unfiltered and the full statement's with changedOnly, so an
    // entry for an unchanged column makes this fail. Both lists are in id order, so the order of
    // logging has to agree as well.
    const QVariantList narrowLogs = changeLogs(narrow->getidEvent(), mark, false);
    QCOMPARE(narrowLogs, changeLogs(full->getidEvent(), mark, true));
    QStringList loggedColumns;
    for (const QVariant &row : narrowLogs)
        loggedColumns.append(row.toList().first().toString());
    loggedColumns.sort();
    QCOMPARE(loggedColumns, logged);
}

// The new race key belongs to no row, so the database refuses the statement. The valid Ticks
// change made along with it must not reach the row either, and no history row may remain.
void TestOrmChangedColumns::refusedEditLeavesRowAndConnectionAsTheyWere()
{
    const auto event = seededEvent();
    const QVariantList before = rowOf(QStringLiteral("SELECT * FROM Events WHERE idEvent = :id"), event->getidEvent());
    const int history = RaceFixture::rowCount(QStringLiteral("HistoricalEvents"));

    event->setTicks(1LL);
    event->setidRace(std::make_shared<Races>(RaceFixture::newKey()));
    QVERIFY_EXCEPTION_THROWN(Orm::update(*event), Orm::SqlError);
    QCOMPARE(rowOf(QStringLiteral("SELECT * FROM Events WHERE idEvent = :id"), event->getidEvent()), before);
    QCOMPARE(RaceFixture::rowCount(QStringLiteral("HistoricalEvents")), history);

    // No transaction was left open, and the next write commits on its own.
    event->setidRace(std::make_shared<Races>(m_race));
    // The object kept Ticks 1 from the refused attempt, and its race is again the stored one, so
    // Ticks is the difference left to write.
    Orm::update(*event);
    // SQLite refuses BEGIN inside an open transaction, so this shows that none is open. Had the
    // update's write still been pending, the ROLLBACK would undo it and the Ticks read below would
    // not be 1.
    RaceFixture::exec(QStringLiteral("BEGIN"));
    RaceFixture::exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT Ticks FROM Events WHERE idEvent = :id"),
                                 {{QStringLiteral(":id"), event->getidEvent()}}),
             QVariant(1LL));
}

// stored is what goes into the cell, value is what an update would bind next, and holds tells
// whether the cell already has that value.
void TestOrmChangedColumns::storedCellHoldsOnlyWhatBindingWouldStore_data()
{
    QTest::addColumn<QString>("columnType");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("holds");

    const QDateTime at(QDate(2024, 3, 1), QTime(12, 30, 15, 123));
    QTest::newRow("same integer") << "bigint" << QVariant(5LL) << QVariant(5LL) << true;
    // The two QVariants differ in type, but both bind as the integer 5, so the type alone must not
    // count as a change.
    QTest::newRow("int and 64-bit integer") << "bigint" << QVariant(5LL) << QVariant(5) << true;
    QTest::newRow("true and 1") << "bigint" << QVariant(1LL) << QVariant(true) << true;
    QTest::newRow("NULL and 0") << "bigint" << QVariant() << QVariant(0LL) << false;
    QTest::newRow("0 and NULL") << "bigint" << QVariant(0LL) << QVariant() << false;
    QTest::newRow("NULL and NULL") << "bigint" << QVariant() << QVariant() << true;
    // Expected false although SQLite's integer affinity would store the text 5 as the number 5:
    // the check may say no to a value that would end up the same.
    QTest::newRow("integer and its text") << "bigint" << QVariant(5LL) << QVariant(QStringLiteral("5")) << false;
    QTest::newRow("same double") << "double" << QVariant(1.5) << QVariant(1.5) << true;
    QTest::newRow("other double") << "double" << QVariant(1.5) << QVariant(1.25) << false;
    QTest::newRow("same text") << "text" << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("a")) << true;
    QTest::newRow("text differs in case") << "text" << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("A")) << false;
    QTest::newRow("empty text and NULL") << "text" << QVariant(QStringLiteral("")) << QVariant() << false;
    QTest::newRow("same date-time") << "timestamp" << QVariant(at) << QVariant(at) << true;
    // Comparing whole seconds would take 12:30:15.123 and 12:30:15.124 for the same value.
    QTest::newRow("date-time a millisecond on") << "timestamp" << QVariant(at) << QVariant(at.addMSecs(1)) << false;
    QTest::newRow("same key") << "uniqueidentifier" << QVariant(QStringLiteral("5b0c1d9e-0000-4000-8000-000000000001"))
                              << QVariant(QStringLiteral("5b0c1d9e-0000-4000-8000-000000000001")) << true;
}

void TestOrmChangedColumns::storedCellHoldsOnlyWhatBindingWouldStore()
{
    QFETCH(QString, columnType);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, value);
    QFETCH(bool, holds);

    // The cell as SQLite gives it back after the engine bound it.
    RaceFixture::exec(QStringLiteral("DROP TABLE IF EXISTS temp.Cells"));
    // SQLite derives a column's affinity from its declared type, so the table is made anew for
    // each data row with that row's type.
    RaceFixture::exec(QStringLiteral("CREATE TEMP TABLE Cells (c %1)").arg(columnType));
    RaceFixture::exec(QStringLiteral("INSERT INTO temp.Cells (c) VALUES (:c)"), {{QStringLiteral(":c"), stored}});
    const QVariant cell = RaceFixture::scalar(QStringLiteral("SELECT c FROM temp.Cells"));
    QCOMPARE(Orm::StoredValue::holds(cell, value), holds);
}

// The explicit instantiation makes the compiler generate the template's members for this class,
// though no other code here uses them.
template struct DravoTest::Registration<TestOrmChangedColumns>;

#include "tst_ormchangedcolumns.moc"
