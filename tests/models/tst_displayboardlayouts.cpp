/*
 * Tests two list models: the layouts on offer for a display board, and the devices on the network
 * link. For the first, the tests place small functions in the board's layout table, load the model
 * for a row, number and family, and compare the ids it lists; a proxy then filters the loaded
 * rows. For the second, devices are added by hand to check the shown texts and row removal, and a
 * real socket on the loopback address checks that refresh() follows the link's peers. The link
 * works asynchronously, so that test polls for each change of state before it refreshes the model.
 */
#include "testmain.h"
#include "trywait.h"

#include "displayboardsfixture.h"

#include "boards/runningdisplayboard.h"
#include "links/veknet.h"
#include "links/veknetthread.h"
#include "models/availabledisplayboardslistmodel.h"
#include "models/availabledisplayboardslistsproxymodel.h"
#include "models/veknetlistmodel.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace Wenlo::Vek3;
using ModelsTest::DisplayboardsFixture;
using UI::AvailableDisplayboardsListModel;

class TestAvailableDisplayboards : public QObject
{
    Q_OBJECT

private slots:
    void listsTheLayoutsThatFit();
    void answersTheLayoutsTexts();
};

namespace {

// A layout of family and number offered for programs; no answer to 40 when
// programs is null.
UI::DisplayboardLayoutFunction layout(const QString &family, const QString &number, const QVariant &programs,
                                      const QString &prompt = QString())
{
    // Captures by value, because the function stays in the layout table after the caller's
    // temporary strings are gone. An invalid QVariant stands for no answer, both for unknown codes
    // and for a missing prompt.
    return [=](UI::DisplayboardCommand command, uint) -> QVariant {
        switch (command.code) {
        case 32:
            return family;
        case 33:
            return number;
        case 34:
            return family + QStringLiteral(" layout ") + number;
        case 36:
            return QStringLiteral("Static");
        case 40:
            return programs;
        case 48:
            return prompt.isEmpty() ? QVariant() : QVariant(prompt);
        default:
            return QVariant();
        }
    };
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection.
QList<int> listedIds(const AvailableDisplayboardsListModel &model)
{
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), AvailableDisplayboardsListModel::IndexRole).toInt());
    return ids;
}

} // namespace

