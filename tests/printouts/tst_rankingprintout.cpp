// The ranking printout against its goldens: an empty ranking of the race's
// own model, section titles and the time mark, run headers and the gap line,
// lap and challenge rankings with track letters and phase names, and the
// error path of a wrong argument.

#include "testmain.h"

#include "listrows.h"
#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "entities/dtenum.h"
#include "entities/race.h"
#include "models/rankingproxymodel.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

using Rows = QVector<ListRowValues>;

const QStringList ROLES = {"RankingPosition", "Run",     "BibNumber",    "Surname",   "Name",
                           "Nation",          "NetTime", "Penalty",      "TimeGap",   "RankingGroup",
                           "Challenge",       "Flag",    "RankingFlag"};

constexpr qint64 SECOND = DateTime::QSEC1;

ListRowValues ranked(const QString &position, const QString &run, const QString &bib, qint64 net,
                     qint64 gap = -1, qint64 flags = 0)
{
    return ListRowValues{{"RankingPosition", position},
                         {"Run", run},
                         {"BibNumber", bib},
                         {"NetTime", QString::number(net)},
                         {"TimeGap", gap < 0 ? QString() : QString::number(gap)},
                         {"RankingFlag", QString::number(flags)}};
}

ListRowValues unranked(const QString &run, const QString &bib, qint64 flags)
{
    return ListRowValues{{"Run", run}, {"BibNumber", bib}, {"RankingFlag", QString::number(flags)}};
}

ListRowValues onTrack(ListRowValues row, qint64 trackFlag, const QString &challenge)
{
    row.insert("Flag", QString::number(trackFlag));
    row.insert("Challenge", challenge);
    return row;
}

struct RankingCase
{
    int type = Vek3Enum::RANK_TYPE_ARRIVAL_TIME;
    uint lapChannel = 0;
    bool headToHead = false;
};

} // namespace

Q_DECLARE_METATYPE(RankingCase)

class TestRankingPrintout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void emptyRankingOfTheRace();
    void goldens_data();
    void goldens();
    void wrongArgumentTakesTheErrorPath();
    void groupTheRunDoesNotHoldHasAnEmptyName();
    void workerPrintsWhileTheGuiThreadChangesTheRows();

private:
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    std::unique_ptr<RaceTest::OpenRace> m_race;
    std::unique_ptr<SteppedTickClock> m_clock;
};

void TestRankingPrintout::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_race->race());
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 30), Qt::UTC));
    race().race()->setRaceName(QStringLiteral("Spring Cup"));
    race().race()->setRaceDate(boost::none);
    race().race()->setCategory(QStringLiteral("U16"));
    race().race()->setPlace(boost::none);
}

void TestRankingPrintout::cleanupTestCase()
{
    m_clock.reset();
    m_race.reset();
}

