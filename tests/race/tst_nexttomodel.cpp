// The next-to model of an open race file: the computation on its pool
// thread after real event changes, its merge, the coalescing of requests,
// the wait of getNextTo, the positioned add, the queries and the proxy.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "biz/nexttosbiz.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/nextto.h"
#include "entities/poenum.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/nexttolistsproxymodel.h"
#include "models/nexttoslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"
#include "racefile.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
using NextToPtr = NextTosListModelEx::NextToPtr;

constexpr qint64 STOP = Vek3Enum::QSTOP;
constexpr qint64 PASSED = NextTosListModelEx::PASSED_BIT;
constexpr qint64 FORERUNNER = NextTosListModelEx::FORERUNNER_BIT;

// What the table holds of one entry: line, bib, flag (-1 unset), ticks (-1 unset), RowIndex.
struct Row
{
    qint64 line;
    qint64 bib;
    qint64 flag;
    qint64 ticks;
    qint64 rowIndex;
    bool operator==(const Row &o) const
    {
        return line == o.line && bib == o.bib && flag == o.flag && ticks == o.ticks && rowIndex == o.rowIndex;
    }
};

} // namespace

namespace QTest {
template <> char *toString(const QVector<Row> &rows)
{
    QStringList texts;
    for (const Row &r : rows)
        texts << QStringLiteral("(%1 %2 f%3 t%4 r%5)").arg(r.line).arg(r.bib).arg(r.flag).arg(r.ticks).arg(r.rowIndex);
    return qstrdup(texts.join(QLatin1Char(' ')).toUtf8().constData());
}
} // namespace QTest

class TestNextToModel : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void cleanup();
    void singleStartMerge();
    void appendedEventsAgreeWithAFullComputation();
    void aRefusedWriteLeavesTheRowsAsTheFileHoldsThem();
    void aPassedMarkCountsAtOnceAndReachesTheFileOnceIdle();
    void aListMadeAgainDropsTheMarksNotWritten();
    void theRowsOfDeletedEventsLeaveWithoutAFailedWrite();
    void forerunnerEntriesCarryTheirBit();
    void pcOnlineConfigurations_data();
    void pcOnlineConfigurations();
    void positionedAddShiftsTableAndList();
    void burstDuringACycleRunsExactlyOneMore();
    void getNextToAnswersDuringABurst();
    void aWorkersGetNextToNeverWaitsForTheGuiThread();
    void aCycleOverOneAthleteNeverWaitsForOthersRows();
    void changesInsideATransactionAreComputedAfterItsCommit();
    void closeThreadMidCycle();
    void aWorkerToldToQuitLeavesItsWait();
    void queries();
    void recreateKeepsOtherRaces();
    void proxyFiltersAndSwaps();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    void open(const QString &idConfiguration, int pcOnlineConfiguration = -1);
    RunningRace &race() { return *m_openRace->race(); }
    NextTosListModelEx &model() { return *race().nextToModel; }
    EventPtr addEvent(qint64 bib, qint64 channel, qint64 ticks, qint64 flags);
    // Waits until a cycle that saw every change so far has been published.
    void settle() { model().getNextTo(boost::none, false); }
    // The stored rows of the open race by line, place, ticks, bib, once the
    // passed marks kept in memory are written.
    QVector<Row> stored() const;
    // The same as the race file holds them now.
    QVector<Row> fileRows() const;
    // The same of the model's rows, in the same order.
    QVector<Row> listed();
    NextToPtr manualEntry(qint64 bib, qint64 line, const boost::optional<qint64> &ticks, qint64 flag = 0);
    // The bib expected at the stop after bib, asked on a worker thread that
    // must end while this thread processes no events: -1 when it did not,
    // 0 when nobody is expected.
    qint64 nextAtStopFromAWorker(qint64 bib);
    // Waits, processing no events, until a cycle after the before-th is published.
    bool publishedAfter(quint64 before, QDeadlineTimer deadline);
    // A race of 30 starters and a cycle started that waits for this thread's
    // next turn (processing no events meanwhile); false when none started.
    bool holdACycleForThisThread(QDeadlineTimer deadline);

    std::unique_ptr<RaceTest::OpenRace> m_openRace;
};

