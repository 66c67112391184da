// The events model on an open race file: loading, roles, writes that reach
// the file first, refusals, the search, and a worker searching while the GUI
// thread appends.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "biz/raweventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "programs/pconline/prgpconline.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

EventPtr makeEvent(RunningRace &race, qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags = 0)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(race.race());
    event->setBibNumber(bib);
    event->setRun(run);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flags);
    return event;
}

} // namespace

class TestEventsModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsInPagesAtTheirRowIndex();
    void addWritesFirstAndNumbersTheRow();
    void deletesAreRefused();
    void searchCases_data();
    void searchCases();
    void workerFindsStartsWhileTheGuiThreadAppends();
    void recoveryGivesAnUnassignedStartBackOnce_data();
    void recoveryGivesAnUnassignedStartBackOnce();

private:
    RunningRace &race() { return *m_openRace->race(); }
    std::unique_ptr<RaceTest::OpenRace> m_openRace;
};

void TestEventsModel::init()
{
    m_openRace = std::make_unique<RaceTest::OpenRace>();
}

void TestEventsModel::cleanup()
{
    m_openRace.reset();
}

void TestEventsModel::loadsInPagesAtTheirRowIndex()
{
    Biz::EventsBiz events;
    for (int i = 0; i < 2500; ++i) {
        const EventPtr event = makeEvent(race(), i % 7 == 0 ? -1 : 1 + i % 50, 1, i % 5, 1000 + i,
                                         0x1'0000'0004LL);
        event->setRowIndex(i);
        events.add(event);
    }
    EventsListModelEx model(&race());
    QCOMPARE(model.rowCount(), 2500);
    for (int row : {0, 999, 1000, 2499}) {
        QCOMPARE(model.get(row)->getRowIndex(), qint64(row));
        QCOMPARE(model.data(model.index(row), Biz::EventsListModel::IndexRole).toInt(), row + 1);
    }
    // -1 reads as no value; the flag role keeps the low 32 bits.
    QVERIFY(!model.data(model.index(0), Biz::EventsListModel::BibNumberRole).isValid());
    QCOMPARE(model.data(model.index(1), Biz::EventsListModel::BibNumberRole).toLongLong(), 2LL);
    QCOMPARE(model.data(model.index(0), Biz::EventsListModel::LogicalChannelRole).toLongLong(), 0LL);
    QCOMPARE(model.data(model.index(1), Biz::EventsListModel::FlagRole).toLongLong(), 4LL);
}

void TestEventsModel::addWritesFirstAndNumbersTheRow()
{
    EventsListModelEx model(&race());
    race().setCurrentRun(1);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy maxLap(&model, &EventsListModelEx::maxLapChanged);
    const EventPtr lap = makeEvent(race(), 5, 1, 3, 100);
    lap->setRowIndex(77);
    lap->setidEvent(QVariant());
    const EventPtr stored = model.add(lap);
    QVERIFY(stored);
    QCOMPARE(stored->getRowIndex(), 0LL);
    QCOMPARE(stored->getidEvent().toString().size(), 36);
    QCOMPARE(model.maxLap(), 3u);
    QCOMPARE(maxLap.count(), 1);
    // An annulled lap, or one of another run, leaves maxLap alone.
    model.add(makeEvent(race(), 5, 1, 9, 200, EventBits::ANN_FLAG));
    model.add(makeEvent(race(), 5, 2, 8, 300));
    QCOMPARE(model.maxLap(), 3u);

    // A second event with the same key is refused by the file: no row, no signal.
    inserted.clear();
    const EventPtr twin = makeEvent(race(), 6, 1, 0, 400);
    twin->setidEvent(stored->getidEvent());
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE constraint failed: Events.idEvent"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::add"));
    QVERIFY(!model.add(twin));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.count(false), 3);
    // A worker's store sees the failure itself.
    std::atomic<bool> thrown{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        EventPtr out;
        try {
            model.store(out, stored->getidEvent(), 6, 1, 0, Vek3Enum::QSTOP_KEY, qint64(500));
        } catch (const std::exception &) {
            thrown = true;
        }
    }));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE constraint failed: Events.idEvent"));
    worker->start();
    QTRY_VERIFY(worker->isFinished());
    QVERIFY(thrown);
    QCOMPARE(model.rowCount(), 3);
}

