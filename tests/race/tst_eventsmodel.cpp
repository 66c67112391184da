// The events model on an open race file: loading, roles, writes that reach
// the file first, refusals, the search, and a worker searching while the GUI
// thread appends.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "biz/raweventsbiz.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "intake/raweventslistmodel.h"
#include "models/eventcopy.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/runningrace.h"

#include <QScopeGuard>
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
using RaceTest::makeEvent;

} // namespace

// Tests of the events model against a real race file. QtTest calls init() and cleanup() around
// every test and data row, so each starts on a freshly opened race, while the application object
// lasts for the whole class. The tests write events either through EventsBiz, straight to the file
// before a model exists, or through the model itself, and then compare what the list, the searches
// and the file say. Models are locals built on race(), so they are gone before cleanup() closes
// the race under them.
class TestEventsModel : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();
    void loadsInPagesAtTheirRowIndex();
    void fileNumberedFromOneReadsAsItsRows();
    void pagesMeetOnASharedRowIndex();
    void addWritesFirstAndNumbersTheRow();
    void deletesAreRefused();
    void searchCases_data();
    void searchCases();
    void bibZeroRuleFollowsThePcOnlineConfiguration_data();
    void bibZeroRuleFollowsThePcOnlineConfiguration();
    void groupStartCacheReplacesAnAnnulledStart();
    void riduzorevRunStartsOnTheReferenceStart_data();
    void riduzorevRunStartsOnTheReferenceStart();
    void maxLapRisesOnlyByAValidLapOfTheCurrentRun_data();
    void maxLapRisesOnlyByAValidLapOfTheCurrentRun();
    void startUpValuesAndTheCurrentRunReaction();
    void switchingForerunnerModeOffMarksForerunnerEventsUsed();
    void workerFindsStartsWhileTheGuiThreadAppends();
    void searchFollowsACorrectedBib();
    void recoveryGivesAnUnassignedStartBackOnce_data();
    void recoveryGivesAnUnassignedStartBackOnce();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // Valid only between init() and cleanup(); outside them there is no open race to dereference.
    RunningRace &race() { return *m_openRace->race(); }
    // Declared after m_shared, so it is destroyed first: the open race must not outlive its
    // application.
    std::unique_ptr<RaceTest::OpenRace> m_openRace;
};

void TestEventsModel::init()
{
    m_openRace = std::make_unique<RaceTest::OpenRace>();
}

// Runs even when a failed QCOMPARE has left the test early, so the next row never meets the
// previous race.
void TestEventsModel::cleanup()
{
    m_openRace.reset();
}