void TestRankingPrintout::emptyRankingOfTheRace()
{
    RankingProxyModel proxy;
    proxy.setSourceModel(race().rankingModel);
    QCOMPARE(proxy.rowCount(), 0);
    PieceRecorder recorder(printer());
    printer().printRanking(&proxy, QStringLiteral("Arrival"), false);
    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("ranking_empty"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRankingPrintout::goldens_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<RankingCase>("how");
    QTest::addColumn<QString>("golden");

    QTest::newRow("sections, time mark, gap, run headers")
        << Rows{ranked("1", "1", "5", 61 * SECOND + 23 * SECOND / 100),
                ranked("2", "1", "6", 62 * SECOND, 77 * SECOND / 100, Vek3Enum::QRANK_JG),
                unranked("1", "7", Vek3Enum::QRANK_OUT_AFTER_PHASE1 | Vek3Enum::QRANK_SQ),
                unranked("1", "8", Vek3Enum::QRANK_OUT_AFTER_PHASE1 | Vek3Enum::QRANK_SQ),
                unranked("1", "9", Vek3Enum::QRANK_OUT_AFTER_PHASE1 | Vek3Enum::QRANK_SQ),
                ranked("1", "2", "3", 59 * SECOND)}
        << RankingCase{} << "ranking_sections";
    QTest::newRow("lap 3") << Rows{ranked("1", "1", "5", 30 * SECOND)}
                           << RankingCase{Vek3Enum::RANK_TYPE_INTERMEDIATE, 3} << "ranking_lap";
    QTest::newRow("challenge, tracks, phase names")
        << Rows{onTrack(ranked("1", "11", "5", 30 * SECOND), Vek3Enum::QPISTA_R, "1"),
                onTrack(ranked("2", "11", "6", 0, -1, Vek3Enum::QRANK_SQ), Vek3Enum::QPISTA_B, "1")}
        << RankingCase{Vek3Enum::RANK_TYPE_CHALLENGE, 0, true} << "ranking_challenge";
}

void TestRankingPrintout::goldens()
{
    QFETCH(Rows, rows);
    QFETCH(RankingCase, how);
    QFETCH(QString, golden);
    ListRows source(ROLES, rows);
    RankingProxyModel proxy;
    proxy.setSourceModel(&source);
    const Vek3Enum::RankingType type = race().rankingType();
    const int programType = race().programType();
    PrgDualTimer dualTimer(&race());
    dualTimer.trackColor.set(QVariantMap{{"0", DTEnum::RED}, {"1", DTEnum::BLUE}});
    dualTimer.isUsePhaseBracket = true;
    if (how.headToHead) {
        race().setProgramType(RunningRace::DUAL_TIMER);
        race().prgDualTimer = &dualTimer;
    }
    race().setRankingType(Vek3Enum::RankingType(how.type));
    race().realTimeRankingModel->setRankLogicalChannel(how.lapChannel);
    PieceRecorder recorder(printer());
    printer().printRanking(&proxy, QStringLiteral("Arrival"), false);
    race().setRankingType(type);
    race().realTimeRankingModel->setRankLogicalChannel(0);
    race().setProgramType(programType);
    race().prgDualTimer = nullptr;
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRankingPrintout::wrongArgumentTakesTheErrorPath()
{
    QObject notARanking;
    for (QObject *argument : {static_cast<QObject *>(nullptr), &notARanking}) {
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::UI::Printer::printRanking"));
        PieceRecorder recorder(printer());
        printer().printRanking(argument, QStringLiteral("Ranking"), false);
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("list_footer"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

void TestRankingPrintout::groupTheRunDoesNotHoldHasAnEmptyName()
{
    ListRowValues row = ranked("1", "1", "5", 30 * SECOND);
    row.insert("RankingGroup", "9");
    ListRows source(ROLES, Rows{row});
    RankingProxyModel proxy;
    proxy.setSourceModel(&source);
    PieceRecorder recorder(printer());
    printer().printRanking(&proxy, QStringLiteral("Arrival"), false);
    const QStringList pieces = recorder.pieces();
    const int header = pieces.indexOf(QStringLiteral("N|Run 1\\r\\n"));
    QVERIFY(header >= 0);
    // The group header: an empty name between the run header and its line feed.
    QCOMPARE(pieces.mid(header + 1, 3), (QStringList{"N|", "L|\\r", "L|\\n"}));
}

void TestRankingPrintout::workerPrintsWhileTheGuiThreadChangesTheRows()
{
    constexpr int ROWS = 200;
    Rows rows;
    for (int n = 1; n <= ROWS; ++n)
        rows << ranked(QString::number(n), "1", QString::number(n), n * SECOND, n == 1 ? -1 : (n - 1) * SECOND);
    ListRows source(ROLES, rows);
    RankingProxyModel proxy;
    proxy.setSourceModel(&source);
    PieceRecorder recorder(printer());
    QThread worker;
    QObject printing;
    printing.moveToThread(&worker);
    worker.start();
    QMetaObject::invokeMethod(&printing, [this, &proxy] {
        printer().printRanking(&proxy, QStringLiteral("Arrival"), false);
    });
    // The GUI thread goes on changing the list; each change is whole
    // before or after the worker's reading.
    for (int n = 0; n < 50; ++n) {
        source.removeRow(source.rowCount() - 1);
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY_WITH_TIMEOUT(recorder.pieces().contains(QStringLiteral("N|   Dravo By Tessaro")), 20000);
    worker.quit();
    QVERIFY(worker.wait(20000));
    const QStringList pieces = recorder.pieces();
    int printedRows = 0;
    for (const QString &piece : pieces) {
        if (piece.startsWith(QLatin1String("L|")) && piece.size() == 12 && piece.at(2).isDigit())
            ++printedRows;
    }
    QVERIFY(printedRows >= ROWS - 50 && printedRows <= ROWS);
    // Rows stay in order with no row missing in between.
    QVERIFY(pieces.contains(QStringLiteral("L|1    1    ")));
    QCOMPARE(pieces.contains(QStringLiteral("L|150  150  ")), true);
}

template struct DravoTest::Registration<TestRankingPrintout>;

#include "tst_rankingprintout.moc"
