// The athletes by bib that the lists show beside their rows: they follow the
// athletes model row by row, name the bibs that changed, and a reload from
// the store and the model's rows stay one athlete each. Indexes that follow
// one model share their copies of its athletes.

#include "testmain.h"

#include "preparationfixture.h"

#include "biz/athletesbiz.h"
#include "entities/athlete.h"
#include "models/athletesbybib.h"
#include "models/athleteslistmodelex.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using ModelsTest::PreparationFixture;
using UI::AthletesByBib;
using UI::AthletesListModelEx;

namespace {

enum class Write { Add, Rename, BibEdit, Remove, Reload };

QString surnameOf(const AthletesByBib &athletes, qint64 bib)
{
    const AthletesByBib::AthletePtr athlete = athletes.find(bib);
    return athlete ? athlete->getSurname_() : QStringLiteral("(none)");
}

// Bibs 3 "Three" and 5 "Five" in a race file, the athletes model of the
// race and an index that follows it.
struct FollowedModel
{
    static bool seed(PreparationFixture &fixture)
    {
        fixture.addAthlete(3, QStringLiteral("Three"));
        fixture.addAthlete(5, QStringLiteral("Five"));
        return true;
    }

    FollowedModel() { athletes.follow(&model); }

    PreparationFixture fixture;
    const bool seeded = seed(fixture);
    AthletesListModelEx model{&fixture.race()};
    AthletesByBib athletes;
};

QSet<qint64> announcedBibs(const QSignalSpy &spy)
{
    QSet<qint64> bibs;
    for (const QList<QVariant> &signal : spy)
        bibs += signal.first().value<QSet<qint64>>();
    return bibs;
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestAthletesByBib : public QObject
{
    Q_OBJECT

private slots:
    void followsTheModel_data()
    {
        QTest::addColumn<Write>("write");
        // Bibs 3 "Three" and 5 "Five" before the write.
        QTest::addColumn<QString>("at3");
        QTest::addColumn<QString>("at5");
        QTest::addColumn<QString>("at9");
        QTest::addColumn<QList<qint64>>("announced");
        QTest::newRow("add") << Write::Add << "Three" << "Five" << "Nine" << QList<qint64>{9};
        QTest::newRow("rename") << Write::Rename << "Other" << "Five" << "(none)" << QList<qint64>{3};
        QTest::newRow("bib edit") << Write::BibEdit << "(none)" << "Five" << "Three" << QList<qint64>{3, 9};
        QTest::newRow("remove") << Write::Remove << "(none)" << "Five" << "(none)" << QList<qint64>{3};
        QTest::newRow("reload") << Write::Reload << "Three" << "Five" << "Nine" << QList<qint64>{3, 5, 9};
    }

    void followsTheModel()
    {
        QFETCH(Write, write);
        QFETCH(QString, at3);
        QFETCH(QString, at5);
        QFETCH(QString, at9);
        QFETCH(QList<qint64>, announced);
        FollowedModel race;
        PreparationFixture &fixture = race.fixture;
        AthletesListModelEx &model = race.model;
        AthletesByBib &athletes = race.athletes;
        // A second index of the model, as a race's two rankings follow it.
        AthletesByBib second;
        second.follow(&model);
        QCOMPARE(surnameOf(athletes, 3), QStringLiteral("Three"));
        const AthletesByBib::AthletePtr three = athletes.find(3);
        qRegisterMetaType<QSet<qint64>>();
        QSignalSpy changed(&athletes, &AthletesByBib::bibsChanged);
        const int row3 = model.data(model.index(0), Biz::AthletesListModel::BibNumberRole).toInt() == 3 ? 0 : 1;
        switch (write) {
        case Write::Add:
            QVERIFY(model.addQmlObject({{"idAthlete", RaceFile::newKey()},
                                        {"idRace", fixture.idRace()},
                                        {"BibNumber", 9},
                                        {"Surname", "Nine"}}));
            break;
        case Write::Rename:
            QVERIFY(model.setData(model.index(row3), QStringLiteral("Other"), Biz::AthletesListModel::SurnameRole));
            break;
        case Write::BibEdit:
            QVERIFY(model.setData(model.index(row3), 9, Biz::AthletesListModel::BibNumberRole));
            break;
        case Write::Remove:
            QVERIFY(model.removeRows(row3, 1));
            break;
        case Write::Reload:
            // Written behind the model, then read again whole.
            fixture.addAthlete(9, QStringLiteral("Nine"));
            QVERIFY(model.refresh());
            break;
        }
        QCOMPARE(surnameOf(athletes, 3), at3);
        QCOMPARE(surnameOf(athletes, 5), at5);
        QCOMPARE(surnameOf(athletes, 9), at9);
        // What find gave before the write is never written again.
        QCOMPARE(three->getSurname_(), QStringLiteral("Three"));
        for (const qint64 bib : {3, 5, 9})
            QVERIFY2(second.find(bib) == athletes.find(bib), qPrintable(QStringLiteral("bib %1").arg(bib)));
        const QSet<qint64> expected(announced.begin(), announced.end());
        QCOMPARE(announcedBibs(changed), expected);
    }

    // The store's athletes and the model's rows are the same athletes: a row
    // removed from the model after a reload leaves no athlete behind.
    void reloadAndModelAgree()
    {
        PreparationFixture fixture;
        fixture.addAthlete(3, QStringLiteral("Three"));
        AthletesListModelEx model(&fixture.race());
        AthletesByBib athletes;
        athletes.follow(&model);
        athletes.replace(Biz::AthletesBiz().listFilter(fixture.idRace()));
        QCOMPARE(surnameOf(athletes, 3), QStringLiteral("Three"));
        QVERIFY(model.removeRows(0, 1));
        QCOMPARE(surnameOf(athletes, 3), QStringLiteral("(none)"));
    }

    // A reload keeps the followed row's copy of an athlete the store reads
    // the same (the race holds it once), and takes the store's where they
    // differ.
    void reloadKeepsTheRowsCopies_data()
    {
        QTest::addColumn<bool>("changedInTheStore");
        QTest::newRow("same") << false;
        QTest::newRow("surname changed in the store") << true;
    }

    void reloadKeepsTheRowsCopies()
    {
        QFETCH(bool, changedInTheStore);
        FollowedModel race;
        AthletesByBib &athletes = race.athletes;
        const AthletesByBib::AthletePtr followed = athletes.find(3);
        Entities::EntityList<Entities::Athlete> stored =
            Biz::AthletesBiz().listFilterWithoutRelations(race.fixture.idRace());
        if (changedInTheStore) {
            for (const AthletesByBib::AthletePtr &athlete : stored) {
                if (athlete->getBibNumber() == boost::optional<qint64>(3))
                    athlete->setSurname(QStringLiteral("Other"));
            }
        }
        athletes.replace(stored);
        QCOMPARE(athletes.find(3) == followed, !changedInTheStore);
        QCOMPARE(surnameOf(athletes, 3), changedInTheStore ? QStringLiteral("Other") : QStringLiteral("Three"));
        QCOMPARE(surnameOf(athletes, 5), QStringLiteral("Five"));
    }
};

template struct DravoTest::Registration<TestAthletesByBib>;

#include "tst_athletesbybib.moc"
