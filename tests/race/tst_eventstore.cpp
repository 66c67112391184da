// The event store on an open race file: the flags and ticks store gives an
// event, the confirmation of raw inputs, skips and their outputs, flag
// changes in bulk in one transaction, and the rules of update and of the
// QML edit.

#include "crossthreadspy.h"
#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventflags.h"
#include "app/infobarmessage.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "links/veknet.h"
#include "printouts/printer.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "orm/busywait.h"
#include "orm/session.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
using RaceTest::makeEvent;
// Together with OWNER_FLAG this bit keeps update from stamping a new LastModifiedDate.
constexpr qint64 OUTSIDE_EVENT = 0x4000;
// Must not be a multiple of the race's time precision step, or cutting would leave it unchanged
// and storeCases could not tell cut ticks from uncut ones.
constexpr qint64 UNCUT_TICKS = 1234567;

// A raw input as the intake hands it over: its own id, no bib.
EventPtr input(qint64 physicalChannel, qint64 logicalChannel = Vek3Enum::QSTOP, qint64 flags = STOP_BIT_FLAG)
{
    // The id is written without braces, 36 characters long. storeEvent gives the stored event this
    // same id, which is what the confirmation tests compare.
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setPhysicalChannel(physicalChannel);
    event->setLogicalChannel(logicalChannel);
    event->setTicks(boost::optional<qint64>(UNCUT_TICKS));
    event->setFlag(flags);
    return event;
}

// Fetches the event again by its id, so a test checks what was written and not the object it still
// holds in memory.
EventPtr inFile(const EventPtr &event)
{
    return Biz::EventsBiz().getSingle(event->getidEvent(), false);
}

} // namespace

// Each test drives the events model of a freshly opened race and checks up to three results: the
// event read back from the file, the rows of the model, and the signals that tell the journal, the
// serial outputs and the peers. Refusals are forced with SQLite triggers, and the last two tests
// store from a second thread. Q_OBJECT stands in a .cpp file, so the .moc include at the end is
// needed.
class TestEventStore : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();
    void storeCases_data();
    void storeCases();
    void storeWithoutOpenRace();
    void confirmation();
    void storedEventNeverCarriesTheJournalsBit();
    void failedStoreIsNotConfirmed();
    void refusedStoresAreReportedOncePerBurst();
    void skipsAreNumberedOnFromTheRaceFile();
    void skipOutputRules();
    void setSkippedAndSkippedLap();
    void modifyFoundEventsMasks_data();
    void modifyFoundEventsMasks();
    void modifyFoundEventsSendExceptions();
    void modifyFoundEventsRefusedHalfWayChangesNothing();
    void modifyFoundEventsTellsPartnersOnlyOfCommittedChanges_data();
    void modifyFoundEventsTellsPartnersOnlyOfCommittedChanges();
    void maxLapRule_data();
    void maxLapRule();
    void lastModifiedDateOnlyForOwnEvents();
    void updateQmlObject();
    void aWorkersStoreNeverWaitsForTheGuiThread();
    void aWorkersStoreWaitsForATransactionOfTheGuiThread();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // This and the two accessors below dereference m_open, so they may be called only between
    // init() and cleanup().
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    Serial &serial() { return *race().serial; }
    // Declared after m_shared and therefore destroyed before it: a race lives inside the
    // application.
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// Qt Test runs this before every test function and every data row, so row counts and skip numbers
// start afresh each time.
void TestEventStore::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>();
}

void TestEventStore::cleanup()
{
    // The programs are locals of the test function and are gone by now. The race must drop its
    // pointers to them before it is closed.
    race().prgSimpleStopwatch = nullptr;
    race().prgSwimming = nullptr;
    m_open.reset();
}

// The column "added" holds the flags that store puts on top of STOP_BIT_FLAG and OWNER_FLAG.
void TestEventStore::storeCases_data()
{
    QTest::addColumn<qint64>("physicalChannel");
    QTest::addColumn<bool>("simpleStopwatch");
    QTest::addColumn<bool>("forerunner");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<qint64>("added");

    // Physical channel 9 marks the event as automatic, except when the simple stopwatch is the
    // running program, as the next row shows.
    QTest::newRow("channel 9") << 9LL << false << false << false << AUTO_FLAG;
    QTest::newRow("channel 9, simple stopwatch") << 9LL << true << false << false << 0LL;
    QTest::newRow("another channel") << 7LL << false << false << false << 0LL;
    QTest::newRow("forerunner mode") << 7LL << false << true << false << FORERUNNER_FLAG;
    QTest::newRow("ticks cut") << 7LL << false << false << true << 0LL;
}