void TestNextToModel::cleanup()
{
    m_openRace.reset();
}

void TestNextToModel::open(const QString &idConfiguration, int pcOnlineConfiguration)
{
    RaceTest::RaceSpec spec;
    spec.idConfiguration = idConfiguration;
    m_openRace = std::make_unique<RaceTest::OpenRace>(spec);
    QVERIFY(race().nextToModel);
    if (pcOnlineConfiguration >= 0)
        race().prgPcOnline->setConfiguration(POEnum::Configuration(pcOnlineConfiguration));
    settle();
}

EventPtr TestNextToModel::addEvent(qint64 bib, qint64 channel, qint64 ticks, qint64 flags)
{
    return race().eventsModel->add(RaceTest::makeEvent(race(), bib, 1, channel, ticks, flags));
}

qint64 TestNextToModel::nextAtStopFromAWorker(qint64 bib)
{
    NextToPtr answer;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { answer = model().getNextTo(STOP, false, int(bib), true); }));
    if (!DravoTest::endsWithoutThisThread(*worker))
        return -1;
    return answer ? answer->getBibNumber() : 0;
}

bool TestNextToModel::publishedAfter(quint64 before, QDeadlineTimer deadline)
{
    while (model().publishedCycles() == before && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    return model().publishedCycles() != before;
}

namespace {

Row rowOf(const Entities::NextTo &entry)
{
    return {entry.getLogicalChannel(), entry.getBibNumber(), entry.getFlag().value_or(-1),
            entry.getTicks().value_or(-1), entry.getRowIndex()};
}

} // namespace

QVector<Row> TestNextToModel::stored() const
{
    m_openRace->race()->nextToModel->writeUnwrittenMarks();
    return fileRows();
}

QVector<Row> TestNextToModel::fileRows() const
{
    QVector<Row> rows;
    for (const auto &entry : Biz::NextTosBiz().listFilter(m_openRace->idRace()))
        rows.append(rowOf(*entry));
    return rows;
}

QVector<Row> TestNextToModel::listed()
{
    QVector<Row> rows;
    for (int row = 0; row < model().rowCount(); ++row)
        rows.append(rowOf(*model().rowAt(row)));
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return std::make_tuple(a.line, a.rowIndex, a.ticks, a.bib) < std::make_tuple(b.line, b.rowIndex, b.ticks, b.bib);
    });
    return rows;
}

NextToPtr TestNextToModel::manualEntry(qint64 bib, qint64 line, const boost::optional<qint64> &ticks, qint64 flag)
{
    auto entry = NextToPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    entry->setidRace(race().race());
    entry->setBibNumber(bib);
    entry->setRun(1);
    entry->setLogicalChannel(line);
    entry->setTicks(ticks);
    entry->setFlag(boost::optional<qint64>(flag));
    return model().add(entry);
}

