// Events from other stations on an open race file: received JSON and
// protobuf events merged through handleRemoteEvent, serial records, and the
// next start.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "models/eventflagbits.h"
#include "models/eventjson.h"
#include "models/eventslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include "events.pb.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Ticks per second in these tests: 40 * SECOND is 2000000 ticks, which the tests read as 40 s.
constexpr qint64 SECOND = 50000;
// A bit too high for a JSON number read as a double, whose 53 significant bits cannot hold bit 60
// and bit 0 together.
constexpr qint64 BIT_60 = qint64(1) << 60;

// Opens a race for one test and records in log what it announces on the serial outputs. The two
// lambdas capture this, so the object has to stay where it was built. Messages left over from
// opening are drained, so a test that looks for one finds what its own steps posted.
class RemoteRace
{
public:
    explicit RemoteRace(const QString &configuration = QStringLiteral("SI_AS"))
    {
        // Opened first, because race() dereferences m_open and the connections below need the
        // race's announcer.
        m_open = std::make_unique<RaceTest::OpenRace>(configuration);
        // m_context as the receiver ties the connection to this object's life, not to the
        // announcer's. The log line is the reason character, then the bib: "running 0 12" is
        // reason '0' for bib 12.
        QObject::connect(&race().serial->announcer, &SerialAnnouncer::runningTimeFollowed, &m_context,
                         [this](qint64 bib, qint64, qint64, char reason, qint64) {
                             log << QStringLiteral("running %1 %2").arg(QLatin1Char(reason)).arg(bib);
                         });
        // These lines start with "serial", so a test can filter them apart from the "running"
        // ones. A test that wants a log with no lines in it counts both kinds.
        QObject::connect(&race().serial->announcer, &SerialAnnouncer::eventSent, &m_context,
                         [this](bool, EventPtr event, char reason) {
                             log << QStringLiteral("serial %1 %2").arg(QLatin1Char(reason)).arg(event->getBibNumber());
                         });
        // Comes last, after everything the constructor does that could post a message.
        drain();
    }
    // Runs before the members are destroyed, so the race is still open here. What closing it posts
    // is left to the next RemoteRace, whose constructor drains again.
    ~RemoteRace() { drain(); }
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    void drain()
    {
        // The second call is made only when the first yields nothing, and the loop ends when both
        // come back empty in the same pass.
        while (Utils::takeMessage(2, 0) || Utils::takeMessage(3, 0)) {
        }
    }

    // Stores an event in the open race and gives back what the model made of it. The start or stop
    // bit follows from the channel: 0 gets START_BIT_FLAG, any other channel STOP_BIT_FLAG. Other
    // bits come in through flags, so add(0, QSTOP, t, OWNER_FLAG) is a stop with the owner bit as
    // well.
    EventPtr add(qint64 bib, qint64 channel, qint64 ticks, qint64 flags = 0, qint64 run = 1)
    {
        const EventPtr stored = events().add(RaceTest::makeEvent(
            race(), bib, run, channel, ticks, flags | (channel == 0 ? START_BIT_FLAG : STOP_BIT_FLAG)));
        Q_ASSERT(stored);
        return stored;
    }
    // Asks EventsBiz rather than the list model, so a test can compare what was stored with the
    // row the views get from events().get().
    EventPtr stored(const QVariant &id) { return Biz::EventsBiz().getSingle(id, false); }
    // Counts the open race's events. An event in another race of the same file does not add to it,
    // which the tests with a second race rely on.
    int storedCount() { return Biz::EventsBiz().count(race().getIdRace(), false); }

    QStringList log;

private:
    // The serial outputs are the application's: the connections end with
    // this race.
    QObject m_context;
    // Declared last and therefore destroyed first: the race closes while m_context and log still
    // exist, so a signal sent during closing still has a log to write to.
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// A received copy of event (a fresh object, as a reader builds it).
EventPtr receivedCopy(const EventPtr &event)
{
    // The trip through JSON gives an object that shares nothing with event. Changing the copy then
    // cannot change the stored event behind the test's back.
    const EventJson::Received received = EventJson::read(EventJson::write(*event), false);
    // Id, race and row are set from the original, so the copy stands for the same event whatever
    // the JSON carries of them.
    received.event->setidEvent(event->getidEvent());
    received.event->setidRace(event->getidRace());
    received.event->setRowIndex(event->getRowIndex());
    return received.event;
}

// Another event like event: a new id and bib.
EventPtr otherEvent(const EventPtr &event, qint64 bib)
{
    // All but id and bib stays as in event, including time, channel, flags, modification date and
    // row index. Several events made from one source therefore claim the same row, and the model
    // has to place them itself.
    EventPtr other = receivedCopy(event);
    other->setidEvent(QUuid::createUuid().toString(QUuid::WithoutBraces));
    other->setBibNumber(bib);
    return other;
}

// How the id of a received event is written. The first three name the stored event in different
// spellings; with the other three the id cannot help, and the event has to be found by what else
// it carries.
enum class IdForm { Canonical, Braces, UpperCase, Empty, NoUuid, Absent };

// A stop of bib 7 at 50 s in a race of the file other than the open one.
struct OtherRaceStop
{
    QVariant race;
    QString id;
};

// Writes the race and its stop through RaceFile, past the open race's model. The 50 s differ from
// each time the tests send, so an overwritten event shows at once.
OtherRaceStop otherRacesStop()
{
    const QVariant otherRace = DravoTest::RaceFile::addRace(QStringLiteral("Other"));
    DravoTest::EventSeed seed;
    seed.bibNumber = 7;
    seed.logicalChannel = Vek3Enum::QSTOP;
    seed.flag = STOP_BIT_FLAG;
    seed.ticks = 50 * SECOND;
    return {otherRace, DravoTest::RaceFile::addEvent(otherRace, seed).toString()};
}

} // namespace