void TestEventStore::storeCases()
{
    QFETCH(qint64, physicalChannel);
    QFETCH(bool, simpleStopwatch);
    QFETCH(bool, forerunner);
    QFETCH(bool, cut);
    QFETCH(qint64, added);

    PrgSimpleStopwatch stopwatch(&race());
    race().prgSimpleStopwatch = simpleStopwatch ? &stopwatch : nullptr;
    race().lendProgram(simpleStopwatch ? &stopwatch : nullptr);
    // Declared after the stopwatch, so it runs first on leaving and takes the program back while
    // the stopwatch still exists.
    const auto giveBack = qScopeGuard([this] { race().lendProgram(nullptr); });
    race().setIsForerunnerEnabled(forerunner);
    race().setIsCronoCut(cut);

    EventPtr stored;
    // The result comes back twice, through the reference and as the return value, and both must be
    // the same event.
    const EventPtr returned = events().store(stored, QVariant(), 12, 1, Vek3Enum::QSTOP, physicalChannel,
                                             qint64(UNCUT_TICKS), boost::none, qint64(3), boost::none, boost::none,
                                             boost::none, STOP_BIT_FLAG);
    QVERIFY(returned);
    QCOMPARE(stored, returned);
    const EventPtr written = inFile(stored);
    QVERIFY(written);
    // Compared as a whole, so a stray bit fails too. Channel 9 must give exactly STOP_BIT_FLAG,
    // OWNER_FLAG and AUTO_FLAG.
    QCOMPARE(written->getFlag(), STOP_BIT_FLAG | OWNER_FLAG | added);
    QCOMPARE(written->getAux(), boost::optional<qint64>(3));
    QVERIFY(!written->getTicksAux());
    // A UUID without braces has 32 hex digits and 4 hyphens; with braces it would be 38
    // characters.
    QCOMPARE(written->getidEvent().toString().size(), 36);
    const qint64 ticks = written->getTicks().value();
    if (cut) {
        QVERIFY(ticks != UNCUT_TICKS);
        // Cut ticks lie on a whole step of the race's precision. Which way they were rounded is
        // left open.
        QCOMPARE(ticks % race().timePrecisionStep(), 0LL);
    } else {
        QCOMPARE(ticks, UNCUT_TICKS);
    }
}

void TestEventStore::storeWithoutOpenRace()
{
    EventsListModelEx model(nullptr);
    // Starts out non-null, so the check below proves that a refused store clears the caller's
    // pointer.
    EventPtr stored = makeEvent(race(), 1, 1, 0, 100);
    QVERIFY(!model.store(stored, QVariant(), 5, 1, 0, 7, qint64(100)));
    QVERIFY(!stored);
    // storeEvent refuses in the same way, and neither call leaves a row in the model.
    QVERIFY(!model.storeEvent(5, input(7), 1));
    QCOMPARE(model.rowCount(), 0);
}

void TestEventStore::confirmation()
{
    QSignalSpy confirmed(&events(), &EventsListModelEx::confirmRawEvent);
    const EventPtr raw = input(Vek3Enum::QSTOP_KEY);
    const EventPtr stored = events().storeEvent(7, raw, 1, STOP_BIT_FLAG);
    QVERIFY(stored);
    // Named after the input, so a replay finds it.
    QCOMPARE(stored->getidEvent(), raw->getidEvent());
    QCOMPARE(confirmed.count(), 1);
    // The signal carries the id of the raw input, which is how its journal row is found, and the
    // input itself gets the CONFIRMED bit.
    QCOMPARE(confirmed.at(0).at(0), raw->getidEvent());
    QVERIFY(raw->getFlag() & EventFlags::CONFIRMED);
    // Not twice.
    events().confirmEvent(raw);
    QCOMPARE(confirmed.count(), 1);

    // Whatever the channel: a software event on channel 0 has its journal
    // row too, and a row left unconfirmed would come back at a replay.
    for (const qint64 channel : {0LL, 9LL}) {
        const EventPtr software = input(channel);
        QVERIFY(events().storeEvent(8, software, 1));
        QVERIFY(software->getFlag() & EventFlags::CONFIRMED);
        QCOMPARE(confirmed.last().at(0), software->getidEvent());
    }
    // One confirmation from the first input and one for each of the two channels in the loop.
    QCOMPARE(confirmed.count(), 3);
}

