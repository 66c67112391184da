// Changes of events on an open race file: modifyEvent's masks, marks and
// history copies, refused writes that leave everything as it was, the
// operator's creation operations, and the consequences handleEvent sends to
// the program, the serial outputs, the ranking, the board and the printer.

#include "testmain.h"

#include "answeringbox.h"
#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "biz/raweventsbiz.h"
#include "boards/runningdisplayboard.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
using Change = EventsListModelEx::EventChange;
constexpr qint64 SECOND = 50000;
// A write that changes the event clears this bit; a call that finds nothing to change leaves it
// set. That makes it a witness for whether modifyEvent wrote.
constexpr qint64 CHANGE_MARK = qint64(1) << 14;
// Makes modifyEvent write even when the change is empty. The shift is done in qint64 because an
// int has no bit 37.
constexpr qint64 FORCE_WRITE = qint64(1) << 37;
// Stands for the bits 58 to 63, which a change of flags or ticks drops and a change of aux keeps.
constexpr qint64 DERIVED_BIT = qint64(1) << 60;

// Opens a race for one test and gives its events model. Events are added through the model and
// read back by id through EventsBiz, so a test can compare the held object with the stored one.
class ChangesOnRace
{
public:
    explicit ChangesOnRace(const QString &configuration = QStringLiteral("SI_AS"))
    {
        m_open = std::make_unique<RaceTest::OpenRace>(configuration);
    }
    RunningRace &race() { return *m_open->race(); }
    Application &app() { return m_open->app(); }
    EventsListModelEx &events() { return *race().eventsModel; }

    // The run is fixed at 1, so events of one bib differ here by channel and time.
    EventPtr add(qint64 bib, qint64 channel, qint64 ticks, qint64 flags = 0)
    {
        const EventPtr stored = events().add(RaceTest::makeEvent(race(), bib, 1, channel, ticks, flags));
        Q_ASSERT(stored);
        return stored;
    }
    EventPtr stored(const EventPtr &event) { return Biz::EventsBiz().getSingle(event->getidEvent(), false); }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// The service logs the refused statement, modifyEvent its own failure.
void expectRefusal()
{
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::modifyEvent");
}

} // namespace

using MakeChange = std::function<Change()>;
// The column holds a function and not a finished change, so each row builds its change when it
// runs.
Q_DECLARE_METATYPE(MakeChange)

class TestEventChanges : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void modifyMasksAndMarks_data();
    void modifyMasksAndMarks();
    void historyCopy_data();
    void historyCopy();
    void refusedWritesLeaveTheEventAsItWas();
    void searchesOnAnotherThreadFollowTheChanges();
    void duplicateAndSkip();
    void newEventReplacesTheEventOfItsId();
    void handleEventConsequences();
    void handleEventPrintsFromNetOnlyWhenAsked();
    void correctedResultGoesBackToTheShownAthlete_data();
    void correctedResultGoesBackToTheShownAthlete();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Each row gives the flags an event starts with, the change, whether a write is expected and the