void TestAvailableDisplayboards::listsTheLayoutsThatFit()
{
    DisplayboardsFixture fixture;
    auto &board = fixture.board();
    const QVariantList singleStart{0, 1};
    // Of the layouts set here, 10 and 30 fit number 2 of FAMILY in program 0. The others each miss
    // on one point: 12 is offered for program 5, 11 names no programs, 20 has number 1, 14 spells
    // the family in lower case and 17 holds an empty function.
    board.layoutTable().setLayoutFunction(30, layout("FAMILY", "2", singleStart));
    board.layoutTable().setLayoutFunction(12, layout("FAMILY", "2", QVariantList{5}));
    board.layoutTable().setLayoutFunction(11, layout("FAMILY", "2", QVariant()));
    board.layoutTable().setLayoutFunction(20, layout("FAMILY", "1", singleStart));
    board.layoutTable().setLayoutFunction(14, layout("family", "2", singleStart));
    board.layoutTable().setLayoutFunction(17, UI::DisplayboardLayoutFunction());
    board.layoutTable().setLayoutFunction(10, layout("FAMILY", "2", singleStart, "Insert the position"));

    AvailableDisplayboardsListModel model(&fixture.race(), &board);
    // Watches the model through every reload below and turns inconsistent signals or indexes into
    // test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.loadList(0, 2, QStringLiteral("FAMILY"));
    QCOMPARE(listedIds(model), (QList<int>{10, 30}));
    const QVariantMap first = model.getData(0);
    // The layout answers its number as text; the model's value still converts to 2.
    QCOMPARE(first.value("Number").toInt(), 2);
    QCOMPARE(first.value("Info").toString(), QStringLiteral("FAMILY"));
    QCOMPARE(first.value("Type").toString(), QStringLiteral("Static"));
    QCOMPARE(first.value("Visualization").toString(), QStringLiteral("FAMILY layout 2"));
    QCOMPARE(first.value("AskData").toString(), QStringLiteral("Insert the position"));
    QCOMPARE(model.getData(1).value("AskData").toString(), QString());

    // Another program: only the layout offered for it.
    fixture.race().setProgramType(5);
    model.loadList(0, 2, QStringLiteral("FAMILY"));
    QCOMPARE(listedIds(model), QList<int>{12});
    fixture.race().setProgramType(0);
    // Without a number and family nothing is listed, rather than every layout of the program.
    model.loadList(0);
    QCOMPARE(model.rowCount(), 0);
    model.loadList(0, 1, QStringLiteral("ALGE"));
    // None of these ids was replaced above, so they come from the table as the fixture supplies
    // it, in ascending order.
    QCOMPARE(listedIds(model), (QList<int>{1, 83, 85, 87, 227}));

    // A layout that fails ends the list quietly, after logging.
    board.layoutTable().setLayoutFunction(25, [](UI::DisplayboardCommand command, uint) -> QVariant {
        // Fails when asked for its programs. Ids are visited in ascending order, so 10 is already
        // listed when 25 throws, and 30 is not reached.
        if (command.code == 40)
            throw std::runtime_error("layout out of order");
        return QVariant();
    });
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("layout out of order"));
    model.loadList(0, 2, QStringLiteral("FAMILY"));
    QCOMPARE(listedIds(model), QList<int>{10});
    // Replaces the failing layout, so that the loads below get past id 25; its family and number
    // keep it out of their lists.
    board.layoutTable().setLayoutFunction(25, layout("OTHER", "9", singleStart));

    UI::AvailableDisplayboardsListsProxyModel proxy;
    // No QML engine creates this proxy, so the test makes the two QQmlParserStatus calls itself,
    // with the source model set in between as a QML binding would be.
    proxy.classBegin();
    proxy.setSourceModel(&model);
    proxy.componentComplete();
    model.loadList(0, 1, QStringLiteral("ALGE"));
    // With no filter set, the proxy passes every row of the source.
    QCOMPARE(proxy.rowCount(), 5);
    // The loaded rows all have number 1, so filtering for 2 hides them without touching the source
    // model.
    proxy.setNumber(2);
    QCOMPARE(proxy.rowCount(), 0);
    proxy.setNumber(1);
    proxy.setInfo(QStringLiteral("ALGE"));
    QCOMPARE(proxy.rowCount(), 5);
}

void TestAvailableDisplayboards::answersTheLayoutsTexts()
{
    DisplayboardsFixture fixture;
    AvailableDisplayboardsListModel model(&fixture.race(), &fixture.board());
    // These calls take a layout id, not a row: loadList() has not been called and the model has no
    // rows to look in.
    QCOMPARE(model.askDataRole(3), QStringLiteral("Insert the position"));
    QCOMPARE(model.askDataRole(1), QString());
    QCOMPARE(model.getDisplayboardVisualization(3), QStringLiteral("Ranking position"));
    QVERIFY(!model.getDisplayboardVisualizationRow2(3).isEmpty());
    QCOMPARE(model.getDisplayboardVisualizationRow2(1), QString());
    // An id without a layout answers nothing and is not added to the table.
    QCOMPARE(model.getDisplayboardVisualization(400), QString());
    QCOMPARE(model.askDataRole(-1), QString());
    // Asking for 400 must not create an entry, as a lookup with a map's operator[] would; the
    // table keeps its 327 ids.
    QCOMPARE(fixture.board().layoutIds().size(), 327);
    QVERIFY(!fixture.board().layoutIds().contains(400));
}

class TestVekNetListModel : public QObject
{
    Q_OBJECT

private slots:
    void showsNameAndEndPoint_data();
    void showsNameAndEndPoint();
    void refreshFollowsTheLinksPeers();
    void removeRowsStopsAtTheEnd();
};

void TestVekNetListModel::showsNameAndEndPoint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("endPoint");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownEndPoint");
    QTest::newRow("prefix and tcp") << "ABC-Timer1" << "tcp://192.168.1.20:21969" << "Timer1" << "192.168.1.20";
    QTest::newRow("no hyphen, other scheme") << "Timer2" << "udp://10.0.0.2:5" << "Timer2" << "udp://10.0.0.2";
    QTest::newRow("ends in a hyphen") << "Timer-" << "host" << "" << "host";
    QTest::newRow("two hyphens") << "A-B-C" << "tcp://h:1:2" << "B-C" << "h:1";
}