// Needed for IdForm as a test data column and in QFETCH. It has to stand outside any namespace,
// after the enum and before its first use.
Q_DECLARE_METATYPE(IdForm)

class TestRemoteEvents : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    // Ends the application after the last row. By then no race is open, as each test keeps its
    // RemoteRace as a local variable.
    void cleanupTestCase() { m_shared.reset(); }
    void receivedIdsFindTheStoredEvent_data();
    void receivedIdsFindTheStoredEvent();
    void idlessEventMatchedIsReplacedInPlace();
    void anIdOfAnotherRacesEventStaysThere_data();
    void anIdOfAnotherRacesEventStaysThere();
    void flagBitsAboveBit52ArriveExactly();
    void handleRemoteEventDecides_data();
    void handleRemoteEventDecides();
    void conflictsAreDecidedByModificationDate_data();
    void conflictsAreDecidedByModificationDate();
    void eventWithoutTimeIsRefusedUnwritten();
    void arraysPostOneReloadAndNeverClear();
    void aListMergesAsItsEventsOneByOne();
    void aListsNewEventsReachTheViewsAsOneRange();
    void sentEventsCarryTheJsonObject();

    void serialRecordTwiceChangesOnce();
    void serialRecordsByRow();
    void badSerialRecordsChangeNothing_data();
    void badSerialRecordsChangeNothing();
    void judgesRecordsOnlyInShowJumping();

    void nextStartFromTheStartOrder_data();
    void nextStartFromTheStartOrder();
    void nextStartFromTheEvents_data();
    void nextStartFromTheEvents();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Eleven rows: six id forms by JSON and five by protobuf. Absent is left to JSON, where the key
// can be removed from the object; the protobuf road sets the id field in each of its rows.
void TestRemoteEvents::receivedIdsFindTheStoredEvent_data()
{
    QTest::addColumn<bool>("protobuf");
    QTest::addColumn<IdForm>("form");
    for (const bool protobuf : {false, true}) {
        const char *road = protobuf ? "protobuf" : "json";
        QTest::addRow("%s canonical", road) << protobuf << IdForm::Canonical;
        QTest::addRow("%s braces", road) << protobuf << IdForm::Braces;
        QTest::addRow("%s upper case", road) << protobuf << IdForm::UpperCase;
        QTest::addRow("%s empty", road) << protobuf << IdForm::Empty;
        QTest::addRow("%s no uuid", road) << protobuf << IdForm::NoUuid;
        if (!protobuf)
            QTest::addRow("%s absent", road) << protobuf << IdForm::Absent;
    }
}

// Sends a corrected copy of a stored stop under differently written ids. Whether the id is
// recognised or the event is matched by its bib and channel, the outcome must be the same: still
// two events, and the stop under its old id with the new time.
void TestRemoteEvents::receivedIdsFindTheStoredEvent()
{
    QFETCH(bool, protobuf);
    QFETCH(IdForm, form);
    RemoteRace on;
    const EventPtr start = on.add(5, 0, 10 * SECOND);
    const EventPtr stop = on.add(5, Vek3Enum::QSTOP, 40 * SECOND);
    const QString id = stop->getidEvent().toString();
    QString sent;
    switch (form) {
    case IdForm::Canonical:
        sent = id;
        break;
    case IdForm::Braces:
        sent = "{" + id + "}";
        break;
    case IdForm::UpperCase:
        sent = id.toUpper();
        break;
    case IdForm::NoUuid:
        sent = QStringLiteral("stop-5");
        break;
    // Empty and Absent leave sent empty. They part further down, where Empty sends the key with an
    // empty text and Absent removes the key.
    default:
        break;
    }
    // The other station corrected the time.
    EventPtr corrected = receivedCopy(stop);
    corrected->setTicks(boost::optional<qint64>(41 * SECOND));
    // The flag changes along with the time, as it would for a time typed in by hand, so the copy
    // differs from the stored stop in two fields.
    corrected->setFlag(stop->getFlag() | KEYB_FLAG);
    if (protobuf) {
        protoVek3::EvtRaceEvent message;
        QVERIFY(on.events().convertEventToProtobuf(corrected, &message));
        // Set after the conversion, which has already written the event's own id into the message.
        message.set_id_event(sent.toStdString());
        QVERIFY(on.events().convertProtobufToEvent(message, true));
    } else {
        QJsonObject object = on.events().convertEventToJSon(corrected);
        if (form == IdForm::Absent)
            object.remove(QStringLiteral("idEvent"));
        else
            object.insert(QStringLiteral("idEvent"), sent);
        QVERIFY(on.events().convertJSonStringToEvent(object, true, true));
    }
    // A third row or record would mean the stop was taken for a new event instead of the stored
    // one.
    QCOMPARE(on.events().rowCount(), 2);
    QCOMPARE(on.storedCount(), 2);
    QCOMPARE(on.stored(id)->getTicks(), boost::optional<qint64>(41 * SECOND));
    QCOMPARE(on.events().get(1)->getidEvent().toString(), id);
    QCOMPARE(on.events().get(1)->getTicks(), boost::optional<qint64>(41 * SECOND));
    // The start shares bib 5 with the stop and differs in channel, so a match by bib alone would
    // show here as 41 s.
    QCOMPARE(on.stored(start->getidEvent())->getTicks(), boost::optional<qint64>(10 * SECOND));
}

