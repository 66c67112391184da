// The athletes of the open race on a real race file: bib edits through both
// models, maps with null values, display names (Riduzorev included) and their
// cache, cleaning, and the copy of another race's athletes that must not
// touch the open race's rows unless athletes were loaded.

#include "testmain.h"

#include "preparationfixture.h"

#include "database/databasepool.h"
#include "database/dbsession.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "models/athleteslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;
using UI::AthletesListModelEx;

namespace {

// Reads the bib straight from the table, so a test compares what was written and not what a model
// shows. A NULL bib comes back as a null variant.
QVariant storedBib(const QVariant &idAthlete)
{
    return RaceFile::scalar(QStringLiteral("SELECT BibNumber FROM Athletes WHERE idAthlete = :id"),
                            {{":id", idAthlete}});
}

// Writes the table directly, so the model gets no call it could react to and goes on giving a name
// it has already read.
void setSurnameBehindTheModel(const QVariant &idAthlete, const QString &surname)
{
    RaceFile::exec(QStringLiteral("UPDATE Athletes SET Surname = :surname WHERE idAthlete = :id"),
                   {{":surname", surname}, {":id", idAthlete}});
}

enum class Write { Edit, BibEdit, Delete, Clear, Import, SecondOfBib, BehindTheModel };

} // namespace

// Lets Write be a test data column and be fetched again. The macro specializes a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Write)

class TestAthletesListModelEx : public QObject
{
    Q_OBJECT

private slots:
    // An invalid variant means "no bib" in before, written and stored alike. The column announced
    // tells whether dataChanged is expected.
    void bibNumberEdits_data()
    {
        QTest::addColumn<bool>("throughEx");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("announced");
        // The same null ends differently by path: -1 through the Ex model, NULL through the
        // business model beneath it.
        QTest::newRow("null through Ex") << true << QVariant(5) << QVariant() << QVariant(-1) << true;
        QTest::newRow("null through business") << false << QVariant(5) << QVariant() << QVariant() << true;
        QTest::newRow("text 12") << true << QVariant(5) << QVariant(QStringLiteral("12")) << QVariant(12) << true;
        // Text that is no number is not refused: it is stored as 0, which differs from 5 and so is
        // announced.
        QTest::newRow("not a number") << true << QVariant(5) << QVariant(QStringLiteral("abc")) << QVariant(0) << true;
        // Writing the value already there still returns true, but sends no dataChanged.
        QTest::newRow("equal value") << true << QVariant(7) << QVariant(7) << QVariant(7) << false;
        // Unset and 0 are different values, so going from NULL to 0 counts as a change.
        QTest::newRow("into unset") << true << QVariant() << QVariant(0) << QVariant(0) << true;
    }

