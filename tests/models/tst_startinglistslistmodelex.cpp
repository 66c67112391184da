// The starting lists of the open race on a real race file: who is still to
// start, the forerunner mode, the athlete shown with a row, editing in one
// transaction, the queries of the programs, a removal from a worker thread,
// and automatic start times (across a daylight-saving change too).

#include "testmain.h"
#include "trywait.h"

#include "preparationfixture.h"

#include "biz/athletesbiz.h"
#include "database/dbsession.h"
#include "entities/athlete.h"
#include "entities/startinglist.h"
#include "models/startinglistslistmodelex.h"
#include "orm/database.h"
#include "orm/rowchanges.h"
#include "orm/statementlog.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QThread>
#include <QtTest>

#include <memory>
#include <thread>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;
using StartingListModel = UI::StartingListsListModelEx;
using Role = Biz::StartingListsListModel::Roles;

namespace {

// Reads through data(), so the order and the content are those a view gets. A row without a bib
// would show as 0.
QList<qint64> bibsOf(const StartingListModel &model)
{
    QList<qint64> bibs;
    for (int row = 0; row < model.rowCount(); ++row)
        bibs.append(model.data(model.index(row), Role::BibNumberRole).toLongLong());
    return bibs;
}

// Every athlete role of every row, as the views read them.
QStringList athleteRolesOf(const StartingListModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList values;
        // Walks the enum by number, so the athlete roles must stay consecutive from SurnameRole to
        // AthleteNotesRole. IdAthleteRole is added by hand after the loop. A row without an
        // athlete gives empty texts between the separators.
        for (int role = StartingListModel::SurnameRole; role <= StartingListModel::AthleteNotesRole; ++role)
            values.append(model.data(model.index(row), role).toString());
        values.append(model.data(model.index(row), Role::IdAthleteRole).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

QList<qint64> rowIndexesOf(const StartingListModel &model)
{
    QList<qint64> indexes;
    for (int row = 0; row < model.rowCount(); ++row)
        indexes.append(model.data(model.index(row), Role::RowIndexRole).toLongLong());
    return indexes;
}

// Local time with a daylight-saving change for the length of a test.
class RomeTime
{
public:
    // The old value is read in the initializer list, before the body overwrites it.
    RomeTime() : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Rome");
        // The C library takes up a changed TZ reliably only after tzset(), so both the change and
        // its undoing call it.
        tzset();
    }
    ~RomeTime()
    {
        // qgetenv gives an empty array for an unset variable, so an empty value is put back by
        // unsetting TZ.
        if (m_previous.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

} // namespace

class TestStartingListsListModelEx : public QObject
{
    Q_OBJECT

private slots:
    void notStartedAndForerunner()
    {
        PreparationFixture fixture;
        for (qint64 bib = 1; bib <= 5; ++bib)
            fixture.addRow(bib, 1, bib);
        // Of these four events only the first takes its bib from the list of those still to start.
        // The others carry a non-zero fourth or fifth value and leave bibs 2, 3 and 4 in it; bib 5
        // has no event at all.
        RaceFile::addEvent(fixture.idRace(), DravoTest::EventSeed{0, 1, 1, 0, 0, {}, {}});
        RaceFile::addEvent(fixture.idRace(), DravoTest::EventSeed{1, 2, 1, 0, 32, {}, {}});
        RaceFile::addEvent(fixture.idRace(), DravoTest::EventSeed{2, 3, 1, 0, 32768, {}, {}});
        RaceFile::addEvent(fixture.idRace(), DravoTest::EventSeed{3, 4, 1, 1, 0, {}, {}});
        StartingListModel all(&fixture.race());
        // The second argument limits the model to run 1, the third leaves out the bibs that have
        // started. The model above takes neither and holds all five rows.
        StartingListModel next(&fixture.race(), 1, true);
        // Checks the model's signals against its rows from here on, so it has to exist before the
        // forerunner mode empties and refills the list.
        QAbstractItemModelTester tester(&next);
        QCOMPARE(bibsOf(next), (QList<qint64>{2, 3, 4, 5}));
        QCOMPARE(all.rowCount(), 5);
        fixture.race().setIsForerunnerEnabled(true);
        // Switching the mode empties both models at once, without a refresh() from the test, and
        // the queries answer with nothing rather than with the hidden rows. Switching back brings
        // the rows again.
        QCOMPARE(all.rowCount(), 0);
        QCOMPARE(next.rowCount(), 0);
        QVERIFY(!next.nextAutoStart());
        QCOMPARE(all.getStartListString(), QString());
        fixture.race().setIsForerunnerEnabled(false);
        QCOMPARE(all.rowCount(), 5);
    }

    void athleteOfRow()
    {
        PreparationFixture fixture;
        fixture.addAthlete(12, QStringLiteral("twelve"));
        fixture.addAthlete(5, QStringLiteral("five"));
        // Two athletes share bib 7: the row shows the last one by surname, "b later".
        fixture.addAthlete(7, QStringLiteral("a first"));
        fixture.addAthlete(7, QStringLiteral("b later"));
        // The fourth value is the bib the row had before: bib 5 of run 2 was bib 12. The row must
        // show the athlete of 12, although bib 5 has an athlete too.
        fixture.addRow(5, 2, 1, 12);
        fixture.addRow(7, 1, 1);
        fixture.addRow(9, 1, 2);
        UI::PrgSingleStart program;
        program.setIsRiduzorev(true);
        fixture.race().prgSingleStart = &program;
        fixture.race().lendProgram(&program);
        StartingListModel model(&fixture.race());
        // Rows come by run and then by row index, not as they were added: bib 7, bib 9, then bib 5
        // of run 2.
        QCOMPARE(model.data(model.index(0), StartingListModel::SurnameRole).toString(), QStringLiteral("b later"));
        // Bib 9 has no athlete. The roles then give an invalid QVariant, which a caller can tell
        // from an athlete with an empty surname.
        QVERIFY(!model.data(model.index(1), StartingListModel::SurnameRole).isValid());
        QVERIFY(!model.data(model.index(1), Role::IdAthleteRole).isValid());
        QCOMPARE(model.data(model.index(2), StartingListModel::SurnameRole).toString(), QStringLiteral("twelve"));
        QVERIFY(model.isRiduzorevRun(2));
        QVERIFY(!model.isRiduzorevRun(1));
        QCOMPARE(model.getOldBibNumberRiduzorev(5, 2), 12);
        // Run 1 has no row of bib 5 with an earlier bib, so the bib asked for comes back
        // unchanged.
        QCOMPARE(model.getOldBibNumberRiduzorev(5, 1), 5);
        // The program is a local declared after the fixture and so is destroyed before it. Both
        // pointers are cleared first, or the race would be left with a dangling one.
        fixture.race().lendProgram(nullptr);
        fixture.race().prgSingleStart = nullptr;
    }

    // The athlete index is kept between loads of an unchanged race file; an
    // athlete changed through this thread's connection or another thread's
    // shows at the next load. A row naming an athlete of its own gives that
    // athlete's key, read without the row's relations.
    void athleteChangesShowAtTheNextLoad()
    {
        PreparationFixture fixture;
        fixture.addAthlete(1, QStringLiteral("one"));
        const QVariant named = fixture.addAthlete(2, QStringLiteral("two"));
        const QVariant row = fixture.addRow(1, 1, 1);
        // The row has bib 1 but names the athlete of bib 2. The checks below keep the two apart:
        // the key is that of the named athlete, the surname that of the bib's athlete.
        RaceFile::exec(QStringLiteral("UPDATE StartingLists SET idAthlete = :athlete WHERE idStartingList = :row"),
                       {{":athlete", named}, {":row", row}});
        StartingListModel model(&fixture.race());
        const auto surname = [&model] {
            return model.data(model.index(0), StartingListModel::SurnameRole).toString();
        };
        QCOMPARE(model.data(model.index(0), Role::IdAthleteRole).toString(), named.toString());
        QCOMPARE(model.data(model.index(0), Role::IdRaceRole).toString(), fixture.idRace().toString());
        QCOMPARE(surname(), QStringLiteral("one"));
        model.refresh();
        QCOMPARE(surname(), QStringLiteral("one"));
        RaceFile::exec(QStringLiteral("UPDATE Athletes SET Surname = 'uno' WHERE BibNumber = 1"));
        model.refresh();
        QCOMPARE(surname(), QStringLiteral("uno"));
        std::unique_ptr<QThread> worker(QThread::create(
            [] { RaceFile::exec(QStringLiteral("UPDATE Athletes SET Surname = 'eins' WHERE BibNumber = 1")); }));
        // The write must be finished before the refresh, otherwise the load could still read
        // "uno".
        worker->start();
        DRAVO_TRY_VERIFY(worker->isFinished());
        model.refresh();
        QCOMPARE(surname(), QStringLiteral("eins"));
    }

    // The athlete index is read again only when an athlete changed, through
    // whichever connection of the process: the events of a live race leave
    // it as it is. A load inside a
    // transaction that is then rolled back is not taken for the file's.
    void athleteIndexFollowsEveryWriter()
    {
        PreparationFixture fixture;
        fixture.addAthlete(1, QStringLiteral("one"));
        fixture.addRow(1, 1, 1);
        StartingListModel model(&fixture.race());
        const auto surname = [&model] {
            return model.data(model.index(0), StartingListModel::SurnameRole).toString();
        };
        // Counts the athlete queries of one refresh(): the log is created just before it, so
        // earlier statements do not count. The lambda itself reloads the model, so a surname
        // checked after it is already the new one.
        const auto athleteReads = [&model] {
            Orm::StatementLog log;
            model.refresh();
            return log.statements(QStringLiteral("SELECT")).filter(QStringLiteral("FROM Athletes WHERE")).size();
        };
        // Another thread's connection, as a worker's write comes.
        const auto otherConnection = [](const QString &sql) {
            std::thread writer([&sql] {
                RaceFile::exec(sql);
                // Runs in the thread that opened the connection, before that thread ends. The join
                // below also keeps the captured reference to sql valid for as long as it is used.
                Orm::Database::instance().removeDatabaseByThread();
            });
            writer.join();
        };
        // An event changes the race file but no athlete, so the refresh must not query the
        // athletes.
        RaceFile::addEvent(fixture.idRace(), 1);
        QCOMPARE(athleteReads(), 0);

        Biz::AthletesBiz athletes;
        const auto edited = athletes.getSingleByBib(fixture.idRace(), 1, false);
        edited->setSurname(boost::optional<QString>(QStringLiteral("uno")));
        // The same change by way of the entity layer instead of plain SQL; it must be noticed just
        // as well.
        athletes.update(edited);
        QCOMPARE(athleteReads(), 1);
        QCOMPARE(surname(), QStringLiteral("uno"));

        otherConnection(QStringLiteral("UPDATE Athletes SET Surname = 'eins' WHERE BibNumber = 1"));
        QCOMPARE(athleteReads(), 1);
        QCOMPARE(surname(), QStringLiteral("eins"));
        // Nothing was written since the last refresh, which has already taken in the other
        // thread's change.
        QCOMPARE(athleteReads(), 0);

        {
            // Inside the transaction the model shows the uncommitted surname. After the rollback
            // the file holds "eins" again, while the model has loaded "taken back".
            Dal_QxORM::DbSession session;
            RaceFile::exec(QStringLiteral("UPDATE Athletes SET Surname = 'taken back' WHERE BibNumber = 1"));
            model.refresh();
            QCOMPARE(surname(), QStringLiteral("taken back"));
            session.rollback();
        }
        // The file's version is the one the rolled-back change had counted.
        otherConnection(QStringLiteral("UPDATE Athletes SET Surname = 'un' WHERE BibNumber = 1"));
        // An index kept from the rolled-back load would match the version again and still show
        // "taken back".
        model.refresh();
        QCOMPARE(surname(), QStringLiteral("un"));
    }

    void changedAthletesOnly_data()
    {
        QTest::addColumn<QString>("sql");
        // Bib 2 has two athletes: "delta" is shown, the last by surname.
        QTest::newRow("surname") << "UPDATE Athletes SET Surname = 'aleph' WHERE Surname = 'alpha'";
        // Bib 2 then has "alef" and "beta", so the row must change to "beta", an athlete that was
        // not itself written.
        QTest::newRow("the shown one of a bib sorts first now")
            << "UPDATE Athletes SET Surname = 'alef' WHERE Surname = 'delta'";
        // Two bibs are affected: bib 1 loses its athlete, and bib 3 has "alpha" and "gamma" and
        // still shows "gamma". Reading the new bib alone would leave "alpha" at bib 1.
        QTest::newRow("onto another's bib") << "UPDATE Athletes SET BibNumber = 3 WHERE Surname = 'alpha'";
        QTest::newRow("the shown one onto an empty bib") << "UPDATE Athletes SET BibNumber = 4 WHERE Surname = 'delta'";
        QTest::newRow("bib taken away") << "UPDATE Athletes SET BibNumber = NULL WHERE Surname = 'gamma'";
        // The deleted athlete can no longer be asked for its bib, yet bib 2 must fall back to
        // "beta".
        QTest::newRow("deleted") << "DELETE FROM Athletes WHERE Surname = 'delta'";
        // "omega" sorts after "delta" and becomes the athlete shown for bib 2.
        QTest::newRow("added behind the shown one") << "INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname) "
                                                       "SELECT 'added', idRace, 2, 'omega' FROM Athletes LIMIT 1";
        // The key itself changes, on the athlete of bib 2 that is not shown; the row must go on
        // showing "delta".
        QTest::newRow("new key") << "UPDATE Athletes SET idAthlete = 'renamed', Notes = 'n' WHERE Surname = 'beta'";
        QTest::newRow("to another race") << "UPDATE Athletes SET idRace = (SELECT idRace FROM Races WHERE RaceName = "
                                            "'other') WHERE Surname = 'gamma'";
    }

    // After an athlete's change a load reads that athlete's bibs only, and
    // shows what reading every athlete shows.
    void changedAthletesOnly()
    {
        QFETCH(QString, sql);
        PreparationFixture fixture;
        // Needed by the row that moves an athlete to another race, which looks this race up by its
        // name.
        RaceFile::addRace(QStringLiteral("other"));
        fixture.addAthlete(1, QStringLiteral("alpha"));
        fixture.addAthlete(2, QStringLiteral("beta"));
        fixture.addAthlete(2, QStringLiteral("delta"));
        fixture.addAthlete(3, QStringLiteral("gamma"));
        // Bib 4 gets a row but no athlete, so that an athlete can move onto an empty bib.
        for (qint64 bib = 1; bib <= 4; ++bib)
            fixture.addRow(bib, 1, bib);
        // Loads its athletes before the change, so the refresh below has an index to bring up to
        // date.
        StartingListModel kept(&fixture.race());
        RaceFile::exec(sql);
        Orm::StatementLog log;
        kept.refresh();
        // One athlete query in all, and the next check shows that it is the one limited to the
        // changed bibs.
        QCOMPARE(log.statements(QStringLiteral("SELECT")).filter(QStringLiteral("FROM Athletes WHERE")).size(), 1);
        QCOMPARE(log.statements(QStringLiteral("SELECT")).filter(QStringLiteral("json_each(:bibs)")).size(), 1);
        // A new model has no earlier load to build on and serves as the reference for the
        // refreshed one.
        StartingListModel fresh(&fixture.race());
        QCOMPARE(athleteRolesOf(kept), athleteRolesOf(fresh));
    }

    // More changes than the process keeps: every athlete is read again.
    void moreChangesThanNotedReadsEveryAthlete()
    {
        PreparationFixture fixture;
        fixture.addAthlete(1, QStringLiteral("alpha"));
        fixture.addRow(1, 1, 1);
        StartingListModel model(&fixture.race());
        // The bound is included, so this makes ROW_CHANGES_KEPT + 1 changes, one more than are
        // kept. The last surname therefore ends in ROW_CHANGES_KEPT, as compared below.
        for (int change = 0; change <= Orm::ROW_CHANGES_KEPT; ++change)
            RaceFile::exec(QStringLiteral("UPDATE Athletes SET Surname = :surname"),
                           {{QStringLiteral(":surname"), QStringLiteral("alpha %1").arg(change)}});
        Orm::StatementLog log;
        model.refresh();
        QCOMPARE(log.statements(QStringLiteral("SELECT")).filter(QStringLiteral("json_each(:bibs)")).size(), 0);
        QCOMPARE(model.data(model.index(0), StartingListModel::SurnameRole).toString(),
                 QStringLiteral("alpha %1").arg(Orm::ROW_CHANGES_KEPT));
    }

    void insert_data()
    {
        QTest::addColumn<QVariant>("rowIndex");
        QTest::addColumn<qint64>("bib");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<QList<qint64>>("stored");
        // Stored RowIndex of bibs 1 .. 4 of run 1, of the new row (-1 unset,
        // -2 none) and of bib 1 of run 2.
        QTest::newRow("at 3") << QVariant(3) << qint64(9) << true << QList<qint64>{1, 2, 4, 5, 3, 1};
        // Without a RowIndex every row of run 1 moves up by one, from 1 .. 4 to 2 .. 5, and the
        // new row stays unset. With RowIndex 3 only bibs 3 and 4 move. Run 2 keeps its index in
        // both cases.
        QTest::newRow("without RowIndex") << QVariant() << qint64(9) << true << QList<qint64>{2, 3, 4, 5, -1, 1};
        QTest::newRow("duplicate bib") << QVariant(3) << qint64(2) << false << QList<qint64>{1, 2, 3, 4, -2, 1};
    }

    // A refused insert leaves rows, store and views as they were.
    void insert()
    {
        QFETCH(QVariant, rowIndex);
        QFETCH(qint64, bib);
        QFETCH(bool, inserted);
        QFETCH(QList<qint64>, stored);
        PreparationFixture fixture;
        for (qint64 i = 1; i <= 4; ++i)
            fixture.addRow(i, 1, i);
        fixture.addRow(1, 2, 1);
        StartingListModel model(&fixture.race());
        QAbstractItemModelTester tester(&model);
        QVariantMap map{{"idStartingList", RaceFile::newKey()}, {"idRace", fixture.idRace()}, {"BibNumber", bib},
                        {"Run", 1}};
        // The key is left out altogether, not set to an invalid value.
        if (rowIndex.isValid())
            map.insert(QStringLiteral("RowIndex"), rowIndex);
        // One refused insert logs the constraint error twice, so two messages are expected, both
        // announced before the call.
        if (!inserted) {
            DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
            DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        }
        // The first argument is the place in the model, counted from 0; the RowIndex in the map is
        // a value of its own.
        QCOMPARE(model.insert(2, map), inserted);
        // Filled in the order of the "stored" column: bibs 1 .. 4 of run 1, the new row, then bib
        // 1 of run 2.
        QList<qint64> found;
        for (qint64 i = 1; i <= 4; ++i)
            found.append(PreparationFixture::storedRowIndex(i, 1));
        // In the refused case bib 2 does exist, as the older row. Bib 99, which has no row, is
        // asked for instead and gives the -2 for none.
        found.append(inserted ? PreparationFixture::storedRowIndex(bib, 1) : PreparationFixture::storedRowIndex(99, 1));
        found.append(PreparationFixture::storedRowIndex(1, 2));
        QCOMPARE(found, stored);
        QCOMPARE(model.rowCount(), inserted ? 6 : 5);
        if (inserted)
            QCOMPARE(model.data(model.index(2), Role::BibNumberRole).toLongLong(), bib);
        else
            QCOMPARE(rowIndexesOf(model), (QList<qint64>{1, 2, 3, 4, 1}));
        // The nearest places outside 0 .. rowCount() are refused, whether or not the insert before
        // went through.
        QVERIFY(!model.insert(-1, map));
        QVERIFY(!model.insert(model.rowCount() + 1, map));
    }

    void addElementAndQueries()
    {
        PreparationFixture fixture;
        fixture.addRow(3, 2, 7);
        StartingListModel model(&fixture.race());
        // The entity carries just a bib and a run. The row index comes from the model: the highest
        // of run 2 is 7, so the row gets 8.
        auto row = Entities::EntityPtr<Entities::StartingList>::create();
        row->setBibNumber(boost::optional<qint64>(4));
        row->setRun(boost::optional<qint64>(2));
        QVERIFY(model.addElement(row));
        QCOMPARE(PreparationFixture::storedRowIndex(4, 2), 8);
        auto first = Entities::EntityPtr<Entities::StartingList>::create();
        first->setBibNumber(boost::optional<qint64>(4));
        first->setRun(boost::optional<qint64>(3));
        QVERIFY(model.addElement(first));
        // Run 3 had no row yet: indexes are counted for each run and begin at 1.
        QCOMPARE(PreparationFixture::storedRowIndex(4, 3), 1);
        QCOMPARE(model.maxStartListIndex(2), 8);
        QVERIFY(model.exist(4, 2));
        QVERIFY(!model.exist(5, 2));
        // Bib 4 appears twice, once for run 2 and once for run 3, because this model holds all
        // runs.
        QCOMPARE(model.getStartListString(), QStringLiteral("3,4,4"));
    }

    void startListString_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("three") << 3 << "1,2,3";
        // Nine rows give the first seven bibs and then the dots in place of the rest.
        QTest::newRow("nine") << 9 << "1,2,3,4,5,6,7,...";
    }

    void startListString()
    {
        QFETCH(int, rows);
        QFETCH(QString, text);
        PreparationFixture fixture;
        for (int bib = 1; bib <= rows; ++bib)
            fixture.addRow(bib, 1, bib);
        StartingListModel model(&fixture.race());
        QCOMPARE(model.getStartListString(), text);
    }

    void challenge_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("heat");
        QTest::addColumn<int>("lane");
        QTest::addColumn<int>("bib");
        // Two lanes make a heat, so heat 2, lane 1 is place (2 - 1) * 2 + 1 = 3. With two rows
        // that place is past the end and gives 0. Heat 1, lane 0 is place 0, before the first row,
        // and gives no value.
        QTest::newRow("third row") << 4 << 2 << 1 << 3;
        QTest::newRow("past the end") << 2 << 2 << 1 << 0;
        QTest::newRow("before the list") << 4 << 1 << 0 << -1;
    }

    void challenge()
    {
        QFETCH(int, rows);
        QFETCH(int, heat);
        QFETCH(int, lane);
        QFETCH(int, bib);
        PreparationFixture fixture;
        for (int i = 1; i <= rows; ++i)
            fixture.addRow(i, 1, i);
        StartingListModel model(&fixture.race());
        const auto found = model.getBibNumberChallenge(1, heat, lane);
        // An answer without a value is turned into -1 to tell it from the bib 0 of a place past
        // the end.
        QCOMPARE(found ? *found : -1, bib);
    }

    // QML calls these: a database failure answers false and 0, logged, and
    // reaches no caller.
    void queriesAnswerOnADatabaseFailure()
    {
        PreparationFixture fixture;
        fixture.addRow(1, 1, 1);
        StartingListModel model(&fixture.race());
        // Both queries first succeed on the same row, so the false and the 0 further down can come
        // only from the failure.
        QVERIFY(model.exist(1, 1));
        QCOMPARE(model.maxStartListIndex(1), 1);
        // With foreign keys on, SQLite deletes the rows before it drops a table, and rows that
        // refer to them could make the drop fail.
        RaceFile::exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        RaceFile::exec(QStringLiteral("DROP TABLE StartingLists"));
        // Each failing call logs twice, once in the query class and once in the model method that
        // answers for it.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("StartingListsBiz::getElement"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("StartingListsListModelEx::exist"));
        QVERIFY(!model.exist(1, 1));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("StartingListsBiz::getMaxRowIndexByRun"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("StartingListsListModelEx::maxStartListIndex"));
        QCOMPARE(model.maxStartListIndex(1), 0);
    }

    void removeElementFromWorker()
    {
        PreparationFixture fixture;
        fixture.addRow(1, 1, 1);
        fixture.addRow(2, 1, 2);
        StartingListModel all(&fixture.race());
        StartingListModel next(&fixture.race(), 1, true);
        QAbstractItemModelTester tester(&next);
        bool removed = false;
        // The lambda refers to locals of the test, so the thread has to end before they are read
        // or go out of scope.
        std::unique_ptr<QThread> worker(QThread::create([&] { removed = next.removeElement(1, 1); }));
        worker->start();
        DRAVO_TRY_VERIFY(worker->isFinished());
        QVERIFY(removed);
        QCOMPARE(bibsOf(next), (QList<qint64>{2}));
        // The removal concerns the one model: the other list and the table keep both rows.
        QCOMPARE(all.rowCount(), 2);
        QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 2);
    }

    void insertAutoStart_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("increment");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<qint64>>("bibs");
        QTest::addColumn<QStringList>("times");
        QTest::newRow("1 to 5") << 1 << 5 << 1 << "10:00:00" << "12/06/2024" << true << QList<qint64>{1, 2, 3, 4, 5}
                                << QStringList{"10:00:00", "10:00:30", "10:01:00", "10:01:30", "10:02:00"};
        // With "from" above "to" the bibs count down, though the increment is given as positive.
        // The times still go up with each row.
        QTest::newRow("5 down to 1 by 2") << 5 << 1 << 2 << "10:00:00" << "12/06/2024" << true
                                          << QList<qint64>{5, 3, 1}
                                          << QStringList{"10:00:00", "10:00:30", "10:01:00"};
        // After 3 the next bib would be 5, past the end, so the range stops without reaching 4.
        QTest::newRow("1 to 4 by 2") << 1 << 4 << 2 << "" << "" << true << QList<qint64>{1, 3}
                                     << QStringList{"", ""};
        // A time needs its date: without one the rows are inserted with no start time, and the
        // call still succeeds.
        QTest::newRow("time without date") << 1 << 2 << 1 << "10:00:00" << "" << true << QList<qint64>{1, 2}
                                           << QStringList{"", ""};
        // An increment of 0 would never reach the end of the range, so the call is refused and no
        // row is added.
        QTest::newRow("increment 0") << 1 << 3 << 0 << "" << "" << false << QList<qint64>{} << QStringList{};
        // The step after 2147483646 would be 2147483648, more than an int holds. The loop must end
        // there instead of wrapping to a negative bib.
        QTest::newRow("near INT_MAX") << 2147483646 << 2147483647 << 2 << "" << "" << true
                                      << QList<qint64>{2147483646} << QStringList{""};
        // In Rome the clock goes back from 03:00 to 02:00 that night, so the times from 02:00 on
        // occur twice. The list must still go on in steps of 30 seconds without a jump of an hour.
        QTest::newRow("across the change to winter time")
            << 1 << 5 << 1 << "01:59:00" << "27/10/2024" << true << QList<qint64>{1, 2, 3, 4, 5}
            << QStringList{"01:59:00", "01:59:30", "02:00:00", "02:00:30", "02:01:00"};
        // The last start is half a minute before the clock jumps from 02:00 to 03:00, so no hour
        // may be added yet.
        QTest::newRow("across the change to summer time")
            << 1 << 3 << 1 << "01:58:30" << "31/03/2024" << true << QList<qint64>{1, 2, 3}
            << QStringList{"01:58:30", "01:59:00", "01:59:30"};
    }

