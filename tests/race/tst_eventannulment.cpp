// Annulment on an open race file: the announcements of an annulment and of
// the operator's delete from a list, refused writes that announce nothing,
// the bib exchange that stands or falls as a whole, and the events proxy's
// filters over the events model.

#include "testmain.h"

#include "answeringbox.h"
#include "filtertableevents.h"
#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/eventslistsproxymodel.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"

#include <QUuid>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Event times are counted in ticks of which 50000 make one second, so the list edit that types
// "00:00:25.0000" must store 25 * 50000 = 1250000.
constexpr qint64 SECOND = 50000;

// Opens a race whose questions go to a box the test answers and whose serial and printer output
// goes to a list of strings. Tests act through events(), then compare three traces: the log, the
// codes left on queues 2 and 3, and the event as stored() reads it back.
class AnnulmentRace
{
public:
    explicit AnnulmentRace(const QString &configuration = QStringLiteral("SI_AS"))
    {
        m_open = std::make_unique<RaceTest::OpenRace>(configuration);
        m_open->app().messageBox().setMessageBox(&box);
        // Each entry names the output, its reason or kind and the bib, as in "serial a 21" or
        // "print 1 21". The box also serves as the context object of the recording.
        RaceTest::logOutputs(race(), log, &box);
        // Opening a race may leave codes on the queues, so they are emptied last; from here on a
        // test counts just what its own steps send.
        drain();
    }
    // The queues are reached by number and not through the race, so codes left here would be
    // counted by the next test that reads them.
    ~AnnulmentRace() { drain(); }

    // Dereferences whatever race is open now. After reopen() it is another object, so a reference
    // or model pointer taken before must not be used afterwards.
    RunningRace &race() { return *m_open->race(); }
    Application &app() { return m_open->app(); }
    // Closes the race and opens it again from its file: a new events model
    // read from the file. The serial and printer are no longer recorded.
    bool reopen()
    {
        Application &app = m_open->app();
        // The path is kept before close(), as it is needed to load the same file again.
        const QString path = app.databaseFileName();
        m_open->close();
        bool opened = false;
        // The steps run left to right and stop at the first failure. invokeMethod's own result
        // says whether loadFromIdRace could be called, and opened, which the call fills in, says
        // whether it succeeded; both are needed.
        return app.loadDatabase(path)
            && QMetaObject::invokeMethod(m_open->contextObject("RacesModel"), "loadFromIdRace",
                                         Q_RETURN_ARG(bool, opened), Q_ARG(QVariant, m_open->idRace()))
            && opened && m_open->race();
    }
    // Looks the model up on each call, so after reopen() it gives the new one.
    EventsListModelEx &events() { return *race().eventsModel; }

    // Builds the event for the open race and hands back the one the model returns from add(),
    // which is the object later changes must be made on. The arguments are bib, run, channel,
    // ticks and flags; anything else, such as aux, has to be set afterwards with modifyEvent.
    EventPtr add(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags)
    {
        const EventPtr stored = events().add(RaceTest::makeEvent(race(), bib, run, channel, ticks, flags));
        Q_ASSERT(stored);
        return stored;
    }
    // Fetches the event by its id through EventsBiz, past the model. Comparing it with the held
    // object shows whether memory and storage agree, above all after a refused write.
    EventPtr stored(const EventPtr &event) { return Biz::EventsBiz().getSingle(event->getidEvent(), false); }
    // The codes waiting on a queue, in order.
    static QList<int> codes(int queue)
    {
        // Reading empties the queue: a second call returns an empty list unless something was sent
        // in between. A test that needs a message's value must take that message itself before
        // calling this, because only the codes are kept.
        QList<int> found;
        while (const boost::optional<QueueMessage> message = Utils::takeMessage(queue, 0))
            found << message->code;
        return found;
    }
    static void drain()
    {
        for (const int queue : {2, 3})
            codes(queue);
    }

    // Until a test sets an answer, the box's own default applies, and the operations tried here
    // with it change nothing. Qt::Key_F2 is "Yes" and Qt::Key_F3 is "No" in the yes or no
    // questions; the bib conflict gives the keys its own meaning.
    RaceTest::AnsweringBox box;
    QStringList log;

private:
    // Declared last and so destroyed first: while the race closes, the box and the log it may
    // still write to exist.
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// Announces the two critical messages of one refused write: the text raised by the trigger and
// modifyEvent's own. It has to be called before the write, once for each refusal.
void expectRefusal()
{
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::modifyEvent");
}

// The exchange of bibs 5 and 6 fails at its third write (bib 0 to bib 6).
void refuseThirdExchangeWrite()
{
    // The exchange parks the existing event at bib 0, so this condition meets its step from 0 to 6
    // and lets the earlier writes pass. RAISE(ABORT) undoes the failing statement alone, so the
    // first two writes vanish only if the exchange rolls them back. A TEMP trigger belongs to its
    // connection and is not kept in the race file.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseThird BEFORE UPDATE ON Events "
                                             "WHEN NEW.BibNumber = 6 AND OLD.BibNumber = 0 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
}

using Configure = std::function<void(EventsListsProxyModel &)>;
using Edit = std::function<bool(EventsListsProxyModel &, int row)>;

} // namespace