    void bibNumberEdits()
    {
        QFETCH(bool, throughEx);
        QFETCH(QVariant, before);
        QFETCH(QVariant, written);
        QFETCH(QVariant, stored);
        QFETCH(bool, announced);
        PreparationFixture fixture;
        const QVariant key = fixture.addAthlete(before.isValid() ? boost::optional<qint64>(before.toLongLong())
                                                                 : boost::none);
        AthletesListModelEx model(&fixture.race());
        QAbstractItemModelTester tester(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QModelIndex index = model.index(0);
        // The qualified call skips the Ex override and runs the base class's setData on the same
        // object, so both paths are tried on one model.
        const bool written_ = throughEx ? model.setData(index, written, Biz::AthletesListModel::BibNumberRole)
                                        : model.Biz::AthletesListModel::setData(index, written,
                                                                               Biz::AthletesListModel::BibNumberRole);
        QVERIFY(written_);
        // Nullness is compared first because toLongLong turns a null into 0: without this line a
        // NULL in the table could not be told from a stored 0.
        QCOMPARE(storedBib(key).isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(storedBib(key).toLongLong(), stored.toLongLong());
        // Exactly one signal for a change: an edit that passes through both model classes must not
        // be announced twice.
        QCOMPARE(changed.count(), announced ? 1 : 0);
        // The Ex model shows -1 as an empty cell, the business model as -1.
        if (stored == QVariant(-1)) {
            QVERIFY(!model.data(index, Biz::AthletesListModel::BibNumberRole).isValid());
            QCOMPARE(model.Biz::AthletesListModel::data(index, Biz::AthletesListModel::BibNumberRole).toLongLong(), -1);
        }
        // The index role cannot be written, so setData has to answer false for it.
        QVERIFY(!model.setData(index, 3, Biz::AthletesListModel::IndexRole));
    }

    // Null values in the map become plain defaults, bib 0 and an empty surname. That differs from
    // setData on the Ex model, where a null bib becomes -1.
    void addQmlObjectWithNullValues()
    {
        PreparationFixture fixture;
        AthletesListModelEx model(&fixture.race());
        const QString key = RaceFile::newKey();
        QVERIFY(model.addQmlObject({{"idAthlete", key},
                                    {"idRace", fixture.idRace()},
                                    {"BibNumber", QVariant()},
                                    {"Surname", QVariant()}}));
        QCOMPARE(storedBib(key).toLongLong(), 0);
        const QVariant surname = RaceFile::scalar(QStringLiteral("SELECT Surname FROM Athletes WHERE idAthlete = :id"),
                                                  {{":id", key}});
        // Needed beside the comparison below, since a NULL surname would also turn into an empty
        // string there.
        QVERIFY(!surname.isNull());
        QCOMPARE(surname.toString(), QString());
        // Without a race the store refuses it.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("FK_Athletes_0_0"));
        // Expected a second time because the one refused insert reports the broken constraint
        // twice.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("FK_Athletes_0_0"));
        QVERIFY(!model.addQmlObject({{"idAthlete", RaceFile::newKey()}, {"idRace", RaceFile::newKey()}}));
        // Only the first athlete is left: the refused one must not stay behind as a row of the
        // model.
        QCOMPARE(model.rowCount(), 1);
    }

    // Both forms put the surname in capitals. They differ in the name: getName leaves "mario" as
    // stored, while the form with the nation gives "Mario". A missing part leaves no stray blank,
    // so a name alone is just "mario" or "Mario".
    void names_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("withNation");
        QTest::newRow("both") << "rossi" << "mario" << "ROSSI mario" << "ROSSI Mario";
        QTest::newRow("name only") << QString() << "mario" << "mario" << "Mario";
        QTest::newRow("neither") << QString() << QString() << QString() << QString();
    }

    void names()
    {
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, withNation);
        PreparationFixture fixture;
        fixture.addAthlete(4, surname, name);
        AthletesListModelEx model(&fixture.race());
        QCOMPARE(model.getName(4), text);
        QString shown;
        QString nation;
        // True here means that the athlete was found, not that there is a name: the row "neither"
        // expects true with an empty text, and the nation is filled in all the same.
        QVERIFY(model.getNameByBibNumber(4, boost::none, shown, nation));
        QCOMPARE(shown, withNation);
        QCOMPARE(nation, QStringLiteral("ITA"));
    }

    // A null bib, an unknown bib and a bib held by two athletes all give an empty name. For bib 8
    // neither "one" nor "two" is picked.
    void namesNotFound()
    {
        PreparationFixture fixture;
        fixture.addAthlete(8, QStringLiteral("one"));
        fixture.addAthlete(8, QStringLiteral("two"));
        AthletesListModelEx model(&fixture.race());
        QCOMPARE(model.getName(QVariant()), QString());
        QCOMPARE(model.getName(99), QString());
        QCOMPARE(model.getName(8), QString());
        // Filled beforehand so that the check below proves a failed lookup clears both outputs and
        // does not just leave them alone.
        QString name = QStringLiteral("x");
        QString nation = QStringLiteral("y");
        QVERIFY(!model.getNameByBibNumber(99, 1, name, nation));
        QVERIFY(name.isEmpty() && nation.isEmpty());
    }

    // The rows are the athletes' own fields with one race for all: read with
    // relations, every row held a race and its starting lists of its own,
    // kilobytes an athlete in a list of thousands.
    void rowsHoldTheAthletesOwnFieldsOnly()
    {
        PreparationFixture fixture;
        fixture.addAthlete(3, QStringLiteral("three"));
        fixture.addAthlete(5, QStringLiteral("five"));
        // Both athletes get a stored starting-list row, so the empty lists checked at the end mean
        // that the relations were not read, not that there were none.
        fixture.addRow(3, 1);
        fixture.addRow(5, 1);
        AthletesListModelEx model(&fixture.race());
        QCOMPARE(model.rowCount(), 2);
        const auto race = model.rowAt(0)->getidRace();
        QVERIFY(race);
        QCOMPARE(race->get_Key(), fixture.idRace().toString());
        // Compares the pointers: the rows must share one race object, and an equal copy would not
        // do.
        QVERIFY(model.rowAt(1)->getidRace() == race);
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(model.rowAt(row)->getStartingLists().isEmpty());
    }