void TestEventsModel::deletesAreRefused()
{
    EventsListModelEx model(&race());
    const EventPtr stored = model.add(makeEvent(race(), 5, 1, 0, 100));
    for (int i = 0; i < 4; ++i)
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("refused"));
    QVERIFY(!model.clear());
    QVERIFY(!model.removeRows(0, 1));
    QVERIFY(!model.remove(stored->getidEvent()));
    QVERIFY(!model.remove(stored));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(Biz::EventsBiz().count(race().getIdRace(), false), 1);
}

void TestEventsModel::searchCases_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<qint64>("found");
    // Rows: 0 start bib 5, 1 lap bib 5, 2 start bib 6 annulled, 3 stop bib 5,
    // 4 bib-0 stop, 5 forerunner start bib 5, 6 start bib 6.
    QTest::newRow("lost cursor with wrap: the latest match") << "lost" << 3LL;
    QTest::newRow("lost cursor without wrap: nothing") << "lostNoWrap" << -1LL;
    QTest::newRow("initSearch keeps idEvent") << "keepsId" << 2LL;
    QTest::newRow("an id search finds an annulled event") << "byId" << 2LL;
    QTest::newRow("forerunner off: no forerunner start") << "forerunnerOff" << 0LL;
    QTest::newRow("bib 0 skipped: PC online assigns bibs, sends bib events only") << "bibZero" << 3LL;
    QTest::newRow("bib 0 found: PC online without bib assignment") << "bibZeroKept" << 4LL;
    QTest::newRow("findStop forward from a start") << "stopFromStart" << 3LL;
    QTest::newRow("findPrevious of a bib's first event: the next one") << "previousOfFirst" << 6LL;
    QTest::newRow("findStart backward from the stop") << "start" << 0LL;
}

void TestEventsModel::searchCases()
{
    QFETCH(QString, search);
    QFETCH(qint64, found);
    EventsListModelEx model(&race());
    QVector<EventPtr> rows;
    rows << model.add(makeEvent(race(), 5, 1, 0, 100));
    rows << model.add(makeEvent(race(), 5, 1, 1, 200));
    rows << model.add(makeEvent(race(), 6, 1, 0, 250, EventBits::ANN_FLAG));
    rows << model.add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 300));
    rows << model.add(makeEvent(race(), 0, 1, Vek3Enum::QSTOP, 400));
    rows << model.add(makeEvent(race(), 5, 1, 0, 500, EventBits::FORERUNNER_FLAG));
    rows << model.add(makeEvent(race(), 6, 1, 0, 600));

    EventInfo info;
    EventPtr result;
    if (search == "lost" || search == "lostNoWrap") {
        model.initSearch(info, false);
        info.bibNumber = 5;
        info.logicalChannel = Vek3Enum::QSTOP;
        info.current.reset();
        result = model.findNext(info, search == "lost");
    } else if (search == "keepsId" || search == "byId") {
        info.idEvent = rows[2]->getidEvent();
        model.initSearch(info, false);
        if (search == "keepsId")
            model.initSearch(info, true);
        info.bibNumber = 5; // ignored by an id search
        result = model.findNext(info, true);
    } else if (search == "forerunnerOff") {
        model.initSearch(info, true);
        info.bibNumber = 5;
        info.logicalChannel = 0;
        result = model.findNext(info, false);
    } else if (search.startsWith(QLatin1String("bibZero"))) {
        PrgPcOnline *pcOnline = race().prgPcOnline;
        QVERIFY(pcOnline);
        if (search == QLatin1String("bibZero")) {
            pcOnline->setConfiguration(POEnum::ASSEGNAZIONE_PETTORALI);
            pcOnline->sendOnlyEventsWithBibNumber = true;
        }
        model.initSearch(info, true);
        info.logicalChannel = Vek3Enum::QSTOP;
        result = model.findNext(info, false);
    } else if (search == "stopFromStart") {
        result = model.findStop(QVariant(), 0, 0, rows[0]);
    } else if (search == "previousOfFirst") {
        // Row 2 is bib 6's first start: nothing valid before it, row 6 after it.
        result = model.findPrevious(QVariant(), 0, 0, 0, rows[2], 0, EventBits::ANN_FLAG);
    } else if (search == "start") {
        result = model.findStart(QVariant(), 0, 0, rows[3], false, false);
    }
    QCOMPARE(result ? result->getRowIndex() : -1LL, found);
}

