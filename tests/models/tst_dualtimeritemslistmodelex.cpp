// The dual timer's icon lists on a real race file with two races: the
// position rules, the mended clear and insert, the failures that reach a
// worker, the roles, the JSON form, and the proxy as QML declares it.

#include "crossthreadspy.h"
#include "testmain.h"
#include "trywait.h"

#include "proxyfixture.h"
#include "racefile.h"

#include "biz/racesbiz.h"
#include "entities/dtenum.h"
#include "entities/dualtimeritem.h"
#include "entities/race.h"
#include "links/veknet.h"
#include "models/dualtimeritemslistmodelex.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <array>
#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using UI::DTEnum;
using UI::DualTimerItemsListModelEx;

namespace {

// The open race with its dual-timer program (and its four lists), and a
// second race in the same file.
class DualTimerFixture
{
    // First: the file is open before anything is read or seeded.
    RaceFile m_file;

public:
    // Members are initialised in declaration order: the file opens, the two race keys are made,
    // m_net follows, and m_race is then loaded by idRace. Declaring idRace below m_race would load
    // the race with a key that does not exist yet.
    DualTimerFixture()
        : idRace(RaceFile::addRace(QStringLiteral("Open")))
        , otherRace(RaceFile::addRace(QStringLiteral("Other")))
        , m_race(new UI::RunningRace(nullptr, Biz::RacesBiz().getSingle(idRace, false), false))
    {
        // Set before reopen(), so that the program is built on a race that already has its link.
        m_race->net = &m_net;
        reopen();
    }

    ~DualTimerFixture()
    {
        // The race lets go of the program before the program is deleted, and the program is
        // deleted while the race it was built on still exists. Only then does the race drop its
        // pointer to m_net.
        m_race->prgDualTimer = nullptr;
        m_program.reset();
        m_race->net = nullptr;
    }

    // The program and its lists again, on what is stored now.
    void reopen()
    {
        // reset() gets a finished new program before it deletes the old one, so the race's pointer
        // is cleared first and set again afterwards. References taken from list() before this call
        // belong to the old program and have to be fetched again.
        m_race->prgDualTimer = nullptr;
        m_program.reset(new UI::PrgDualTimer(m_race.get()));
        m_race->prgDualTimer = m_program.get();
        // The tester is a child of its list and is deleted with it. From here on, a row signal
        // that does not fit the list's rows fails the running test.
        for (DualTimerItemsListModelEx *list : lists())
            new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, list);
    }

    UI::PrgDualTimer &program() { return *m_program; }
    UI::VekNet &net() { return m_net; }
    // The order is that of the queue numbers: BEFORE_UP 0, AFTER_UP 1, BEFORE_DOWN 2, AFTER_DOWN
    // 3. list() and the loops from 0 to 3 index by it, so another order would compare one list
    // with the stored rows of a different one.
    std::array<DualTimerItemsListModelEx *, 4> lists()
    {
        return {m_program->listBeforeUp, m_program->listAfterUp, m_program->listBeforeDown, m_program->listAfterDown};
    }
    // at() throws for a number outside 0 to 3; a negative one turns into a huge size_t and throws
    // as well.
    DualTimerItemsListModelEx &list(int queueIndex) { return *lists().at(std::size_t(queueIndex)); }

    // Writes past the models, so lists that are already built do not show the row until reopen().
    // The start value is 100, the timer value 0, and the item has not arrived.
    static void seed(const QVariant &race, int queueIndex, qint64 rowIndex, qint64 itemIndex)
    {
        RaceFile::exec(QStringLiteral("INSERT INTO DualTimerItems (idDualTimerItem, idRace, QueueIndex, RowIndex, "
                                      "ItemIndex, StartTimerValue, TimerValue, IsArrived) "
                                      "VALUES (:id, :race, :queue, :row, :item, 100, 0, 0)"),
                       {{":id", RaceFile::newKey()},
                        {":race", race},
                        {":queue", queueIndex},
                        {":row", rowIndex},
                        {":item", itemIndex}});
    }

