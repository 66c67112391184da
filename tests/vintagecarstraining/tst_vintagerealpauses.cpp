// A vintage-car race timed on the event generator's keys with the programs'
// own pauses at their full length: two cars over three tubes, each stage's
// deviation from its reference summed per car and ranked; the race closed
// and opened again from its file keeps the passages and the ranking, and its
// rows come back with each car's sum.

#include "testmain.h"
#include "trywait.h"

#include "programpauses.h"
#include "vintagerace.h"

#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using VintageTest::SECOND;

namespace {

constexpr qint64 HUNDREDTH = SECOND / 100;

// The sum of deviations that the page's row shows; the delegates of its
// list are the content's visual children.
QString sumShown(QQuickItem *from, int row)
{
    if (!from)
        return QString();
    if (from->objectName() == QStringLiteral("vintageCarsRow%1").arg(row))
        return from->property("sumDev").toString();
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        const QString found = sumShown(child, row);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

class TestVintageRealPauses : public QObject
{
    Q_OBJECT

private slots:
    void twoCarsClosedAndReopened();
};

void TestVintageRealPauses::twoCarsClosedAndReopened()
{
    const DravoTest::RealProgramPauses realPauses;
    VintageTest::VintageRace race;
    QVERIFY(race.page());
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("1/1"));

    // Car 1 starts at 0 s, car 2 at 10 s; each tube takes the older car on
    // the stage first. Car 1: 2.34 s and 2.35 s over the references (20 s,
    // 30 s), car 2: 0.50 s and 0.45 s.
    race.press(0, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("1/136"));
    race.at(7 * SECOND);
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("2/1 1/8"));
    race.press(10 * SECOND, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("2/136 1/8"));
    const QVector<QPair<qint64, int>> passages{
        {20 * SECOND + 234 * HUNDREDTH, EventGenerator::EVT_GEN_TYPE_LAP_LINE},
        {30 * SECOND + 50 * HUNDREDTH, EventGenerator::EVT_GEN_TYPE_LAP_LINE},
        {54 * SECOND + 69 * HUNDREDTH, EventGenerator::EVT_GEN_TYPE_STOP_LINE},
        {60 * SECOND + 95 * HUNDREDTH, EventGenerator::EVT_GEN_TYPE_STOP_LINE}};
    DRAVO_TRY_VERIFY(race.storedOn(Vek3Enum::QSTART, 2));
    for (int i = 0; i < passages.size(); ++i) {
        race.press(passages.at(i).first, passages.at(i).second);
        const qint64 car = i % 2 + 1;
        DRAVO_TRY_VERIFY2(race.storedOn(i < 2 ? 1 : Vek3Enum::QSTOP, car),
                          qPrintable(RaceTest::eventsState(race.events())));
    }
    for (const qint64 car : {1, 2}) {
        const qint64 start = *race.storedOn(Vek3Enum::QSTART, car)->getTicks();
        const qint64 finish = *race.storedOn(Vek3Enum::QSTOP, car)->getTicks();
        QCOMPARE(finish - start, car == 1 ? 54 * SECOND + 69 * HUNDREDTH : 50 * SECOND + 95 * HUNDREDTH);
    }
    const QString timed = race.rows();
    const QStringList shownRows = timed.split(QLatin1Char(' '));
    const int rowOfCar1 = shownRows.indexOf(QRegularExpression(QStringLiteral("1/.*")));
    const int rowOfCar2 = shownRows.indexOf(QRegularExpression(QStringLiteral("2/.*")));
    QVERIFY2(rowOfCar1 > 0 && rowOfCar2 > 0, qPrintable(timed));
    DRAVO_TRY_COMPARE(sumShown(race.page(), rowOfCar1), QStringLiteral("4.69"));
    DRAVO_TRY_COMPARE(sumShown(race.page(), rowOfCar2), QStringLiteral("0.95"));
    // Both cars ranked with their times (the order is the race's penalty
    // order's).
    const QStringList cars{QStringLiteral("1/1:%1").arg(54 * SECOND + 69 * HUNDREDTH),
                           QStringLiteral("2/1:%1").arg(50 * SECOND + 95 * HUNDREDTH)};
    const auto rankedCars = [&race] {
        QStringList rows = RaceTest::rankingRows(*race.open().race()->realTimeRankingModel);
        rows.sort();
        return rows;
    };
    DRAVO_TRY_COMPARE(rankedCars(), cars);
    const QStringList ranked = RaceTest::rankingRows(*race.open().race()->realTimeRankingModel);
    const QString stored = RaceTest::eventsState(race.events());

    // Closed and opened again from its file: the same passages and ranking,
    // the rows rebuilt with each car's sum.
    QVERIFY(race.reopen());
    QCOMPARE(RaceTest::eventsState(race.events()), stored);
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.open().race()->realTimeRankingModel), ranked);
    DRAVO_TRY_COMPARE(race.rows(), timed);
    DRAVO_TRY_COMPARE(sumShown(race.page(), rowOfCar1), QStringLiteral("4.69"));
    QCOMPARE(sumShown(race.page(), rowOfCar2), QStringLiteral("0.95"));
}

template struct DravoTest::Registration<TestVintageRealPauses>;

#include "tst_vintagerealpauses.moc"