void TestRemoteEvents::idlessEventMatchedIsReplacedInPlace()
{
    // Once under a new id the change was written to no stored row: gone
    // after reopening. The race file itself must show it.
    RemoteRace on;
    const EventPtr stop = on.add(8, Vek3Enum::QSTOP, 30 * SECOND);
    QJsonObject object = EventJson::write(*stop);
    object.remove(QStringLiteral("idEvent"));
    // Replaces the 30 s written by EventJson::write, so the time is the one difference from the
    // stored stop apart from the missing id.
    object.insert(QStringLiteral("Ticks"), 31 * SECOND);
    on.events().convertJSonArray(QJsonArray{object}, false, true);
    const auto fromFile = Biz::EventsBiz().findEvent(stop->getidEvent(), false);
    QVERIFY(fromFile);
    QCOMPARE(fromFile->getTicks(), boost::optional<qint64>(31 * SECOND));
    QCOMPARE(on.storedCount(), 1);
    QCOMPARE(on.events().rowCount(), 1);
}

void TestRemoteEvents::anIdOfAnotherRacesEventStaysThere_data()
{
    QTest::addColumn<bool>("protobuf");
    QTest::newRow("json") << false;
    QTest::newRow("protobuf") << true;
}

// Sends an event twice under an id that belongs to another race of the file. The first time the
// open race must take it as a new event with an id of its own, at 41 s. The second time that copy
// is found again and set to 42 s. The other race's stop stays at 50 s throughout.
void TestRemoteEvents::anIdOfAnotherRacesEventStaysThere()
{
    QFETCH(bool, protobuf);
    RemoteRace on;
    const EventPtr own = on.add(5, 0, 10 * SECOND);
    // Another race of the file holds an event at the open race's first row.
    const OtherRaceStop other = otherRacesStop();
    const QVariant &otherRace = other.race;
    const QString &otherId = other.id;

    EventPtr received = otherEvent(own, 7);
    // received was copied from a start, so channel, flag and time are all set to make it a stop.
    // Bib 7 and the stop channel then also match the other race's event.
    received->setLogicalChannel(Vek3Enum::QSTOP);
    received->setFlag(STOP_BIT_FLAG);
    received->setTicks(boost::optional<qint64>(41 * SECOND));
    for (int time = 0; time < 2; ++time) {
        // A second time: the copy it made is changed in place.
        if (protobuf) {
            protoVek3::EvtRaceEvent message;
            QVERIFY(on.events().convertEventToProtobuf(received, &message));
            message.set_id_event(otherId.toStdString());
            QVERIFY(on.events().convertProtobufToEvent(message, true));
        } else {
            QJsonObject object = on.events().convertEventToJSon(received);
            object.insert(QStringLiteral("idEvent"), otherId);
            QVERIFY(on.events().convertJSonStringToEvent(object, true, true));
        }
        // Takes effect in the second pass. The 42 s checked at the end therefore prove that this
        // pass changed the copy and was not ignored.
        received->setTicks(boost::optional<qint64>(42 * SECOND));
    }

    const EventPtr kept = on.stored(otherId);
    QCOMPARE(kept->getidRace()->getidRace().toString(), otherRace.toString());
    QCOMPARE(kept->getTicks(), boost::optional<qint64>(50 * SECOND));
    // The open race's own start and the copy. The other race's stop is not counted.
    QCOMPARE(on.storedCount(), 2);
    QCOMPARE(on.events().rowCount(), 2);
    // The other race's event has the same row as this start, and taking it in must not push the
    // start out of row 0.
    QCOMPARE(on.events().get(0)->getidEvent(), own->getidEvent());
    const EventPtr taken = on.events().get(1);
    QVERIFY(taken->getidEvent().toString() != otherId);
    QCOMPARE(taken->getBibNumber(), 7LL);
    QCOMPARE(on.stored(taken->getidEvent())->getTicks(), boost::optional<qint64>(42 * SECOND));
}

void TestRemoteEvents::flagBitsAboveBit52ArriveExactly()
{
    RemoteRace on;
    const EventPtr stop = on.add(9, Vek3Enum::QSTOP, 30 * SECOND);
    EventPtr marked = otherEvent(stop, 10);
    marked->setFlag(STOP_BIT_FLAG | BIT_60 | 1);
    // 2^53 + 3 is 9007199254740995. As a double it would become 9007199254740996, since doubles of
    // that size lie 2 apart, so a trip through a plain JSON number would fail the comparison
    // below.
    marked->setTicks(boost::optional<qint64>((qint64(1) << 53) + 3));
    // Through the text a peer sends.
    const QString text = on.events().convertToJSonString(marked, false);
    QString type, section, id;
    QJsonArray data;
    // Splits the text into its header fields and the event array; data is what the merge then
    // gets.
    QVERIFY(Utils::parseJsonData(text, type, section, id, data));
    on.events().convertJSonArray(data, false, true);
    const EventPtr stored = on.stored(marked->getidEvent());
    QVERIFY(stored);
    QCOMPARE(stored->getFlag(), STOP_BIT_FLAG | BIT_60 | 1);
    QCOMPARE(stored->getTicks(), marked->getTicks());
}

// Each row changes one thing about a stop of bib 12 at 30 s, or nothing. "written" says whether
// the change must reach the model and the file, "outputs" which running time lines it must cause,
// in order.
void TestRemoteEvents::handleRemoteEventDecides_data()
{
    QTest::addColumn<qint64>("bib");
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<bool>("written");
    // Each change follows the running time twice: once itself, once through
    // the event output of handleEvent; a bib's lost event is handled again.
    QTest::addColumn<QStringList>("outputs");
    const qint64 stop = STOP_BIT_FLAG;
    QTest::newRow("identical") << qint64(12) << 30 * SECOND << stop << false << QStringList();
    // The change has to be stored although the running time does not hear of it: written is true
    // and outputs is empty.
    QTest::newRow("flag outside the status bits") << qint64(12) << 30 * SECOND << (stop | KEYB_FLAG) << true
                                                  << QStringList();
    QTest::newRow("new time") << qint64(12) << 31 * SECOND << stop << true << QStringList{"running 0 12", "running 0 12"};
    QTest::newRow("annulled") << qint64(12) << 30 * SECOND << (stop | ANN_FLAG) << true
                              << QStringList{"running a 12", "running a 12"};
    QTest::newRow("moved to another bib") << qint64(13) << 30 * SECOND << stop << true
                                          << QStringList{"running a 12", "running a 12", "running 0 13", "running 0 13"};
    // No line names bib 0. Bib 12 gets its two 'a' lines for the lost stop and then a single '0'
    // line.
    QTest::newRow("moved to bib 0") << qint64(0) << 30 * SECOND << stop << true
                                    << QStringList{"running a 12", "running a 12", "running 0 12"};
}