void TestEventsModel::loadsInPagesAtTheirRowIndex()
{
    Biz::EventsBiz events;
    for (int i = 0; i < 2500; ++i) {
        // Every seventh event has bib -1, starting with row 0. Row 1 gets bib 1 + 1 % 50 = 2 and
        // channel 1. The flag has bit 32 set above a low part of 4, which shows whether the role
        // cuts it.
        const EventPtr event = makeEvent(race(), i % 7 == 0 ? -1 : 1 + i % 50, 1, i % 5, 1000 + i,
                                         0x1'0000'0004LL);
        event->setRowIndex(i);
        events.add(event);
    }
    // Built only after all the writes, so everything checked below was loaded from the file.
    EventsListModelEx model(&race());
    QCOMPARE(model.rowCount(), 2500);
    // The first row, the last one and the two on either side of 1000. IndexRole counts from 1, so
    // row 999 reads as 1000.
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

// A file whose events are numbered from 1 and with a gap: in the list each
// event's RowIndex is its row, so the steps and searches see every event once.
void TestEventsModel::fileNumberedFromOneReadsAsItsRows()
{
    Biz::EventsBiz events;
    // Starts at 1 and leaves out 5; the list must read these as rows 0 to 5.
    const qint64 numbers[] = {1, 2, 3, 4, 6, 7};
    // The first three events are the starts of bibs 1 to 3 and the last three their stops, so bib
    // 2 starts on row 1 and stops on row 4.
    for (int i = 0; i < 6; ++i) {
        const int bib = 1 + i % 3;
        const bool start = i < 3;
        const EventPtr event = makeEvent(race(), bib, 1, start ? Vek3Enum::QSTART : Vek3Enum::QSTOP, 1000 + i,
                                         start ? EventBits::START_BIT_FLAG : EventBits::STOP_BIT_FLAG);
        event->setRowIndex(numbers[i]);
        events.add(event);
    }
    EventsListModelEx model(&race());
    QCOMPARE(model.rowCount(), 6);
    int visited = 0;
    // Walks back from the last event. The bound on visited ends the loop even if a wrong RowIndex
    // made move() return the same event over and over.
    for (EventPtr event = model.getLast(); event && visited <= 6; event = model.move(event, -1)) {
        QCOMPARE(event->getRowIndex(), qint64(5 - visited));
        QCOMPARE(model.getEventByRowIndex(event->getRowIndex()), event);
        ++visited;
    }
    QCOMPARE(visited, 6);
    for (int bib = 1; bib <= 3; ++bib) {
        const EventPtr stop = model.findStop(QVariant(), bib, 1, EventPtr());
        QVERIFY(stop);
        // Bib 1's stop is on row 3, bib 3's on row 5. The start is then searched from the stop
        // alone: bib and run are passed as 0 and have to come from the event.
        QCOMPARE(stop->getRowIndex(), qint64(bib + 2));
        QCOMPARE(model.findStart(QVariant(), 0, 0, stop, false, false)->getRowIndex(), qint64(bib - 1));
    }
    // The next event is written after the last row.
    QCOMPARE(model.add(makeEvent(race(), 4, 1, Vek3Enum::QSTART, 2000))->getRowIndex(), 6LL);
}

// A file numbered with gaps whose events from the last rows of the first page
// into the second all carry one RowIndex: each event is read once, in the
// file's order.
void TestEventsModel::pagesMeetOnASharedRowIndex()
{
    const int total = EventsListModelEx::LOAD_PAGE + 3;
    // The last five events share a RowIndex: two end the first page and three begin the second. A
    // page that continued after the last number read would lose those three, and one that
    // continued from that number would read two events twice.
    const int tieFrom = EventsListModelEx::LOAD_PAGE - 2;
    QStringList written;
    {
        Dal_QxORM::DbSession session;
        Biz::EventsBiz events;
        for (int i = 0; i < total; ++i) {
            const EventPtr event = makeEvent(race(), 1 + i % 40, 1, 0, 1000 + i);
            // The shared 5000 has to stay above the numbers before it, the highest being 3 *
            // (LOAD_PAGE - 3). That holds up to a LOAD_PAGE of 1669; beyond it the file's order
            // would no longer be the order of writing.
            event->setRowIndex(i < tieFrom ? 3 * i : 5000);
            written << events.add(event)->getidEvent().toString();
        }
        // Committed, and the session closed, before the model reads the file.
        session.commit();
    }
    EventsListModelEx model(&race());
    QStringList read;
    for (int row = 0; row < model.rowCount(); ++row)
        read << model.get(row)->getidEvent().toString();
    // Compares ids, because the list gives the events new row numbers: the last one reads as total
    // - 1, not as 5000.
    QCOMPARE(read, written);
    QCOMPARE(model.get(total - 1)->getRowIndex(), qint64(total - 1));
}

void TestEventsModel::addWritesFirstAndNumbersTheRow()
{
    EventsListModelEx model(&race());
    // Only laps of the current run can raise maxLap, so the run has to be set before the laps
    // below are added.
    race().setCurrentRun(1);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy maxLap(&model, &EventsListModelEx::maxLapChanged);
    const EventPtr lap = makeEvent(race(), 5, 1, 3, 100);
    // Both values are there to be replaced: the list is empty, so the row becomes 0 instead of 77,
    // and the missing id is filled with a UUID's 36 characters.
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
    // Expected messages are announced before the call that logs them: first the database's own
    // error, then the line of add().
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE constraint failed: Events.idEvent"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::add"));
    QVERIFY(!model.add(twin));
    QCOMPARE(inserted.count(), 0);
    // The lap, the annulled lap and the lap of run 2; the refused twin adds nothing.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.count(false), 3);
    // A worker's store gets no event back, never an unstored one.
    std::atomic<bool> unstored{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Starts out as a valid event on purpose: the check on out below passes only if store()
        // empties it when the write fails.
        EventPtr out = stored;
        unstored = !model.store(out, stored->getidEvent(), 6, 1, 0, Vek3Enum::QSTOP_KEY, qint64(500)) && !out;
    }));
    // One line names the store and its cause.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
    // Started only after the expectation is set, so the worker cannot log its error before that.
    worker->start();
    DRAVO_TRY_VERIFY(worker->isFinished());
    QVERIFY(unstored);
    QCOMPARE(model.rowCount(), 3);
}