    // "item:RowIndex" of the race's stored items of a list, by item number.
    static QString stored(const QVariant &race, int queueIndex)
    {
        // Sorting by item number makes this text differ from shown() when the rows stand in
        // another order: with item 2 inserted above items 0 and 1, this gives "0:6 1:7 2:5" and
        // shown() gives "2:5 0:6 1:7".
        Orm::Query query = RaceFile::exec(
            QStringLiteral("SELECT ItemIndex || ':' || RowIndex FROM DualTimerItems WHERE idRace = :race AND "
                           "QueueIndex = :queue ORDER BY ItemIndex"),
            {{":race", race}, {":queue", queueIndex}});
        QStringList items;
        for (int row = 0; row < query.rowCount(); ++row)
            items << query.value(row, 0).toString();
        // A list without stored items gives an empty string, which is what the test of clear()
        // compares with.
        return items.join(QLatin1Char(' '));
    }

    // "item:RowIndex" of the list's rows, in row order.
    static QString shown(const DualTimerItemsListModelEx &list)
    {
        QStringList items;
        for (const auto &item : list.getItems())
            items << QStringLiteral("%1:%2").arg(item->getItemIndex()).arg(item->getRowIndex());
        return items.join(QLatin1Char(' '));
    }

    QVariant idRace;
    QVariant otherRace;

private:
    UI::VekNet m_net;
    std::unique_ptr<UI::RunningRace> m_race;
    std::unique_ptr<UI::PrgDualTimer> m_program;
};

// Runs work on a thread of its own while this thread serves the model's
// blocking calls; true when it finished in time.
template <class Work> bool onWorker(Work work)
{
    // An exception that leaves work ends the whole program, so work that can throw has to catch it
    // itself.
    std::unique_ptr<QThread> worker(QThread::create(work));
    // Made before start(), so that a thread that ends at once is still counted.
    QSignalSpy finished(worker.get(), &QThread::finished);
    worker->start();
    // finished.wait() runs an event loop, and that loop serves the calls the worker blocks on; a
    // bare worker->wait() here would leave both threads waiting for each other. The count is
    // looked at first because wait() reports only signals that arrive after it begins.
    const bool done = finished.count() > 0 || finished.wait(10000);
    // finished is emitted shortly before the thread has really ended, and destroying a running
    // QThread is fatal. No event loop is needed any more, since work has returned.
    return done && worker->wait(10000);
}

} // namespace

// The slots that need a race file build their own DualTimerFixture, once per data row in the
// data-driven ones, so positions start from 1 again each time. Q_OBJECT in a .cpp file needs the
// .moc include at the end of the file.
class TestDualTimerItemsListModelEx : public QObject
{
    Q_OBJECT

private slots:
    void positionRules();
    void insertRaisesTheFollowingRowsInOneTransaction();
    void insertItemFromAWorkerWithAUsedNumberChangesNothing();
    void addItemFromAWorkerGetsTheFailureBack();
    void clearDeletesOnlyThisListOfTheOpenRace();
    void loadedListIsOrderedByRowIndex();
    void lookUpsAndRemovalByItemNumber();
    void percTimerValue_data();
    void percTimerValue();
    void textAndImageFollowTheTrackColour_data();
    void textAndImageFollowTheTrackColour();
    void setDataStoresItemRolesAndRefusesTheOthers();
    void qmlMapsAddAndUpdate();
    void jsonFormAndLinkSend();
    void proxyTranslatesRemoveAndTimerButNotInsert();
    void proxyWithoutAListChangesNothing();
};