// flags afterwards. A write that changes something adds OWNER_FLAG, so its presence in the last
// column tells the two kinds of rows apart.
void TestEventChanges::modifyMasksAndMarks_data()
{
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<MakeChange>("makeChange");
    QTest::addColumn<bool>("written");
    QTest::addColumn<qint64>("expected");

    const qint64 stop = STOP_BIT_FLAG;
    // The keep mask is a list of bits that may stay: ~ANN_FLAG removes the annulled bit.
    // CHANGE_MARK and DERIVED_BIT go as well, because the flags changed.
    QTest::newRow("keep mask un-annuls") << (stop | ANN_FLAG | CHANGE_MARK | DERIVED_BIT) << MakeChange([] {
        Change c;
        c.keepMask = ~ANN_FLAG;
        return c;
    }) << true << (stop | OWNER_FLAG);
    QTest::newRow("set mask") << (stop | DERIVED_BIT) << MakeChange([] {
        Change c;
        c.setMask = SQ_FLAG;
        return c;
    }) << true << (stop | SQ_FLAG | OWNER_FLAG);
    // The set mask is applied first and the keep mask after it: (stop | SQ) & ~SQ is stop again,
    // which equals the old value, so nothing is written.
    QTest::newRow("keep mask wins over set mask") << stop << MakeChange([] {
        Change c;
        c.setMask = SQ_FLAG;
        c.keepMask = ~SQ_FLAG;
        return c;
    }) << false << stop;
    // New flags replace the old ones as a whole: the stop and keyboard bits are gone and not
    // joined with the lap bit.
    QTest::newRow("flags replaced") << (stop | KEYB_FLAG) << MakeChange([] {
        Change c;
        c.flags = LAP_BIT_FLAG;
        return c;
    }) << true << (LAP_BIT_FLAG | OWNER_FLAG);
    // The event in the test has bib 12 and 100 s already. Values that are set but equal count as
    // no change, and CHANGE_MARK stays.
    QTest::newRow("equal values write nothing") << (stop | CHANGE_MARK) << MakeChange([] {
        Change c;
        c.bibNumber = 12;
        c.ticks = 100 * SECOND;
        return c;
    }) << false << (stop | CHANGE_MARK);
    // The write happens without any change, so bit 37 goes but OWNER_FLAG is not added.
    QTest::newRow("bit 37 writes and is cleared") << (stop | FORCE_WRITE) << MakeChange([] { return Change(); })
                                                  << true << stop;
    QTest::newRow("ticks drop bits 58-63") << (stop | DERIVED_BIT | CHANGE_MARK) << MakeChange([] {
        Change c;
        c.ticks = 101 * SECOND;
        return c;
    }) << true << (stop | OWNER_FLAG);
    QTest::newRow("aux keeps bits 58-63") << (stop | DERIVED_BIT | CHANGE_MARK) << MakeChange([] {
        Change c;
        c.aux = 3;
        return c;
    }) << true << (stop | DERIVED_BIT | OWNER_FLAG);
    QTest::newRow("penalty within epsilon is equal") << stop << MakeChange([] {
        Change c;
        c.penalty = 2.0 + 1e-17;
        return c;
    }) << false << stop;
}

void TestEventChanges::modifyMasksAndMarks()
{
    QFETCH(qint64, flags);
    QFETCH(MakeChange, makeChange);
    QFETCH(bool, written);
    QFETCH(qint64, expected);

    ChangesOnRace on;
    EventPtr event = on.add(12, Vek3Enum::QSTOP, 100 * SECOND, flags);
    // The event needs a penalty to compare with, and add() cannot give it one. Setting it through
    // modifyEvent also touches the flags, so they are put back and stored before the step that
    // counts.
    if (QByteArray(QTest::currentDataTag()).startsWith("penalty")) {
        Change penalty;
        penalty.penalty = 2.0;
        QVERIFY(on.events().modifyEvent(event, penalty));
        event->setFlag(flags);
        QVERIFY(on.events().update(event));
    }
    // The spy starts after the preparation, so it sees the tested change alone. The model reports
    // a written change as dataChanged.
    QSignalSpy changed(&on.events(), &QAbstractItemModel::dataChanged);
    const int rows = on.events().rowCount();
    // True also when there was nothing to write; false is kept for a write that was refused.
    QVERIFY(on.events().modifyEvent(event, makeChange()));
    QCOMPARE(changed.count() > 0, written);
    QCOMPARE(on.events().rowCount(), rows);
    QCOMPARE(event->getFlag(), expected);
    QCOMPARE(on.stored(event)->getFlag(), expected);
}

// A history copy is made when an event moves from one athlete to another. An event that had bib 0
// or was a skip is corrected in place instead.
void TestEventChanges::historyCopy_data()
{
    QTest::addColumn<qint64>("bib");
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<bool>("copied");
    QTest::newRow("bib 12 to 13") << 12LL << STOP_BIT_FLAG << true;
    QTest::newRow("bib 0 to 13") << 0LL << STOP_BIT_FLAG << false;
    QTest::newRow("un-skipping") << 12LL << (STOP_BIT_FLAG | SKIPPED_FLAG) << false;
}