// The intake marks an input it stores itself as settled before the store;
// the race's event must not keep the journal's bit.
void TestEventStore::storedEventNeverCarriesTheJournalsBit()
{
    QSignalSpy confirmed(&events(), &EventsListModelEx::confirmRawEvent);
    // With the bit already set on the input, storeEvent has nothing left to confirm, so the spy
    // must stay at 0 after the store.
    const EventPtr raw = input(Vek3Enum::QSTOP_KEY, Vek3Enum::QSTOP, STOP_BIT_FLAG | EventFlags::CONFIRMED);
    const EventPtr stored = events().storeEvent(7, raw, 1);
    QVERIFY(stored);
    QCOMPARE(stored->getFlag() & EventFlags::CONFIRMED, 0LL);
    // Read back as well, since the bit must be missing from the file and not only from the object
    // in memory.
    QCOMPARE(inFile(stored)->getFlag(), STOP_BIT_FLAG | OWNER_FLAG);
    QCOMPARE(confirmed.count(), 0);

    // A worker confirms what it stored: the journal row is asked for, the
    // race's event keeps its flags.
    QSignalSpy flagChanged(stored.data(), &Entities::Event::FlagChanged);
    events().confirmEvent(stored);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(confirmed.at(0).at(0), raw->getidEvent());
    QCOMPARE(stored->getFlag(), STOP_BIT_FLAG | OWNER_FLAG);
    // confirmEvent sets the bit on a raw input but not on the race's own event. FlagChanged
    // staying silent shows that the bit was not set and removed again either.
    QCOMPARE(flagChanged.count(), 0);
}

void TestEventStore::failedStoreIsNotConfirmed()
{
    QSignalSpy confirmed(&events(), &EventsListModelEx::confirmRawEvent);
    // Takes the id first, so that the store further down meets a duplicate.
    const EventPtr held = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 100));
    QVERIFY(held);
    // An input whose id the race already holds cannot be stored.
    const EventPtr raw = input(Vek3Enum::QSTOP_KEY);
    raw->setidEvent(held->getidEvent());
    // One line names the store and its cause.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
    QVERIFY(!events().storeEvent(6, raw, 1));
    QCOMPARE(confirmed.count(), 0);
    // The input stays unconfirmed so that a replay of the journal can still bring it back.
    QVERIFY(!(raw->getFlag() & EventFlags::CONFIRMED));
    // Only the event added at the start is listed; the refused one leaves no row behind.
    QCOMPARE(events().rowCount(), 1);
}