void TestDualTimerItemsListModelEx::positionRules()
{
    DualTimerFixture fixture;
    auto &beforeUp = fixture.list(DTEnum::BEFORE_UP);
    auto &afterUp = fixture.list(DTEnum::AFTER_UP);
    auto &beforeDown = fixture.list(DTEnum::BEFORE_DOWN);

    // The first icon of a race gets 1; the next the race-wide maximum + 1.
    beforeUp.addItem(0, false);
    // The maximum is taken over the lists of the race together: this icon gets 2 in its own, empty
    // list, and the next one in BEFORE_UP gets 3. A list's positions can therefore have gaps from
    // the start.
    afterUp.addItem(1, true);
    beforeUp.addItem(2, false);
    QCOMPARE(DualTimerFixture::shown(beforeUp), QStringLiteral("0:1 2:3"));
    QCOMPARE(DualTimerFixture::stored(fixture.idRace, DTEnum::BEFORE_UP), QStringLiteral("0:1 2:3"));
    QCOMPARE(DualTimerFixture::stored(fixture.idRace, DTEnum::AFTER_UP), QStringLiteral("1:2"));
    const auto item = beforeUp.get(0);
    // Icons added through the model get ten times the constant; jsonFormAndLinkSend reads 100 from
    // such an icon.
    QCOMPARE(item->getStartTimerValue(), 10 * UI::PrgDualTimer::DEFAULT_TIME_LAP_BLOCKED);
    QCOMPARE(item->getTimerValue(), 0);
    QCOMPARE(item->getidRace()->getidRace(), fixture.idRace);

    // An icon already in the list is handed back; nothing is stored.
    auto again = Entities::EntityPtr<Entities::DualTimerItem>::create(RaceFile::newKey());
    // A new entity with a new key but the item number of row 1: the match goes by item number, not
    // by key.
    again->setItemIndex(2);
    QCOMPARE(beforeUp.add(again), beforeUp.get(1));
    QCOMPARE(RaceFile::rowCount(QStringLiteral("DualTimerItems")), 3);

    // Inserting at the count changes nothing; into an empty list appends.
    beforeUp.insertItem(2, 3, false);
    QCOMPARE(DualTimerFixture::shown(beforeUp), QStringLiteral("0:1 2:3"));
    // Row 7 does not exist, but in an empty list the row is not looked at: item 3 gets the race
    // maximum 3 + 1 = 4. That number 3 is still free also shows that the refused insertion above
    // stored nothing.
    beforeDown.insertItem(7, 3, false);
    QCOMPARE(DualTimerFixture::shown(beforeDown), QStringLiteral("3:4"));
    // A map without "ItemIndex" changes nothing; with it, not arrived.
    beforeDown.insert(0, QVariantMap{{QStringLiteral("IsArrived"), true}});
    QCOMPARE(beforeDown.rowCount(), 1);
    afterUp.insert(0, QVariantMap{{QStringLiteral("ItemIndex"), 5}, {QStringLiteral("IsArrived"), true}});
    // Item 5 takes position 2 from item 1, which moves to 3. Item 2 in BEFORE_UP holds 3 as well
    // and keeps it, so an insertion raises rows of its own list only, and two lists can share a
    // position.
    QCOMPARE(DualTimerFixture::shown(afterUp), QStringLiteral("5:2 1:3"));
    QVERIFY(!afterUp.get(0)->getIsArrived());

    // Removal leaves gaps; an unknown item number or row changes nothing.
    beforeUp.removeItem(0);
    beforeUp.removeItem(9);
    // The whole-number form of remove() takes a row; the form used in
    // lookUpsAndRemovalByItemNumber takes a key.
    QVERIFY(!beforeUp.remove(5));
    QVERIFY(!beforeUp.remove(-1));
    QCOMPARE(DualTimerFixture::shown(beforeUp), QStringLiteral("2:3"));
    QCOMPARE(DualTimerFixture::stored(fixture.idRace, DTEnum::BEFORE_UP), QStringLiteral("2:3"));
    // The freed position 1 is not used again. The highest position left in the race is 4, held by
    // item 3 in BEFORE_DOWN, so item 0 comes back with 5 and stands last.
    beforeUp.addItem(0, false);
    QCOMPARE(DualTimerFixture::shown(beforeUp), QStringLiteral("2:3 0:5"));
}

void TestDualTimerItemsListModelEx::insertRaisesTheFollowingRowsInOneTransaction()
{
    DualTimerFixture fixture;
    // The positions start at 5 to show that an insertion takes over the position of the row it
    // goes before, instead of counting from 1.
    DualTimerFixture::seed(fixture.idRace, DTEnum::AFTER_DOWN, 5, 0);
    DualTimerFixture::seed(fixture.idRace, DTEnum::AFTER_DOWN, 6, 1);
    // The seeded rows went straight into the file; the lists have to be read again, and the
    // reference below fetched after that.
    fixture.reopen();
    auto &list = fixture.list(DTEnum::AFTER_DOWN);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    list.insertItem(0, 2, false);
    // Item 2 takes 5 from the former first row; 5 becomes 6 and 6 becomes 7.
    QCOMPARE(DualTimerFixture::shown(list), QStringLiteral("2:5 0:6 1:7"));
    QCOMPARE(DualTimerFixture::stored(fixture.idRace, DTEnum::AFTER_DOWN), QStringLiteral("0:6 1:7 2:5"));
    // The two raised rows are announced in one signal. Its last row is 2, which counts the new
    // icon at the top, so the rows are numbered as they stand after the insertion.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 2);

    // Inserting a number the race holds already: store and list as before.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
    // The refused insertion logs twice, once with the database's text and once with the method's
    // name. Item 0 would have taken position 6 and pushed the rows below to 7 and 8; neither the
    // file nor the list may keep any part of that.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("DualTimerItemsListModelEx::insert"));
    list.insertItem(1, 0, false);
    QCOMPARE(DualTimerFixture::shown(list), QStringLiteral("2:5 0:6 1:7"));
    QCOMPARE(DualTimerFixture::stored(fixture.idRace, DTEnum::AFTER_DOWN), QStringLiteral("0:6 1:7 2:5"));
}