// The aliases are used as test data columns, which need a metatype. The macro specialises a Qt
// template and so must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Configure)
Q_DECLARE_METATYPE(Edit)

class TestEventAnnulment : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it, but
    // the proxy filter rows, which only read, share one.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    // QtTest calls init() before each test function and again before each data row, so this also
    // runs between the filter rows that share a race.
    void init() { m_filtersRace.closeOutside(); }
    void cleanupTestCase()
    {
        // The race lives in the shared application and has to be closed before that is destroyed.
        m_filtersRace.close();
        m_shared.reset();
    }
    void annulmentRoad();
    void refusedAnnulmentAnnouncesNothing();
    void outputsHearEachChangeOnce();
    void bibConflict();
    void failedBibExchangeStaysUndoneAfterReopening();
    void listEdits_data();
    void listEdits();
    void cronoCutRoundsEveryTime();
    void swimmingEdits();
    void aux2AndForerunnerBit();
    void proxyFilters_data();
    void proxyFilters();
    void showJumpingRunShowsItsSecondPhase();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // Declared after m_shared, so even without cleanupTestCase it would be destroyed before the
    // application it uses.
    RaceTest::RaceForRows m_filtersRace;
};

// Follows one annulment through what it reaches: the question, the two outputs, the stored flag,
// queue 3 with code 17 and queue 2 with code 5. It then repeats it on an annulled event, a refused
// question, a skip and a row that does not exist.
void TestEventAnnulment::annulmentRoad()
{
    AnnulmentRace on;
    on.add(21, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    const EventPtr stop = on.add(21, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    on.box.answer = [](const QString &) { return int(Qt::Key_F2); };

    // With true as second argument the operator is asked first. The event is named by its row in
    // the events model, not by its id.
    QVERIFY(on.events().annEventFromListView(int(stop->getRowIndex()), true));
    QCOMPARE(on.box.questions.size(), 1);
    QVERIFY(on.box.questions.at(0).startsWith(QStringLiteral("Annul N.21 ")));
    QCOMPARE(on.log, (QStringList{"serial a 21", "print 1 21"}));
    QVERIFY(on.stored(stop)->getFlag() & ANN_FLAG);
    // Taken singly because codes() would drop value1, which carries the row of the annulled event.
    const boost::optional<QueueMessage> annulled = Utils::takeMessage(3, 0);
    QVERIFY(annulled);
    QCOMPARE(annulled->code, 17);
    QCOMPARE(annulled->value1.toLongLong(), stop->getRowIndex());
    QCOMPARE(AnnulmentRace::codes(2), QList<int>{5});

    // Already annulled: nothing is written or sent, the finish worker still
    // hears of the delete.
    on.log.clear();
    // An event that is already annulled counts as success, so the answer is true although nothing
    // is written.
    QVERIFY(on.events().annEventFromListView(int(stop->getRowIndex()), false));
    QVERIFY(on.log.isEmpty());
    QVERIFY(AnnulmentRace::codes(3).isEmpty());
    QCOMPARE(AnnulmentRace::codes(2), QList<int>{5});

    // "No" changes nothing and answers false; a skip is annulled unannounced.
    const EventPtr skip = on.add(3, 1, 5, 50 * SECOND, LAP_BIT_FLAG | SKIPPED_FLAG | NA_FLAG | NP_FLAG);
    on.box.answer = [](const QString &) { return int(Qt::Key_F3); };
    QVERIFY(!on.events().annEventFromListView(int(skip->getRowIndex()), true));
    QVERIFY(on.box.questions.last().startsWith(QStringLiteral("Annul ")));
    QVERIFY(on.box.questions.last().contains(QStringLiteral(" (DNF) (DNS)")));
    QVERIFY(!(on.stored(skip)->getFlag() & ANN_FLAG));
    QVERIFY(AnnulmentRace::codes(2).isEmpty());
    // annulEvent gets a pointer variable of its own, since skip is const and a change of an event
    // may put another event into the caller's variable.
    EventPtr held = skip;
    QVERIFY(on.events().annulEvent(held, false));
    QVERIFY(on.log.isEmpty());
    // Code 17 still goes out for the skip, once, although neither the serial output nor the
    // printer heard of it.
    QCOMPARE(AnnulmentRace::codes(3), QList<int>{17});
    // The race holds three events, rows 0 to 2, so row 99 must be turned down without touching any
    // of them.
    QVERIFY(!on.events().annEventFromListView(99, false));
}

void TestEventAnnulment::refusedAnnulmentAnnouncesNothing()
{
    AnnulmentRace on;
    const EventPtr stop = on.add(21, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    // Bit 32 is the annulled flag, so any update that would store an annulled event fails while
    // other changes still pass.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseAnnul BEFORE UPDATE ON Events "
                                             "WHEN (NEW.Flag & 32) <> 0 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    expectRefusal();
    QVERIFY(!on.events().annEventFromListView(int(stop->getRowIndex()), false));
    // Announcements may follow only a write that succeeded. If one were sent before the write, it
    // would show up in the log or on one of the two queues here.
    QVERIFY(on.log.isEmpty());
    QVERIFY(AnnulmentRace::codes(3).isEmpty());
    QVERIFY(AnnulmentRace::codes(2).isEmpty());
    // The held object is checked as well as the stored one: a flag set in memory before the failed
    // write would make the list show an annulment the file does not have.
    QVERIFY(!(stop->getFlag() & ANN_FLAG));
    QVERIFY(!(on.stored(stop)->getFlag() & ANN_FLAG));
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseAnnul"));
}

// The outputs subscribe whenever the race's models are set up: set up
// twice, or a race opened anew, they still send and print each change once.
void TestEventAnnulment::outputsHearEachChangeOnce()
{
    AnnulmentRace on;
    // The models were already set up when the race was opened, so these are further rounds. If
    // each added a subscription, the log would hold "serial a 21" several times instead of once.
    emit on.app().resetModels();
    emit on.app().resetModels();
    EventPtr stop = on.add(21, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    QVERIFY(on.events().annulEvent(stop, false));
    QCOMPARE(on.log, (QStringList{"serial a 21", "print 1 21"}));

    QVERIFY(on.reopen());
    QStringList heard;
    // Declared after the list, so it is destroyed first and the recording ends before the list it
    // writes to is gone.
    QObject context;
    RaceTest::logOutputs(on.race(), heard, &context);
    EventPtr lap = on.add(22, 1, 3, 41 * SECOND, LAP_BIT_FLAG);
    QVERIFY(on.events().annulEvent(lap, false));
    QCOMPARE(heard, (QStringList{"serial a 22", "print 1 22"}));
}

// askBibNumberConflict takes the incoming event first and the one holding the bib second. Its
// result tells what was done: 0 nothing, 1 the holder was replaced, 2 the two were exchanged.
void TestEventAnnulment::bibConflict()
{
    AnnulmentRace on;
    const EventPtr existing = on.add(5, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    const EventPtr incoming = on.add(6, 2, 3, 41 * SECOND, LAP_BIT_FLAG | KEYB_FLAG);
    // The flags are read from the stored events rather than repeated from the calls above, so bits
    // set on adding are part of the comparison.
    const qint64 existingFlags = existing->getFlag();
    const qint64 incomingFlags = incoming->getFlag();

    // Quit and escape change nothing.
    QVERIFY(on.events().askBibNumberConflict(incoming, existing) == 0);
    QCOMPARE(on.box.questions, QStringList{"5 exists!"});

    // The exchange fails at its third write: both as before, no mark left,
    // and the Bluetooth side never heard of the two writes before it.
    refuseThirdExchangeWrite();
    // In this question F2 asks for the exchange; F1, used further down, asks for the replacement.
    on.box.answer = [](const QString &) { return int(Qt::Key_F2); };
    expectRefusal();
    // The spy stays for the rest of the test. As the failed exchange must leave it at 0, the 4
    // signals counted later all belong to the successful one.
    QSignalSpy bluetooth(&on.events(), &EventsListModelEx::btDataReady);
    QCOMPARE(on.events().askBibNumberConflict(incoming, existing), 0);
    QCOMPARE(bluetooth.count(), 0);
    // An initializer list needs tuples of one type, hence 5LL beside the qint64 flags; it also
    // lets QCOMPARE compare equal types.
    for (const auto &[event, bib, run, flags] :
         {std::make_tuple(existing, 5LL, 1LL, existingFlags), std::make_tuple(incoming, 6LL, 2LL, incomingFlags)}) {
        // Each event is looked at in three places: the object held since it was added, the model's
        // row and the stored event. An undo that missed one of them would leave the list and the
        // file apart.
        for (const EventPtr &seen : {event, on.events().get(int(event->getRowIndex())), on.stored(event)}) {
            QCOMPARE(seen->getBibNumber(), bib);
            QCOMPARE(seen->getRun(), run);
            QCOMPARE(seen->getFlag(), flags);
        }
    }
    QVERIFY(on.log.isEmpty());
    // The trigger must go before the next attempt, which makes the same write from bib 0 to 6.
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseThird"));

    // Exchanged: each keeps its time and takes the other's bib, run, channel
    // and flags, without bit 1024.
    QCOMPARE(on.events().askBibNumberConflict(incoming, existing), 2);
    const EventPtr nowExisting = on.stored(existing);
    const EventPtr nowIncoming = on.stored(incoming);
    QCOMPARE(nowExisting->getBibNumber(), 6LL);
    QCOMPARE(nowExisting->getRun(), 2LL);
    QCOMPARE(nowExisting->getLogicalChannel(), 3LL);
    // The time stays with its event: the one from 40 s now carries bib 6, run 2 and channel 3,
    // which came from the event of 41 s.
    QCOMPARE(nowExisting->getTicks(), boost::optional<qint64>(40 * SECOND));
    QCOMPARE(nowIncoming->getBibNumber(), 5LL);
    QCOMPARE(nowIncoming->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    // A write that changes an event adds OWNER_FLAG, so it is left out on both sides.
    QCOMPARE(nowExisting->getFlag() & ~OWNER_FLAG, incomingFlags & ~OWNER_FLAG);
    QCOMPARE(nowIncoming->getFlag() & ~OWNER_FLAG, existingFlags & ~OWNER_FLAG);
    QVERIFY(!((nowExisting->getFlag() | nowIncoming->getFlag()) & 1024));
    // Both corrections go to the serial output before either is printed, and each is sent under
    // the new bib, the former holder of bib 5 first as 6.
    QCOMPARE(on.log, (QStringList{"serial C 6", "serial C 5", "print 4 6", "print 4 5"}));
    QCOMPARE(bluetooth.count(), 4);

    // Replacement: the existing one annulled, the incoming one takes its place.
    on.log.clear();
    on.box.answer = [](const QString &) { return int(Qt::Key_F1); };
    // After the exchange it is the event called incoming that holds bib 5 on the stop channel, so
    // it now plays the existing one and this new event the incoming one.
    EventPtr third = on.add(9, 1, 2, 42 * SECOND, LAP_BIT_FLAG);
    QCOMPARE(on.events().askBibNumberConflict(third, incoming), 1);
    QVERIFY(on.stored(incoming)->getFlag() & ANN_FLAG);
    QCOMPARE(on.stored(third)->getBibNumber(), 5LL);
    QCOMPARE(on.stored(third)->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    // The new event is withdrawn under its old bib 9 and then sent as corrected under 5. The
    // replaced event is annulled in storage but has no entry of its own in the log.
    QCOMPARE(on.log, (QStringList{"serial a 9", "print 1 9", "serial C 5", "print 4 5"}));
}

// Makes the exchange fail as in bibConflict, then reads the race from its file again. Without this
// a rollback in memory alone could pass for a real one, as the old model would still show the
// right values.
void TestEventAnnulment::failedBibExchangeStaysUndoneAfterReopening()
{
    AnnulmentRace on;
    const EventPtr existing = on.add(5, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    const EventPtr incoming = on.add(6, 2, 3, 41 * SECOND, LAP_BIT_FLAG | KEYB_FLAG);
    const qint64 existingFlags = existing->getFlag();
    const qint64 incomingFlags = incoming->getFlag();
    refuseThirdExchangeWrite();
    on.box.answer = [](const QString &) { return int(Qt::Key_F2); };
    expectRefusal();
    QCOMPARE(on.events().askBibNumberConflict(incoming, existing), 0);
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseThird"));

    QVERIFY(on.reopen());
    // Two rows mean that the failed exchange neither lost an event nor left a copy behind.
    QCOMPARE(on.events().rowCount(), 2);
    for (const auto &[event, bib, run, channel, flags] :
         {std::make_tuple(existing, 5LL, 1LL, qint64(Vek3Enum::QSTOP), existingFlags),
          std::make_tuple(incoming, 6LL, 2LL, 3LL, incomingFlags)}) {
        // The old objects outlive the model they came from and give the expected id, row and
        // ticks. Looking them up by row in the new model also checks that the file gives the
        // events back in the same order.
        for (const EventPtr &seen : {on.events().get(int(event->getRowIndex())), on.stored(event)}) {
            QCOMPARE(seen->getidEvent(), event->getidEvent());
            QCOMPARE(seen->getBibNumber(), bib);
            QCOMPARE(seen->getRun(), run);
            QCOMPARE(seen->getLogicalChannel(), channel);
            QCOMPARE(seen->getFlag(), flags);
            QCOMPARE(seen->getTicks(), event->getTicks());
        }
    }
}

void TestEventAnnulment::listEdits_data()
{
    QTest::addColumn<Edit>("edit");
    // Rows that succeed without a question answer "No", so a question that should not come up
    // would make them fail.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    // Bib, run, channel and ticks of the lap of bib 5 (row 1) afterwards.
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<QStringList>("log");

    const qint64 ticks = 20 * SECOND;
    // Phase 2 of run 1 is stored as run 100, as phase 2 of run 2 is 101 in the show jumping test.
    // A move takes the event back under its old place, "a" and print 1, and then sends it as
    // corrected, "C" and print 4.
    QTest::newRow("run with phase 2") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeRunFromListView(row, "1", "2");
    }) << int(Qt::Key_F3) << true << QList<qint64>{5, 100, 3, ticks}
                                      << QStringList{"serial a 5", "print 1 5", "serial C 5", "print 4 5"};
    // Bib 5 already has an event in run 2 on channel 3, the one at 30 s, so the move has to ask.
    QTest::newRow("run held, operator refuses") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeRunFromListView(row, "2", "1");
    }) << int(Qt::Key_F3) << false << QList<qint64>{5, 1, 3, ticks} << QStringList();
    // One pair of "a 5" and "print 1 5" is for the annulled holder of run 2 and one for the lap's
    // old place. Both are bib 5, so the log shows them alike.
    QTest::newRow("run held, operator annuls it") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeRunFromListView(row, "2", "1");
    }) << int(Qt::Key_F2) << true << QList<qint64>{5, 2, 3, ticks}
                                       << QStringList{"serial a 5", "print 1 5", "serial a 5", "print 1 5",
                                                      "serial C 5", "print 4 5"};
    QTest::newRow("channel") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeLogicalChannelFromListView(row, "4");
    }) << int(Qt::Key_F3) << true << QList<qint64>{5, 1, 4, ticks}
                              << QStringList{"serial a 5", "print 1 5", "serial C 5", "print 4 5"};
    // A new time leaves the event where it is, so nothing is withdrawn: one "K" and one print 5
    // are enough.
    QTest::newRow("time of day") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeTicksFromListView(row, "00:00:25.0000", QString());
    }) << int(Qt::Key_F3) << true << QList<qint64>{5, 1, 3, 25 * SECOND} << QStringList{"serial K 5", "print 5 5"};
    QTest::newRow("unreadable time") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeTicksFromListView(row, "xx", QString());
    }) << int(Qt::Key_F3) << false << QList<qint64>{5, 1, 3, ticks} << QStringList();
    QTest::newRow("bib") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeBibNumberFromListView(row, "7");
    }) << int(Qt::Key_F3) << true << QList<qint64>{7, 1, 3, ticks}
                              << QStringList{"serial a 5", "print 1 5", "serial C 7", "print 4 7"};
    QTest::newRow("own bib on a valid event") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeBibNumberFromListView(row, "5");
    }) << int(Qt::Key_F3) << false << QList<qint64>{5, 1, 3, ticks} << QStringList();
    // The event of bib 6 at 31 s has the same run 1 and channel 3, so the operator is asked
    // although the bibs differ.
    QTest::newRow("bib held on that channel, operator refuses") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeBibNumberFromListView(row, "6");
    }) << int(Qt::Key_F3) << false << QList<qint64>{5, 1, 3, ticks} << QStringList();
    // The net time counts from the start of bib 5 at 10 s: 10 + 15 = 25 s is what gets stored.
    QTest::newRow("net time") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeNetTimeFromListView(row, "00:00:15.0000", QString());
    }) << int(Qt::Key_F3) << true << QList<qint64>{5, 1, 3, 25 * SECOND} << QStringList{"serial K 5", "print 5 5"};
    // The lap at 20 s already has 20 - 10 = 10 s net, so there is nothing to change and the answer
    // is false.
    QTest::newRow("net time already held") << Edit([](EventsListsProxyModel &p, int row) {
        return p.changeNetTimeFromListView(row, "00:00:10.0000", QString());
    }) << int(Qt::Key_F3) << false << QList<qint64>{5, 1, 3, ticks} << QStringList();
    QTest::newRow("row outside") << Edit([](EventsListsProxyModel &p, int) {
        return p.changeRunFromListView(99, "2", "1");
    }) << int(Qt::Key_F3) << false << QList<qint64>{5, 1, 3, ticks} << QStringList();
}