void TestEventChanges::historyCopy()
{
    QFETCH(qint64, bib);
    QFETCH(qint64, flags);
    QFETCH(bool, copied);

    ChangesOnRace on;
    on.race().setIsCreateNewEventAfterChanges(true);
    const EventPtr original = on.add(bib, Vek3Enum::QSTOP, 100 * SECOND, flags);
    // modifyEvent may point the caller's variable at the new copy, so the first pointer is kept to
    // compare with.
    EventPtr event = original;
    Change c;
    c.bibNumber = 13;
    // All rows clear the skipped bit, but it matters just for the row that has it set.
    c.keepMask = ~SKIPPED_FLAG;
    QVERIFY(on.events().modifyEvent(event, c));
    QCOMPARE(event->getBibNumber(), 13LL);
    QCOMPARE(on.events().rowCount(), copied ? 2 : 1);
    QCOMPARE(event != original, copied);
    QCOMPARE(on.stored(event)->getBibNumber(), 13LL);
    if (copied) {
        // The copy is an event of its own, with a new id and the next row, 1. The old one stays in
        // row 0 with its bib and is annulled, so one of the two is valid.
        QVERIFY(event->getidEvent() != original->getidEvent());
        QCOMPARE(event->getRowIndex(), 1LL);
        QVERIFY(on.stored(original)->getFlag() & ANN_FLAG);
        QVERIFY(on.events().get(0)->getFlag() & ANN_FLAG);
        QCOMPARE(on.stored(original)->getBibNumber(), bib);
        QVERIFY(!(event->getFlag() & ANN_FLAG));
    }
}

// Checks three refusals: a change in place, a penalty and a history copy. After each one the
// caller gets false, and both memory and storage must be as before.
void TestEventChanges::refusedWritesLeaveTheEventAsItWas()
{
    ChangesOnRace on;
    EventPtr event = on.add(12, Vek3Enum::QSTOP, 100 * SECOND, STOP_BIT_FLAG);
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuse666 BEFORE UPDATE ON Events WHEN NEW.BibNumber = 666 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The first trigger acts on updates and this one on inserts, because a history copy is a new
    // row while a change in place is not.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuse777 BEFORE INSERT ON Events WHEN NEW.BibNumber = 777 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // In place: the write is refused and the caller is told.
    expectRefusal();
    Change c;
    c.bibNumber = 666;
    // Kept to see that a failed change leaves the caller's variable on the same object.
    const EventPtr held = event;
    QVERIFY(!on.events().modifyEvent(event, c));
    QCOMPARE(event, held);
    QCOMPARE(event->getBibNumber(), 12LL);
    // Equal to the flags it was added with, so not even OWNER_FLAG, which a write would add, stays
    // behind.
    QCOMPARE(event->getFlag(), STOP_BIT_FLAG);
    // A refused penalty reaches addPenalty's caller too.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refusePenalty BEFORE UPDATE ON Events WHEN NEW.Penalty = 5 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    expectRefusal();
    QVERIFY(!on.events().addPenalty(event, 5.0));
    QVERIFY(!event->getPenalty());

    // A history copy whose insert is refused: the annulment is rolled back
    // with it, so the old event stays valid and there is no copy.
    on.race().setIsCreateNewEventAfterChanges(true);
    expectRefusal();
    // The copy needs two writes: an update that annuls the old event, which still has bib 12 and
    // so passes the triggers, and the insert with bib 777, which fails. Undoing the second alone
    // would leave the athlete with no valid event.
    c.bibNumber = 777;
    QVERIFY(!on.events().modifyEvent(event, c));
    QCOMPARE(event, held);
    QCOMPARE(on.events().rowCount(), 1);
    // The model's rows and the stored events are counted separately, since a row could remain in
    // one without the other.
    QCOMPARE(Biz::EventsBiz().count(on.race().getIdRace(), false), 1);
    QVERIFY(!(event->getFlag() & ANN_FLAG));
    QVERIFY(!(on.stored(event)->getFlag() & ANN_FLAG));
    QCOMPARE(on.stored(event)->getBibNumber(), 12LL);
}