void TestNextToModel::singleStartMerge()
{
    open(QStringLiteral("SI_AS"));
    QCOMPARE(stored(), QVector<Row>());
    QSignalSpy completed(&model(), &NextTosListModelEx::isNextToCompletedChanged);
    QSignalSpy lap(&model(), &NextTosListModelEx::isNextToLapChanged);
    QSignalSpy stop(&model(), &NextTosListModelEx::isNextToStopChanged);
    const auto clearSpies = [&] {
        completed.clear();
        lap.clear();
        stop.clear();
    };

    // Started without laps: expected at line 1 and at the stop, with the start's ticks.
    addEvent(7, 0, 1000, START_BIT_FLAG);
    addEvent(8, 0, 1500, START_BIT_FLAG);
    settle();
    QCOMPARE(stored(), (QVector<Row>{{1, 7, 0, 1000, 0}, {1, 8, 0, 1500, 1}, {STOP, 7, 0, 1000, 0}, {STOP, 8, 0, 1500, 1}}));
    const NextToPtr atLine1 = model().getNextTo(1, false);
    QVERIFY(atLine1 && atLine1->getidEvent());
    QCOMPARE(atLine1->getBibNumber(), 7LL);
    QVERIFY(completed.count() >= 1);

    // Line 1 passed: that entry is passed, line 2 expected from the lap's ticks.
    clearSpies();
    const EventPtr lap1 = addEvent(7, 1, 2000, LAP_BIT_FLAG);
    settle();
    QCOMPARE(stored(), (QVector<Row>{{1, 7, PASSED, 1000, 0},
                                     {1, 8, 0, 1500, 1},
                                     {2, 7, 0, 2000, 0},
                                     {STOP, 7, 0, 1000, 0},
                                     {STOP, 8, 0, 1500, 1}}));
    QCOMPARE(completed.count(), 1);
    QCOMPARE(lap.count(), 1);
    QCOMPARE(stop.count(), 0);

    // The lap annulled: back at line 1, a new pending entry beside the passed
    // one (equal ticks and bib: it takes the first place).
    lap1->setFlag(lap1->getFlag() | ANN_FLAG);
    race().eventsModel->update(lap1);
    settle();
    QCOMPARE(stored(), (QVector<Row>{{1, 7, 0, 1000, 0},
                                     {1, 7, PASSED, 1000, 1},
                                     {1, 8, 0, 1500, 2},
                                     {2, 7, PASSED, 2000, 0},
                                     {STOP, 7, 0, 1000, 0},
                                     {STOP, 8, 0, 1500, 1}}));

    // Bib 7 stops: its pending entries are passed.
    clearSpies();
    addEvent(7, STOP, 5000, STOP_BIT_FLAG);
    settle();
    QCOMPARE(stored(), (QVector<Row>{{1, 7, PASSED, 1000, 0},
                                     {1, 7, PASSED, 1000, 1},
                                     {1, 8, 0, 1500, 2},
                                     {2, 7, PASSED, 2000, 0},
                                     {STOP, 7, PASSED, 1000, 0},
                                     {STOP, 8, 0, 1500, 1}}));
    QCOMPARE(completed.count(), 1);
    QCOMPARE(lap.count(), 1);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(model().getNextTo(STOP, false)->getBibNumber(), 8LL);

    // Nobody left on course: the list is emptied.
    addEvent(8, STOP, 6000, STOP_BIT_FLAG);
    settle();
    QCOMPARE(stored(), QVector<Row>());
    QCOMPARE(model().rowCount(), 0);
    QVERIFY(!model().getNextTo(boost::none, false));
}

// A new event recomputes its own athlete only; after each, a full
// computation must find nothing to change.
void TestNextToModel::appendedEventsAgreeWithAFullComputation()
{
    open(QStringLiteral("SI_AS"));
    // The running list as the stored rows give it: listed at the stop, in order.
    const auto bibText = [&] {
        QStringList bibs;
        for (const Row &row : stored()) {
            if (row.line == STOP && row.bib != 0 && row.flag >= 0 && !(row.flag & PASSED))
                bibs << QString::number(row.bib);
        }
        return bibs.mid(0, 6).join(QLatin1Char(','));
    };
    const auto agrees = [&](const char *step) {
        settle();
        // Asked at every step: each answer starts where the last one found
        // the first bib listed.
        QCOMPARE(model().getBibText(6), bibText());
        const QVector<Row> incremental = stored();
        model().refresh();
        settle();
        if (stored() != incremental)
            QFAIL(qPrintable(QStringLiteral("%1: %2 after the new event, %3 computed whole")
                                 .arg(QLatin1String(step), QString::fromLatin1(QTest::toString(incremental)),
                                      QString::fromLatin1(QTest::toString(stored())))));
    };
    for (qint64 bib = 1; bib <= 6; ++bib)
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
    agrees("six starts");
    addEvent(4, STOP, 9000, STOP_BIT_FLAG);
    agrees("a finish");
    addEvent(0, STOP, 9100, STOP_BIT_FLAG);
    agrees("a finish without bib");
    addEvent(2, 1, 9200, LAP_BIT_FLAG);
    agrees("a first lap opens a line");
    addEvent(3, 1, 9300, LAP_BIT_FLAG);
    agrees("a lap on an open line");
    addEvent(8, 0, 9400, START_BIT_FLAG);
    agrees("a start among the others on course");
    addEvent(9, 0, 500, START_BIT_FLAG);
    agrees("a start timed before everyone's, taken late");
    addEvent(1, STOP, 9500, STOP_BIT_FLAG | ANN_FLAG);
    agrees("an annulled finish");
    for (qint64 bib : {1, 2, 3, 5, 6, 8, 9})
        addEvent(bib, STOP, 10000 + bib, STOP_BIT_FLAG);
    agrees("everyone finished");
    addEvent(7, 0, 11000, START_BIT_FLAG);
    agrees("a start after the course emptied");
}