// Runs one edit from the table on a new race with four events, rows 0 to 3: the start of bib 5,
// the lap that is edited, its lap in run 2 and a lap of bib 6. The last two exist to be in the way
// of the run and bib edits.
void TestEventAnnulment::listEdits()
{
    QFETCH(Edit, edit);
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(QList<qint64>, after);
    QFETCH(QStringList, log);

    AnnulmentRace on;
    on.add(5, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    const EventPtr lap = on.add(5, 1, 3, 20 * SECOND, LAP_BIT_FLAG | NP_FLAG);
    on.add(5, 2, 3, 30 * SECOND, LAP_BIT_FLAG);
    on.add(6, 1, 3, 31 * SECOND, LAP_BIT_FLAG | NP_FLAG);
    on.box.answer = [answer](const QString &) { return answer; };
    EventsListsProxyModel proxy;
    // No QML engine creates this proxy, so the test makes the two calls the engine would make
    // around setting the properties.
    proxy.classBegin();
    proxy.setSource(&on.events());
    proxy.componentComplete();

    // The edits take a row of the proxy. With no filter set it lists all events in order, so the
    // lap's row in the model is its row here too.
    QCOMPARE(edit(proxy, int(lap->getRowIndex())), result);
    const EventPtr stored = on.stored(lap);
    QCOMPARE((QList<qint64>{stored->getBibNumber(), stored->getRun(), stored->getLogicalChannel(), stored->getTicks().value_or(0)}), after);
    QCOMPARE(on.log, log);
    // A typed time marks the lap as keyed in and takes away the NP_FLAG it was added with.
    if (QByteArray(QTest::currentDataTag()) == "time of day") {
        QVERIFY(stored->getFlag() & KEYB_FLAG);
        QVERIFY(!(stored->getFlag() & NP_FLAG));
    }
}

void TestEventAnnulment::cronoCutRoundsEveryTime()
{
    AnnulmentRace on;
    // The 7 extra ticks keep the time off a whole second: 20 * 50000 + 7 = 1000007. The expected
    // value comes from the race's own rounding, applied to a copy, so the test does not fix a
    // precision.
    const EventPtr stop = on.add(5, 1, Vek3Enum::QSTOP, 20 * SECOND + 7, STOP_BIT_FLAG);
    boost::optional<qint64> expected = stop->getTicks();
    DateTime::roundOptionalTimeToPrecision(expected);
    on.events().changeAllTimesCronoCut();
    QCOMPARE(on.stored(stop)->getTicks(), expected);
}

// Works through one heat: the touch changes lane, the start changes its time and then its run, and
// at last the touch is handed on as a start. The steps build on each other, so their order
// matters.
void TestEventAnnulment::swimmingEdits()
{
    AnnulmentRace on(QStringLiteral("SW_AS"));
    SwimmingThread worker;
    // Seats a bib in a lane of a heat. Heat 1 gets bib 11 in lane 1 and 12 in lane 2, heat 2 gets
    // 21 in lane 1; at() throws if the lane does not exist.
    const auto bib = [&worker](int run, int lane, uint number) {
        worker.updateTrial(run, [&](SwimmingTrial &t) { t.lanes.at(std::size_t(lane)).bibNumber = number; });
    };
    bib(1, 1, 11);
    bib(1, 2, 12);
    bib(2, 1, 21);
    on.race().prgSwimming->setWorker(&worker);
    const EventPtr start = on.add(11, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    EventPtr touch = on.add(11, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    EventsListModelEx &events = on.events();
    EventsListModelEx::EventChange lane;
    // Aux holds the lane of a touch. It is set through modifyEvent because add() has no argument
    // for it, and it must be 1 for "1" to be refused as the current lane.
    lane.aux = 1;
    QVERIFY(events.modifyEvent(touch, lane));
    const int touchRow = int(touch->getRowIndex());

    // Lanes outside the pool, a non-number and the current lane are refused.
    for (const char *refused : {"11", "0", "x", "1"})
        QVERIFY2(!events.changeSwimmingLaneFromListView(touchRow, refused), refused);
    QVERIFY(on.log.isEmpty());

    // The touch moves to lane 2 and takes its athlete.
    QVERIFY(events.changeSwimmingLaneFromListView(touchRow, "2"));
    QCOMPARE(on.stored(touch)->getBibNumber(), 12LL);
    QCOMPARE(on.stored(touch)->getAux(), boost::optional<qint64>(2));
    QCOMPARE(on.log, QStringList{"serial 0 12"});
    // The heat is ranked again: every lane has its key (none has touched).
    QCOMPARE(worker.trial(1).lanes[2].rank, 242u);
    // The queue has not been read since the race was opened, so this counts what all the steps up
    // to here sent.
    QCOMPARE(AnnulmentRace::codes(3), (QList<int>{13, 13}));

    // A new start time: the start is sent as corrected, the touch again
    // with its new net time.
    on.log.clear();
    QVERIFY(!events.changeSwimmingStartTicksFromListView(int(start->getRowIndex()), "00:00:10.0000"));
    // The start goes from 10 to 5 s, so the net time of the touch at 40 s grows from 30 to 35 s;
    // that is why it is sent again although it did not change itself.
    QVERIFY(events.changeSwimmingStartTicksFromListView(int(start->getRowIndex()), "00:00:05.0000"));
    QCOMPARE(on.stored(start)->getTicks(), boost::optional<qint64>(5 * SECOND));
    QVERIFY(on.stored(start)->getFlag() & KEYB_FLAG);
    QCOMPARE(on.log, (QStringList{"serial K 11", "serial 0 12", "print 0 11"}));
    QCOMPARE(AnnulmentRace::codes(3), QList<int>{14});

    // The start moves to run 2, where a start is held: "No" keeps both.
    const EventPtr held = on.add(21, 2, Vek3Enum::QSTART, 50 * SECOND, START_BIT_FLAG);
    on.log.clear();
    QVERIFY(!events.changeSwimmingStartRunFromListView(int(start->getRowIndex()), 2));
    QVERIFY(on.box.questions.last().startsWith(QStringLiteral("Annul previous")));
    QCOMPARE(on.stored(start)->getRun(), 1LL);
    QVERIFY(!(on.stored(held)->getFlag() & ANN_FLAG));
    QVERIFY(on.log.isEmpty());
    on.box.answer = [](const QString &) { return int(Qt::Key_F2); };
    QVERIFY(events.changeSwimmingStartRunFromListView(int(start->getRowIndex()), 2));
    QCOMPARE(on.stored(start)->getRun(), 2LL);
    QVERIFY(on.stored(held)->getFlag() & ANN_FLAG);
    // The held start of bib 21 is annulled first; then the moved one is taken back from run 1 and
    // sent as corrected.
    QCOMPARE(on.log, (QStringList{"print 13 21", "serial a 21", "serial a 11", "serial C 11", "print 0 11"}));
    QCOMPARE(AnnulmentRace::codes(3), (QList<int>{14, 14}));

    // The touch is handed on to be made the start of run 2 again, after the
    // start there was annulled; a worker without a race of its own seats no
    // start (the swimming tests cover the seating).
    on.log.clear();
    QVERIFY(events.recoverySwimmingStartTimeFromListView(touchRow, 2));
    QVERIFY(on.stored(start)->getFlag() & ANN_FLAG);
    QVERIFY(!worker.trial(2).startEvent);
    QCOMPARE(AnnulmentRace::codes(3), (QList<int>{14, 14}));
    // The worker is declared after the race and destroyed before it, so the program must let go of
    // it first.
    on.race().prgSwimming->setWorker(nullptr);
}

void TestEventAnnulment::aux2AndForerunnerBit()
{
    AnnulmentRace on(QStringLiteral("SS_CY"));
    EventsListModelEx &events = on.events();
    const EventPtr start = on.add(3, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG | FORERUNNER_FLAG);
    const EventPtr stop = on.add(3, 1, Vek3Enum::QSTOP, 20 * SECOND, STOP_BIT_FLAG);
    const EventPtr other = on.add(3, 1, Vek3Enum::QSTOP, 21 * SECOND, STOP_BIT_FLAG);

    // A number already held by a finish of the bib asks first.
    QVERIFY(events.changeAux2FromListView(int(stop->getRowIndex()), "12"));
    QCOMPARE(on.stored(stop)->getAux2(), boost::optional<qint64>(12));
    QVERIFY(on.box.questions.isEmpty());
    QVERIFY(!events.changeAux2FromListView(int(other->getRowIndex()), "12"));
    QCOMPARE(on.box.questions, QStringList{"Number already exists, continue anyway\nAre you sure?"});
    // One code for two attempts: the refused one sent nothing.
    QCOMPARE(AnnulmentRace::codes(3), QList<int>{13});
    // Clearing sends the old number's annulment first.
    on.log.clear();
    QVERIFY(events.changeAux2FromListView(int(stop->getRowIndex()), "0"));
    // Typing "0" clears the number: it is stored as no value and not as zero.
    QCOMPARE(on.stored(stop)->getAux2(), boost::optional<qint64>());
    QCOMPARE(on.log, QStringList{"serial a 3"});

    // A passage loses a bit its start lacks; a forerunner's passage, timed
    // while the race times forerunners, takes its start's bit.
    EventPtr marked = other;
    EventsListModelEx::EventChange mark;
    mark.setMask = FORERUNNER_FLAG;
    QVERIFY(events.modifyEvent(marked, mark));
    // Bib 4 gets a start without the forerunner bit, so the passage added below with the bit
    // differs from its own start.
    const EventPtr plainStart = on.add(4, 1, Vek3Enum::QSTART, 30 * SECOND, START_BIT_FLAG);
    EventPtr moved = other;
    EventsListModelEx::EventChange toBib4;
    toBib4.bibNumber = 4;
    QVERIFY(events.modifyEvent(moved, toBib4));
    const EventPtr later = on.add(4, 1, Vek3Enum::QSTOP, 31 * SECOND, STOP_BIT_FLAG | FORERUNNER_FLAG);
    events.copyForerunnerFlag(0, 0, 0, later);
    QVERIFY(!(on.stored(later)->getFlag() & FORERUNNER_FLAG));
    Q_UNUSED(plainStart)
    on.race().setIsForerunnerEnabled(true);
    QVERIFY(events.forerunnerMode());
    // The start of bib 3 was added with the bit and this passage without it, so the bit found
    // afterwards can only have been copied.
    const EventPtr forerunnerStop = on.add(3, 1, 7, 22 * SECOND, LAP_BIT_FLAG);
    events.copyForerunnerFlag(0, 0, 0, forerunnerStop);
    QVERIFY(on.stored(forerunnerStop)->getFlag() & FORERUNNER_FLAG);
    on.race().setIsForerunnerEnabled(false);
}

void TestEventAnnulment::proxyFilters_data()
{
    QTest::addColumn<Configure>("configure");
    QTest::addColumn<QList<int>>("shown");

    // Rows of addFilterTableEvents.
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("nothing set") << Configure([](EventsListsProxyModel &) {}) << all;
    QTest::newRow("run 0") << Configure([](EventsListsProxyModel &p) { p.setRun(0); }) << all;
    QTest::newRow("run 2") << Configure([](EventsListsProxyModel &p) { p.setRun(2); }) << QList<int>{3, 4, 9};
    // Compared with the full list, rows 1 and 4 drop out: they are the annulled ones.
    QTest::newRow("nand annulled") << Configure([](EventsListsProxyModel &p) { p.setNandFlag(32); })
                                   << QList<int>{0, 2, 3, 5, 6, 7, 8, 9};
    // One of the bits is enough to hide a row, so row 8, which is skipped, goes as well as 1 and
    // 4.
    QTest::newRow("nor annulled or skipped")
        << Configure([](EventsListsProxyModel &p) { p.setNorFlag(32 | 32768); }) << QList<int>{0, 2, 3, 5, 6, 7, 9};
    QTest::newRow("mask 0 tests nothing") << Configure([](EventsListsProxyModel &p) { p.setAndFlag(0); }) << all;
    // Here both bits must be set; an event with one of them does not pass.
    QTest::newRow("and stop keyb") << Configure([](EventsListsProxyModel &p) { p.setAndFlag(4 | 64); })
                                   << QList<int>{2};
    QTest::newRow("start type") << Configure([](EventsListsProxyModel &p) {
        p.setLogicalType(EventsListsProxyModel::START_LOGICAL_TYPE);
    }) << QList<int>{0, 3};
    QTest::newRow("not start type") << Configure([](EventsListsProxyModel &p) {
        p.setLogicalType(EventsListsProxyModel::NOT_START_LOGICAL_TYPE);
    }) << QList<int>{1, 2, 4, 5, 6, 7, 8, 9};
    QTest::newRow("manual tube: odd channels, the finish too") << Configure([](EventsListsProxyModel &p) {
        p.setLogicalType(EventsListsProxyModel::VINTAGE_CAR_MANUAL_LOGICAL_TYPE);
    }) << QList<int>{1, 2, 4, 5, 7, 8, 9};
    QTest::newRow("bib and discarded") << Configure([](EventsListsProxyModel &p) {
        p.setDiscardBibs({5, 7});
        p.setRun(1);
    }) << QList<int>{7, 8};
    QTest::newRow("time window") << Configure([](EventsListsProxyModel &p) {
        p.setFromTicks(12 * SECOND);
        p.setToTicks(13 * SECOND);
    }) << QList<int>{2, 3};
    QTest::newRow("last 3 of 10") << Configure([](EventsListsProxyModel &p) { p.setLastEvents(3); })
                                  << QList<int>{7, 8, 9};
    QTest::newRow("last 30 of 10") << Configure([](EventsListsProxyModel &p) { p.setLastEvents(30); }) << all;
    QTest::newRow("unique bib and run") << Configure([](EventsListsProxyModel &p) { p.setUnique(true); })
                                        << QList<int>{0, 3, 5, 7, 9};
    // The other filters come before uniqueness. Rows 2 and 4 are hidden in the case above by
    // earlier rows of their bib and run; once those fail the stop filter, 2 and 4 are the first of
    // theirs.
    QTest::newRow("unique among stops") << Configure([](EventsListsProxyModel &p) {
        p.setUnique(true);
        p.setLogicalType(EventsListsProxyModel::STOP_LOGICAL_TYPE);
    }) << QList<int>{2, 4, 7, 9};
    // Run 1 consists of these seven rows, so none of them is dropped as a repeated time.
    QTest::newRow("time unique, annulled twin shows") << Configure([](EventsListsProxyModel &p) {
        p.setTimeUnique(true);
        p.setRun(1);
    }) << QList<int>{0, 1, 2, 5, 6, 7, 8};
    QTest::newRow("unique back to false") << Configure([](EventsListsProxyModel &p) {
        p.setUnique(true);
        p.setUnique(false);
    }) << all;
    QTest::newRow("on course") << Configure([](EventsListsProxyModel &p) { p.setIsRunning(true); })
                               << QList<int>{3, 4};
}

void TestEventAnnulment::proxyFilters()
{
    QFETCH(Configure, configure);
    QFETCH(QList<int>, shown);

    // A proxy of its own over the same events for each row.
    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SI_AS");
    RaceTest::OpenRace *open =
        m_filtersRace.race(spec, [](RaceTest::OpenRace &race) { RaceTest::addFilterTableEvents(*race.race()); });
    QVERIFY(open);

    EventsListsProxyModel proxy;
    proxy.classBegin();
    proxy.setSource(open->race()->eventsModel);
    // The filters are set between the two calls, as properties written in QML would be, and take
    // effect when the proxy is complete.
    configure(proxy);
    proxy.componentComplete();
    proxy.refreshFilter();
    QList<int> listed;
    // Source rows are compared instead of contents, so the list also proves the order.
    for (int row = 0; row < proxy.rowCount(); ++row)
        listed << proxy.mapToSource(proxy.index(row, 0)).row();
    QCOMPARE(listed, shown);
}

void TestEventAnnulment::showJumpingRunShowsItsSecondPhase()
{
    AnnulmentRace on(QStringLiteral("SJ_SJ"));
    on.add(5, 2, Vek3Enum::QSTOP, 10 * SECOND, STOP_BIT_FLAG);
    on.add(5, 101, Vek3Enum::QSTOP, 11 * SECOND, STOP_BIT_FLAG);
    on.add(5, 3, Vek3Enum::QSTOP, 12 * SECOND, STOP_BIT_FLAG);
    EventsListsProxyModel proxy;
    proxy.classBegin();
    proxy.setSource(&on.events());
    proxy.componentComplete();
    // Run 2 brings run 101, its second phase, but not run 3. Asking for 101 must give the same two
    // rows.
    proxy.setRun(2);
    QCOMPARE(proxy.rowCount(), 2);
    proxy.setRun(101);
    QCOMPARE(proxy.rowCount(), 2);

    // Unique keeps the first row of bib 5 in run 2 until the filter runs again.
    proxy.setRun(QVariant());
    // All three events have bib 5, and all three stay: uniqueness goes by the run as stored, so 2
    // and 101 are not taken for one.
    proxy.setUnique(true);
    QCOMPARE(proxy.rowCount(), 3);
    on.add(5, 2, Vek3Enum::QSTOP, 13 * SECOND, STOP_BIT_FLAG);
    QCOMPARE(proxy.rowCount(), 3);
    proxy.refreshFilter();
    QCOMPARE(proxy.rowCount(), 3);
    // The first row is still the event of 10 s and not the one of 13 s added later with the same
    // bib and run.
    QCOMPARE(proxy.mapToSource(proxy.index(0, 0)).row(), 0);
}

// An explicit instantiation also creates the template's static members, which nothing else in
// these tests would do.
template struct DravoTest::Registration<TestEventAnnulment>;
#include "tst_eventannulment.moc"