void TestEventChanges::searchesOnAnotherThreadFollowTheChanges()
{
    // A line's worker searches while the operator's edits change the same
    // event: each search finds the event, whole, before or after a change.
    ChangesOnRace on;
    EventsListModelEx &events = on.events();
    EventPtr event = on.add(12, Vek3Enum::QSTOP, 100 * SECOND, STOP_BIT_FLAG);
    const QVariant id = event->getidEvent();
    // The edits change time and penalty but not bib, run or channel, so the event always matches
    // the search and every miss is an error.
    constexpr int EDITS = 50;
    // Both threads use these, so they are atomic. The searcher only counts, and the checks are
    // made on the main thread.
    std::atomic<bool> editing{true};
    std::atomic<int> searches{0};
    std::atomic<int> misses{0};
    std::thread searcher([&] {
        // The second condition makes sure of at least one search even when the edits are done
        // before the thread gets going.
        while (editing || searches == 0) {
            const EventPtr found = events.findPrevious(QVariant(), 12, 1, Vek3Enum::QSTOP, EventPtr(), 0, 0);
            if (!found || found->getidEvent() != id)
                ++misses;
            ++searches;
        }
    });
    int written = 0;
    for (int i = 1; i <= EDITS; ++i) {
        Change c;
        c.ticks = (100 + i) * SECOND;
        c.penalty = double(i);
        // Leaves the loop instead of checking here: a failed QVERIFY returns from the function,
        // and destroying a thread that was not joined ends the program. The count is compared
        // after join().
        if (!events.modifyEvent(event, c))
            break;
        ++written;
    }
    editing = false;
    searcher.join();
    QCOMPARE(written, EDITS);
    QVERIFY(searches > 0);
    QCOMPARE(misses.load(), 0);
    // The last edit is i = 50, so the time must be 100 + 50 = 150 s.
    QCOMPARE(events.getFirst()->getTicks(), boost::optional<qint64>((100 + EDITS) * SECOND));
}

void TestEventChanges::duplicateAndSkip()
{
    ChangesOnRace on;
    // No start, lap or stop bit: nothing to repeat.
    const EventPtr plain = on.add(12, Vek3Enum::QSTOP, 100 * SECOND);
    QVERIFY(!on.events().duplicateEvent(plain));
    const EventPtr stop = on.add(12, Vek3Enum::QSTOP, 100 * SECOND, STOP_BIT_FLAG);
    const int journaled = Biz::RawEventsBiz().list(false).size();
    // The row number serves as well as the event itself. The repeated input is put back among the
    // raw events, from where the next call takes it.
    QVERIFY(on.events().duplicateEvent(int(stop->getRowIndex())));
    EventPtr input;
    // The result is the channel, and the second argument receives the input.
    QCOMPARE(RawEventsListModel::getEventSafe(1, input), boost::optional<int>(int(Vek3Enum::QSTOP)));
    QCOMPARE(input->getTicks(), stop->getTicks());
    QCOMPARE(input->getPhysicalChannel(), 0LL);
    // The put-back input is journaled like a generated one.
    QCOMPARE(Biz::RawEventsBiz().list(false).size(), journaled + 1);

    const int skips = on.events().skipCounter;
    QSignalSpy sent(&on.race().serial->announcer, &SerialAnnouncer::eventSent);
    on.events().newSkip(1, 5);
    const EventPtr skip = on.events().getLast();
    QCOMPARE(skip->getFlag() & ~(OWNER_FLAG), SKIPPED_FLAG | LAP_BIT_FLAG);
    // Skips are numbered by a counter: the bib is the value read before the call plus one.
    QCOMPARE(skip->getBibNumber(), qint64(skips + 1));
    QCOMPARE(sent.count(), 1);
    // The third argument of the signal is the reason.
    QCOMPARE(sent.at(0).at(2).value<char>(), 'S');
}