void TestRemoteEvents::handleRemoteEventDecides()
{
    QFETCH(qint64, bib);
    QFETCH(qint64, ticks);
    QFETCH(qint64, flags);
    QFETCH(bool, written);
    QFETCH(QStringList, outputs);
    RemoteRace on;
    // Gives bib 12 a start at 0, so the stop ends a run and its loss or change matters to the
    // running time.
    on.add(12, 0, 0);
    const EventPtr stop = on.add(12, Vek3Enum::QSTOP, 30 * SECOND);
    // handleRemoteEvent gets the stored event from its caller. This test does the look-up itself,
    // where the tests of the JSON and protobuf roads leave it to the converters.
    const EventPtr existing = on.stored(stop->getidEvent());
    EventPtr incoming = receivedCopy(stop);
    incoming->setBibNumber(bib);
    incoming->setTicks(boost::optional<qint64>(ticks));
    incoming->setFlag(flags);
    // Set up after the two add() calls, as the log is cleared after them, so both hold the remote
    // event's effects alone.
    QSignalSpy changes(&on.events(), &QAbstractItemModel::dataChanged);
    on.log.clear();
    on.events().handleRemoteEvent(incoming, existing, true, true);
    QCOMPARE(!changes.isEmpty(), written);
    QCOMPARE(on.stored(stop->getidEvent())->getFlag(), written ? flags : stop->getFlag());
    QCOMPARE(on.stored(stop->getidEvent())->getBibNumber(), written ? bib : 12);
    // The whole list is compared, so the order counts: the old bib's lines have to come before the
    // new bib's.
    QCOMPARE(on.log.filter(QStringLiteral("running")), outputs);
}

// Two stops of one bib under different ids: the one modified later stays valid and the other is
// annulled. With equal dates neither is annulled.
void TestRemoteEvents::conflictsAreDecidedByModificationDate_data()
{
    QTest::addColumn<qint64>("incomingDate");
    QTest::addColumn<bool>("storedAnnulled");
    QTest::addColumn<bool>("incomingAnnulled");
    QTest::newRow("stored later") << qint64(100) << false << true;
    QTest::newRow("incoming later") << qint64(1) << true << false;
    QTest::newRow("same date") << qint64(-1) << false << false;
}

void TestRemoteEvents::conflictsAreDecidedByModificationDate()
{
    QFETCH(qint64, incomingDate);
    QFETCH(bool, storedAnnulled);
    QFETCH(bool, incomingAnnulled);
    RemoteRace on;
    on.add(14, 0, 0);
    const EventPtr stop = on.add(14, Vek3Enum::QSTOP, 30 * SECOND);
    const qint64 storedDate = stop->getLastModifiedDate();
    // A new id with the same bib, run and channel is what makes this a conflict and not a change
    // of the stored stop.
    EventPtr incoming = otherEvent(stop, 14);
    incoming->setTicks(boost::optional<qint64>(32 * SECOND));
    // The column is a code, not a date: below 0 means the stored date, 1 means one later, and any
    // other value one earlier. The row with 100 is therefore dated storedDate - 1 and loses.
    incoming->setLastModifiedDate(incomingDate < 0 ? storedDate : incomingDate == 1 ? storedDate + 1 : storedDate - 1);
    // The null second argument says that no stored event has this id.
    on.events().handleRemoteEvent(incoming, EventPtr(), true, true);
    QCOMPARE(bool(on.stored(stop->getidEvent())->getFlag() & ANN_FLAG), storedAnnulled);
    QCOMPARE(bool(on.stored(incoming->getidEvent())->getFlag() & ANN_FLAG), incomingAnnulled);
    // Start, stored stop and incoming stop: the loser is kept in the list with its annulled flag,
    // not removed.
    QCOMPARE(on.events().rowCount(), 3);
}

void TestRemoteEvents::eventWithoutTimeIsRefusedUnwritten()
{
    RemoteRace on;
    const EventPtr stop = on.add(15, Vek3Enum::QSTOP, 30 * SECOND);
    EventPtr incoming = otherEvent(stop, 16);
    incoming->setTicks(boost::none);
    on.log.clear();
    // Has to be announced before the call that logs the warning.
    DravoTest::expectMessage(QtWarningMsg, "without a time is not taken");
    on.events().handleRemoteEvent(incoming, EventPtr(), true, true);
    QCOMPARE(on.events().rowCount(), 1);
    QCOMPARE(on.storedCount(), 1);
    QVERIFY(on.log.isEmpty());
}