// A finish whose next-to change the race file refuses: neither the file nor
// the list may show the athlete passed, and the next cycle catches up.
void TestNextToModel::aRefusedWriteLeavesTheRowsAsTheFileHoldsThem()
{
    open(QStringLiteral("SI_AS"));
    addEvent(4, 0, 1000, START_BIT_FLAG);
    addEvent(5, 0, 2000, START_BIT_FLAG);
    settle();
    const QVector<Row> before = stored();
    QCOMPARE(listed(), before);

    DravoTest::RaceFile::exec(QStringLiteral("CREATE TRIGGER refuseNextTo BEFORE UPDATE ON NextTos "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "UnwrittenMarks::write");
    addEvent(4, STOP, 9000, STOP_BIT_FLAG);
    settle();
    QCOMPARE(stored(), before);
    QCOMPARE(listed(), before);

    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseNextTo"));
    model().refresh();
    settle();
    QVERIFY(stored() != before);
    QCOMPARE(listed(), stored());
}

// A finish's passed mark waits in memory for the worker to idle; getNextTo
// passes over the entry meanwhile.
void TestNextToModel::aPassedMarkCountsAtOnceAndReachesTheFileOnceIdle()
{
    open(QStringLiteral("SI_AS"));
    addEvent(4, 0, 1000, START_BIT_FLAG);
    addEvent(5, 0, 2000, START_BIT_FLAG);
    settle();
    const auto stopOf4 = [](const QVector<Row> &rows) {
        for (const Row &row : rows) {
            if (row.line == STOP && row.bib == 4)
                return row.flag;
        }
        return qint64(-1);
    };
    QCOMPARE(stopOf4(fileRows()) & PASSED, 0);
    addEvent(4, STOP, 9000, STOP_BIT_FLAG);
    QCOMPARE(nextAtStopFromAWorker(0), qint64(5));
    DRAVO_TRY_VERIFY(stopOf4(listed()) & PASSED);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(fileRows(), listed(), 5000);
}

// A list made again has new rows: a mark kept for an old one is dropped, not
// written to a row that is gone.
void TestNextToModel::aListMadeAgainDropsTheMarksNotWritten()
{
    open(QStringLiteral("SI_AS"));
    for (qint64 bib = 1; bib <= 3; ++bib)
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
    settle();
    const quint64 before = model().publishedCycles();
    addEvent(2, STOP, 9000, STOP_BIT_FLAG);
    QVERIFY(publishedAfter(before, QDeadlineTimer(10000)));
    model().recreate();
    settle();
    QCOMPARE(listed(), stored());
    QCOMPARE(nextAtStopFromAWorker(1), qint64(3));
}

// Events deleted behind the events model (a cleanup, another program on the
// file) take their next-to rows along in the file. A cycle then neither
// marks nor places anything for them, and their rows leave the list.
void TestNextToModel::theRowsOfDeletedEventsLeaveWithoutAFailedWrite()
{
    open(QStringLiteral("SI_AS"));
    for (qint64 bib = 4; bib <= 6; ++bib)
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
    settle();
    const auto bibsIn = [](const QVector<Row> &rows) {
        QSet<qint64> bibs;
        for (const Row &row : rows)
            bibs.insert(row.bib);
        return bibs;
    };

    // Bib 4's rows would be marked passed: their marks have no row.
    DravoTest::RaceFile::exec(QStringLiteral("DELETE FROM Events WHERE BibNumber = 4"));
    model().refresh();
    settle();
    QCOMPARE(bibsIn(stored()), (QSet<qint64>{5, 6}));
    // The worker may have written the marks first: its rows reach the list
    // through this thread's events.
    DRAVO_TRY_COMPARE(listed(), stored());

    // In one cycle, bib 5's lap placed and bib 6's rows, whose start is
    // deleted, passed over: written in one transaction.
    {
        Dal_QxORM::DbSession session;
        DravoTest::RaceFile::exec(QStringLiteral("DELETE FROM Events WHERE BibNumber = 6"));
        addEvent(5, 1, 7000, LAP_BIT_FLAG);
        model().refresh();
        session.commit();
    }
    settle();
    const QVector<Row> rows = stored();
    QCOMPARE(bibsIn(rows), (QSet<qint64>{5}));
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(),
                        [](const Row &row) { return row.line == 2 && row.ticks == 7000 && row.flag == 0; }));
    DRAVO_TRY_COMPARE(listed(), stored());
}