    // With Riduzorev on, bib 12 asked for with run 2 gives the name of bib 7, which its
    // starting-list row carries. Without a run, or through getName, bib 12 keeps its own name,
    // "TWELVE".
    void riduzorevName()
    {
        PreparationFixture fixture;
        fixture.addAthlete(12, QStringLiteral("twelve"));
        fixture.addAthlete(7, QStringLiteral("seven"));
        fixture.addRow(12, 2, 1, 7);
        UI::PrgSingleStart program;
        program.setIsRiduzorev(true);
        fixture.race().setProgramType(0);
        fixture.race().prgSingleStart = &program;
        fixture.race().lendProgram(&program);
        UI::StartingListsListModelEx startingList(&fixture.race());
        fixture.race().startingListModel = &startingList;
        AthletesListModelEx model(&fixture.race());
        QCOMPARE(model.getNameByBibNumber(12, 2), QStringLiteral("SEVEN"));
        QCOMPARE(model.getNameByBibNumber(12, boost::none), QStringLiteral("TWELVE"));
        QCOMPARE(model.getName(12), QStringLiteral("TWELVE"));
        // The race borrowed the program and the starting list, which are locals made after the
        // fixture and so destroyed before it. Taking them back here keeps the race from holding
        // pointers to dead objects while it is torn down.
        fixture.race().startingListModel = nullptr;
        fixture.race().lendProgram(nullptr);
        fixture.race().prgSingleStart = nullptr;
    }

