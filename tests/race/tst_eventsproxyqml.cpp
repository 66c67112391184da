// The events proxy as the pages declare it: made by the QML engine from QML
// text, its filters written as QML bindings over the open race's events
// model, refreshFilter called from QML.

#include "testmain.h"

#include "filtertableevents.h"
#include "openrace.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/eventslistsproxymodel.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Event times are given as multiples of this, so 18 * SECOND is 900000 ticks.
constexpr qint64 SECOND = 50000;

// A proxy over the published events model with the given bindings.
std::unique_ptr<QObject> declareProxy(QQmlEngine &engine, const QString &bindings)
{
    QQmlComponent component(&engine);
    // The bindings replace %1 inside the object's braces, so several of them are parted by
    // newlines and an empty string declares a proxy with nothing but its source.
    component.setData(QStringLiteral("import QtQuick 2.15\nimport tessaro.Vek3 1.0\n"
                                     "EventsListsProxyModel {\n    source: EventsModel\n    %1\n}\n")
                          .arg(bindings)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/tests/proxy.qml")));
    // The caller owns what create() returns, hence the unique_ptr. A mistake in the QML text gives
    // null here, and the warning below then prints the engine's reason before the test's QVERIFY
    // fails.
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning("%s", qPrintable(component.errorString()));
    return made;
}

// Gives the source row behind each shown row, in the proxy's order, so expectations name rows of
// the events model and not positions in the filtered list. An object of another type gives an
// empty list.
QList<int> shownRows(QObject *made)
{
    auto *proxy = qobject_cast<EventsListsProxyModel *>(made);
    QList<int> rows;
    for (int row = 0; proxy && row < proxy->rowCount(); ++row)
        rows << proxy->mapToSource(proxy->index(row, 0)).row();
    return rows;
}

// The new event goes to the end of the model: after the ten table events the first one added is
// row 10, the next row 11.
EventPtr addEvent(RunningRace &race, qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags)
{
    return race.eventsModel->add(RaceTest::makeEvent(race, bib, run, channel, ticks, flags));
}

RaceTest::RaceSpec raceOf(const QString &configuration)
{
    RaceTest::RaceSpec spec;
    spec.idConfiguration = configuration;
    return spec;
}

} // namespace

// Each test opens a race, fills its events model, declares a proxy over it from QML text and
// compares the source rows that stay visible. The proxy is a local made after the race, so it is
// destroyed before the race and the engine it was made in.
class TestEventsProxyQml : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void filters_data();
    void filters();
    void uniqueHoldsItsRowsUntilRefreshed();
    void onCourseIsAskedAgainOnEachRefresh();
    void showJumpingRunShowsItsSecondPhase();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// The expected numbers are rows of the table events. Rows 0 to 2 are bib 5 in run 1, 3 and 4 bib 6