void TestRemoteEvents::arraysPostOneReloadAndNeverClear()
{
    // A batch (an empty one too) has the program reload once, but in single
    // and group start.
    for (const char *configuration : {"SI_AS", "PC_ST"}) {
        RemoteRace on{QLatin1String(configuration)};
        on.drain();
        on.events().convertJSonArray(QJsonArray(), false, true);
        // Taken right after the merge, with nothing else in between that could post.
        const auto message = Utils::takeMessage(3, 0);
        // The expectation hangs on programType(): for 7 a message must be there, with code 13, and
        // for any other type there must be none.
        QCOMPARE(bool(message), on.race().programType() == 7);
        if (message)
            QCOMPARE(message->code, 13);
    }
    RemoteRace on(QStringLiteral("PC_ST"));
    const EventPtr kept = on.add(3, Vek3Enum::QSTOP, 30 * SECOND);
    // Each call makes a new id, so the events sent are new ones and do not replace kept.
    auto object = [&](qint64 bib) { return EventJson::write(*otherEvent(kept, bib)); };
    // A peer cannot empty the race: the events are read in beside the kept one.
    DravoTest::expectMessage(QtWarningMsg, "would replace every event");
    // The first true asks for the list to replace the race's events. Three rows remain: kept, bib
    // 5 and bib 6. The bare number 7 is no object and is passed over.
    on.events().convertJSonArray(QJsonArray{object(5), object(6), QJsonValue(7)}, true, true);
    QCOMPARE(on.events().rowCount(), 3);
    QCOMPARE(on.stored(kept->getidEvent())->getFlag(), kept->getFlag());
}

namespace {

// What a merge leaves in the race file: each event of the race in row order,
// known ids by their name in the fixture and new ones as "new".
QStringList storedRows(RemoteRace &on, const QMap<QString, QString> &names)
{
    QStringList rows;
    for (int row = 0;; ++row) {
        // get() yields null past the last row, which ends the loop.
        const EventPtr event = on.events().get(row);
        if (!event)
            break;
        const EventPtr stored = on.stored(event->getidEvent());
        // Ids are random and differ between two runs of the fixture. Names in their place make the
        // lists of two races comparable. An event without a time shows as ticks -1.
        rows << QStringLiteral("%1 %2 bib %3 ch %4 ticks %5 flag %6")
                    .arg(row)
                    .arg(names.value(stored->getidEvent().toString(), QStringLiteral("new")))
                    .arg(stored->getBibNumber())
                    .arg(stored->getLogicalChannel())
                    .arg(stored->getTicks().value_or(-1))
                    .arg(stored->getFlag());
    }
    // Goes last, where the caller looks for it. It would also reveal an event that was stored but
    // never reached a row.
    rows << QStringLiteral("%1 stored").arg(on.storedCount());
    return rows;
}

// A race with a start and a stop of bib 5, and another race in its file
// holding an event; the received list: the stop corrected by its id, the
// start by bib and channel without an id, a new stop of bib 6 received
// twice under one id, an event under the other race's id, and a later stop
// of bib 5 under a new id that wins the conflict with the stored one.
QJsonArray mixedList(RemoteRace &on, QMap<QString, QString> &names)
{
    // The two known events take rows 0 and 1, so whatever the list adds starts at row 2.
    const EventPtr start = on.add(5, 0, 10 * SECOND);
    const EventPtr stop = on.add(5, Vek3Enum::QSTOP, 40 * SECOND);
    names.insert(start->getidEvent().toString(), QStringLiteral("start"));
    names.insert(stop->getidEvent().toString(), QStringLiteral("stop"));
    const QString otherId = otherRacesStop().id;
    // Named so that the open race would show "other race" if it took the event over. An event
    // stored under a fresh id shows as "new".
    names.insert(otherId, QStringLiteral("other race"));

    const auto object = [](const EventPtr &event, qint64 ticks) {
        EventPtr sent = receivedCopy(event);
        sent->setTicks(boost::optional<qint64>(ticks));
        return EventJson::write(*sent);
    };
    QJsonObject startWithoutId = object(start, 11 * SECOND);
    startWithoutId.remove(QStringLiteral("idEvent"));
    const EventPtr sixth = otherEvent(stop, 6);
    names.insert(sixth->getidEvent().toString(), QStringLiteral("bib 6"));
    QJsonObject underOtherId = object(otherEvent(stop, 7), 45 * SECOND);
    underOtherId.insert(QStringLiteral("idEvent"), otherId);
    EventPtr later = otherEvent(stop, 5);
    later->setTicks(boost::optional<qint64>(42 * SECOND));
    // One more than the date of the stored stop is enough to win. The date is read here, before
    // anything is merged.
    later->setLastModifiedDate(stop->getLastModifiedDate() + 1);
    names.insert(later->getidEvent().toString(), QStringLiteral("later stop"));
    // The order is part of the fixture: the stop is corrected before the later stop annuls it, and
    // bib 6 comes at 60 s and then at 61 s, so the second has to change an event that this same
    // list brought in.
    return QJsonArray{object(stop, 41 * SECOND), startWithoutId, object(sixth, 60 * SECOND),
                      object(sixth, 61 * SECOND), underOtherId, EventJson::write(*later)};
}

} // namespace

