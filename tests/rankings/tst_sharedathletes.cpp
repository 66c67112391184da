// The open race's lists that show an athlete beside their rows (the
// real-time ranking, the starting list, the results) hold one copy of each
// athlete where they read it alike, and each still shows an athlete as
// written: edited in the athletes model, written behind it, or replaced by a
// received "Athletes" list.

#include "testmain.h"

#include "rankedrace.h"
#include "trywait.h"

#include "biz/athletesbiz.h"
#include "entities/athlete.h"
#include "models/athleteslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "models/startinglistslistmodelex.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace RankingsTest;
using AthletePtr = Entities::EntityPtr<Entities::Athlete>;

namespace {

enum class Write { ModelEdit, BehindTheModel, ReceivedList };

Result resultOf(qint64 bib)
{
    Result result;
    result.BibNumber = quint32(bib);
    result.Run = 1;
    return result;
}

QString surnameOf(const AthletePtr &athlete)
{
    return athlete && !athlete->getSurname_().isEmpty() ? athlete->getSurname_() : QStringLiteral("-");
}

// An open race whose athletes came as a received list (3 "Three", 5 "Five"),
// with finishes of 3, 5 and 9 ranked.
class ListedRace
{
public:
    ListedRace()
    {
        // Stored finishes are ranked when the list has the ranking redone.
        for (const qint64 bib : {3, 5, 9})
            m_ranked.finish(bib, 1, (10 + bib) * SECOND);
        receive({QJsonObject{{"BibNumber", 3}, {"Surname", "Three"}}, QJsonObject{{"BibNumber", 5}, {"Surname", "Five"}}});
    }

    RunningRace &race() { return m_ranked.race(); }
    void reopen() { m_ranked.reopen(); }
    RankingsListModelEx &ranking() { return *race().realTimeRankingModel; }

    bool receive(const QJsonArray &athletes) { return race().athletesModel->convertJSonArray(athletes); }

    // What the starting list and the results pages do to show athletes
    // written since: read them again.
    void readAgain()
    {
        race().startingListModel->refreshAthleteList();
        race().resultsModel->refreshAthleteList();
    }

    // The ranking valid with its three rows.
    bool settled()
    {
        return DravoTest::waitFor([this] { return ranking().isRankingValid() && ranking().rowCount() == 3; });
    }

    AthletePtr ofStartingList(qint64 bib)
    {
        const auto index = race().startingListModel->athleteIndexAt(Biz::AthletesBiz().versionStamp());
        return index ? index->value(QString::number(bib)) : AthletePtr();
    }

    AthletePtr ofResults(qint64 bib) { return race().resultsModel->getAthlete(resultOf(bib)); }

    // The surname the ranking, the starting list and the results show for
    // bib, "-" for none.
    QString shown(qint64 bib)
    {
        QString ranked = QStringLiteral("(no row)");
        for (int row = 0; row < ranking().rowCount(); ++row) {
            const QModelIndex at = ranking().index(row);
            if (ranking().data(at, RankingsListModelEx::BibNumberRole).toLongLong() == bib) {
                const QString surname = ranking().data(at, RankingsListModelEx::SurnameRole).toString();
                ranked = surname.isEmpty() ? QStringLiteral("-") : surname;
            }
        }
        return QStringList{ranked, surnameOf(ofStartingList(bib)), surnameOf(ofResults(bib))}.join(QLatin1Char('|'));
    }

    // Null when the starting list and the results show the ranking's very
    // copy of bib's athlete; else which does not.
    QString notShared(qint64 bib)
    {
        const AthletePtr listed = ofStartingList(bib);
        if (!listed)
            return QStringLiteral("no athlete on the starting list");
        if (ranking().athleteOfBib(int(bib)) != listed)
            return QStringLiteral("the starting list holds a copy of its own");
        if (ofResults(bib) != listed)
            return QStringLiteral("the results hold a copy of their own");
        return QString();
    }

    int rowOfBib(qint64 bib)
    {
        AthletesListModelEx &athletes = *race().athletesModel;
        for (int row = 0; row < athletes.rowCount(); ++row) {
            if (athletes.data(athletes.index(row), Biz::AthletesListModel::BibNumberRole).toLongLong() == bib)
                return row;
        }
        return -1;
    }

private:
    RankedRace m_ranked;
};

} // namespace

Q_DECLARE_METATYPE(Write)