void TestEventStore::refusedStoresAreReportedOncePerBurst()
{
    QSignalSpy notices(&m_open->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // A TEMP trigger belongs to the database connection that creates it and is not saved in the
    // race file. This one aborts every insert into Events until it is dropped.
    const QString refuse = QStringLiteral("CREATE TEMP TRIGGER refuseAll BEFORE INSERT ON Events "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QString allow = QStringLiteral("DROP TRIGGER refuseAll");
    // Ticks follow from the bib, 100 for bib 1 and 500 for bib 5, so no two stores share a time.
    const auto store = [&](int bib) {
        return events().storeBasic(QVariant(), bib, 1, Vek3Enum::QSTOP, 3, qint64(100 * bib), STOP_BIT_FLAG);
    };

    DravoTest::RaceFile::exec(refuse);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
    for (int bib = 1; bib <= 3; ++bib)
        QVERIFY(!store(bib));
    // Three refusals in a row give one notice and one logged line.
    QCOMPARE(notices.count(), 1);
    QVERIFY(notices.at(0).at(0).toString().startsWith(QStringLiteral("Timing events are not stored: ")));

    // A store that works ends the burst: the next refusal is told again.
    DravoTest::RaceFile::exec(allow);
    QVERIFY(store(4));
    DravoTest::RaceFile::exec(refuse);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
    QVERIFY(!store(5));
    DravoTest::RaceFile::exec(allow);
    QCOMPARE(notices.count(), 2);
    // Of the five stores only the one for bib 4 got through.
    QCOMPARE(events().rowCount(), 1);
}

void TestEventStore::skipsAreNumberedOnFromTheRaceFile()
{
    QVERIFY(events().add(makeEvent(race(), 41, 1, Vek3Enum::QSTOP, 100, SKIPPED_FLAG)));
    // A model made on reopening counts on from the newest skip.
    EventsListModelEx reopened(&race());
    const EventPtr first = reopened.addSkip(input(Vek3Enum::QSTOP_KEY), 1, STOP_BIT_FLAG);
    const EventPtr second = reopened.addSkip(input(Vek3Enum::QSTOP_KEY), 1, STOP_BIT_FLAG);
    QVERIFY(first && second);
    // The newest skip in the file has number 41, so the next two get 42 and 43 in place of a bib.
    QCOMPARE(first->getBibNumber(), 42LL);
    QCOMPARE(second->getBibNumber(), 43LL);
    // addSkip keeps the flags it was given and adds SKIPPED_FLAG and OWNER_FLAG.
    QCOMPARE(second->getFlag(), STOP_BIT_FLAG | SKIPPED_FLAG | OWNER_FLAG);
}

void TestEventStore::skipOutputRules()
{
    QSignalSpy sent(&serial().announcer, &SerialAnnouncer::eventSent);
    QVERIFY(events().addSkip(input(Vek3Enum::QSTOP_KEY), 1));
    QCOMPARE(sent.count(), 1);
    // The third argument of eventSent is the record's letter; 'S' stands for a skip.
    QCOMPARE(sent.at(0).at(2).value<char>(), 'S');

    PrgSwimming swimming(&race());
    race().prgSwimming = &swimming;
    race().lendProgram(&swimming);
    const auto giveBack = qScopeGuard([this] { race().lendProgram(nullptr); });
    // With this swimming configuration the skip is still stored, but the serial output stays
    // silent and the count remains 1.
    swimming.configuration = 7;
    QVERIFY(events().addSkip(input(Vek3Enum::QSTOP_KEY), 1));
    QCOMPARE(sent.count(), 1);

    // While the swimming worker runs, a lane's non-start is held back.
    swimming.configuration = 0;
    SwimmingThread worker;
    swimming.setWorker(&worker);
    // A lap on logical channel 2 with lane 4 in Aux. It is stored, but not sent while the worker
    // is set.
    const EventPtr lap = input(Vek3Enum::QSTOP_KEY, 2, LAP_BIT_FLAG);
    lap->setAux(boost::optional<qint64>(4));
    QVERIFY(events().addSkip(lap, 1));
    QCOMPARE(sent.count(), 1);
    // The same lane, but a start: this one is sent even with the worker set, which raises the
    // count to 2.
    const EventPtr start = input(Vek3Enum::QSTOP_KEY, Vek3Enum::QSTART, START_BIT_FLAG);
    start->setAux(boost::optional<qint64>(4));
    QVERIFY(events().addSkip(start, 1));
    QCOMPARE(sent.count(), 2);
}

void TestEventStore::setSkippedAndSkippedLap()
{
    QSignalSpy sent(&serial().announcer, &SerialAnnouncer::eventSent);
    QSignalSpy withdrawn(&serial().announcer, &SerialAnnouncer::runningTimeFollowed);
    // The counter is taken as a baseline, so the checks below compare against it and not against a
    // fixed number.
    const int skips = events().skipCounter;

    // Without Ticks: left as it is, and no skip number used.
    const EventPtr untimed = makeEvent(race(), 5, 1, 3, 0, ANN_FLAG);
    untimed->setTicks(boost::none);
    EventPtr noTicks = events().add(untimed);
    events().setSkipped(noTicks);
    // The event is still annulled, and OWNER_FLAG is missing because add() keeps the flags as
    // given and setSkipped wrote nothing.
    QCOMPARE(inFile(noTicks)->getFlag(), ANN_FLAG);
    QCOMPARE(events().skipCounter.load(), skips);
    QCOMPARE(sent.count(), 0);

    PrgSwimming swimming(&race());
    SwimmingThread worker(&swimming);
    swimming.setWorker(&worker);
    // Heat 2 has started: its lane lines can be printed.
    worker.updateTrial(2, [this](SwimmingTrial &t) { t.startEvent = makeEvent(race(), 0, 2, 0, 1000); });
    QString printedText;
    // A direct connection runs the lambda inside the emit, so the text is complete when setSkipped
    // returns and no event loop is needed.
    const QMetaObject::Connection printing = connect(
        race().printer, &Printer::newText, this, [&printedText](const QString &text, bool) { printedText += text; },
        Qt::DirectConnection);
    // The connection's context is the test object, which outlives this function, while the lambda
    // refers to the local printedText. It must be cut before that string is gone.
    const auto stopPrinting = qScopeGuard([printing] { disconnect(printing); });
    race().prgSwimming = &swimming;
    race().lendProgram(&swimming);
    const auto giveBack = qScopeGuard([this] { race().lendProgram(nullptr); });
    // Bib 6 in heat 2, the heat started above, with lane 4 in Aux. It begins annulled so that the
    // test can see the annulment lifted.
    const EventPtr laneEvent = makeEvent(race(), 6, 2, 3, 5000, ANN_FLAG | LAP_BIT_FLAG);
    laneEvent->setAux(boost::optional<qint64>(4));
    EventPtr timed = events().add(laneEvent);
    events().setSkipped(timed);
    const EventPtr skipped = inFile(timed);
    // The skip number replaces the bib: the event that was bib 6 now carries the next free number.
    QCOMPARE(skipped->getBibNumber(), qint64(skips + 1));
    QVERIFY(skipped->getFlag() & SKIPPED_FLAG);
    QVERIFY(!(skipped->getFlag() & ANN_FLAG));
    // The withdrawal, then the skip's own record following the running time.
    QCOMPARE(withdrawn.count(), 2);
    // The withdrawal still names the old bib 6, with letter 'a'; the record after it has the
    // letter 'S'.
    QCOMPARE(withdrawn.at(0).at(0).toLongLong(), 6LL);
    QCOMPARE(withdrawn.at(0).at(3).value<char>(), 'a');
    QCOMPARE(withdrawn.at(1).at(3).value<char>(), 'S');
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(2).value<char>(), 'S');
    // The lane's heat results are printed by the swimming worker: the
    // skipped touch of lane 4.
    QVERIFY2(printedText.contains(QRegularExpression(QStringLiteral("--  4  3 +\\S+ Skp\\r\\n"))), qPrintable(printedText));

    // A skipped lap is marked once.
    EventPtr lap = events().add(makeEvent(race(), 7, 1, 2, 6000, LAP_BIT_FLAG));
    events().setSkippedLap(lap);
    events().setSkippedLap(lap);
    QVERIFY(inFile(lap)->getFlag() & SKIPPED_LAP_FLAG);
    // Two calls add one record: the second finds the lap already marked and sends nothing.
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(1).at(2).value<char>(), 'a');
}