void TestVekNetListModel::showsNameAndEndPoint()
{
    QFETCH(QString, name);
    QFETCH(QString, endPoint);
    // Adding a device and reading its roles work without a race.
    UI::VekNetListModel model(nullptr);
    model.add(UI::VekNetDevice{name, true, endPoint, 12});
    const QModelIndex row = model.index(0);
    QTEST(model.data(row, UI::VekNetListModel::NameRole).toString(), "shownName");
    QTEST(model.data(row, UI::VekNetListModel::EndPointRole).toString(), "shownEndPoint");
    QCOMPARE(model.data(row, UI::VekNetListModel::BytesReceivedRole).toInt(), 12);
}

void TestVekNetListModel::refreshFollowsTheLinksPeers()
{
    DisplayboardsFixture fixture;
    UI::VekNetListModel model(&fixture.race());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QString address = QStringLiteral("127.0.0.1");
    // Marked as connected, but the link has no such peer, so refresh() must drop it.
    model.add(UI::VekNetDevice{QStringLiteral("gone"), true, QString(), 0});
    // The same address as the peer that connects below, but marked as not connected. It must end
    // up as one connected row, not as a second row beside the stale one.
    model.add(UI::VekNetDevice{address, false, QString(), 0});
    // Port 0: the link listens where the system lets it, so no other test
    // process can take the port between a probe and the link.
    fixture.net().setPort(0);
    fixture.net().setIsMaster(true);
    // Switched on last, once the port and the role are in place.
    fixture.net().setIsActive(true);
    quint16 listening = 0;
    // The worker may not exist yet, and its port reads 0 until it listens. The assignment inside
    // the condition keeps the port from the poll that succeeded.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(fixture.net().worker() && (listening = fixture.net().worker()->listeningPort()) != 0, 5000);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listening);
    QVERIFY(peer.waitForConnected(5000));
    // A completed TCP connection does not mean the link has listed the peer yet, so the test waits
    // for the link's own list.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(fixture.net().getVekNetList().size(), 1, 5000);
    // Called twice to show that refreshing again does not add the same peer a second time.
    model.refresh();
    model.refresh();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0), UI::VekNetListModel::NameRole).toString(), address);
    QCOMPARE(model.data(model.index(0), UI::VekNetListModel::IsConnectedRole).toBool(), true);
    QCOMPARE(model.data(model.index(0), UI::VekNetListModel::EndPointRole).toString(), address);
    QCOMPARE(model.data(model.index(0), UI::VekNetListModel::BytesReceivedRole).toInt(), 0);
    // Row 1 is past the end, so index() gives an invalid index and data() answers with an invalid
    // value.
    QVERIFY(!model.data(model.index(1), UI::VekNetListModel::NameRole).isValid());
    peer.disconnectFromHost();
    // The link notices the closed socket later, in its own time; refreshing at once could still
    // find the peer.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(fixture.net().getVekNetList().isEmpty(), 5000);
    model.refresh();
    QVERIFY(model.empty());
    fixture.net().setIsActive(false);
}

void TestVekNetListModel::removeRowsStopsAtTheEnd()
{
    UI::VekNetListModel model(nullptr);
    for (const char *name : {"a", "b", "c"})
        model.add(UI::VekNetDevice{QString::fromLatin1(name), false, QString(), 0});
    // Removing no rows counts as success and changes nothing.
    QVERIFY(model.removeRows(1, 0));
    QCOMPARE(model.rowCount(), 3);
    // The count is cut at the end of the list: from row 1 only "b" and "c" are left to remove, not
    // ten rows.
    QVERIFY(model.removeRows(1, 10));
    QCOMPARE(model.rowCount(), 1);
    // A start past the end also answers true and removes nothing.
    QVERIFY(model.removeRows(5, 1));
    QVERIFY(model.clear());
    QVERIFY(model.empty());
}

template struct DravoTest::Registration<TestAvailableDisplayboards>;
template struct DravoTest::Registration<TestVekNetListModel>;

#include "tst_displayboardlayouts.moc"