class TestSharedAthletes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }

    // After a received list the starting list and the results show the very
    // athletes the ranking holds: the race keeps each athlete once.
    void aReceivedListIsHeldOnce()
    {
        ListedRace listed;
        QVERIFY(listed.settled());
        for (const qint64 bib : {3, 5}) {
            QCOMPARE(listed.shown(bib), bib == 3 ? QStringLiteral("Three|Three|Three") : QStringLiteral("Five|Five|Five"));
            QVERIFY2(listed.notShared(bib).isEmpty(), qPrintable(listed.notShared(bib)));
        }
    }

    // A race opened with athletes in its file: the starting lists and the
    // results, made before the rankings, take the rankings' copies too.
    void aReopenedRaceHoldsItsAthletesOnce()
    {
        ListedRace listed;
        QVERIFY(listed.settled());
        listed.reopen();
        QVERIFY(listed.settled());
        QCOMPARE(listed.shown(3), QStringLiteral("Three|Three|Three"));
        for (const qint64 bib : {3, 5}) {
            const QString notShared = listed.notShared(bib);
            QVERIFY2(notShared.isEmpty(), qPrintable(QStringLiteral("bib %1: %2").arg(bib).arg(notShared)));
            QVERIFY(listed.race().nextStartingListModel->athleteIndexAt(Biz::AthletesBiz().versionStamp())->value(
                        QString::number(bib)) == listed.ofStartingList(bib));
        }
    }

    // After a write every list shows the athletes as written, none as it
    // read before, and they still share their copies.
    void everyListShowsTheWrite_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("at3");
        QTest::addColumn<QString>("at5");
        QTest::addColumn<QString>("at9");
        QTest::newRow("renamed in the athletes model")
            << Write::ModelEdit << "Other|Other|Other" << "Five|Five|Five" << "-|-|-";
        // The model's row, and the ranking's copy of it, read "Three" until
        // the ranking is redone: the starting list must not take that copy.
        QTest::newRow("renamed behind the athletes model")
            << Write::BehindTheModel << "Other|Other|Other" << "Five|Five|Five" << "-|-|-";
        QTest::newRow("a received list: 3 renamed, 5 gone, 9 new")
            << Write::ReceivedList << "Other|Other|Other" << "-|-|-" << "Nine|Nine|Nine";
    }

    void everyListShowsTheWrite()
    {
        QFETCH(Write, write);
        QFETCH(QString, at3);
        QFETCH(QString, at5);
        QFETCH(QString, at9);
        ListedRace listed;
        QVERIFY(listed.settled());
        const AthletePtr before = listed.ofStartingList(3);
        QVERIFY(before);
        switch (write) {
        case Write::ModelEdit: {
            // The ranking follows the model; the other lists read again.
            AthletesListModelEx &athletes = *listed.race().athletesModel;
            QVERIFY(athletes.setData(athletes.index(listed.rowOfBib(3)), QStringLiteral("Other"),
                                     Biz::AthletesListModel::SurnameRole));
            listed.readAgain();
            break;
        }
        case Write::BehindTheModel: {
            Biz::AthletesBiz store;
            for (const AthletePtr &athlete : store.listFilterWithoutRelations(listed.race().getIdRace())) {
                if (athlete->getBibNumber() == boost::optional<qint64>(3)) {
                    athlete->setSurname(QStringLiteral("Other"));
                    store.update(athlete);
                }
            }
            // Read while the ranking's copy still reads "Three".
            listed.race().startingListModel->refreshAthleteList();
            QCOMPARE(surnameOf(listed.ofStartingList(3)), QStringLiteral("Other"));
            listed.ranking().redoRanking(true, false);
            QVERIFY(listed.settled());
            listed.readAgain();
            break;
        }
        case Write::ReceivedList:
            // The list tells the others itself.
            QVERIFY(listed.receive({QJsonObject{{"idAthlete", before->get_Key()}, {"BibNumber", 3}, {"Surname", "Other"}},
                                    QJsonObject{{"BibNumber", 9}, {"Surname", "Nine"}}}));
            break;
        }
        QVERIFY(listed.settled());
        DRAVO_TRY_COMPARE(listed.shown(3), at3);
        QCOMPARE(listed.shown(5), at5);
        QCOMPARE(listed.shown(9), at9);
        // What a list took before the write is never written.
        QCOMPARE(before->getSurname_(), QStringLiteral("Three"));
        for (const qint64 bib : {3, 5, 9}) {
            if (listed.ofStartingList(bib)) {
                const QString notShared = listed.notShared(bib);
                QVERIFY2(notShared.isEmpty(), qPrintable(QStringLiteral("bib %1: %2").arg(bib).arg(notShared)));
            }
        }
    }

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

template struct DravoTest::Registration<TestSharedAthletes>;

#include "tst_sharedathletes.moc"