void TestEventsModel::deletesAreRefused()
{
    EventsListModelEx model(&race());
    const EventPtr stored = model.add(makeEvent(race(), 5, 1, 0, 100));
    // One warning for each of the four ways to delete tried below.
    for (int i = 0; i < 4; ++i)
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("refused"));
    QVERIFY(!model.clear());
    QVERIFY(!model.removeRows(0, 1));
    QVERIFY(!model.remove(stored->getidEvent()));
    QVERIFY(!model.remove(stored));
    QCOMPARE(model.rowCount(), 1);
    // Asks the file as well, since a refusal must leave both the list and the stored event in
    // place.
    QCOMPARE(Biz::EventsBiz().count(race().getIdRace(), false), 1);
}

void TestEventsModel::searchCases_data()
{
    QTest::addColumn<QString>("search");
    // The RowIndex of the event a search should return, or -1 if it should return none.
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
    QTest::newRow("forerunner on: the forerunner start") << "forerunnerOn" << 5LL;
    QTest::newRow("forerunner on: no plain start") << "forerunnerOnPlain" << -1LL;
    QTest::newRow("forerunner on: findStart of a forerunner event") << "forerunnerStart" << 5LL;
}

void TestEventsModel::searchCases()
{
    QFETCH(QString, search);
    QFETCH(qint64, found);
    // The order of these adds fixes the row numbers in the data table; an event put in between
    // would shift every expected row after it. All are in run 1, with rising times.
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
        // With no current event the cursor is lost. If wrapping is allowed, the search begins
        // again at the end and meets bib 5's stop on row 3; otherwise it finds nothing.
        info.current.reset();
        result = model.findNext(info, search == "lost");
    } else if (search == "keepsId" || search == "byId") {
        info.idEvent = rows[2]->getidEvent();
        model.initSearch(info, false);
        // The second call, with true, resets the search but has to leave idEvent in place, so both
        // cases end on row 2.
        if (search == "keepsId")
            model.initSearch(info, true);
        info.bibNumber = 5; // ignored by an id search
        result = model.findNext(info, true);
    } else if (search == "forerunnerOff" || search.startsWith(QLatin1String("forerunnerOn"))) {
        if (search != "forerunnerOff")
            race().setIsForerunnerEnabled(true);
        // The mode was switched on the race after the model was built, so the model has to follow
        // the race's setting by itself.
        QCOMPARE(model.forerunnerMode(), search != "forerunnerOff");
        model.initSearch(info, true);
        // In forerunner mode bib 5 has the start on row 5, while bib 6 has only a plain start and
        // an annulled one, so nothing is found for it.
        info.bibNumber = search == "forerunnerOnPlain" ? 6 : 5;
        info.logicalChannel = 0;
        result = model.findNext(info, false);
    } else if (search.startsWith(QLatin1String("bibZero"))) {
        PrgPcOnline *pcOnline = race().prgPcOnline;
        QVERIFY(pcOnline);
        // No bib is set for this search, so the latest stop is the bib-0 one on row 4. Only with
        // both settings is it passed over for row 3.
        if (search == QLatin1String("bibZero")) {
            pcOnline->setConfiguration(POEnum::ASSEGNAZIONE_PETTORALI);
            pcOnline->sendOnlyEventsWithBibNumber = true;
        }
        model.initSearch(info, true);
        info.logicalChannel = Vek3Enum::QSTOP;
        result = model.findNext(info, false);
    } else if (search == "stopFromStart") {
        // Bib and run are 0 here and are taken from the start that is passed in: bib 5, whose stop
        // is on row 3.
        result = model.findStop(QVariant(), 0, 0, rows[0]);
    } else if (search == "previousOfFirst") {
        // Row 2 is bib 6's first start: nothing valid before it, row 6 after it.
        result = model.findPrevious(QVariant(), 0, 0, 0, rows[2], 0, EventBits::ANN_FLAG);
    } else if (search == "start") {
        result = model.findStart(QVariant(), 0, 0, rows[3], false, false);
    } else if (search == "forerunnerStart") {
        race().setIsForerunnerEnabled(true);
        result = model.findStart(QVariant(), 0, 0, rows[5], false, false);
    }
    // A null result becomes -1, so a search that finds nothing can be compared like the others.
    QCOMPARE(result ? result->getRowIndex() : -1LL, found);
}