void TestDualTimerItemsListModelEx::insertItemFromAWorkerWithAUsedNumberChangesNothing()
{
    DualTimerFixture fixture;
    // These calls give item 0 position 1, item 1 position 2 and item 2 position 3, each in a
    // different list.
    fixture.list(DTEnum::BEFORE_UP).addItem(0, false);
    fixture.list(DTEnum::BEFORE_DOWN).addItem(1, false);
    fixture.list(DTEnum::AFTER_DOWN).addItem(2, true);
    // Each entry joins what the list shows with what the file holds, so a difference in either one
    // is found.
    QStringList before;
    for (int queue = 0; queue < 4; ++queue)
        before << DualTimerFixture::shown(fixture.list(queue)) + QLatin1Char('|')
                + DualTimerFixture::stored(fixture.idRace, queue);

    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("DualTimerItemsListModelEx::insert"));
    // Item 2 is not in this list but in AFTER_DOWN: an item number may be used once in the race,
    // not once per list.
    auto &target = fixture.list(DTEnum::BEFORE_DOWN);
    // insertItem logs its failure and does not throw; an exception would leave the thread's
    // function and end the program. That onWorker returns true also shows that the worker was not
    // left blocked by the failure.
    QVERIFY(onWorker([&] { target.insertItem(0, 2, false); }));

    for (int queue = 0; queue < 4; ++queue)
        QCOMPARE(DualTimerFixture::shown(fixture.list(queue)) + QLatin1Char('|')
                     + DualTimerFixture::stored(fixture.idRace, queue),
                 before.at(queue));
    // The same worker's good insertion goes through.
    QVERIFY(onWorker([&] { target.insertItem(0, 3, false); }));
    // Item 3 takes position 2 from item 1, which moves to 3. The failed attempt used up no
    // position.
    QCOMPARE(DualTimerFixture::shown(target), QStringLiteral("3:2 1:3"));
}

void TestDualTimerItemsListModelEx::addItemFromAWorkerGetsTheFailureBack()
{
    DualTimerFixture fixture;
    fixture.list(DTEnum::BEFORE_UP).addItem(0, false);
    auto &afterUp = fixture.list(DTEnum::AFTER_UP);

    // Unlike insertItem, addItem passes the failure on to its caller, so no message with a method
    // name is expected here, just the database's.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
    QString failure;
    // The exception has to be caught inside the worker's function. failure is written there and
    // read after onWorker has waited for the thread to end, so the two threads do not use it at
    // the same time.
    QVERIFY(onWorker([&] {
        try {
            afterUp.addItem(0, true);
        } catch (const std::exception &caught) {
            failure = QString::fromUtf8(caught.what());
        }
    }));
    QVERIFY2(failure.contains(QStringLiteral("UNIQUE")), qPrintable(failure));
    QCOMPARE(afterUp.rowCount(), 0);

    QVERIFY(onWorker([&] { afterUp.addItem(1, true); }));
    // The race maximum is still 1, from item 0 in BEFORE_UP, so the icon gets 2: the refused one
    // left no gap.
    QCOMPARE(DualTimerFixture::shown(afterUp), QStringLiteral("1:2"));
    QVERIFY(afterUp.get(0)->getIsArrived());
}

void TestDualTimerItemsListModelEx::clearDeletesOnlyThisListOfTheOpenRace()
{
    DualTimerFixture fixture;
    // List q gets item q at position q + 1, for example item 2 at position 3 in BEFORE_DOWN, so
    // the texts below tell the lists apart.
    for (int queue = 0; queue < 4; ++queue)
        DualTimerFixture::seed(fixture.idRace, queue, queue + 1, queue);
    // Same list, item number and position as in the open race; the race key alone separates the
    // two rows, so a deletion that ignored the race would take this one too.
    DualTimerFixture::seed(fixture.otherRace, DTEnum::BEFORE_UP, 1, 0);
    fixture.reopen();

    QVERIFY(fixture.list(DTEnum::BEFORE_UP).clear());
    QCOMPARE(fixture.list(DTEnum::BEFORE_UP).rowCount(), 0);
    QCOMPARE(DualTimerFixture::stored(fixture.idRace, DTEnum::BEFORE_UP), QString());
    QCOMPARE(DualTimerFixture::stored(fixture.otherRace, DTEnum::BEFORE_UP), QStringLiteral("0:1"));

    // Reading the lists from the file again shows that the other three still have their stored
    // rows, not just their rows in memory.
    fixture.reopen();
    QCOMPARE(fixture.list(DTEnum::BEFORE_UP).rowCount(), 0);
    QCOMPARE(DualTimerFixture::shown(fixture.list(DTEnum::AFTER_UP)), QStringLiteral("1:2"));
    QCOMPARE(DualTimerFixture::shown(fixture.list(DTEnum::BEFORE_DOWN)), QStringLiteral("2:3"));
    QCOMPARE(DualTimerFixture::shown(fixture.list(DTEnum::AFTER_DOWN)), QStringLiteral("3:4"));
}