void TestEventsModel::workerFindsStartsWhileTheGuiThreadAppends()
{
    EventsListModelEx model(&race());
    model.add(makeEvent(race(), 1, 1, 0, 1));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<int> searches{0};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        while (!done) {
            const EventPtr last = model.getLast();
            const EventPtr start = model.findStart(QVariant(), 0, 0, last, false, false);
            // Every event a search sees sits at its RowIndex.
            if (!start || model.getEventByRowIndex(start->getRowIndex()) != start || start->getLogicalChannel() != 0)
                ++wrong;
            ++searches;
        }
    }));
    worker->start();
    for (int i = 1; i < 10000; ++i)
        model.add(makeEvent(race(), 1 + i % 20, 1, (i / 20) % 2 == 0 ? 0 : Vek3Enum::QSTOP, 1 + i));
    done = true;
    QVERIFY(worker->wait(30000));
    QCOMPARE(wrong.load(), 0);
    QVERIFY(searches > 0);
    QCOMPARE(model.rowCount(), 10000);
}

void TestEventsModel::recoveryGivesAnUnassignedStartBackOnce_data()
{
    QTest::addColumn<bool>("crashedAfterJournaling");
    QTest::newRow("a plain recovery") << false;
    QTest::newRow("after a crash between the journal row and the annulment") << true;
}

void TestEventsModel::recoveryGivesAnUnassignedStartBackOnce()
{
    QFETCH(bool, crashedAfterJournaling);
    Application &app = m_openRace->app();
    RawEventsListModel::clearSafe(0);
    Biz::RawEventsBiz().clear();
    const EventPtr unassigned = makeEvent(race(), 0, 1, 0, 4200,
                                          EventBits::START_BIT_FLAG | EventBits::QWAS_LOCKED);
    unassigned->setTicksAux(boost::optional<qint64>(17));
    unassigned->setAux(boost::optional<qint64>(3));
    unassigned->setRowIndex(0);
    Biz::EventsBiz().add(unassigned);
    app.setRaceRecovery(true);
    // A PC-online race gives nothing back: time a single-start race.
    race().setProgramType(0);
    if (crashedAfterJournaling) {
        // A first attempt journaled its copy; the crash took the annulment
        // and the buffer with it.
        EventsListModelEx first(&race());
        RawEventsListModel::clearSafe(0);
        Biz::EventsBiz().update(unassigned);
    }
    EventsListModelEx model(&race());
    EventsListModelEx again(&race());
    app.setRaceRecovery(false);

    QVERIFY(Biz::EventsBiz().findEvent(unassigned->getidEvent(), false)->getFlag() & EventBits::ANN_FLAG);
    QVERIFY(model.get(0)->getFlag() & EventBits::ANN_FLAG);
    const auto journal = Biz::RawEventsBiz().list(false);
    QCOMPARE(journal.size(), 1);
    RawEventsListModel *starts = app.getRawEventsModel(0);
    QCOMPARE(starts->rowCount(), 1);
    const EventPtr back = starts->eventAt(0);
    QCOMPARE(back->getidEvent(), journal.first()->getidEvent());
    QCOMPARE(back->getTicks(), boost::optional<qint64>(4200));
    QCOMPARE(back->getTicksAux(), boost::optional<qint64>(17));
    QCOMPARE(back->getAux(), boost::optional<qint64>(3));
    QVERIFY(back->getFlag() & EventBits::QWAS_LOCKED);
    RawEventsListModel::clearSafe(0);
    Biz::RawEventsBiz().clear();
}

template struct DravoTest::Registration<TestEventsModel>;
#include "tst_eventsmodel.moc"
