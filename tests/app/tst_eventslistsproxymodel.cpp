/*
 * Checks that the proxy lists just the events whose flags match the chosen logical type, and that
 * it signals a change of type once. The data function pairs each type with the ids expected, in
 * list order. The test fills a source model with five flagged events, brings the proxy up over it,
 * sets the type twice and reads the ids back through the proxy.
 */
#include "testmain.h"

#include "entities/event.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistsproxymodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

class TestEventsListsProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void filtersByKindOfEvent_data();
    void filtersByKindOfEvent();
};

void TestEventsListsProxyModel::filtersByKindOfEvent_data()
{
    QTest::addColumn<int>("logicalType");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("all") << int(EventsListsProxyModel::ALL_LOGICAL_TYPE)
                         << QStringList{"start", "stop", "lap", "start lap", "none"};
    QTest::newRow("start") << int(EventsListsProxyModel::START_LOGICAL_TYPE) << QStringList{"start", "start lap"};
    QTest::newRow("lap") << int(EventsListsProxyModel::LAP_LOGICAL_TYPE) << QStringList{"lap", "start lap"};
    QTest::newRow("stop") << int(EventsListsProxyModel::STOP_LOGICAL_TYPE) << QStringList{"stop"};
}

void TestEventsListsProxyModel::filtersByKindOfEvent()
{
    QFETCH(int, logicalType);
    QFETCH(QStringList, shown);

    RawEventsListModel events;
    // By the expected lists, 1 marks a start, 2 a lap and 4 a stop. "start lap" carries 3, which
    // is 1 + 2, so it must appear under both types.
    const QPair<const char *, qlonglong> rows[] = {
        {"start", 0x800001}, {"stop", 0x800004}, {"lap", 2}, {"start lap", 3}, {"none", 0x800000}};
    for (const auto &row : rows) {
        auto event = RawEventsListModel::EventPtr::create(QVariant(QString::fromLatin1(row.first)));
        event->setFlag(row.second);
        events.add(event);
    }
    EventsListsProxyModel proxy;
    // Attached before the source is set, so that step is checked too.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.classBegin();
    proxy.setSourceModel(&events);
    proxy.componentComplete();
    QSignalSpy changed(&proxy, &EventsListsProxyModel::logicalTypeChanged);

    proxy.setLogicalType(EventsListsProxyModel::LogicalType(logicalType));
    // The repeat must be silent: one signal for a new type, none for ALL_LOGICAL_TYPE, which the
    // proxy therefore has to start with.
    proxy.setLogicalType(EventsListsProxyModel::LogicalType(logicalType));

    QCOMPARE(changed.count(), logicalType == EventsListsProxyModel::ALL_LOGICAL_TYPE ? 0 : 1);
    QStringList listed;
    for (int row = 0; row < proxy.rowCount(); ++row)
        listed << proxy.data(proxy.index(row, 0), RawEventsListModel::IdEventRole).toString();
    QCOMPARE(listed, shown);
}

namespace {
const bool registered = DravoTest::registerTest<TestEventsListsProxyModel>("TestEventsListsProxyModel");
}

#include "tst_eventslistsproxymodel.moc"