void TestEventChanges::newEventReplacesTheEventOfItsId()
{
    ChangesOnRace on(QStringLiteral("PC_ST"));
    const EventPtr old = on.add(31, Vek3Enum::QSTOP, 30 * SECOND, STOP_BIT_FLAG);
    // The map names the id of a stored event, which makes this a replacement: the old event is
    // annulled and the new one gets an id of its own.
    QVariantMap map{{"idEvent", old->getidEvent()},
                    {"BibNumber", 32},
                    {"Run", 1},
                    {"LogicalChannel", int(Vek3Enum::QSTOP)},
                    {"Ticks", 31 * SECOND},
                    {"Flag", STOP_BIT_FLAG}};
    QVERIFY(on.events().newEvent(map));
    QCOMPARE(on.events().rowCount(), 2);
    QVERIFY(on.stored(old)->getFlag() & ANN_FLAG);
    const EventPtr made = on.events().getLast();
    QVERIFY(made->getidEvent() != old->getidEvent());
    QCOMPARE(made->getBibNumber(), 32LL);
    // A valid event of that bib, run and channel: the operator is asked;
    // "No" keeps it and stores nothing, "Yes" annuls it first.
    RaceTest::AnsweringBox box;
    on.app().messageBox().setMessageBox(&box);
    // Without the id the same map means a new event, which now clashes with the one just made for
    // bib 32 on the stop channel.
    map.remove(QStringLiteral("idEvent"));
    QVERIFY(!on.events().newEvent(map));
    QCOMPARE(on.events().rowCount(), 2);
    QCOMPARE(box.questions.size(), 1);
    QVERIFY(box.questions.at(0).startsWith(QStringLiteral("Annul ")));
    box.answer = [](const QString &) { return int(Qt::Key_F2); };
    QVERIFY(on.events().newEvent(map));
    QCOMPARE(on.events().rowCount(), 3);
    // Row 1 is the event made by the first call; the annulment comes with the third row, not in
    // its place.
    QVERIFY(on.events().get(1)->getFlag() & ANN_FLAG);
    // Queue 3 outlives the race, so its codes are removed before another test reads them.
    while (Utils::takeMessage(3, 0)) {
    }
}