    // A name once read is kept: a write that passes by the model is not seen
    // until invalidateNames, every write through the model is at once.
    void cachedNameFollowsWrites_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("after");
        QTest::newRow("edit") << Write::Edit << "VERDI mario";
        QTest::newRow("bib edit") << Write::BibEdit << QString();
        QTest::newRow("delete") << Write::Delete << QString();
        QTest::newRow("clear") << Write::Clear << QString();
        QTest::newRow("peer import") << Write::Import << "VERDI giuseppe";
        QTest::newRow("second athlete of the bib") << Write::SecondOfBib << QString();
        QTest::newRow("behind the model") << Write::BehindTheModel << "VERDI mario";
    }

    void cachedNameFollowsWrites()
    {
        QFETCH(Write, write);
        QFETCH(QString, after);
        PreparationFixture fixture;
        const QVariant key = fixture.addAthlete(4, QStringLiteral("rossi"), QStringLiteral("mario"));
        AthletesListModelEx model(&fixture.race());
        // This first read puts the name in the cache. Without it the read after the write would be
        // a fresh one and would prove nothing about stale names.
        QCOMPARE(model.getName(4), QStringLiteral("ROSSI mario"));
        switch (write) {
        case Write::Edit:
            QVERIFY(model.setData(model.index(0), QStringLiteral("verdi"), Biz::AthletesListModel::SurnameRole));
            break;
        case Write::BibEdit:
            QVERIFY(model.setData(model.index(0), 40, Biz::AthletesListModel::BibNumberRole));
            // Moving the athlete from bib 4 to 40 concerns two cached answers: 40 must give the
            // name at once, and the common check below wants 4 to give none.
            QCOMPARE(model.getName(40), QStringLiteral("ROSSI mario"));
            break;
        case Write::Delete:
            QVERIFY(model.removeRows(0, 1));
            break;
        case Write::Clear:
            QVERIFY(model.clear());
            break;
        case Write::Import: {
            // Carries the key of the stored athlete, so the import has to change that athlete.
            // Were it added as a second one, bib 4 would be shared and its name empty.
            QJsonObject athlete{{"idAthlete", key.toString()},
                                {"BibNumber", 4},
                                {"Surname", "verdi"},
                                {"Name", "giuseppe"}};
            QVERIFY(model.convertJSonArray(QJsonArray{athlete}));
            break;
        }
        case Write::SecondOfBib: {
            // A second athlete of bib 4 makes the bib shared: no name.
            auto athlete = Entities::EntityPtr<Entities::Athlete>::create(RaceFile::newKey());
            athlete->setidRace(fixture.race().race());
            athlete->setBibNumber(qint64(4));
            QVERIFY(model.addSafe(athlete));
            break;
        }
        case Write::BehindTheModel:
            setSurnameBehindTheModel(key, QStringLiteral("verdi"));
            // The old name still coming back shows that the answer is from the cache; only
            // invalidateNames makes the next read go to the store.
            QCOMPARE(model.getName(4), QStringLiteral("ROSSI mario"));
            model.invalidateNames();
            break;
        }
        QCOMPARE(model.getName(4), after);
        QString name;
        QString nation;
        // Both lookups have to agree: wherever getName has become empty, this one must report that
        // no athlete was found.
        QCOMPARE(model.getNameByBibNumber(4, boost::none, name, nation), !after.isEmpty());
    }

    // A bib asked for without athlete is kept as missing until an athlete
    // of that bib is added.
    void missingBibFoundOnceAdded()
    {
        PreparationFixture fixture;
        AthletesListModelEx model(&fixture.race());
        QCOMPARE(model.getName(9), QString());
        fixture.addAthlete(9, QStringLiteral("late"));
        // The fixture wrote the athlete without the model, so the answer "missing" kept by the
        // read before still holds.
        QCOMPARE(model.getName(9), QString());
        model.invalidateNames();
        QCOMPARE(model.getName(9), QStringLiteral("LATE"));

        // The same again for bib 10, but the athlete now comes in through the model, which must
        // drop the kept "missing" by itself, without invalidateNames.
        QCOMPARE(model.getName(10), QString());
        QVERIFY(model.addQmlObject({{"idAthlete", RaceFile::newKey()},
                                    {"idRace", fixture.idRace()},
                                    {"BibNumber", 10},
                                    {"Surname", QStringLiteral("added")}}));
        QCOMPARE(model.getName(10), QStringLiteral("ADDED"));
    }

    // An edit inside a transaction: a reader on another connection still
    // reads, and may keep, the old name until the commit; after it, the new
    // name is read.
    void editInsideATransactionIsReadAfterItsCommit()
    {
        PreparationFixture fixture;
        fixture.addAthlete(4, QStringLiteral("rossi"), QStringLiteral("mario"));
        AthletesListModelEx model(&fixture.race());
        {
            // Opens the transaction that the edit below joins. It stays open until the commit, so
            // the reader runs while the new surname is written but not yet visible to others.
            Dal_QxORM::DbSession session;
            QVERIFY(model.setData(model.index(0), QStringLiteral("verdi"), Biz::AthletesListModel::SurnameRole));
            QString seen;
            std::unique_ptr<QThread> reader(QThread::create([&] {
                seen = model.getName(4);
                // A Qt database connection belongs to the thread that opened it, so the reader
                // gives up its own before it ends.
                Dal_QxORM::removeDatabaseByThread();
            }));
            reader->start();
            QVERIFY(reader->wait(10000));
            QCOMPARE(seen, QStringLiteral("ROSSI mario"));
            session.commit();
        }
        // The reader may have put the old name back in the cache after the edit. Dropping names
        // only at the time of setData would therefore leave "ROSSI mario" here; the commit has to
        // drop them as well.
        QCOMPARE(model.getName(4), QStringLiteral("VERDI mario"));
    }

    // Readers on their own threads while the model thread edits the name
    // again and again: every answer is one of the names written, and once
    // the last edit returned, every read gives the last name.
    void concurrentReadersDuringEdits()
    {
        PreparationFixture fixture;
        fixture.addAthlete(4, QStringLiteral("s0"), QStringLiteral("x"));
        AthletesListModelEx model(&fixture.race());
        constexpr int READERS = 4;
        constexpr int EDITS = 20;
        // Holds each name a reader may see, 21 in all from "S0 x" to "S20 x", with the surname in
        // capitals as the model gives it. The last entry is the one that must remain.
        QStringList written{QStringLiteral("S0 x")};
        for (int i = 1; i <= EDITS; ++i)
            written.append(QStringLiteral("S%1 x").arg(i));
        std::atomic<bool> edited{false};
        std::atomic<int> wrong{0};
        std::atomic<int> finished{0};
        QSemaphore started;
        std::vector<std::unique_ptr<QThread>> readers;
        for (int r = 0; r < READERS; ++r) {
            readers.emplace_back(QThread::create([&] {
                const QDeadlineTimer deadline(20000);
                int afterEdits = 0;
                bool first = true;
                // A reader goes on until it has made 50 reads after the last edit. The deadline of
                // 20 seconds ends it if that never happens.
                while (afterEdits < 50 && !deadline.hasExpired()) {
                    // Taken before the name is read. If it were taken afterwards, the final edit
                    // could finish in between, and a rightly read older name would be counted as
                    // wrong.
                    const bool last = edited.load();
                    QString name;
                    try {
                        // An exception leaving the thread's function would end the whole program.
                        // It becomes the text "failed", which is not among the written names and
                        // so counts as wrong.
                        name = model.getNameByBibNumber(4, boost::none);
                    } catch (const std::exception &) {
                        name = QStringLiteral("failed");
                    }
                    // Two faults are counted: a name that was never written, and, once the edits
                    // are over, any name but the last.
                    if (!written.contains(name) || (last && name != written.last()))
                        ++wrong;
                    if (last)
                        ++afterEdits;
                    if (first) {
                        // Released once by each reader, after its first full read, so the count
                        // the main thread waits for is a count of readers and not of reads.
                        started.release();
                        first = false;
                    }
                }
                // A reader stopped by its deadline is not counted, so one that was blocked fails
                // the test even if it saw no wrong name.
                if (afterEdits == 50)
                    ++finished;
                Dal_QxORM::removeDatabaseByThread();
            }));
            readers.back()->start();
        }
        // The edits wait until all four readers have read once; otherwise they could be over
        // before a reader had started, and nothing would overlap.
        QVERIFY(started.tryAcquire(READERS, 10000));
        for (int i = 1; i <= EDITS; ++i)
            QVERIFY(model.setData(model.index(0), QStringLiteral("s%1").arg(i), Biz::AthletesListModel::SurnameRole));
        // Set only after the last setData has returned: from here on a reader may insist on "S20
        // x".
        edited = true;
        // Waits longer than the readers' own 20 seconds, so that a slow reader ends by itself
        // first. The threads use locals of this function and must be done before it returns.
        for (const auto &reader : readers)
            QVERIFY(reader->wait(30000));
        QCOMPARE(finished.load(), READERS);
        QCOMPARE(wrong.load(), 0);
    }

    // Of the bibs none, 0, -1 and 5, the first two count as empty and are deleted. -1 stays,
    // although the Ex model shows it as an empty cell.
    void removeEmptyValues()
    {
        PreparationFixture fixture;
        fixture.addAthlete(boost::none);
        fixture.addAthlete(0);
        fixture.addAthlete(-1);
        fixture.addAthlete(5);
        AthletesListModelEx model(&fixture.race());
        model.removeEmptyValues();
        QCOMPARE(PreparationFixture::count(QStringLiteral("SELECT COUNT(*) FROM Athletes WHERE BibNumber IN (-1, 5)")), 2);
        // Together with the count above, a total of 2 proves that the NULL and the 0 are gone and
        // that nothing else is.
        QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 2);
        // Only the table was cleaned: the model keeps its four rows, as it has not been read
        // again.
        QCOMPARE(model.rowCount(), 4);
    }

    // A parameter import that brought no athletes writes nothing: before,
    // saving deleted every athlete of the file and, through them, every
    // starting-list row.
    void saveWithoutLoadedAthletesKeepsTheRace()
    {
        PreparationFixture fixture;
        fixture.addAthlete(3, QStringLiteral("three"));
        fixture.addRow(3, 1, 1);
        const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
        fixture.addAthlete(9, QStringLiteral("other"), QString(), other);
        AthletesListModelEx model(&fixture.race());
        model.saveListToDatabase();
        QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 2);
        // The starting-list row is the telling one: deleting the athletes and writing them again
        // would restore their count but lose this row.
        QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 1);
        QCOMPARE(model.rowCount(), 1);
        // The answer is for the race asked about, not for the model's rows: the other race has an
        // athlete that this model does not show, and a key of no race counts as empty.
        QVERIFY(!model.isEmpty(other));
        QVERIFY(model.isEmpty(RaceFile::newKey()));
        // clear is the open race's only.
        QVERIFY(model.clear());
        QCOMPARE(model.rowCount(), 0);
        // The one athlete left is bib 9 of the other race.
        QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 1);
    }

    // Loaded athletes that the store refuses leave the open race's athletes
    // as they were: the replacement is one transaction.
    void refusedSaveChangesNothing()
    {
        PreparationFixture fixture;
        fixture.addAthlete(3, QStringLiteral("three"));
        fixture.addRow(3, 1, 1);
        const QVariant other = RaceFile::addRace(QStringLiteral("Other"));
        fixture.addAthlete(9, QStringLiteral("other"), QString(), other);
        AthletesListModelEx model(&fixture.race());
        // Replaces the model's rows with the other race's athletes, while the table stays as it is
        // until saveListToDatabase.
        QVERIFY(model.loadFromIdRace(other));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), Biz::AthletesListModel::SurnameRole).toString(), QStringLiteral("other"));
        // In one file the loaded athlete's key is taken by the other race's row.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        model.saveListToDatabase();
        QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 2);
        // The replacement deletes the open race's athletes before it inserts the loaded ones, and
        // their starting-list rows go with them. This row still being there shows that the
        // deletion was rolled back too.
        QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 1);
        // After the refusal the model must show the open race's stored athlete again, and not the
        // loaded "other" that never got in.
        QCOMPARE(model.data(model.index(0), Biz::AthletesListModel::SurnameRole).toString(), QStringLiteral("three"));
    }
};

template struct DravoTest::Registration<TestAthletesListModelEx>;

#include "tst_athleteslistmodelex.moc"