void TestEventStore::modifyFoundEventsMasks_data()
{
    QTest::addColumn<qint64>("setMask");
    QTest::addColumn<qint64>("clearMask");
    QTest::addColumn<qint64>("expected");

    // OWNER_FLAG is part of every expected value although the events are added without it, because
    // a modified event becomes the race's own.
    QTest::newRow("clear mask 0: only sets") << SQ_FLAG << 0LL << (STOP_BIT_FLAG | NP_FLAG | SQ_FLAG | OWNER_FLAG);
    QTest::newRow("set mask 0: only clears") << 0LL << NP_FLAG << (STOP_BIT_FLAG | OWNER_FLAG);
    QTest::newRow("both") << SQ_FLAG << NP_FLAG << (STOP_BIT_FLAG | SQ_FLAG | OWNER_FLAG);
}

void TestEventStore::modifyFoundEventsMasks()
{
    QFETCH(qint64, setMask);
    QFETCH(qint64, clearMask);
    QFETCH(qint64, expected);

    // Two events of bib 5 with one of bib 6 between them, so the search has to go on past a row
    // that does not match.
    const EventPtr a = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 100, STOP_BIT_FLAG | NP_FLAG));
    const EventPtr other = events().add(makeEvent(race(), 6, 1, Vek3Enum::QSTOP, 200, STOP_BIT_FLAG | NP_FLAG));
    const EventPtr b = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 300, STOP_BIT_FLAG | NP_FLAG));
    EventInfo info;
    events().initSearch(info, false);
    // Set after initSearch, which prepares the search as a whole; the bib then narrows it to rows
    // 0 and 2.
    info.bibNumber = 5;
    QVERIFY(events().modifyFoundEvents(info, setMask, clearMask, false));
    QCOMPARE(inFile(a)->getFlag(), expected);
    QCOMPARE(inFile(b)->getFlag(), expected);
    // The row in the model must follow the file, so both are checked.
    QCOMPARE(events().get(2)->getFlag(), expected);
    // The event of bib 6 was not found and keeps its flags, without OWNER_FLAG.
    QCOMPARE(inFile(other)->getFlag(), STOP_BIT_FLAG | NP_FLAG);
}

void TestEventStore::modifyFoundEventsSendExceptions()
{
    // Three events of one bib: one with the manual swimming flag, one with the aux flag, one with
    // neither. Each program type below holds back a different one.
    const EventPtr manual = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 100, SWIMMING_MANUAL_FLAG));
    const EventPtr aux = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 200, AUX_BIT_FLAG));
    const EventPtr plain = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 300));
    const int ownType = race().programType();
    struct Case
    {
        int programType;
        EventPtr held;
    };
    // Pairs a program type with the event it must not send: swimming holds back the manual one,
    // show jumping the aux one.
    for (const Case &c : {Case{RunningRace::SWIMMING, manual}, Case{RunningRace::SHOW_JUMPING, aux}}) {
        race().setProgramType(c.programType);
        QSignalSpy sent(&serial().announcer, &SerialAnnouncer::eventSent);
        EventInfo info;
        events().initSearch(info, false);
        info.bibNumber = 5;
        // The swimming pass sets SQ_FLAG and the show jumping pass clears it again, so both passes
        // have something to change in all three events.
        QVERIFY(events().modifyFoundEvents(info, c.programType == RunningRace::SWIMMING ? SQ_FLAG : 0,
                                           c.programType == RunningRace::SWIMMING ? 0 : SQ_FLAG, true, 'q'));
        // All three events match the search, but the held one is not sent, which leaves two
        // records.
        QCOMPARE(sent.count(), 2);
        for (const QList<QVariant> &signal : sent) {
            QCOMPARE(signal.at(2).value<char>(), 'q');
            QVERIFY(signal.at(1).value<EventPtr>()->getidEvent() != c.held->getidEvent());
        }
    }
    race().setProgramType(ownType);
    Q_UNUSED(plain)
}