// Records what each receiver gets in one list, so the order between them is checked too. The parts
// that follow reuse the race and must clear the log and the queue between them.
void TestEventChanges::handleEventConsequences()
{
    ChangesOnRace on(QStringLiteral("PC_ST"));
    RunningRace &race = on.race();
    QStringList log;
    // The serial outputs and the printer are the application's: the
    // connections end with this test, not with its race.
    QObject context;
    QObject::connect(&race.serial->announcer, &SerialAnnouncer::specialEventSent, &context, [&](EventPtr, char reason) {
        log << QStringLiteral("special %1").arg(QLatin1Char(reason));
    });
    QObject::connect(&race.serial->announcer, &SerialAnnouncer::eventSent, &context, [&](bool, EventPtr, char reason) {
        log << QStringLiteral("event %1").arg(QLatin1Char(reason));
    });
    QObject::connect(race.realTimeRankingModel, &RankingsListModelEx::rankDisplayed, &context,
                     [&](int bib, int, int, int) {
        log << QStringLiteral("display %1").arg(bib);
    });
    QObject::connect(race.realTimeRankingModel, &RankingsListModelEx::rankPurged, &context, [&](int bib, int, int) {
        log << QStringLiteral("purge %1").arg(bib);
    });
    QObject::connect(race.displayboard.load(), &RunningDisplayboard::layoutCalled, &context,
                     [&](int slot, int code, int line) {
        // A line is sent for each of 16 slots; recording slots 0 and 15 shows that the whole range
        // was covered and keeps the list short.
        if (slot == 0 || slot == RunningDisplayboard::LAYOUT_SLOTS - 1)
            log << QStringLiteral("board %1 line %2 slot %3").arg(code).arg(line).arg(slot);
    });
    QObject::connect(race.printer, &Printer::eventPrinted, &context, [&](EventPtr, int) { log << "print"; });
    QObject::connect(race.printer, &Printer::timeResultPrinted, &context, [&](int bib, int kind, qint64) {
        log << QStringLiteral("result %1 %2").arg(bib).arg(kind);
    });
    while (Utils::takeMessage(3, 0)) {
    }
    // A PC-online race calculates no ranking; the display needs a valid one.
    race.realTimeRankingModel->rankingValid = true;

    // The start at 0 gives the stop something to count from.
    on.add(21, Vek3Enum::QSTART, 0, START_BIT_FLAG);
    const EventPtr stop = on.add(21, Vek3Enum::QSTOP, 30 * SECOND, STOP_BIT_FLAG | KEYB_FLAG);
    on.events().handleEvent(stop, false, false, true, true);
    // The serial outputs come first, then the ranking, the two board lines and the paper. The "K"
    // comes from the keyboard flag of the stop.
    const QStringList expected{"special K",
                               "event K",
                               "display 21",
                               "board 133 line 0 slot 0",
                               "board 133 line 0 slot 15",
                               "board 133 line 1 slot 0",
                               "board 133 line 1 slot 15",
                               "print",
                               "result 21 1"};
    QCOMPARE(log, expected);
    // The program hears of it first; a second edit coalesces.
    on.events().handleEvent(stop, false, false, true, true);
    const boost::optional<QueueMessage> reload = Utils::takeMessage(3, 0);
    QVERIFY(reload);
    QCOMPARE(reload->code, 13);
    QVERIFY(!Utils::takeMessage(3, 0));

    // An annulled stop has no reference: purged from a valid ranking, no
    // serial event line; the purge changed the ranking, so the boards hear
    // of it.
    log.clear();
    race.realTimeRankingModel->rankingValid = true;
    EventPtr annulled = stop;
    Change annul;
    annul.setMask = ANN_FLAG;
    QVERIFY(on.events().modifyEvent(annulled, annul));
    on.events().handleEvent(annulled, false, false, true, false);
    QCOMPARE(log.mid(0, 2), (QStringList{"special a", "purge 21"}));
    // Two lines with two recorded slots each make 4 entries.
    QCOMPARE(log.filter(QStringLiteral("board 133")).size(), 4);

    // Aux events have no consequences at all.
    while (Utils::takeMessage(3, 0)) {
    }
    log.clear();
    const EventPtr aux = on.add(21, 3, 40 * SECOND, AUX_BIT_FLAG);
    on.events().handleEvent(aux, false, false, true, true);
    QVERIFY(log.isEmpty());
    QVERIFY(!Utils::takeMessage(3, 0));

    // A board that shows the result's group is left alone; one showing
    // another group gets the result.
    const QVariant group = DravoTest::RaceFile::addGroup(race.getIdRace(), 1, 0);
    // The group takes in bibs 20 to 30 and so bib 22. It is written straight to the file, which is
    // why the groups model has to be refreshed afterwards.
    DravoTest::RaceFile::addGroupBib(group, 20, 30);
    race.groupsModel->refresh();
    on.add(22, Vek3Enum::QSTART, 0, START_BIT_FLAG);
    const EventPtr groupStop = on.add(22, Vek3Enum::QSTOP, 31 * SECOND, STOP_BIT_FLAG);
    RunningDisplayboard &board = *race.displayboard.load();
    board.displayState = 4;
    for (const int shown : {0, 1}) {
        log.clear();
        board.shownGroup = shown;
        on.events().handleEvent(groupStop, false, false, true, false);
        // The board shows group 0, the one added above, on the first pass and must stay silent; on
        // the second it gets the usual 4 recorded entries.
        QCOMPARE(log.filter(QStringLiteral("board")).size(), shown == 0 ? 0 : 4);
    }
    while (Utils::takeMessage(3, 0)) {
    }
}