    void insertAutoStart()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, increment);
        QFETCH(QString, time);
        QFETCH(QString, date);
        QFETCH(bool, result);
        QFETCH(QList<qint64>, bibs);
        QFETCH(QStringList, times);
        // Declared first and so destroyed last: the time zone holds for as long as the fixture and
        // the model exist.
        RomeTime rome;
        PreparationFixture fixture;
        StartingListModel model(&fixture.race(), 1, false);
        QCOMPARE(model.insertAutoStart(from, to, 1, increment, 30, time, date), result);
        QCOMPARE(bibsOf(model), bibs);
        QStringList shown;
        // A row without a start time gives an empty text here, which is what the empty entries in
        // the table stand for.
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.data(model.index(row), Role::StartTimeRole).toDateTime().toString("hh:mm:ss"));
        QCOMPARE(shown, times);
        // As stored: the list read again from the race file.
        model.refresh();
        shown.clear();
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.data(model.index(row), Role::StartTimeRole).toDateTime().toString("hh:mm:ss"));
        QCOMPARE(shown, times);
        // Row indexes run from 1 without gaps, whatever the bibs: 5, 3, 1 get 1, 2, 3.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), Role::RowIndexRole).toLongLong(), row + 1);
    }

    void insertAutoStartStopsAtTakenBib()
    {
        PreparationFixture fixture;
        // Bib 3 already has row index 1, so the new rows come after it.
        fixture.addRow(3, 1, 1);
        StartingListModel model(&fixture.race(), 1, false);
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        QVERIFY(!model.insertAutoStart(1, 5, 1, 1));
        // Bibs 1 and 2 were added before the taken 3 and remain in the list; 4 and 5 are not tried
        // any more, though they are free.
        QCOMPARE(bibsOf(model), (QList<qint64>{3, 1, 2}));
    }

    void addTimeAutoStart_data()
    {
        QTest::addColumn<QString>("addTime");
        QTest::addColumn<QString>("addDate");
        QTest::addColumn<bool>("result");
        QTest::addColumn<qint64>("movedSeconds");
        QTest::newRow("30 seconds") << "00:00:30" << "" << true << qint64(30);
        // The date is a number of days: "1" moves the start by 24 * 3600 = 86400 seconds.
        QTest::newRow("one day") << "" << "1" << true << qint64(86400);
        QTest::newRow("date 0 ignored") << "00:00:30" << "0" << true << qint64(30);
        QTest::newRow("nothing to add") << "" << "" << false << qint64(0);
    }

    void addTimeAutoStart()
    {
        QFETCH(QString, addTime);
        QFETCH(QString, addDate);
        QFETCH(bool, result);
        QFETCH(qint64, movedSeconds);
        PreparationFixture fixture;
        StartingListModel model(&fixture.race(), 1, false);
        QVERIFY(model.insertAutoStart(1, 2, 1, 1, 30, QStringLiteral("10:00:00"), QStringLiteral("12/06/2024")));
        // A row without a start time, written to the race file directly; the model knows it only
        // after the refresh.
        fixture.addRow(7, 1, 3);
        model.refresh();
        const QDateTime before = model.data(model.index(0), Role::StartTimeRole).toDateTime();
        // The refusal is logged, so the message is expected in that case alone.
        if (!result)
            DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("no time to add"));
        QCOMPARE(model.addTimeAutoStart(QVariant(), QVariant(), 1, QVariant(), addTime, addDate), result);
        // In the refused case the expected difference is 0, which also shows that the time was
        // left as it was.
        QCOMPARE(before.secsTo(model.data(model.index(0), Role::StartTimeRole).toDateTime()), movedSeconds);
        // Adding to a row without a start time must not give it one.
        QVERIFY(!model.data(model.index(2), Role::StartTimeRole).isValid());
        // Run 2 is not held by this model: nothing moves.
        QVERIFY(model.addTimeAutoStart(QVariant(), QVariant(), 2, QVariant(), addTime, addDate));
    }
};

template struct DravoTest::Registration<TestStartingListsListModelEx>;

#include "tst_startinglistslistmodelex.moc"