void TestDualTimerItemsListModelEx::loadedListIsOrderedByRowIndex()
{
    DualTimerFixture fixture;
    // The rows are stored in the order of their item numbers, so neither the order of storing nor
    // the item number can produce the expected text: sorting 9, 2, 4 puts item 1 first and item 0
    // last. Loading keeps the gaps between the positions.
    DualTimerFixture::seed(fixture.idRace, DTEnum::BEFORE_DOWN, 9, 0);
    DualTimerFixture::seed(fixture.idRace, DTEnum::BEFORE_DOWN, 2, 1);
    DualTimerFixture::seed(fixture.idRace, DTEnum::BEFORE_DOWN, 4, 2);
    fixture.reopen();
    QCOMPARE(DualTimerFixture::shown(fixture.list(DTEnum::BEFORE_DOWN)), QStringLiteral("1:2 2:4 0:9"));
}

void TestDualTimerItemsListModelEx::lookUpsAndRemovalByItemNumber()
{
    DualTimerFixture fixture;
    auto &list = fixture.list(DTEnum::AFTER_UP);
    list.addItem(3, false);
    list.addItem(1, false);

    // Here the item number and the row differ: item 3 is in row 0 and item 1 in row 1, so mixing
    // up the two would show.
    QCOMPARE(list.indexOfItemIndex(1), 1);
    QCOMPARE(list.indexOfItemIndex(0), -1);
    QCOMPARE(list.getFromItemIndex(3), list.get(0));
    QVERIFY(!list.getFromItemIndex(0));
    // With two rows, row 2 is just past the end and gives a null pointer, as an unknown item
    // number does above.
    QVERIFY(!list.get(2));

    // Removal by key takes the row of that key.
    const QVariant key = list.get(1)->getidDualTimerItem();
    // The second call finds no row with that key and returns false.
    QVERIFY(list.remove(key));
    QVERIFY(!list.remove(key));
    QCOMPARE(DualTimerFixture::shown(list), QStringLiteral("3:1"));

    // removeItem from a worker.
    QVERIFY(onWorker([&] { list.removeItem(3); }));
    QCOMPARE(list.rowCount(), 0);
    // The table is empty too, so both ways of removing delete the stored row along with the shown
    // one.
    QCOMPARE(RaceFile::rowCount(QStringLiteral("DualTimerItems")), 0);
}

// The expected value is the part of the full time that has gone: (start - timer) / start, so 100
// and 75 give 0.25.
void TestDualTimerItemsListModelEx::percTimerValue_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("timer");
    QTest::addColumn<double>("expected");

    QTest::newRow("full timer") << qint64(100) << qint64(100) << 0.0;
    QTest::newRow("run out") << qint64(100) << qint64(0) << 1.0;
    QTest::newRow("a quarter gone") << qint64(100) << qint64(75) << 0.25;
    // A start value of 0 cannot be divided by; the result is 0 whatever the timer says.
    QTest::newRow("no full value") << qint64(0) << qint64(0) << 0.0;
    QTest::newRow("no full value, a timer") << qint64(0) << qint64(30) << 0.0;
}

void TestDualTimerItemsListModelEx::percTimerValue()
{
    QFETCH(qint64, start);
    QFETCH(qint64, timer);
    QFETCH(double, expected);

    DualTimerFixture fixture;
    auto &list = fixture.list(DTEnum::BEFORE_UP);
    list.addItem(0, false);
    const QModelIndex first = list.index(0);
    // A new icon starts at 100, so the rows with a start value of 0 need it set through the model.
    QVERIFY(list.setData(first, start, DualTimerItemsListModelEx::StartTimerValueRole));
    list.setTimerValue(0, int(timer));
    const QVariant value = list.data(first, DualTimerItemsListModelEx::PercTimerValueRole);
    QCOMPARE(value.userType(), int(QMetaType::Double));
    QCOMPARE(value.toDouble(), expected);
    // The timer value lives in memory only.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT TimerValue FROM DualTimerItems")).toLongLong(), 0);
}