// The first event is updated before the second is refused, so the unchanged flags at the end can
// only come from undoing the first update.
void TestEventStore::modifyFoundEventsRefusedHalfWayChangesNothing()
{
    const EventPtr first = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 100, STOP_BIT_FLAG));
    const EventPtr refused = events().add(makeEvent(race(), 666, 1, Vek3Enum::QSTOP, 200, STOP_BIT_FLAG));
    // The trigger fires on updates alone and only for bib 666, so adding that event works and the
    // failure comes in the middle of the bulk change.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuse666 BEFORE UPDATE ON Events WHEN "
                                             "NEW.BibNumber = 666 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QSignalSpy sent(&serial().announcer, &SerialAnnouncer::eventSent);
    EventInfo info;
    events().initSearch(info, false);
    // Searching by flag and not by bib makes both events part of one bulk change.
    info.requiredFlags = STOP_BIT_FLAG;
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::modifyEvent");
    QVERIFY(!events().modifyFoundEvents(info, SQ_FLAG, 0, true, 'q'));
    QCOMPARE(inFile(first)->getFlag(), STOP_BIT_FLAG);
    QCOMPARE(inFile(refused)->getFlag(), STOP_BIT_FLAG);
    // The rows in the model are checked too: they must not keep flags that the file rolled back.
    QCOMPARE(events().get(0)->getFlag(), STOP_BIT_FLAG);
    QCOMPARE(events().get(1)->getFlag(), STOP_BIT_FLAG);
    QCOMPARE(sent.count(), 0);
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuse666"));
}

void TestEventStore::modifyFoundEventsTellsPartnersOnlyOfCommittedChanges_data()
{
    QTest::addColumn<qint64>("secondBib");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("peers");

    // Bluetooth, then the serial outputs, as each write was told before.
    QTest::newRow("committed") << 7LL
                               << QStringList{"bluetooth after commit", "bluetooth after commit", "serial q 5",
                                              "serial q 7"}
                               << QStringList{"5 " + QString::number(STOP_BIT_FLAG | SQ_FLAG | OWNER_FLAG),
                                              "7 " + QString::number(STOP_BIT_FLAG | SQ_FLAG | OWNER_FLAG)};
    // Bib 666 trips the trigger on the second write. Nobody may hear of the first one either, so
    // both lists are empty.
    QTest::newRow("rolled back half-way") << 666LL << QStringList() << QStringList();
}

void TestEventStore::modifyFoundEventsTellsPartnersOnlyOfCommittedChanges()
{
    QFETCH(qint64, secondBib);
    QFETCH(QStringList, told);
    QFETCH(QStringList, peers);

    // OWNER_FLAG is given from the start, so SQ_FLAG is the only bit the change adds to what the
    // peers receive.
    events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 100, STOP_BIT_FLAG | OWNER_FLAG));
    events().add(makeEvent(race(), secondBib, 1, Vek3Enum::QSTOP, 200, STOP_BIT_FLAG | OWNER_FLAG));
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuse666 BEFORE UPDATE ON Events WHEN "
                                             "NEW.BibNumber = 666 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto dropTrigger = qScopeGuard([] { DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuse666")); });
    // The net link has to be active for the peers to be sent anything; the guard switches it off
    // again, also when a check fails.
    race().net.load()->setIsActive(true);
    const auto linkOff = qScopeGuard([this] { race().net.load()->setIsActive(false); });
    QStringList log;
    // Declared after log, so it is destroyed first and its connections end before the list they
    // write to.
    QObject context;
    connect(&events(), &EventsListModelEx::btDataReady, &context, [&log] {
        // An open session on this thread means that the transaction has not ended yet, so the log
        // line itself records whether the notice came too early.
        log << (Orm::Session::isOpenOnThisThread() ? QStringLiteral("bluetooth inside the transaction")
                                                   : QStringLiteral("bluetooth after commit"));
    });
    RaceTest::logOutputs(race(), log, &context);
    // The sends run on pool threads, so the signal has to be caught across threads.
    DravoTest::CrossThreadSpy net(&events(), &EventsListModelEx::netDataReady);
    EventInfo info;
    events().initSearch(info, false);
    info.requiredFlags = STOP_BIT_FLAG;
    if (secondBib == 666) {
        DravoTest::expectMessage(QtCriticalMsg, "refused");
        DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::modifyEvent");
    }
    QCOMPARE(events().modifyFoundEvents(info, SQ_FLAG, 0, true, 'q'), secondBib != 666);
    // First the pool must finish its sends, then this thread handles whatever they queued for it.
    // Only after both are the log and the spy complete.
    events().waitForNetSends();
    QCoreApplication::processEvents();

    QCOMPARE(log, told);
    QStringList sent;
    for (const QVariantList &signal : net.calls()) {
        QString text = signal.at(0).toString();
        // Drops the first and last character around the message; what remains is a JSON object
        // with the events in its "Data" array.
        text = text.mid(1, text.size() - 2);
        for (const QJsonValue &event :
             QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("Data")).toArray()) {
            const QJsonObject fields = event.toObject();
            sent << QStringLiteral("%1 %2")
                        .arg(qint64(fields.value(QStringLiteral("BibNumber")).toDouble()))
                        .arg(qint64(fields.value(QStringLiteral("Flag")).toDouble()));
        }
    }
    // The pool delivers in any order.
    sent.sort();
    QCOMPARE(sent, peers);
}