void TestEventsModel::bibZeroRuleFollowsThePcOnlineConfiguration_data()
{
    QTest::addColumn<int>("configuration"); // -1: no PC-online program
    QTest::addColumn<bool>("sendOnlyEventsWithBibNumber");
    QTest::addColumn<bool>("bibZeroFound");
    // Bib 0 is passed over when there is no PC-online program, or when only bib events are sent in
    // a configuration other than the one without bib assignment. In the remaining rows it is
    // found.
    QTest::newRow("no PC-online program") << -1 << false << false;
    QTest::newRow("no bib assignment, bib events only") << int(POEnum::NO_ASSEGNAZIONE_PETTORALI) << true << true;
    QTest::newRow("bib assignment, bib events only") << int(POEnum::ASSEGNAZIONE_PETTORALI) << true << false;
    QTest::newRow("bib assignment, every event") << int(POEnum::ASSEGNAZIONE_PETTORALI) << false << true;
    QTest::newRow("vintage cars, bib events only") << int(POEnum::AUTOSTORICHE) << true << false;
    QTest::newRow("vintage cars, every event") << int(POEnum::AUTOSTORICHE) << false << true;
    QTest::newRow("start mode, bib events only") << int(POEnum::START_MODE) << true << false;
}

void TestEventsModel::bibZeroRuleFollowsThePcOnlineConfiguration()
{
    QFETCH(int, configuration);
    QFETCH(bool, sendOnlyEventsWithBibNumber);
    QFETCH(bool, bibZeroFound);
    EventsListModelEx model(&race());
    model.add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 100));
    model.add(makeEvent(race(), 0, 1, Vek3Enum::QSTOP, 200));
    PrgPcOnline *const pcOnline = race().prgPcOnline;
    QVERIFY(pcOnline);
    // The row without a program has configuration -1, which is raised to 0 so that the cast gets a
    // listed value; that program is then taken out of the race before the search.
    pcOnline->setConfiguration(POEnum::Configuration(qMax(configuration, 0)));
    pcOnline->sendOnlyEventsWithBibNumber = sendOnlyEventsWithBibNumber;
    // Searches for the latest stop without naming a bib: row 1 if the bib-0 stop counts, row 0 if
    // it is passed over.
    const auto search = [&] {
        EventInfo info;
        model.initSearch(info, true);
        info.logicalChannel = Vek3Enum::QSTOP;
        const EventPtr found = model.findNext(info, false);
        return found ? found->getRowIndex() : -1LL;
    };
    qint64 found = -1;
    if (configuration < 0) {
        // Any other program stands for none.
        PrgVintageCarsTraining other(&race());
        // The PC-online program is hidden both as a pointer and as the race's running program.
        race().prgPcOnline = nullptr;
        race().lendProgram(&other);
        found = search();
        // Undone before the comparison at the end: a failed QCOMPARE returns at once, and the race
        // must not keep a pointer to a local program.
        race().lendProgram(nullptr);
        race().prgPcOnline = pcOnline;
    } else {
        found = search();
    }
    QCOMPARE(found, bibZeroFound ? 1LL : 0LL);
}

void TestEventsModel::groupStartCacheReplacesAnAnnulledStart()
{
    race().setProgramType(1);
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(race().getIdRace(), 1, 0), 10, 20);
    QVERIFY(race().groupsModel);
    // The group was written straight to the file, so the race's groups model has to read it before
    // a search can map bib 12 to group 0.
    race().groupsModel->refresh();
    EventsListModelEx model(&race());
    // A group's start carries the group index + 1 as its bib.
    const EventPtr first = model.add(makeEvent(race(), 1, 1, 0, 100));
    model.add(makeEvent(race(), 12, 1, Vek3Enum::QSTOP, 150));
    boost::optional<uint> group;
    // Fills the cache for group 0. The group found is handed back through the last argument.
    QCOMPARE(model.findStart(QVariant(), 12, 1, EventPtr(), true, false, &group), first);
    QCOMPARE(group, boost::optional<uint>(0u));

    // The edit is made on a copy and handed to update(), so the event in the list is not changed
    // behind the model's back.
    const EventPtr annulled = copyOfEvent(*first);
    annulled->setFlag(EventBits::ANN_FLAG);
    QVERIFY(model.update(annulled));
    const EventPtr again = model.add(makeEvent(race(), 1, 1, 0, 300));
    const EventPtr found = model.findStart(QVariant(), 12, 1, EventPtr(), true, false, &group);
    QVERIFY(found);
    // The cached start is annulled by now, so it may not be returned; the search goes on to the
    // new start on row 2.
    QCOMPARE(found->getRowIndex(), again->getRowIndex());
    // The new start is cached now: found again while it stays valid.
    QCOMPARE(model.findStart(QVariant(), 15, 1, EventPtr(), true, false), found);
}