void TestRemoteEvents::aListMergesAsItsEventsOneByOne()
{
    // The list is merged in one transaction from the list's own look-ups:
    // it must leave what merging its events one at a time leaves.
    QStringList oneByOne;
    {
        // The inner block closes this race before the second one opens with a fixture of its own.
        RemoteRace on;
        QMap<QString, QString> names;
        const QJsonArray list = mixedList(on, names);
        for (const QJsonValue &element : list)
            QVERIFY(on.events().convertJSonStringToEvent(element.toObject(), true, false));
        oneByOne = storedRows(on, names);
    }
    RemoteRace on;
    QMap<QString, QString> names;
    const QJsonArray list = mixedList(on, names);
    on.events().convertJSonArray(list, false, true);
    const QStringList merged = storedRows(on, names);
    // The rows hold names, times and flags but no ids, so equal lists mean the same events in the
    // same order.
    QCOMPARE(merged, oneByOne);
    // The fixture reaches each case: known ids kept, the other race's event
    // left alone, bib 6 stored once, the stored stop annulled by the later one.
    const QStringList stops = merged.filter(QStringLiteral("stop bib 5"));
    // The filter also catches "later stop bib 5", hence two.
    QCOMPARE(stops.size(), 2);
    // The stored stop keeps row 1 although it lost the conflict.
    QVERIFY(stops.first().startsWith(QStringLiteral("1 stop")));
    QVERIFY(stops.first().endsWith(QStringLiteral("flag %1").arg(OWNER_FLAG | ANN_FLAG | STOP_BIT_FLAG)));
    QVERIFY(stops.last().contains(QStringLiteral("later stop bib 5 ch %1 ticks %2 flag %3")
                                      .arg(Vek3Enum::QSTOP)
                                      .arg(42 * SECOND)
                                      .arg(STOP_BIT_FLAG)));
    QCOMPARE(merged.filter(QStringLiteral(" start bib 5 ch 0 ticks %1").arg(11 * SECOND)).size(), 1);
    // The first "bib 6" is the fixture's name for the id, the second the bib number. One row at 61
    // s, 3050000 ticks, shows that the second copy changed the first.
    QCOMPARE(merged.filter(QStringLiteral(" bib 6 bib 6 ch %1 ticks %2").arg(Vek3Enum::QSTOP).arg(61 * SECOND)).size(),
             1);
    // "new" shows that bib 7 was stored under an id the fixture does not know, not under the one
    // it was sent with.
    QCOMPARE(merged.filter(QStringLiteral("new bib 7")).size(), 1);
    QCOMPARE(merged.filter(QStringLiteral("other race")).size(), 0);
    // Six received elements on top of two stored events give five: start, stop, bib 6, bib 7 and
    // the later stop.
    QCOMPARE(merged.last(), QStringLiteral("5 stored"));
    // key() looks the id up by its name. The event still has the 50 s it was written with.
    QCOMPARE(on.stored(names.key(QStringLiteral("other race")))->getTicks(),
             boost::optional<qint64>(50 * SECOND));
}

// Three new events have to arrive in one insertion, not in three. The views then update once for
// the list.
void TestRemoteEvents::aListsNewEventsReachTheViewsAsOneRange()
{
    RemoteRace on;
    const EventPtr stop = on.add(5, Vek3Enum::QSTOP, 40 * SECOND);
    QJsonArray list;
    for (qint64 bib : {11, 12, 13})
        list.append(EventJson::write(*otherEvent(stop, bib)));
    // Checks the model's signals and indexes while the merge runs and reports a breach as a test
    // failure, so it must exist before the merge.
    QAbstractItemModelTester tester(&on.events(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&on.events(), &QAbstractItemModel::rowsInserted);

    on.events().convertJSonArray(list, false, true);

    QCOMPARE(inserted.size(), 1);
    // The arguments of rowsInserted are parent, first and last. Rows 1 to 3 follow the stored stop
    // in row 0.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 3);
    QCOMPARE(on.events().rowCount(), 4);
    // Row 1 holds bib 11 and row 3 bib 13: the events keep the order of the list.
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(on.events().get(row)->getBibNumber(), qint64(10 + row));
    QCOMPARE(on.storedCount(), 4);
}

void TestRemoteEvents::sentEventsCarryTheJsonObject()
{
    RemoteRace on;
    const EventPtr first = on.add(0, Vek3Enum::QSTOP, 30 * SECOND, OWNER_FLAG);
    const EventPtr second = on.add(21, Vek3Enum::QSTOP, 31 * SECOND);
    QString type, section, id;
    QJsonArray data;
    // The text for the whole list has one more character at each end than parseJsonData takes, so
    // both are cut off. The text for a single event below is parsed as it is.
    QVERIFY(Utils::parseJsonData(on.events().convertToJSonString(true, false).mid(1).chopped(1), type, section, id,
                                 data));
    QCOMPARE(type, QStringLiteral("Events"));
    // A single-start race leaves out bib 0.
    QCOMPARE(data.size(), 1);
    QCOMPARE(data.at(0).toObject().value(QStringLiteral("idEvent")).toString(), second->getidEvent().toString());
    // Sent by itself, the event of bib 0 is not left out.
    QVERIFY(Utils::parseJsonData(on.events().convertToJSonString(first, false), type, section, id, data));
    QCOMPARE(data.at(0).toObject(), EventJson::write(*first));
}

void TestRemoteEvents::serialRecordTwiceChangesOnce()
{
    RemoteRace on;
    // applySerialEvent gives back the event it stored or changed, and null when the record changed
    // nothing or was refused.
    const EventPtr first = on.events().applySerialEvent('0', 30, 1, Vek3Enum::QSTOP, 40 * SECOND, 3, 0, true);
    QVERIFY(first);
    QCOMPARE(first->getFlag() & STOP_BIT_FLAG, STOP_BIT_FLAG);
    // The same record once more: null, and no second row.
    QVERIFY(!on.events().applySerialEvent('0', 30, 1, Vek3Enum::QSTOP, 40 * SECOND, 3, 0, true));
    QCOMPARE(on.events().rowCount(), 1);
    // A new time changes that event; 'Q' marks it.
    const EventPtr changed = on.events().applySerialEvent('Q', 30, 1, Vek3Enum::QSTOP, 41 * SECOND, 3, 0, true);
    QVERIFY(changed);
    QCOMPARE(changed->getidEvent(), first->getidEvent());
    QCOMPARE(on.stored(first->getidEvent())->getTicks(), boost::optional<qint64>(41 * SECOND));
    QVERIFY(on.stored(first->getidEvent())->getFlag() & SQ_FLAG);
    QCOMPARE(on.events().rowCount(), 1);
    // Run 0 takes the bib's next run.
    const EventPtr nextRun = on.events().applySerialEvent('0', 30, 0, Vek3Enum::QSTOP, 50 * SECOND, 3, 0, true);
    QVERIFY(nextRun);
    // Bib 30 already has a stop in run 1, so the record goes to run 2.
    QCOMPARE(nextRun->getRun(), 2);
}

void TestRemoteEvents::serialRecordsByRow()
{
    RemoteRace on;
    on.add(31, 0, 0);
    const EventPtr stop = on.add(31, Vek3Enum::QSTOP, 30 * SECOND);
    // Row 2 is the stop: it is renumbered and retimed.
    const EventPtr changed = on.events().applySerialEvent('0', 32, 1, Vek3Enum::QSTOP, 33 * SECOND, 3, 0, true, 2);
    QVERIFY(changed);
    QCOMPARE(on.stored(stop->getidEvent())->getBibNumber(), 32);
    QCOMPARE(on.stored(stop->getidEvent())->getTicks(), boost::optional<qint64>(33 * SECOND));
    // The row now holds what the record says, so there is nothing left to change.
    QVERIFY(!on.events().applySerialEvent('0', 32, 1, Vek3Enum::QSTOP, 33 * SECOND, 3, 0, true, 2));
    // Run 0 asks for the bib's next run, which does not go with naming a row: the record is
    // refused although its time is new.
    QVERIFY(!on.events().applySerialEvent('0', 32, 0, Vek3Enum::QSTOP, 34 * SECOND, 3, 0, true, 2));
    QCOMPARE(on.events().rowCount(), 2);
}

// The "row" column is a code: 0 stands for a record without a row, -1 for row number 0, and a
// positive number for itself. "logged" tells the records refused with a warning from those passed
// over silently.
void TestRemoteEvents::badSerialRecordsChangeNothing_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("logged");
    QTest::newRow("bib 0") << "SI_AS" << 0 << 1 << int(Vek3Enum::QSTOP) << 0 << false;
    // One past 59999, the highest ordinary bib in the tests of the next start.
    QTest::newRow("bib 60000") << "SI_AS" << 60000 << 1 << int(Vek3Enum::QSTOP) << 0 << true;
    QTest::newRow("bib 64999 outside two lanes") << "SI_AS" << 64999 << 1 << int(Vek3Enum::QSTOP) << 0 << true;
    QTest::newRow("negative bib") << "SI_AS" << -4 << 1 << int(Vek3Enum::QSTOP) << 0 << true;
    QTest::newRow("run 1000") << "SI_AS" << 7 << 1000 << int(Vek3Enum::QSTOP) << 0 << true;
    QTest::newRow("no channel") << "SI_AS" << 7 << 1 << 65530 << 0 << true;
    QTest::newRow("row 0") << "SI_AS" << 7 << 1 << int(Vek3Enum::QSTOP) << -1 << true;
    // The list holds one event, so row 3 does not exist.
    QTest::newRow("row past the list") << "SI_AS" << 7 << 1 << int(Vek3Enum::QSTOP) << 3 << true;
    QTest::newRow("simple stopwatch") << "SS_CY" << 7 << 1 << int(Vek3Enum::QSTOP) << 0 << false;
}