// Colours 1 to 5 have a letter and an image; another code or no colour has neither. With the bib
// in the flag, the number replaces the letter, colour or not, while the image still follows the
// colour.
void TestDualTimerItemsListModelEx::textAndImageFollowTheTrackColour_data()
{
    QTest::addColumn<QVariant>("colour");
    QTest::addColumn<bool>("bibInFlag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("image");

    QTest::newRow("none") << QVariant() << false << QString() << QString();
    QTest::newRow("red") << QVariant(1) << false << "R" << "rosso.png";
    QTest::newRow("blue") << QVariant(2) << false << "B" << "blu.png";
    QTest::newRow("white") << QVariant(3) << false << "W" << "bianco.png";
    QTest::newRow("green") << QVariant(4) << false << "G" << "verde.png";
    QTest::newRow("yellow") << QVariant(5) << false << "Y" << "giallo.png";
    QTest::newRow("unknown code") << QVariant(6) << false << QString() << QString();
    QTest::newRow("bib in the flag, green") << QVariant(4) << true << "17" << "verde.png";
    QTest::newRow("bib in the flag, no colour") << QVariant() << true << "17" << QString();
}

void TestDualTimerItemsListModelEx::textAndImageFollowTheTrackColour()
{
    QFETCH(QVariant, colour);
    QFETCH(bool, bibInFlag);
    QFETCH(QString, text);
    QFETCH(QString, image);

    DualTimerFixture fixture;
    // For the icon numbered 1 the bib comes from the setting ending in 2, while its colour is kept
    // under the key "1". The setting is written after the program was built, so "17" cannot come
    // from something read at that time.
    RaceFile::addSetting(fixture.idRace, QStringLiteral("CurrentBibNumber2"), QStringLiteral("17"));
    auto &program = fixture.program();
    // Without a colour the map is left alone, so the last check can see the track being put in by
    // the reads.
    if (colour.isValid())
        program.trackColor.set({{QStringLiteral("1"), colour}});
    program.isUseBibNumberInFlag = bibInFlag;
    auto &list = fixture.list(DTEnum::BEFORE_DOWN);
    list.addItem(1, false);

    const QModelIndex first = list.index(0);
    QCOMPARE(list.data(first, DualTimerItemsListModelEx::TextRole).toString(), text);
    QCOMPARE(list.data(first, DualTimerItemsListModelEx::ImageRole).toString(), image);
    // Takes the item number, 1, although the icon stands in row 0.
    QCOMPARE(list.getImageOfItem(1), image);
    // Asking for a track puts it in the colour map.
    QVERIFY(program.trackColor.get().contains(QStringLiteral("1")));
}

void TestDualTimerItemsListModelEx::setDataStoresItemRolesAndRefusesTheOthers()
{
    DualTimerFixture fixture;
    auto &list = fixture.list(DTEnum::AFTER_DOWN);
    list.addItem(2, false);
    const QModelIndex first = list.index(0);
    const QHash<int, QByteArray> roles = list.roleNames();
    // The names stand in the order of their role numbers, from 256 on: "Index" is 256 and "idRace"
    // 264. The computed roles start apart from them at 356.
    const QList<QByteArray> names{"Index",      "idDualTimerItem", "QueueIndex", "RowIndex",      "ItemIndex",
                                  "StartTimerValue", "TimerValue", "IsArrived",  "idRace"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(roles.value(256 + i), names.at(i));
    QCOMPARE(roles.value(356), QByteArray("PercTimerValue"));
    QCOMPARE(roles.value(357), QByteArray("Text"));
    QCOMPARE(roles.value(358), QByteArray("Image"));
    // The "Index" role counts from 1, so row 0 gives 1.
    QCOMPARE(list.data(first, 256).toInt(), 1);
    QCOMPARE(list.data(first, 258).toLongLong(), qint64(DTEnum::AFTER_DOWN));
    // The role gives the key of the race, not the race object.
    QCOMPARE(list.data(first, 264).toString(), fixture.idRace.toString());
    // The list has one row, so index(1) is invalid and data() returns an empty value.
    QVERIFY(!list.data(list.index(1), 260).isValid());

    // These are the row number, the three computed roles, and 359, the number after the last of
    // them. The role is printed when one is accepted by mistake.
    for (const int refused : {256, 356, 357, 358, 359})
        QVERIFY2(!list.setData(first, 40, refused), qPrintable(QString::number(refused)));
    QVERIFY(list.setData(first, 250, DualTimerItemsListModelEx::StartTimerValueRole));
    QVERIFY(list.setData(first, true, DualTimerItemsListModelEx::IsArrivedRole));
    // The accepted values are in the file right away, the flag as 1; the refused 40 left no trace
    // in the start value.
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT StartTimerValue || ':' || IsArrived FROM DualTimerItems")).toString(),
             QStringLiteral("250:1"));
}

void TestDualTimerItemsListModelEx::qmlMapsAddAndUpdate()
{
    DualTimerFixture fixture;
    auto &list = fixture.list(DTEnum::BEFORE_UP);
    // Takes position 1, so the icon added from the map has to get 2.
    list.addItem(3, false);
    const auto race = Biz::RacesBiz().getSingle(fixture.idRace, false);
    const QString key = RaceFile::newKey();
    // The position rule replaces the map's list and row.
    QVERIFY(list.addQmlObject({{QStringLiteral("idDualTimerItem"), key},
                               {QStringLiteral("ItemIndex"), 1},
                               {QStringLiteral("QueueIndex"), 3},
                               {QStringLiteral("RowIndex"), 40},
                               {QStringLiteral("idRace"), QVariant::fromValue(race)}}));
    QCOMPARE(DualTimerFixture::shown(list), QStringLiteral("3:1 1:2"));

    // The map carries the key that finds the icon and the field to change.
    QVERIFY(list.updateQmlObject({{QStringLiteral("idDualTimerItem"), key}, {QStringLiteral("IsArrived"), true}}));
    QVERIFY(list.get(1)->getIsArrived());
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT IsArrived FROM DualTimerItems WHERE idDualTimerItem = :id"),
                              {{":id", key}})
                 .toInt(),
             1);

    // A key that is not stored, or an item of another list: nothing changes.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("No row of table DualTimerItems"));
    QVERIFY(!list.updateQmlObject({{QStringLiteral("idDualTimerItem"), RaceFile::newKey()}}));
    // This icon is stored, in AFTER_UP, so its key exists and no message is expected; the update
    // is refused because this list does not hold it.
    fixture.list(DTEnum::AFTER_UP).addItem(0, false);
    const QVariant otherKey = fixture.list(DTEnum::AFTER_UP).get(0)->getidDualTimerItem();
    QVERIFY(!list.updateQmlObject({{QStringLiteral("idDualTimerItem"), otherKey}, {QStringLiteral("TimerValue"), 9}}));
    QCOMPARE(RaceFile::scalar(QStringLiteral("SELECT TimerValue FROM DualTimerItems WHERE idDualTimerItem = :id"),
                              {{":id", otherKey}})
                 .toInt(),
             0);
    QCOMPARE(list.rowCount(), 2);
}