void TestEventStore::maxLapRule_data()
{
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<qint64>("run");
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<uint>("maxLap");

    // 61440 is the highest channel that still counts as a lap. The next row, one above it, must
    // leave the maximum at 3.
    QTest::newRow("last lap number") << 61440LL << 1LL << 0LL << 61440u;
    QTest::newRow("past the last lap") << 61441LL << 1LL << 0LL << 3u;
    QTest::newRow("annulled") << 50LL << 1LL << ANN_FLAG << 3u;
    QTest::newRow("another run") << 50LL << 2LL << 0LL << 3u;
}

void TestEventStore::maxLapRule()
{
    QFETCH(qint64, channel);
    QFETCH(qint64, run);
    QFETCH(qint64, flags);
    QFETCH(uint, maxLap);

    race().setCurrentRun(1);
    // This lap on channel 3 in the current run is the maximum that the refused cases must leave
    // standing.
    QVERIFY(events().add(makeEvent(race(), 5, 1, 3, 100)));
    QCOMPARE(events().maxLap(), 3u);
    const EventPtr edited = makeEvent(race(), 6, 1, 0, 200);
    // The edited event takes the id of its stored row, so the update below finds that row, which
    // so far has channel 0 and does not count as a lap.
    edited->setidEvent(events().add(edited)->getidEvent());
    edited->setLogicalChannel(channel);
    edited->setRun(run);
    edited->setFlag(flags);
    QVERIFY(events().update(edited));
    QCOMPARE(events().maxLap(), maxLap);
}

// Only an event with OWNER_FLAG and without the outside bit gets a new date. The other two cases
// keep the one they came with.
void TestEventStore::lastModifiedDateOnlyForOwnEvents()
{
    const struct
    {
        qint64 flags;
        bool stamped;
    } cases[] = {{OWNER_FLAG, true}, {OWNER_FLAG | OUTSIDE_EVENT, false}, {0, false}};
    for (const auto &c : cases) {
        const EventPtr event = events().add(makeEvent(race(), 5, 1, 0, 100, c.flags));
        // The value 1 serves as a marker: if it is still there after the update, no stamp was set.
        event->setLastModifiedDate(1);
        QVERIFY(events().update(event));
        QCOMPARE(inFile(event)->getLastModifiedDate() != 1, c.stamped);
    }
}