void TestRemoteEvents::badSerialRecordsChangeNothing()
{
    QFETCH(QString, configuration);
    QFETCH(int, bib);
    QFETCH(int, run);
    QFETCH(int, channel);
    QFETCH(int, row);
    QFETCH(bool, logged);
    RemoteRace on(configuration);
    // The records for bib 7 name this very stop, so one that was wrongly taken would show as 45 s.
    const EventPtr stop = on.add(7, Vek3Enum::QSTOP, 30 * SECOND);
    if (logged)
        DravoTest::expectMessage(QtWarningMsg, "serial record");
    // Turns the column's code into the argument: 0 becomes none, -1 becomes 0, 3 stays 3.
    const boost::optional<int> atRow = row == 0 ? boost::none : boost::optional<int>(row < 0 ? 0 : row);
    QVERIFY(!on.events().applySerialEvent('0', bib, run, channel, 45 * SECOND, 3, 0, true, atRow));
    QCOMPARE(on.events().rowCount(), 1);
    QCOMPARE(on.stored(stop->getidEvent())->getTicks(), boost::optional<qint64>(30 * SECOND));
    QCOMPARE(on.stored(stop->getidEvent())->getBibNumber(), 7);
}

// The records 'p' and 'u' change the start of the bib they name. They give back null even when
// they are taken, so the test has to read the stored start.
void TestRemoteEvents::judgesRecordsOnlyInShowJumping()
{
    {
        RemoteRace on;
        const EventPtr start = on.add(40, 0, 0);
        QVERIFY(!on.events().applySerialEvent('p', 40, 1, 0, 4 * SECOND, 3, 0, true));
        // Tests for an unset penalty; a penalty of 0 would count as set and fail.
        QVERIFY(!on.stored(start->getidEvent())->getPenalty());
    }
    RemoteRace on(QStringLiteral("SJ_SJ"));
    QCOMPARE(on.race().programType(), 4);
    const EventPtr start = on.add(40, 0, 0);
    QSignalSpy bibLines(on.race().printer, &Printer::bibNumberLinePrinted);
    // Penalties add up: 4 s, then 2 s more.
    QVERIFY(!on.events().applySerialEvent('p', 40, 1, 0, 4 * SECOND, 3, 0, true));
    QVERIFY(!on.events().applySerialEvent('p', 40, 1, 0, 2 * SECOND, 3, 0, true));
    // The time in the record is added in seconds: 200000 and 100000 ticks make 4.0 + 2.0.
    QCOMPARE(on.stored(start->getidEvent())->getPenalty(), boost::optional<double>(6.0));
    // One printed bib line for each penalty taken.
    QCOMPARE(bibLines.size(), 2);
    // A time correction needs one already there, not greater than the new.
    QVERIFY(!on.events().applySerialEvent('u', 40, 1, 0, 3 * SECOND, 3, 0, true));
    QVERIFY(!on.stored(start->getidEvent())->getTimeCorrection());
    // Without a start nothing changes.
    QVERIFY(!on.events().applySerialEvent('p', 41, 1, 0, 3 * SECOND, 3, 0, true));
    // The record for bib 41 did not create an event either.
    QCOMPARE(on.events().rowCount(), 1);
}