void TestEventsModel::riduzorevRunStartsOnTheReferenceStart_data()
{
    QTest::addColumn<bool>("riduzorev");
    QTest::addColumn<bool>("referenceTime");
    QTest::addColumn<int>("groupsRun");
    QTest::addColumn<bool>("riduzorevReference");
    QTest::addColumn<qint64>("found");
    // Rows: 0 start of reference bib 3, 1 a later one marked not present
    // (which a reference start may be), 2 start of bib 12, 3 bib 12's stop;
    // all in run 2.
    QTest::newRow("reference start") << true << true << 2 << true << 1LL;
    QTest::newRow("not asked for the reference") << true << true << 2 << false << 2LL;
    QTest::newRow("no reference time") << true << false << 2 << true << 2LL;
    QTest::newRow("not a Riduzorev race") << false << true << 2 << true << 2LL;
    // The only group belongs to run 3, while the searched bib runs in run 2.
    QTest::newRow("no groups in the run") << true << true << 3 << true << 2LL;
}

void TestEventsModel::riduzorevRunStartsOnTheReferenceStart()
{
    QFETCH(bool, riduzorev);
    QFETCH(bool, referenceTime);
    QFETCH(int, groupsRun);
    QFETCH(bool, riduzorevReference);
    QFETCH(qint64, found);
    race().setProgramType(0);
    PrgSingleStart program(&race());
    program.setIsRiduzorev(riduzorev);
    program.isReferenceTimeRiduzorev = referenceTime;
    // The race is given a pointer to a local, so every way out of the test has to take it back.
    // The guards below do so, and as they are declared after program they run before it is
    // destroyed.
    race().prgPsegStart = &program;
    // A unique_ptr used as a scope guard: its deleter frees nothing, it only sets the race's
    // pointer back to null.
    const std::unique_ptr<PrgSingleStart *, void (*)(PrgSingleStart **)> restore(
        &race().prgPsegStart, [](PrgSingleStart **program) { *program = nullptr; });
    race().lendProgram(&program);
    const auto giveBack = qScopeGuard([this] { race().lendProgram(nullptr); });
    // Groups of their own per run: without them every run has run 1's groups.
    race().setIsGroupRunEnabled(true);
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(race().getIdRace(), groupsRun, 0), 1, 20);
    race().groupsModel->refresh();
    auto element = StartingListsListModelEx::StartingListPtr::create();
    element->setBibNumber(12);
    element->setRun(2);
    // Bib 12 takes its start from bib 3 in run 2. Without this starting-list entry there would be
    // no reference bib to look for.
    element->setReference(boost::optional<qint64>(3));
    QVERIFY(race().startingListModel->addElement(element));

    EventsListModelEx model(&race());
    model.add(makeEvent(race(), 3, 2, 0, 100));
    model.add(makeEvent(race(), 3, 2, 0, 150, EventBits::NP_FLAG));
    model.add(makeEvent(race(), 12, 2, 0, 200));
    model.add(makeEvent(race(), 12, 2, Vek3Enum::QSTOP, 900));
    // The run is given explicitly as 2, and the last argument asks for the reference start.
    const EventPtr start = model.findStart(QVariant(), 12, 2, EventPtr(), false, riduzorevReference);
    QCOMPARE(start ? start->getRowIndex() : -1LL, found);
}

void TestEventsModel::maxLapRisesOnlyByAValidLapOfTheCurrentRun_data()
{
    QTest::addColumn<int>("currentRun");
    QTest::addColumn<qint64>("run");
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<bool>("byUpdate");
    QTest::addColumn<uint>("maxLap");
    // maxLap is 2 before each write.
    QTest::newRow("a higher lap of the current run") << 1 << 1LL << 3LL << 0LL << false << 3u;
    QTest::newRow("the same lap through update") << 1 << 1LL << 3LL << 0LL << true << 3u;
    QTest::newRow("an annulled lap") << 1 << 1LL << 3LL << EventBits::ANN_FLAG << false << 2u;
    QTest::newRow("an annulled lap through update") << 1 << 1LL << 3LL << EventBits::ANN_FLAG << true << 2u;
    QTest::newRow("a lap of another run") << 1 << 2LL << 3LL << 0LL << false << 2u;
    // A current run of 0 does not filter, so a lap of run 2 counts.
    QTest::newRow("any run while the current run is 0") << 0 << 2LL << 3LL << 0LL << false << 3u;
    QTest::newRow("a lower lap") << 1 << 1LL << 1LL << 0LL << false << 2u;
    QTest::newRow("the finish") << 1 << 1LL << qint64(Vek3Enum::QSTOP) << 0LL << false << 2u;
    QTest::newRow("the start") << 1 << 1LL << 0LL << 0LL << false << 2u;
    // QMAX_LAP_NUMBER itself still counts as a lap; one more does not. The start, channel 0, and
    // the finish lie outside the laps as well.
    QTest::newRow("the highest lap number") << 1 << 1LL << qint64(Vek3Enum::QMAX_LAP_NUMBER) << 0LL << false
                                            << uint(Vek3Enum::QMAX_LAP_NUMBER);
    QTest::newRow("above the laps") << 1 << 1LL << qint64(Vek3Enum::QMAX_LAP_NUMBER) + 1 << 0LL << false << 2u;
}