void TestEventStore::updateQmlObject()
{
    const EventPtr first = events().add(makeEvent(race(), 5, 1, 0, 100));
    const EventPtr second = events().add(makeEvent(race(), 6, 1, 0, 200));
    const QString id = second->getidEvent().toString();

    // No "Ticks": Ticks stay as stored.
    QVERIFY(events().updateQmlObject({{QStringLiteral("idEvent"), QVariant::fromValue(QVariant(id))},
                                      {QStringLiteral("BibNumber"), 9}}));
    // The edit names only the id and the bib, so all else must stay; the Ticks of 200 are checked
    // next.
    QCOMPARE(inFile(second)->getBibNumber(), 9LL);
    QCOMPARE(inFile(second)->getTicks(), boost::optional<qint64>(200));
    // "Ticks" present: set, even to 0.
    QVERIFY(events().updateQmlObject({{QStringLiteral("idEvent"), id}, {QStringLiteral("Ticks"), 0}}));
    QCOMPARE(inFile(second)->getTicks(), boost::optional<qint64>(0));
    // An unknown idEvent.
    QVERIFY(!events().updateQmlObject({{QStringLiteral("idEvent"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                       {QStringLiteral("BibNumber"), 9}}));

    // An edited RowIndex moves nothing: the event stays in its own row.
    for (const int rowIndex : {0, 99}) {
        // Row 0 belongs to the other event and 99 lies past the end. Aux gets the same number, so
        // the test can see that the edit itself was written.
        QVERIFY(events().updateQmlObject({{QStringLiteral("idEvent"), id},
                                          {QStringLiteral("RowIndex"), rowIndex},
                                          {QStringLiteral("Aux"), rowIndex}}));
        QCOMPARE(events().rowCount(), 2);
        QCOMPARE(events().get(0)->getidEvent(), first->getidEvent());
        QCOMPARE(events().get(1)->getidEvent().toString(), id);
        QCOMPARE(events().get(1)->getAux(), boost::optional<qint64>(rowIndex));
        // The stored RowIndex stays 1 whatever the edit asked for.
        QCOMPARE(inFile(second)->getRowIndex(), 1LL);
        QCOMPARE(inFile(first)->getBibNumber(), 5LL);
    }
}

// The finish line stores every impulse on its own thread, whatever the GUI
// thread does; the list takes the row on the GUI thread's next turn.
void TestEventStore::aWorkersStoreNeverWaitsForTheGuiThread()
{
    race().setCurrentRun(1);
    // A start on the GUI thread gives the list its first row, so the worker's event has to become
    // row 1.
    QVERIFY(events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTART, 100)));
    QSignalSpy inserted(&events(), &QAbstractItemModel::rowsInserted);
    QSignalSpy lapRaised(&events(), &EventsListModelEx::maxLapChanged);
    QVector<int> heardRows;
    // Written on the worker's thread and read here only after that thread has ended.
    QThread *heardOn = nullptr;
    events().setAppendObserver(this, [&](int row, const EventPtr &) {
        heardRows << row;
        heardOn = QThread::currentThread();
    });
    EventPtr stored;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        stored = events().storeBasic(QVariant(), 7, 1, 4, 7, qint64(200), LAP_BIT_FLAG);
    }));
    // The worker has to finish while this thread handles no events. A store that handed its row
    // over by a blocking call would never return.
    QVERIFY2(DravoTest::endsWithoutThisThread(*worker), "a worker's store waited for the GUI thread");
    QVERIFY(stored);
    QVERIFY(inFile(stored));
    // The searches and the observers know it at once; the list and the
    // property's notice wait for this thread.
    QCOMPARE(events().count(false), 2);
    EventInfo search;
    events().initSearch(search, false);
    search.bibNumber = 7;
    QCOMPARE(events().findNext(search, false), stored);
    QCOMPARE(events().getLastOwnerEvent(), stored);
    // The observer is told row 1 while the list still has a single row: the number counts the row
    // that is on its way.
    QCOMPARE(heardRows, QVector<int>{1});
    QCOMPARE(heardOn, worker.get());
    // The value is already 4, from the lap on channel 4, though its change signal has not been
    // raised yet.
    QCOMPARE(events().maxLap(), 4u);
    QCOMPARE(lapRaised.count(), 0);
    QCOMPARE(events().rowCount(), 1);
    QCOMPARE(inserted.count(), 0);

    // An update here takes the rows still on their way first.
    stored->setBibNumber(8);
    QVERIFY(events().update(stored));
    // The update could not find its row unless the waiting one was put in first, so the list grows
    // to 2 before the new bib is written.
    QCOMPARE(events().rowCount(), 2);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(events().get(1)->getBibNumber(), 8LL);
    QCoreApplication::processEvents();
    // The insert queued for this turn finds its row already taken and must not add it a second
    // time.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(lapRaised.count(), 1);
    // The observer refers to locals of this function, so it is removed before they go.
    events().setAppendObserver(this, {});
}

// A transaction of the GUI thread holds the race file and then updates an
// event, which takes the store mutex: a worker's store must wait for the
// file without holding that mutex, or each would wait for the other.
void TestEventStore::aWorkersStoreWaitsForATransactionOfTheGuiThread()
{
    const EventPtr held = events().add(makeEvent(race(), 5, 1, Vek3Enum::QSTOP, 100));
    QVERIFY(held);
    EventPtr stored;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        stored = events().storeBasic(QVariant(), 7, 1, Vek3Enum::QSTOP, 7, qint64(200), STOP_BIT_FLAG);
    }));
    {
        // The session opens the transaction, and the block keeps it open until the commit. The
        // update after it writes to the file, which locks out other writers.
        Dal_QxORM::DbSession session;
        held->setBibNumber(6);
        QVERIFY(events().update(held));
        // Read before the worker starts. If it were read later, the worker's wait could already be
        // counted and the loop below would miss it.
        const unsigned long long waitsBefore = Orm::busyWaitsBegun();
        worker->start();
        // This thread handles no event until the worker waits for the file.
        while (Orm::busyWaitsBegun() == waitsBefore && !worker->isFinished())
            QThread::yieldCurrentThread();
        // The worker is now waiting for the file. This second update needs the store mutex, so it
        // can go through only if the worker does not hold it.
        held->setBibNumber(9);
        QVERIFY(events().update(held));
        // Releases the file, and the worker's store can go on.
        session.commit();
    }
    QVERIFY(DravoTest::endsWithoutThisThread(*worker, 30000));
    QVERIFY(stored);
    QVERIFY(inFile(stored));
    // Both edits were made in the one transaction, 6 and then 9, and the later one is what the
    // file keeps.
    QCOMPARE(inFile(held)->getBibNumber(), 9LL);
    // The worker's row reaches the list only when this thread handles its events.
    QCoreApplication::processEvents();
    QCOMPARE(events().rowCount(), 2);
}

// The explicit instantiation makes the compiler emit the template's members for this class,
// although nothing else here uses them.
template struct DravoTest::Registration<TestEventStore>;

#include "tst_eventstore.moc"