// The planned time is in seconds of the day: 9 * 3600 + 14 is 32414, or 9:00:14. Going forward
// from 12 passes over 13, which has started, and gives 14. With checkStarted a bib that has not
// started is its own answer, so 12 gives 12. Where no bib follows, the order begins again at 10.
void TestRemoteEvents::nextStartFromTheStartOrder_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("checkStarted");
    QTest::addColumn<uint>("next");
    QTest::addColumn<int>("startTime");
    // Order 10, 12, 13, 14; 13 has started; every bib starts at 9:00 + bib s.
    QTest::newRow("forward past a started bib") << 12 << false << false << 14u << 9 * 3600 + 14;
    QTest::newRow("backward") << 12 << true << false << 10u << 9 * 3600 + 10;
    QTest::newRow("not in the order") << 77 << false << false << 10u << 9 * 3600 + 10;
    QTest::newRow("none after the last") << 14 << false << false << 10u << 9 * 3600 + 10;
    QTest::newRow("no bib") << 0 << false << true << 10u << 9 * 3600 + 10;
    QTest::newRow("not started, checked") << 12 << false << true << 12u << 9 * 3600 + 12;
    QTest::newRow("started, checked") << 13 << false << true << 14u << 9 * 3600 + 14;
}

void TestRemoteEvents::nextStartFromTheStartOrder()
{
    QFETCH(int, bib);
    QFETCH(bool, backward);
    QFETCH(bool, checkStarted);
    QFETCH(uint, next);
    QFETCH(int, startTime);
    RemoteRace on;
    const QDate day(2026, 5, 1);
    for (const qint64 entry : {10, 12, 13, 14}) {
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(entry));
        item->setRun(boost::optional<qint64>(1));
        item->setStartTime(boost::optional<QDateTime>(QDateTime(day, QTime(9, 0, int(entry)))));
        QVERIFY(on.race().startingListModel->addElement(item));
    }
    on.add(13, 0, 0);
    // The list of next starts has to be read again after the order is filled and bib 13 has
    // started; nextStart comes after it.
    on.race().nextStartingListModel->refresh();
    boost::optional<int> planned;
    // The first true asks for the start order, and planned receives the start time of the bib
    // returned.
    QCOMPARE(on.events().nextStart(true, bib, backward, checkStarted, &planned), next);
    QCOMPARE(planned, boost::optional<int>(startTime));
}

// Without a start order the next bib is counted from the given one: 7 gives 8, or 6 going
// backward. With checkStarted, bibs that have started are passed over, so 7 and 8 started gives 9.
// A forerunner walk stays at the ends, 1 and 59999. The answer 0 means there is no next bib; 64999
// can be reached in the dual timer only.
void TestRemoteEvents::nextStartFromTheEvents_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<bool>("forerunner");
    QTest::addColumn<QVector<int>>("started");
    QTest::addColumn<int>("bib");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("checkStarted");
    QTest::addColumn<uint>("next");
    const QString single = QStringLiteral("SI_AS");
    QTest::newRow("no bib, unchecked") << single << false << QVector<int>() << 0 << false << false << 1u;
    QTest::newRow("no bib, after the highest") << single << false << QVector<int>{3, 9} << 0 << false << true
                                               << 10u;
    QTest::newRow("forward") << single << false << QVector<int>() << 7 << false << false << 8u;
    QTest::newRow("backward") << single << false << QVector<int>() << 7 << true << false << 6u;
    QTest::newRow("walk past started") << single << false << QVector<int>{7, 8} << 7 << false << true << 9u;
    QTest::newRow("forerunner walk at bib 1") << single << true << QVector<int>{1} << 1 << true << true << 1u;
    QTest::newRow("forerunner walk at 59999") << single << true << QVector<int>{59999} << 59999 << false << true
                                              << 59999u;
    QTest::newRow("past the bibs") << single << false << QVector<int>() << 59999 << false << false << 0u;
    QTest::newRow("64999 outside two lanes") << single << false << QVector<int>() << 64998 << false << false << 0u;
    QTest::newRow("64999 in the dual timer") << QStringLiteral("DT_CY") << false << QVector<int>() << 64998 << false
                                             << false << 64999u;
}

void TestRemoteEvents::nextStartFromTheEvents()
{
    QFETCH(QString, configuration);
    QFETCH(bool, forerunner);
    QFETCH(QVector<int>, started);
    QFETCH(int, bib);
    QFETCH(bool, backward);
    QFETCH(bool, checkStarted);
    QFETCH(uint, next);
    RemoteRace on(configuration);
    // Set before the starts are added, and those carry FORERUNNER_FLAG, so that starts and mode
    // agree.
    on.race().setIsForerunnerEnabled(forerunner);
    QCOMPARE(on.events().forerunnerMode(), forerunner);
    for (const int startedBib : started)
        on.add(startedBib, 0, 0, forerunner ? FORERUNNER_FLAG : 0);
    boost::optional<int> planned;
    QCOMPARE(on.events().nextStart(false, bib, backward, checkStarted, &planned), next);
    // The events hold no planned times, so planned stays unset.
    QVERIFY(!planned);
}

// Instantiated explicitly, as no other code here uses this Registration. It needs the complete
// class and so stands after it.
template struct DravoTest::Registration<TestRemoteEvents>;
#include "tst_remoteevents.moc"