void TestEventsModel::maxLapRisesOnlyByAValidLapOfTheCurrentRun()
{
    QFETCH(int, currentRun);
    QFETCH(qint64, run);
    QFETCH(qint64, channel);
    QFETCH(qint64, flags);
    QFETCH(bool, byUpdate);
    QFETCH(uint, maxLap);
    EventsListModelEx model(&race());
    race().setCurrentRun(currentRun);
    // Set after setCurrentRun(), because a change of run works maxLap out anew and would overwrite
    // the 2. The spy comes later still, so it does not count this change.
    model.setMaxLap(2);
    QSignalSpy changed(&model, &EventsListModelEx::maxLapChanged);
    if (byUpdate) {
        // The event is first stored as a finish, which leaves maxLap at 2. Any rise after that
        // comes from update() alone.
        const EventPtr stored = model.add(makeEvent(race(), 5, run, Vek3Enum::QSTOP, 100));
        QCOMPARE(model.maxLap(), 2u);
        const EventPtr edited = copyOfEvent(*stored);
        edited->setLogicalChannel(channel);
        edited->setFlag(flags);
        QVERIFY(model.update(edited));
    } else {
        QVERIFY(model.add(makeEvent(race(), 5, run, channel, 100, flags)));
    }
    QCOMPARE(model.maxLap(), maxLap);
    // The signal is emitted once when the value rises and not at all when it stays 2.
    QCOMPARE(changed.count(), maxLap == 2u ? 0 : 1);
}

void TestEventsModel::startUpValuesAndTheCurrentRunReaction()
{
    {
        // On a race without events all three values begin at 0.
        EventsListModelEx empty(&race());
        QCOMPARE(empty.maxLap(), 0u);
        QCOMPARE(empty.skipCounter.load(), 0);
        QCOMPARE(empty.manualCounter.load(), 0);
    }
    Biz::EventsBiz events;
    int row = 0;
    // Writes straight to the file, before the model exists. The time uses row before it is
    // increased, so event n has time 100 + n and RowIndex n.
    const auto store = [&](qint64 bib, qint64 run, qint64 channel, qint64 flags) {
        const EventPtr event = makeEvent(race(), bib, run, channel, 100 + row, flags);
        event->setRowIndex(row++);
        QVERIFY(events.add(event));
    };
    for (qint64 lap = 1; lap <= 4; ++lap)
        store(5, 2, lap, EventBits::LAP_BIT_FLAG);
    // Annulled, so it must not lift run 2's highest lap from 4 to 9.
    store(5, 2, 9, EventBits::LAP_BIT_FLAG | EventBits::ANN_FLAG);
    // Run 3 has a finish but no lap, which is why maxLap drops to 0 when it becomes the current
    // run.
    store(6, 3, Vek3Enum::QSTOP, EventBits::STOP_BIT_FLAG);
    store(2, 2, Vek3Enum::QSTOP, EventBits::SKIPPED_FLAG);
    store(9, 2, Vek3Enum::QMANUAL, 0);
    store(7, 2, Vek3Enum::QSTOP, EventBits::SKIPPED_FLAG);
    store(3, 2, Vek3Enum::QMANUAL, 0);
    race().setCurrentRun(2);

    EventsListModelEx model(&race());
    QCOMPARE(model.maxLap(), 4u);
    QCOMPARE(model.skipCounter.load(), 7);
    // Taken from the last manual event, bib 3, and not from the highest bib, 9. The last skipped
    // event gives 7 in the same way.
    QCOMPARE(model.manualCounter.load(), 3);
    QSignalSpy changed(&model, &EventsListModelEx::maxLapChanged);
    race().setCurrentRun(3);
    QCOMPARE(model.maxLap(), 0u);
    // Each change of run emits the signal once, here for 4 to 0 and below for 0 back to 4.
    QCOMPARE(changed.count(), 1);
    race().setCurrentRun(2);
    QCOMPARE(model.maxLap(), 4u);
    QCOMPARE(changed.count(), 2);
}