void TestDualTimerItemsListModelEx::jsonFormAndLinkSend()
{
    DualTimerFixture fixture;
    auto &list = fixture.list(DTEnum::AFTER_UP);
    const QJsonObject empty = QJsonDocument::fromJson(list.convertToJSonString(false).toUtf8()).object();
    QCOMPARE(empty.value("Header").toObject().value("Type").toString(), QStringLiteral("DualTimerItems"));
    // toArray() gives an empty array for a missing value as well, so the size below would not
    // notice that "Data" is absent.
    QVERIFY(empty.value("Data").isArray());
    QCOMPARE(empty.value("Data").toArray().size(), 0);

    list.addItem(2, true);
    DravoTest::CrossThreadSpy sent(&list, &DualTimerItemsListModelEx::netDataReady);
    list.sendNetData();
    // With the link not active nothing may be sent; the wait gives a late signal 100 ms to show
    // up.
    QVERIFY(!sent.wait(100));

    fixture.net().setIsActive(true);
    list.sendNetData();
    // The text may arrive some time after sendNetData() has returned, hence the wait of up to 5
    // seconds.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 5000);
    QString text = sent.takeFirst().at(0).toString();
    QVERIFY(text.startsWith(QChar(0x09)) && text.endsWith(QChar(0x02)));
    // The two frame characters are cut off first; the JSON parser refuses a text with 0x02 after
    // its end.
    text = text.mid(1, text.size() - 2);
    const QJsonArray data = QJsonDocument::fromJson(text.toUtf8()).object().value("Data").toArray();
    QCOMPARE(data.size(), 1);
    const QJsonObject item = data.at(0).toObject();
    // keys() is sorted, capitals before small letters, so idDualTimerItem comes last. The race,
    // though a role of the list, is not sent.
    QCOMPARE(item.keys(), QStringList({"IsArrived", "ItemIndex", "QueueIndex", "RowIndex", "StartTimerValue",
                                       "TimerValue", "idDualTimerItem"}));
    QCOMPARE(item.value("idDualTimerItem").toString(), list.get(0)->getidDualTimerItem().toString());
    QCOMPARE(item.value("ItemIndex").toInt(), 2);
    QCOMPARE(item.value("QueueIndex").toInt(), int(DTEnum::AFTER_UP));
    QCOMPARE(item.value("IsArrived").toBool(), true);
    QCOMPARE(item.value("StartTimerValue").toInt(), 100);
}