void TestNextToModel::forerunnerEntriesCarryTheirBit()
{
    open(QStringLiteral("SI_AS"));
    race().setIsForerunnerEnabled(true);
    DRAVO_TRY_VERIFY(race().eventsModel->forerunnerMode());
    addEvent(3, 0, 1000, START_BIT_FLAG | FORERUNNER_FLAG);
    settle();
    QCOMPARE(stored(), (QVector<Row>{{1, 3, FORERUNNER, 1000, 0}, {STOP, 3, FORERUNNER, 1000, 0}}));
    QCOMPARE(model().getBibText(6), QStringLiteral("F3"));
}

void TestNextToModel::pcOnlineConfigurations_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<bool>("computes");
    QTest::addColumn<bool>("counts");
    QTest::newRow("0 no bib assignment") << 0 << false << false;
    QTest::newRow("1 bib assignment") << 1 << false << false;
    QTest::newRow("2 vintage cars") << 2 << true << true;
    QTest::newRow("3 start mode") << 3 << true << false;
}

void TestNextToModel::pcOnlineConfigurations()
{
    QFETCH(int, configuration);
    QFETCH(bool, computes);
    QFETCH(bool, counts);
    open(QStringLiteral("PC_AS"), configuration);
    QSignalSpy passages(&model(), &NextTosListModelEx::passagesCountChanged);
    for (qint64 bib : {4, 9}) {
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(bib));
        item->setRun(boost::optional<qint64>(2));
        QVERIFY(race().startingListModel->addElement(item));
    }
    // The current run filters nothing here: bib 4 started in run 2.
    race().setCurrentRun(1);
    const quint64 started = model().startedCycles();
    auto start = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    start->setidRace(race().race());
    start->setBibNumber(4);
    start->setRun(2);
    start->setTicks(boost::optional<qint64>(700));
    start->setFlag(START_BIT_FLAG);
    QVERIFY(race().eventsModel->add(start));
    QVERIFY(model().refresh());
    settle();
    if (!computes) {
        QCOMPARE(model().startedCycles(), started);
        QCOMPARE(stored(), QVector<Row>());
        return;
    }
    QCOMPARE(stored(), (QVector<Row>{{0, 4, 0, -1, 0}, {0, 9, 0, -1, 1}, {2, 4, 0, 700, 0}}));
    QCOMPARE(passages.isEmpty(), !counts);
}

void TestNextToModel::positionedAddShiftsTableAndList()
{
    // No computation in this configuration: the rows are the test's own.
    open(QStringLiteral("PC_AS"), POEnum::NO_ASSEGNAZIONE_PETTORALI);
    QAbstractItemModelTester tester(&model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(manualEntry(1, 1, 100));
    QVERIFY(manualEntry(50, STOP, 100));
    QVERIFY(manualEntry(3, 1, 300));
    QSignalSpy inserted(&model(), &QAbstractItemModel::rowsInserted);
    const NextToPtr between = manualEntry(2, 1, 200);
    QVERIFY(between);
    QCOMPARE(between->getRowIndex(), 1LL);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 2); // before the first shifted row
    QCOMPARE(stored(), (QVector<Row>{{1, 1, 0, 100, 0}, {1, 2, 0, 200, 1}, {1, 3, 0, 300, 2}, {STOP, 50, 0, 100, 0}}));
    // No ticks: after every row of its line, appended.
    QCOMPARE(manualEntry(4, 1, boost::none)->getRowIndex(), 3LL);
    QCOMPARE(manualEntry(60, 2, 10)->getRowIndex(), 0LL);
    QVector<qint64> listed;
    for (int row = 0; row < model().rowCount(); ++row)
        listed << model().data(model().index(row), NextTosListModelEx::BibNumberRole).toLongLong() * 10
                + model().data(model().index(row), NextTosListModelEx::RowIndexRole).toLongLong();
    QCOMPARE(listed, (QVector<qint64>{10, 500, 21, 32, 43, 600}));
}