void TestEventsModel::switchingForerunnerModeOffMarksForerunnerEventsUsed()
{
    EventsListModelEx model(&race());
    const EventPtr plain = model.add(makeEvent(race(), 5, 1, 0, 100));
    const EventPtr forerunner = model.add(makeEvent(race(), 5, 1, 0, 200, EventBits::FORERUNNER_FLAG));
    const EventPtr used = model.add(
        makeEvent(race(), 7, 1, 0, 300, EventBits::FORERUNNER_FLAG | EventBits::USED_FORERUNNER_FLAG));
    // Reads the flag from the file, so a change that reached only the list would show up.
    const auto flagsInFile = [&](const EventPtr &event) {
        return Biz::EventsBiz().findEvent(event->getidEvent(), false)->getFlag();
    };
    const auto latestStart = [&](quint32 bib) {
        EventInfo info;
        model.initSearch(info, true);
        info.bibNumber = bib;
        info.logicalChannel = 0;
        const EventPtr found = model.findNext(info, false);
        return found ? found->getRowIndex() : -1LL;
    };

    race().setIsForerunnerEnabled(true);
    QVERIFY(model.forerunnerMode());
    // Switching the mode on changes no event; the marking happens on switching off.
    QCOMPARE(flagsInFile(forerunner), EventBits::FORERUNNER_FLAG);
    QCOMPARE(latestStart(5), 1LL);
    // Bib 7's only start is a forerunner event already used, so the search ignores it even in
    // forerunner mode.
    QCOMPARE(latestStart(7), -1LL);

    race().setIsForerunnerEnabled(false);
    QVERIFY(!model.forerunnerMode());
    // Marked through modifyEvent: a changed event becomes the device's own.
    const qint64 marked = EventBits::FORERUNNER_FLAG | EventBits::USED_FORERUNNER_FLAG | EventBits::OWNER_FLAG;
    QCOMPARE(flagsInFile(forerunner), marked);
    QCOMPARE(model.get(1)->getFlag(), marked);
    QCOMPARE(flagsInFile(plain), 0LL);
    // Already marked before, so it is not written again: the owner flag is missing here, unlike on
    // the event marked just now.
    QCOMPARE(flagsInFile(used), EventBits::FORERUNNER_FLAG | EventBits::USED_FORERUNNER_FLAG);
    // With the mode off the plain start on row 0 is found again. With it back on, bib 5 has
    // nothing left: the plain start does not count and the forerunner one is used.
    QCOMPARE(latestStart(5), 0LL);
    // On again: a used forerunner event stays out of the searches.
    race().setIsForerunnerEnabled(true);
    QCOMPARE(latestStart(5), -1LL);
}

void TestEventsModel::workerFindsStartsWhileTheGuiThreadAppends()
{
    EventsListModelEx model(&race());
    // A start has to be there before the worker begins, or its first search would find none and
    // count as wrong.
    model.add(makeEvent(race(), 1, 1, 0, 1));
    std::atomic<bool> done{false};
    // The worker only counts; the checks are made on the test's thread after it has ended.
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
    // Blocks of twenty: rows 0 to 19 are starts of bibs 1 to 20, rows 20 to 39 their stops, then
    // starts again. Every stop has a start of its bib twenty rows earlier, such as row 20 and row
    // 0 for bib 1, so the worker must find one at any moment.
    for (int i = 1; i < 10000; ++i)
        model.add(makeEvent(race(), 1 + i % 20, 1, (i / 20) % 2 == 0 ? 0 : Vek3Enum::QSTOP, 1 + i));
    done = true;
    QVERIFY(worker->wait(30000));
    QCOMPARE(wrong.load(), 0);
    // Without a single search, a count of 0 wrong ones would prove nothing.
    QVERIFY(searches > 0);
    QCOMPARE(model.rowCount(), 10000);
}

