// The athletes of the open race on a real race file: bib edits through both
// models, maps with null values, display names (Riduzorev included), cleaning,
// and the copy of another race's athletes that must not touch the open
// race's rows unless athletes were loaded.

#include "testmain.h"

#include "preparationfixture.h"

#include "entities/athlete.h"
#include "models/athleteslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;
using UI::AthletesListModelEx;

namespace {

QVariant storedBib(const QVariant &idAthlete)
{
    return RaceFile::scalar(QStringLiteral("SELECT BibNumber FROM Athletes WHERE idAthlete = :id"),
                            {{":id", idAthlete}});
}

} // namespace

class TestAthletesListModelEx : public QObject
{
    Q_OBJECT

private slots:
    void bibNumberEdits_data()
    {
        QTest::addColumn<bool>("throughEx");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("announced");
        QTest::newRow("null through Ex") << true << QVariant(5) << QVariant() << QVariant(-1) << true;
        QTest::newRow("null through business") << false << QVariant(5) << QVariant() << QVariant() << true;
        QTest::newRow("text 12") << true << QVariant(5) << QVariant(QStringLiteral("12")) << QVariant(12) << true;
        QTest::newRow("not a number") << true << QVariant(5) << QVariant(QStringLiteral("abc")) << QVariant(0) << true;
        QTest::newRow("equal value") << true << QVariant(7) << QVariant(7) << QVariant(7) << false;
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
        const bool written_ = throughEx ? model.setData(index, written, Biz::AthletesListModel::BibNumberRole)
                                        : model.Biz::AthletesListModel::setData(index, written,
                                                                               Biz::AthletesListModel::BibNumberRole);
        QVERIFY(written_);
        QCOMPARE(storedBib(key).isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(storedBib(key).toLongLong(), stored.toLongLong());
        QCOMPARE(changed.count(), announced ? 1 : 0);
        // The Ex model shows -1 as an empty cell, the business model as -1.
        if (stored == QVariant(-1)) {
            QVERIFY(!model.data(index, Biz::AthletesListModel::BibNumberRole).isValid());
            QCOMPARE(model.Biz::AthletesListModel::data(index, Biz::AthletesListModel::BibNumberRole).toLongLong(), -1);
        }
        QVERIFY(!model.setData(index, 3, Biz::AthletesListModel::IndexRole));
    }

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
        QVERIFY(!surname.isNull());
        QCOMPARE(surname.toString(), QString());
        // Without a race the store refuses it.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("FK_Athletes_0_0"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("FK_Athletes_0_0"));
        QVERIFY(!model.addQmlObject({{"idAthlete", RaceFile::newKey()}, {"idRace", RaceFile::newKey()}}));
        QCOMPARE(model.rowCount(), 1);
    }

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
        QVERIFY(model.getNameByBibNumber(4, boost::none, shown, nation));
        QCOMPARE(shown, withNation);
        QCOMPARE(nation, QStringLiteral("ITA"));
    }

    void namesNotFound()
    {
        PreparationFixture fixture;
        fixture.addAthlete(8, QStringLiteral("one"));
        fixture.addAthlete(8, QStringLiteral("two"));
        AthletesListModelEx model(&fixture.race());
        QCOMPARE(model.getName(QVariant()), QString());
        QCOMPARE(model.getName(99), QString());
        QCOMPARE(model.getName(8), QString());
        QString name = QStringLiteral("x");
        QString nation = QStringLiteral("y");
        QVERIFY(!model.getNameByBibNumber(99, 1, name, nation));
        QVERIFY(name.isEmpty() && nation.isEmpty());
    }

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
        UI::StartingListsListModelEx startingList(&fixture.race());
        fixture.race().startingListModel = &startingList;
        AthletesListModelEx model(&fixture.race());
        QCOMPARE(model.getNameByBibNumber(12, 2), QStringLiteral("SEVEN"));
        QCOMPARE(model.getNameByBibNumber(12, boost::none), QStringLiteral("TWELVE"));
        QCOMPARE(model.getName(12), QStringLiteral("TWELVE"));
        fixture.race().startingListModel = nullptr;
        fixture.race().prgSingleStart = nullptr;
    }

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
        QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 2);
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
        QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 1);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.isEmpty(other));
        QVERIFY(model.isEmpty(RaceFile::newKey()));
        // clear is the open race's only.
        QVERIFY(model.clear());
        QCOMPARE(model.rowCount(), 0);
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
        QVERIFY(model.loadFromIdRace(other));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), Biz::AthletesListModel::SurnameRole).toString(), QStringLiteral("other"));
        // In one file the loaded athlete's key is taken by the other race's row.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
        model.saveListToDatabase();
        QCOMPARE(RaceFile::rowCount(QStringLiteral("Athletes")), 2);
        QCOMPARE(RaceFile::rowCount(QStringLiteral("StartingLists")), 1);
        QCOMPARE(model.data(model.index(0), Biz::AthletesListModel::SurnameRole).toString(), QStringLiteral("three"));
    }
};

template struct DravoTest::Registration<TestAthletesListModelEx>;

#include "tst_athleteslistmodelex.moc"