void TestNextToModel::burstDuringACycleRunsExactlyOneMore()
{
    // Vintage cars: each cycle reports the passage counts first, from the
    // worker's thread; a receiver that waits there holds the cycle mid-way.
    open(QStringLiteral("PC_AS"), POEnum::AUTOSTORICHE);
    QSemaphore parked;
    QSemaphore resume;
    std::atomic<bool> hold{false};
    connect(
        &model(), &NextTosListModelEx::passagesCountChanged, this,
        [&] {
            if (!hold.exchange(false))
                return;
            parked.release();
            resume.acquire();
        },
        Qt::DirectConnection);
    for (qint64 bib = 1; bib <= 5; ++bib)
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
    settle();
    const quint64 published = model().publishedCycles();
    hold = true;
    QVERIFY(model().refresh());
    QVERIFY(parked.tryAcquire(1, 10000));
    // The cycle held: the refresh's own, or one that a late consequence of
    // the five starts began just before it (the refresh then joins it).
    const quint64 held = model().startedCycles();
    for (qint64 bib = 11; bib <= 20; ++bib)
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
    // The changes' queued consequences arrive while the cycle still waits.
    QCoreApplication::processEvents();
    resume.release();
    settle();
    QCOMPARE(model().startedCycles(), held + 1);
    QCOMPARE(model().publishedCycles(), published + 1);
    QCOMPARE(stored().size(), 15);
}