void TestDualTimerItemsListModelEx::proxyTranslatesRemoveAndTimerButNotInsert()
{
    DualTimerFixture fixture;
    auto &list = fixture.list(DTEnum::BEFORE_UP);
    list.addItem(0, false);
    list.addItem(1, false);
    list.addItem(2, false);
    // Declared before the proxy, so the QML engine is destroyed after the object made in it.
    ModelsTest::ProxyFixture qml;
    std::unique_ptr<QObject> proxy = qml.create(QStringLiteral("DualTimerProxyModel"),
                                                QStringLiteral("sortRole: \"RowIndex\"\nsortOrder: Qt.DescendingOrder"),
                                                &list);
    QVERIFY(proxy);

    // Proxy row 0 is the last row of the list.
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "setTimerValue", Q_ARG(int, 0), Q_ARG(int, 7)));
    // The list holds positions 1, 2, 3; sorted downwards, proxy row 0 is list row 2 and proxy row
    // 2 is list row 0.
    QCOMPARE(list.get(2)->getTimerValue(), 7);
    QCOMPARE(list.get(0)->getTimerValue(), 0);
    // There is no proxy row 5. invokeMethod returns true when the method was found and called, not
    // when it changed something, so the effect is checked on the list.
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "setTimerValue", Q_ARG(int, 5), Q_ARG(int, 9)));
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "remove", Q_ARG(int, 0)));
    QCOMPARE(DualTimerFixture::shown(list), QStringLiteral("0:1 1:2"));
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "remove", Q_ARG(int, 4)));
    QCOMPARE(list.rowCount(), 2);

    // insert takes a row of the list: before the list's row 0.
    const QVariantMap map{{QStringLiteral("ItemIndex"), 3}};
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "insert", Q_ARG(int, 0), Q_ARG(QVariantMap, map)));
    // Had row 0 been translated, it would have meant item 1, and the result would be "0:1 3:2
    // 1:3".
    QCOMPARE(DualTimerFixture::shown(list), QStringLiteral("3:1 0:2 1:3"));
    QCOMPARE(proxy->property("count").toInt(), 3);
}

void TestDualTimerItemsListModelEx::proxyWithoutAListChangesNothing()
{
    ModelsTest::ProxyFixture qml;
    // A source of another type than the dual timer's list, with one row. It is declared before the
    // proxy and so outlives it.
    ModelsTest::RowsModel rows({"ItemIndex"}, {QVariantMap{{"ItemIndex", 1}}});
    std::unique_ptr<QObject> proxy = qml.create(QStringLiteral("DualTimerProxyModel"), QString(), &rows);
    QVERIFY(proxy);
    // The four calls have to be found and return; the unchanged row count at the end shows that
    // they did nothing to the source.
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "remove", Q_ARG(int, 0)));
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "setTimerValue", Q_ARG(int, 0), Q_ARG(int, 1)));
    const QVariantMap map{{QStringLiteral("ItemIndex"), 2}};
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "insert", Q_ARG(int, 0), Q_ARG(QVariantMap, map)));
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "addQmlObject", Q_ARG(QVariantMap, map)));
    QCOMPARE(rows.rowCount(), 1);
}

// Explicit instantiation, which also creates the template's members for this class; no test is
// called by name in this file.
template struct DravoTest::Registration<TestDualTimerItemsListModelEx>;

#include "tst_dualtimeritemslistmodelex.moc"