void TestEventChanges::handleEventPrintsFromNetOnlyWhenAsked()
{
    ChangesOnRace on(QStringLiteral("PC_ST"));
    QSignalSpy printed(on.race().printer, &Printer::eventPrinted);
    const EventPtr stop = on.add(21, Vek3Enum::QSTOP, 30 * SECOND, STOP_BIT_FLAG);
    on.race().setIsPrintDataFromNet(false);
    // The third argument marks an event that came from the net. It is printed only if the race's
    // setting allows that, although the last argument asks for printing.
    on.events().handleEvent(stop, false, true, true, true);
    QCOMPARE(printed.count(), 0);
    on.race().setIsPrintDataFromNet(true);
    on.events().handleEvent(stop, false, true, true, true);
    QCOMPARE(printed.count(), 1);
    // With false as last argument nothing is printed, whatever the origin, so the count stays at
    // 1.
    on.events().handleEvent(stop, false, false, true, false);
    QCOMPARE(printed.count(), 1);
    while (Utils::takeMessage(3, 0)) {
    }
}

template struct DravoTest::Registration<TestEventChanges>;
// The expected commands are written as group, command and bib. The first two rows differ in the
// state bit: 0x200 is answered with 513 and 0x20 with 64, and both go on with 128.
void TestEventChanges::correctedResultGoesBackToTheShownAthlete_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("shownBib");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("paceReset");

    QTest::newRow("holding the result: released, shown again")
        << 0x200 << 31 << QStringList{"0 513 31", "0 128 31"} << false;
    QTest::newRow("pausing: restarted with the stop pause, shown again")
        << 0x20 << 31 << QStringList{"0 64 31", "0 128 31"} << true;
    QTest::newRow("showing it without a hold: left alone") << 0 << 31 << QStringList() << false;
    QTest::newRow("showing another athlete: left alone") << 0x200 << 32 << QStringList() << false;
}

// A corrected finish time puts the board back on the athlete it holds or
// pauses on.
void TestEventChanges::correctedResultGoesBackToTheShownAthlete()
{
    QFETCH(int, state);
    QFETCH(int, shownBib);
    QFETCH(QStringList, commands);
    QFETCH(bool, paceReset);

    ChangesOnRace on;
    RunningDisplayboard &board = *on.race().displayboard.load();
    on.add(31, Vek3Enum::QSTART, 0, START_BIT_FLAG);
    const EventPtr stop = on.add(31, Vek3Enum::QSTOP, 30 * SECOND, STOP_BIT_FLAG);
    while (Utils::takeMessage(3, 0)) {
    }
    RunningDisplayboard::Shown shown;
    shown.bib = shownBib;
    shown.run = 1;
    // The board shows run 1 of the given bib. The state and the shown athlete are both set by
    // hand, since the correction looks at the two together.
    board.shown.set(shown);
    board.displayState = state;
    auto &pace = on.app().softwareTimer(0).counter();
    // Starts at 1 so that a restart can be told from no change: it either stays at 1 or becomes
    // the board's stop pause.
    pace = 1;
    QStringList put;
    QObject context;
    // Connected just before the correction, so commands from the preparation are not recorded.
    QObject::connect(&board, &RunningDisplayboard::commandPut, &context,
                     [&](int group, int command, QVariant bib, int, int, int) {
        put << QStringLiteral("%1 %2 %3").arg(group).arg(command).arg(bib.toInt());
    });

    // The finish goes from 30 to 31 s; the start at 0 makes that the new result of bib 31.
    on.events().changeTick(stop, 31 * SECOND);
    QCOMPARE(put, commands);
    QCOMPARE(unsigned(pace), paceReset ? unsigned(board.stopPause) : 1u);
    while (Utils::takeMessage(3, 0)) {
    }
}

#include "tst_eventchanges.moc"