void TestEventsModel::searchFollowsACorrectedBib()
{
    EventsListModelEx model(&race());
    model.add(makeEvent(race(), 5, 1, 0, 100));
    model.add(makeEvent(race(), 6, 1, 0, 150));
    const EventPtr stop = model.add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 300, EventBits::STOP_BIT_FLAG));
    // Searches by bib and run with no event to start from, so the answer depends on how the model
    // looks up a bib.
    const auto stopOf = [&](int bib) {
        const EventPtr found = model.findStop(QVariant(), bib, 1, EventPtr());
        return found ? found->getRowIndex() : -1LL;
    };
    QCOMPARE(stopOf(5), 2LL);
    QCOMPARE(stopOf(6), -1LL);

    const EventPtr corrected = copyOfEvent(*stop);
    corrected->setBibNumber(6);
    QVERIFY(model.update(corrected));
    // The stop must leave bib 5 as well as join bib 6; a lookup that only added the new bib would
    // still find it here.
    QCOMPARE(stopOf(5), -1LL);
    QCOMPARE(stopOf(6), 2LL);
    // Searched from the corrected stop, which now leads to bib 6's start on row 1 and no longer to
    // bib 5's on row 0.
    QCOMPARE(model.findStart(QVariant(), 0, 0, model.getEventByRowIndex(2), false, false)->getRowIndex(), 1LL);
    QCOMPARE(model.findLastPassage(6, 1, 0, 0)->getRowIndex(), 2LL);
    // Bib 5 still has its start on row 0, but a start is not a passage.
    QVERIFY(!model.findLastPassage(5, 1, 0, 0));

    // A corrected run: the searches of a bib's run follow it too.
    const EventPtr moved = copyOfEvent(*model.getEventByRowIndex(2));
    moved->setRun(2);
    QVERIFY(model.update(moved));
    QVERIFY(!model.findStop(QVariant(), 6, 1, EventPtr()));
    QCOMPARE(model.findStop(QVariant(), 6, 2, EventPtr())->getRowIndex(), 2LL);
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
    // The application is shared by all tests, so the channel-0 buffer and the journal are emptied
    // before the counts below are taken.
    RawEventsListModel::clearSafe(0);
    Biz::RawEventsBiz().clear();
    const EventPtr unassigned = makeEvent(race(), 0, 1, 0, 4200,
                                          EventBits::START_BIT_FLAG | EventBits::QWAS_LOCKED);
    // The auxiliary values and the lock flag are set so that the test can see them survive the way
    // back.
    unassigned->setTicksAux(boost::optional<qint64>(17));
    unassigned->setAux(boost::optional<qint64>(3));
    unassigned->setRowIndex(0);
    // Written to the file directly: the model must meet this event while loading, since that is
    // when recovery gives starts back.
    Biz::EventsBiz().add(unassigned);
    // Must be set before a model is built; it is switched off again once both models have loaded.
    app.setRaceRecovery(true);
    // A PC-online race gives nothing back: time a single-start race.
    race().setProgramType(0);
    if (crashedAfterJournaling) {
        // A first attempt journaled its copy; the crash took the annulment
        // and the buffer with it.
        EventsListModelEx first(&race());
        RawEventsListModel::clearSafe(0);
        // Puts the event back in the file without the annulled flag, while the journal row of the
        // first attempt stays. That is the state a crash between the two writes leaves behind.
        Biz::EventsBiz().update(unassigned);
    }
    EventsListModelEx model(&race());
    // A second load, still in recovery: the start is annulled by now, so it must not be given back
    // again.
    EventsListModelEx again(&race());
    app.setRaceRecovery(false);

    QVERIFY(Biz::EventsBiz().findEvent(unassigned->getidEvent(), false)->getFlag() & EventBits::ANN_FLAG);
    QVERIFY(model.get(0)->getFlag() & EventBits::ANN_FLAG);
    const auto journal = Biz::RawEventsBiz().list(false);
    // One row in both cases: after the crash the copy already journaled is used again instead of
    // writing a second.
    QCOMPARE(journal.size(), 1);
    RawEventsListModel *starts = app.getRawEventsModel(0);
    QCOMPARE(starts->rowCount(), 1);
    const EventPtr back = starts->eventAt(0);
    // The start in the buffer and its journal row carry the same id, so the two can be matched.
    QCOMPARE(back->getidEvent(), journal.first()->getidEvent());
    QCOMPARE(back->getTicks(), boost::optional<qint64>(4200));
    QCOMPARE(back->getTicksAux(), boost::optional<qint64>(17));
    QCOMPARE(back->getAux(), boost::optional<qint64>(3));
    QVERIFY(back->getFlag() & EventBits::QWAS_LOCKED);
    // Leaves the shared buffer and the journal empty for the tests that follow.
    RawEventsListModel::clearSafe(0);
    Biz::RawEventsBiz().clear();
}

template struct DravoTest::Registration<TestEventsModel>;
#include "tst_eventsmodel.moc"