// in run 2, 5 and 6 bib 7 in run 1, 7 and 8 bib 8 in run 1, and 9 is bib 9 in run 2. Rows 1 and 4
// are annulled, row 8 is skipped.
void TestEventsProxyQml::filters_data()
{
    QTest::addColumn<QString>("bindings");
    QTest::addColumn<QList<int>>("shown");

    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("nothing set") << QString() << all;
    QTest::newRow("run 0 shows every run") << QStringLiteral("run: 0") << all;
    QTest::newRow("run 2") << QStringLiteral("run: 2") << QList<int>{3, 4, 9};
    QTest::newRow("nand annulled") << QStringLiteral("nandFlag: EventsListsProxyModel.ANN_FLAG")
                                   << QList<int>{0, 2, 3, 5, 6, 7, 8, 9};
    // One of the named bits is enough to drop a row: 1 and 4 go for the annulment, 8 for the skip.
    QTest::newRow("nor annulled or skipped")
        << QStringLiteral("norFlag: EventsListsProxyModel.ANN_FLAG | EventsListsProxyModel.SKIPPED_FLAG")
        << QList<int>{0, 2, 3, 5, 6, 7, 9};
    QTest::newRow("and stop and keyb")
        << QStringLiteral("andFlag: EventsListsProxyModel.STOP_BIT_FLAG | EventsListsProxyModel.KEYB_FLAG")
        << QList<int>{2};
    // The two or-filters must both hold. Row 1 is annulled but a lap, so it fails orFlag; row 4 is
    // an annulled stop and passes both.
    QTest::newRow("or start, or2 annulled")
        << QStringLiteral("orFlag: EventsListsProxyModel.START_BIT_FLAG | EventsListsProxyModel.STOP_BIT_FLAG\n"
                          "orFlag2: EventsListsProxyModel.ANN_FLAG")
        << QList<int>{4};
    QTest::newRow("start type") << QStringLiteral("logicalType: EventsListsProxyModel.START_LOGICAL_TYPE")
                                << QList<int>{0, 3};
    QTest::newRow("lap type") << QStringLiteral("logicalType: EventsListsProxyModel.LAP_LOGICAL_TYPE")
                              << QList<int>{1, 5, 6, 8};
    QTest::newRow("stop type") << QStringLiteral("logicalType: EventsListsProxyModel.STOP_LOGICAL_TYPE")
                               << QList<int>{2, 4, 7, 9};
    QTest::newRow("not start type") << QStringLiteral("logicalType: EventsListsProxyModel.NOT_START_LOGICAL_TYPE")
                                    << QList<int>{1, 2, 4, 5, 6, 7, 8, 9};
    QTest::newRow("vintage tube: even channels")
        << QStringLiteral("logicalType: EventsListsProxyModel.VINTAGE_CAR_TUBE_LOGICAL_TYPE")
        << QList<int>{0, 3, 6};
    QTest::newRow("start and lap 1") << QStringLiteral("logicalType: EventsListsProxyModel.START_LAP1_LOGICAL_TYPE")
                                     << QList<int>{0, 3, 5, 8};
    QTest::newRow("bib in run 1") << QStringLiteral("bibNumber: 8\nrun: 1") << QList<int>{7, 8};
    QTest::newRow("discarded bibs") << QStringLiteral("discardBibs: [5, 7]\nrun: 1") << QList<int>{7, 8};
    QTest::newRow("last 3 of 10") << QStringLiteral("lastEvents: 3") << QList<int>{7, 8, 9};
    // The first row of each bib and run stands for the key: 0 for 5/1, 3 for 6/2, 5 for 7/1, 7 for
    // 8/1 and 9 for 9/2.
    QTest::newRow("unique bib and run") << QStringLiteral("unique: true") << QList<int>{0, 3, 5, 7, 9};
    // A key is taken only by a row that passes the other filters. Row 2 shows although row 0 has
    // the same bib and run, because row 0 is no stop.
    QTest::newRow("unique among valid stops")
        << QStringLiteral("unique: true\nlogicalType: EventsListsProxyModel.STOP_LOGICAL_TYPE\n"
                          "nandFlag: EventsListsProxyModel.ANN_FLAG")
        << QList<int>{2, 7, 9};
    QTest::newRow("time unique, annulled twin shows") << QStringLiteral("timeUnique: true\nrun: 1")
                                                      << QList<int>{0, 1, 2, 5, 6, 7, 8};
    // Bib 6 counts as on course because its only stop, row 4, is annulled.
    QTest::newRow("on course") << QStringLiteral("isRunning: true") << QList<int>{3, 4};
}

void TestEventsProxyQml::filters()
{
    QFETCH(QString, bindings);
    QFETCH(QList<int>, shown);

    RaceTest::OpenRace open(raceOf(QStringLiteral("SI_AS")));
    RaceTest::addFilterTableEvents(*open.race());
    const std::unique_ptr<QObject> proxy = declareProxy(open.engine(), bindings);
    QVERIFY(proxy);
    QCOMPARE(shownRows(proxy.get()), shown);
    // The count is read by name through the meta-object, as a QML page would read it, and must
    // agree with the rows.
    QCOMPARE(proxy->property("count").toInt(), shown.size());
}