void TestNextToModel::getNextToAnswersDuringABurst()
{
    open(QStringLiteral("SI_AS"));
    for (qint64 bib = 1; bib <= 20; ++bib)
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
    std::atomic<bool> answered{false};
    NextToPtr answer;
    std::unique_ptr<QThread> stopWorker(QThread::create([&] {
        answer = model().getNextTo(STOP, false);
        answered = true;
    }));
    stopWorker->start();
    // Every change asks for a new computation; the burst ends only after the answer.
    QDeadlineTimer deadline(30000);
    qint64 bib = 100;
    while (!answered && !deadline.hasExpired()) {
        ++bib;
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    QVERIFY(answered);
    QVERIFY(stopWorker->wait(10000));
    QVERIFY(answer);
    QCOMPARE(answer->getBibNumber(), 1LL);
}

// The finish line asks for the next athlete after every finish: the answer
// is in the race file once the cycle wrote it, whatever the GUI thread does.
void TestNextToModel::aWorkersGetNextToNeverWaitsForTheGuiThread()
{
    open(QStringLiteral("SI_AS"));
    addEvent(7, 0, 1000, START_BIT_FLAG);
    settle();
    addEvent(8, 0, 1500, START_BIT_FLAG);
    QCOMPARE(nextAtStopFromAWorker(7), 8LL);

    // The rows follow on this thread's next turn, and the model's thread
    // answers only once they are in.
    settle();
    QCOMPARE(listed(), stored());
}

void TestNextToModel::aCycleOverOneAthleteNeverWaitsForOthersRows()
{
    open(QStringLiteral("SI_AS"));
    addEvent(7, 0, 1000, START_BIT_FLAG);
    settle();
    // 8's rows wait for this thread's next turn; 9's cycle must not.
    const quint64 before = model().publishedCycles();
    addEvent(8, 0, 1500, START_BIT_FLAG);
    QVERIFY(publishedAfter(before, QDeadlineTimer(10000)));
    addEvent(9, 0, 2000, START_BIT_FLAG);
    QCOMPARE(nextAtStopFromAWorker(8), 9LL);
    settle();
    QCOMPARE(listed(), stored());
}

void TestNextToModel::changesInsideATransactionAreComputedAfterItsCommit()
{
    open(QStringLiteral("SI_AS"));
    {
        Dal_QxORM::DbSession session;
        addEvent(7, 0, 1000, START_BIT_FLAG);
        addEvent(8, 0, 1500, START_BIT_FLAG);
        // Asked while the starts are not committed: the worker's connection
        // cannot see them yet.
        model().getNextTo(STOP, false);
        session.commit();
    }
    // The list must not stay as it was before the commit.
    settle();
    const NextToPtr next = model().getNextTo(STOP, false);
    QVERIFY(next);
    QCOMPARE(next->getBibNumber(), 7LL);
    QCOMPARE(stored().size(), 4);
}

bool TestNextToModel::holdACycleForThisThread(QDeadlineTimer deadline)
{
    open(QStringLiteral("SI_AS"));
    for (qint64 bib = 1; bib <= 30; ++bib)
        addEvent(bib, 0, 1000 * bib, START_BIT_FLAG);
    settle();
    // The cycle of a new start is published without this thread; its rows
    // wait for this thread's next turn, and the next cycle over the same
    // athlete waits for them.
    const quint64 before = model().publishedCycles();
    addEvent(31, 0, 31000, START_BIT_FLAG);
    if (!publishedAfter(before, deadline))
        return false;
    const quint64 started = model().startedCycles();
    addEvent(31, STOP, 40000, STOP_BIT_FLAG);
    while (model().startedCycles() == started && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    return !deadline.hasExpired();
}

void TestNextToModel::closeThreadMidCycle()
{
    QVERIFY(holdACycleForThisThread(QDeadlineTimer(10000)));
    const quint64 published = model().publishedCycles();
    model().closeThread();
    QCOMPARE(model().publishedCycles(), published);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!model().getNextTo(STOP, false));
    QVERIFY(clock.elapsed() < 1000);
}

// A line's worker waits in getNextTo for a cycle that cannot end yet; the
// close of its program asks it to quit: it leaves the wait at once.
void TestNextToModel::aWorkerToldToQuitLeavesItsWait()
{
    // This thread processes no events until the worker has ended.
    QDeadlineTimer deadline(10000);
    QVERIFY(holdACycleForThisThread(deadline));
    const quint64 published = model().publishedCycles();
    std::atomic<bool> asking{false};
    NextToPtr answer;
    std::unique_ptr<QThread> stopWorker(QThread::create([&] {
        asking = true;
        answer = model().getNextTo(STOP, false);
    }));
    stopWorker->start();
    while (!asking && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    stopWorker->requestInterruption();
    QVERIFY(DravoTest::endsWithoutThisThread(*stopWorker));
    QVERIFY(!answer);
    QCOMPARE(model().publishedCycles(), published);
    settle();
}

void TestNextToModel::queries()
{
    open(QStringLiteral("PC_AS"), POEnum::NO_ASSEGNAZIONE_PETTORALI);
    QVERIFY(manualEntry(3, STOP, 100, FORERUNNER));
    QVERIFY(manualEntry(12, STOP, 200));
    QVERIFY(manualEntry(45, STOP, 300));
    QVERIFY(manualEntry(8, STOP, 400, PASSED));
    QCOMPARE(model().getBibText(6), QStringLiteral("F3,12,45"));
    QCOMPARE(model().getBibText(0), QStringLiteral("F3"));
    QCOMPARE(model().getNextTos().size(), 3);
    QCOMPARE(model().getNextTo(STOP, false)->getBibNumber(), 3LL);
    QCOMPARE(model().getNextTo(STOP, false, 12, true)->getBibNumber(), 45LL);
    QVERIFY(!model().getNextTo(STOP, false, 45, true));
    QCOMPARE(model().getNextStopEntry(3, 0)->getBibNumber(), 12LL);
    QVERIFY(!model().getNextStopEntry(45, 0));
    QCOMPARE(model().getPreviousStopEntry(12, 0)->getBibNumber(), 3LL);
    QCOMPARE(model().getPreviousStopEntry(0, 1)->getBibNumber(), 45LL);
    QVERIFY(!model().getPreviousStopEntry(0, 2));
    const NextToPtr passed = model().rowAt(3);
    QCOMPARE(passed->getBibNumber(), 8LL);
    QCOMPARE(model().indexOf(model().getNextTos() << passed, passed), -1);
    QCOMPARE(model().indexOf(model().getNextTos(), model().rowAt(1)), 1);
    QVERIFY(!model().setData(model().index(0), 5, NextTosListModelEx::IndexRole));

    // Only passed stop entries: nothing next.
    QSignalSpy stopChanged(&model(), &NextTosListModelEx::isNextToStopChanged);
    for (int row = 0; row < 3; ++row)
        QVERIFY(model().setData(model().index(row), PASSED, NextTosListModelEx::FlagRole));
    QCOMPARE(stopChanged.count(), 3);
    QVERIFY(!model().getNextStopEntry(0, 0));
    QCOMPARE(model().getBibText(6), QString());

    // An invalid index swaps nothing.
    QSignalSpy swapped(&model(), &NextTosListModelEx::itemsSwapped);
    model().swap(model().index(0), QModelIndex());
    model().swap(model().index(0), model().index(9));
    QCOMPARE(swapped.count(), 0);
    QCOMPARE(model().rowAt(0)->getBibNumber(), 3LL);
}

void TestNextToModel::recreateKeepsOtherRaces()
{
    open(QStringLiteral("SI_AS"));
    const QVariant otherRace = DravoTest::RaceFile::addRace(QStringLiteral("Other"));
    auto foreign = NextToPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    foreign->setidRace(Entities::EntityPtr<Entities::Race>::create(otherRace));
    foreign->setBibNumber(99);
    foreign->setRun(1);
    foreign->setLogicalChannel(STOP);
    foreign->setFlag(boost::optional<qint64>(0));
    Biz::NextTosBiz().add(foreign);
    addEvent(7, 0, 1000, START_BIT_FLAG);
    settle();
    QCOMPARE(stored().size(), 2);
    model().recreate();
    settle();
    QCOMPARE(stored(), (QVector<Row>{{1, 7, 0, 1000, 0}, {STOP, 7, 0, 1000, 0}}));
    QCOMPARE(Biz::NextTosBiz().listFilter(otherRace).size(), 1);
}

void TestNextToModel::proxyFiltersAndSwaps()
{
    open(QStringLiteral("PC_AS"), POEnum::NO_ASSEGNAZIONE_PETTORALI);
    QVERIFY(manualEntry(5, 1, 100));
    QVERIFY(manualEntry(6, STOP, 100));
    QVERIFY(manualEntry(7, STOP, 200));
    QVERIFY(manualEntry(8, STOP, 300, PASSED));
    NextToListsProxyModel proxy;
    proxy.classBegin();
    proxy.setProperty("source", QVariant::fromValue<QObject *>(&model()));
    proxy.componentComplete();
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(proxy.rowCount(), 3);

    QSignalSpy lineChanged(&proxy, &NextToListsProxyModel::logicalChannelChanged);
    proxy.setLogicalChannel(int(STOP));
    proxy.setLogicalChannel(int(STOP));
    QCOMPARE(lineChanged.count(), 1);
    QCOMPARE(proxy.rowCount(), 2);
    proxy.setBibNumber(7);
    QCOMPARE(proxy.rowCount(), 1);
    proxy.setBibNumber(QVariant());
    proxy.setLogicalChannel(QVariant());
    proxy.setRun(2);
    QCOMPARE(proxy.rowCount(), 0);
    proxy.setRun(QVariant());

    // Rows 1 and 2 of the proxy are bibs 6 and 7: they change places.
    QSignalSpy swapped(&model(), &NextTosListModelEx::itemsSwapped);
    proxy.swapRowIndex(1, 2);
    QCOMPARE(swapped.count(), 1);
    QCOMPARE(model().rowAt(1)->getBibNumber(), 7LL);
    QCOMPARE(model().rowAt(1)->getRowIndex(), 0LL);
    QCOMPARE(stored(), (QVector<Row>{{1, 5, 0, 100, 0}, {STOP, 7, 0, 200, 0}, {STOP, 6, 0, 100, 1},
                                     {STOP, 8, PASSED, 300, 2}}));
    proxy.swapRowIndex(0, 7);
    QCOMPARE(swapped.count(), 1);

    // An entry that becomes passed leaves the proxy.
    QVERIFY(model().setData(model().index(0), PASSED, NextTosListModelEx::FlagRole));
    QCOMPARE(proxy.rowCount(), 2);
}

template struct DravoTest::Registration<TestNextToModel>;

#include "tst_nexttomodel.moc"