void TestEventsProxyQml::uniqueHoldsItsRowsUntilRefreshed()
{
    RaceTest::OpenRace open(raceOf(QStringLiteral("SI_AS")));
    RunningRace &race = *open.race();
    RaceTest::addFilterTableEvents(race);
    const std::unique_ptr<QObject> proxy =
        declareProxy(open.engine(), QStringLiteral("unique: true\nnandFlag: EventsListsProxyModel.ANN_FLAG"));
    QVERIFY(proxy);
    QCOMPARE(shownRows(proxy.get()), (QList<int>{0, 3, 5, 7, 9}));

    // The start of 5/1 is annulled: it leaves the list, and its bib and run
    // stay held until the filter runs again.
    EventPtr start = race.eventsModel->get(0);
    // Only the set mask is filled in, so the change adds the annulment to the event.
    EventsListModelEx::EventChange annul;
    annul.setMask = ANN_FLAG;
    QVERIFY(race.eventsModel->modifyEvent(start, annul));
    // Row 2 is a valid row of 5/1 but does not step in for row 0 yet.
    QCOMPARE(shownRows(proxy.get()), (QList<int>{3, 5, 7, 9}));
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "refreshFilter"));
    // The refresh gives up the held keys and starts again from the top: rows 0 and 1 are annulled,
    // so row 2 now stands for 5/1.
    QCOMPARE(shownRows(proxy.get()), (QList<int>{2, 3, 5, 7, 9}));

    // A later row of a held key stays out; a new key shows at once.
    addEvent(race, 9, 2, 3, 18 * SECOND, LAP_BIT_FLAG);
    addEvent(race, 10, 1, 3, 19 * SECOND, LAP_BIT_FLAG);
    // Row 10 is 9/2, a key row 9 already holds; row 11 is 10/1, which nothing held.
    QCOMPARE(shownRows(proxy.get()), (QList<int>{2, 3, 5, 7, 9, 11}));
}

void TestEventsProxyQml::onCourseIsAskedAgainOnEachRefresh()
{
    RaceTest::OpenRace open(raceOf(QStringLiteral("SI_AS")));
    RunningRace &race = *open.race();
    RaceTest::addFilterTableEvents(race);
    const std::unique_ptr<QObject> proxy = declareProxy(open.engine(), QStringLiteral("isRunning: true"));
    QVERIFY(proxy);
    QCOMPARE(shownRows(proxy.get()), (QList<int>{3, 4}));
    // Bib 6 finishes: its new row is judged at once, its older rows on the
    // next refresh.
    addEvent(race, 6, 2, Vek3Enum::QSTOP, 18 * SECOND, STOP_BIT_FLAG);
    // Row 10 stays out since bib 6 now has a valid stop, while rows 3 and 4 keep the answer they
    // got earlier.
    QCOMPARE(shownRows(proxy.get()), (QList<int>{3, 4}));
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "refreshFilter"));
    QCOMPARE(shownRows(proxy.get()), QList<int>());
}

void TestEventsProxyQml::showJumpingRunShowsItsSecondPhase()
{
    RaceTest::OpenRace open(raceOf(QStringLiteral("SJ_SJ")));
    RunningRace &race = *open.race();
    addEvent(race, 5, 2, Vek3Enum::QSTOP, 10 * SECOND, STOP_BIT_FLAG);
    addEvent(race, 5, 101, Vek3Enum::QSTOP, 11 * SECOND, STOP_BIT_FLAG);
    addEvent(race, 5, 3, Vek3Enum::QSTOP, 12 * SECOND, STOP_BIT_FLAG);
    const std::unique_ptr<QObject> proxy = declareProxy(open.engine(), QStringLiteral("run: 2"));
    QVERIFY(proxy);
    // Run 2 takes in the row of run 101 as its second phase; the row of run 3 stays out.
    QCOMPARE(shownRows(proxy.get()), (QList<int>{0, 1}));
    // Asking for the second phase shows the same pair, and the new value filters without a call of
    // refreshFilter.
    proxy->setProperty("run", 101);
    QCOMPARE(shownRows(proxy.get()), (QList<int>{0, 1}));
}

template struct DravoTest::Registration<TestEventsProxyQml>;
#include "tst_eventsproxyqml.moc"
