// The operator's marks on an open race file, answered through the real
// message box offscreen: DNF and DNS with their channels and flags, the
// disqualification toggle, the exchange of two athletes' events; the events
// model's cell edits, maxLap and meta-object; its sends to the network peers.

#include "crossthreadspy.h"
#include "testmain.h"
#include "fieldsguardwatch.h"
#include "waitfor.h"

#include "boxdriver.h"
#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "links/veknet.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <future>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Ticks per second.
constexpr qint64 SECOND = 50000;

// One open race together with the means to answer its questions and a log of its outputs. Tests
// act through events(), arm answer() before a call that asks, and compare valid() and the log
// afterwards.
class MarksRace
{
public:
    explicit MarksRace(const QString &configuration = QStringLiteral("SI_AS"))
    {
        // The race comes first: the driver and the output log are both built on it.
        m_open = std::make_unique<RaceTest::OpenRace>(configuration);
        driver = std::make_unique<AppTest::BoxDriver>(m_open->appFixture());
        RaceTest::logOutputs(race(), log, &m_context);
        // Printed text goes into the same log as the "serial" and "print" entries, so a test that
        // compares the log exactly has to filter it.
        QObject::connect(race().printer, &Printer::newText, &m_context,
                         [this](const QString &text, bool) { log << text; });
    }
    // The driver holds the engine of the race's application: it goes first.
    ~MarksRace() { driver.reset(); }
    // The connections capture this object's address, so a copy would leave them writing to the
    // first one.
    MarksRace(const MarksRace &) = delete;
    MarksRace &operator=(const MarksRace &) = delete;

    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }

    EventPtr add(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags)
    {
        const EventPtr stored = events().add(RaceTest::makeEvent(race(), bib, run, channel, ticks, flags));
        // Checked in debug builds only; a refused event is returned as null.
        Q_ASSERT(stored);
        return stored;
    }
    // Reads the event anew by its id, so a test can compare what is stored with what the list
    // holds.
    static EventPtr stored(const EventPtr &event) { return Biz::EventsBiz().getSingle(event->getidEvent(), false); }
    // Answers the next question with key, keeping its text.
    void answer(int key)
    {
        // The handler must be armed before the action, because the model's call does not return
        // until its question is answered. The first line of the text is kept; the lines below it
        // are dropped.
        driver->answerWhenOpen([this, key](QQuickItem *box) {
            questions << box->property("headerText").toString().section(QLatin1Char('\n'), 0, 0);
            driver->press(key);
        });
    }
    // The valid events of the list as "bib/run/channel/flags without owner".
    QStringList valid()
    {
        // Describes rows in list order, so a comparison checks order as well as content.
        QStringList out;
        for (int row = 0; row < events().rowCount(); ++row) {
            const EventPtr e = events().get(row);
            // Annulled events remain in the list and are skipped here. The owner bit is masked out
            // to let expectations name just the marks: a plain stop reads 4, with or without an
            // owner.
            if (!(e->getFlag() & ANN_FLAG))
                out << QStringLiteral("%1/%2/%3/%4")
                           .arg(e->getBibNumber())
                           .arg(e->getRun())
                           .arg(e->getLogicalChannel())
                           .arg(e->getFlag() & ~OWNER_FLAG);
        }
        return out;
    }

    // Members are destroyed in reverse order, which would take the driver after the race; the
    // destructor therefore resets it explicitly.
    std::unique_ptr<AppTest::BoxDriver> driver;
    QStringList log;
    QStringList questions;

private:
    // Receiver of the output connections. It is declared after the log and so disconnects before
    // the log is destroyed.
    QObject m_context;
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// The net texts sent so far, after every send task ended and its
// emissions reached this thread.
QList<QJsonArray> sentData(EventsListModelEx &events, DravoTest::CrossThreadSpy &spy)
{
    events.waitForNetSends();
    QCoreApplication::processEvents();
    QList<QJsonArray> out;
    for (const QVariantList &signal : spy.calls()) {
        QString text = signal.at(0).toString();
        // The message is framed by one character at each end; without cutting them the JSON would
        // not parse and the data would come out empty.
        text = text.mid(1, text.size() - 2);
        out << QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("Data")).toArray();
    }
    // Cleared so that the next call returns what was sent after this one.
    spy.clear();
    return out;
}

} // namespace

class TestEventMarks : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void dnfAsksBeforeItReplacesTheStop();
    void dnsChannelAndFlags_data();
    void dnsChannelAndFlags();
    void qualifiedDisqualifiedToggles();
    void showJumpingDisqualifiesBothPhases();
    void swapAllEvents();
    void swapFailingHalfWayChangesNothing();
    void aSwapPutsBackUnderTheFieldsGuard();
    void swapKeepingChangedEventsAsNewOnes();
    void setDataOfKeyRoles();
    void setDataFailedWriteKeepsTheRow();
    void setDataOfOtherRoles();
    void maxLapWrittenEqualIsSilent();
    void metaObjectInThePartOrder();
    void netSends();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestEventMarks::dnfAsksBeforeItReplacesTheStop()
{
    MarksRace on;
    // No DNF to take back: nothing happens.
    on.events().resetDNF(7, 1);
    QCOMPARE(on.events().rowCount(), 0);

    // A start and a stop make the athlete finished, the case in which a DNF needs a confirmation.
    on.add(7, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    const EventPtr stop = on.add(7, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    // F3 answers No: the stop stays valid, no event is added and nothing is sent or printed.
    on.answer(Qt::Key_F3);
    on.events().setDNF(7, 1);
    QCOMPARE(on.questions, QStringList{QStringLiteral("ATTENTION: STOP already present in memory. Delete STOP")});
    QCOMPARE(on.events().rowCount(), 2);
    QVERIFY(!(on.stored(stop)->getFlag() & ANN_FLAG));
    QVERIFY(on.log.isEmpty());

    // F2 answers Yes: the stop is annulled but stays listed, and the DNF is appended, so two rows
    // become three and the DNF is row 2.
    on.answer(Qt::Key_F2);
    on.events().setDNF(7, 1);
    QVERIFY(on.stored(stop)->getFlag() & ANN_FLAG);
    QCOMPARE(on.events().rowCount(), 3);
    const EventPtr dnf = on.stored(on.events().get(2));
    // 260 is the stop bit 4 plus 256, the NA_FLAG: a DNF is a stop event carrying that mark.
    QCOMPARE(dnf->getFlag() & ~OWNER_FLAG, qint64(260));
    QCOMPARE(dnf->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    // Its time comes from the clock and is cut to whole steps of 5 ticks, a tenth of a
    // millisecond.
    QCOMPARE(dnf->getTicks().value() % 5, qint64(0));
    QVERIFY(on.log.contains(QStringLiteral("serial A 7")));
    QVERIFY(on.log.contains(QStringLiteral("print 3 7")));

    // Taking the DNF back annuls it without asking.
    on.events().resetDNF(7, 1);
    // Still the two questions from setDNF: the reset asked none.
    QCOMPARE(on.questions.size(), 2);
    QVERIFY(on.stored(dnf)->getFlag() & ANN_FLAG);
}

// Where a DNS is stored depends on the program: the rows give the configuration, the channel used
// and the flags.
void TestEventMarks::dnsChannelAndFlags_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<bool>("handleBib");
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<qint64>("flags");

    // On the start channel: start bit 1 plus 128.
    QTest::newRow("single start") << "SI_AS" << false << qint64(0) << qint64(129);
    // With a group start the athlete has no start of their own to mark, so the DNS takes the stop
    // channel: stop bit 4 plus 128 makes 132.
    QTest::newRow("group start") << "GS_MA" << false << qint64(65535) << qint64(132);
    // Here the mark has a channel of its own, 65534, but the start bit as in a single start. The
    // row needs bib handling switched on.
    QTest::newRow("simple stopwatch by bib") << "SS_AT" << true << qint64(65534) << qint64(129);
}

void TestEventMarks::dnsChannelAndFlags()
{
    QFETCH(QString, configuration);
    QFETCH(bool, handleBib);
    QFETCH(qint64, channel);
    QFETCH(qint64, flags);

    MarksRace on(configuration);
    if (handleBib)
        on.race().prgSimpleStopwatch->isHandleBibNumber = true;
    on.events().setDNS(4, 1);
    // An athlete without events gets the mark at once, without a question.
    QVERIFY(on.questions.isEmpty());
    QCOMPARE(on.valid(), QStringList{QStringLiteral("4/1/%1/%2").arg(channel).arg(flags)});
    QVERIFY(on.log.contains(QStringLiteral("serial P 4")));
    QVERIFY(on.log.contains(QStringLiteral("print 2 4")));

    // A second DNS asks about the first, naming the channel.
    on.answer(Qt::Key_F3);
    // F3 declines, so the first DNS stays and no second one is added.
    on.events().setDNS(4, 1);
    QCOMPARE(on.questions.size(), 1);
    QVERIFY(on.questions.first().startsWith(QStringLiteral("ATTENTION: ")));
    QCOMPARE(on.valid().size(), 1);

    // The channel has to be passed because it differs by configuration, as the rows show.
    on.events().resetDNS(4, 1, uint(channel));
    QVERIFY(on.valid().isEmpty());
}

// One call marks the events of a bib and run, the next takes the marks back. The first event found
// decides the direction for the whole group.
void TestEventMarks::qualifiedDisqualifiedToggles()
{
    MarksRace on;
    on.add(5, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    on.add(5, 1, 1, 20 * SECOND, LAP_BIT_FLAG);
    on.add(6, 1, Vek3Enum::QSTART, 11 * SECOND, START_BIT_FLAG);
    on.add(5, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    const QStringList before = on.valid();

    on.events().setQualifiedDisqualified(5, 1);
    // SQ_FLAG adds 512 to each of bib 5's events: 1, 2 and 4 become 513, 514 and 516. Bib 6,
    // listed between them, stays as it is.
    QCOMPARE(on.valid(), (QStringList{"5/1/0/513", "5/1/1/514", "6/1/0/1", "5/1/65535/516"}));
    // One announcement per event, for start, lap and stop; the way back below uses reason 0, also
    // three times.
    QCOMPARE(on.log.count(QStringLiteral("serial Q 5")), 3);
    QVERIFY(on.log.contains(QStringLiteral("N5 R1 is disqualified\r\n")));

    on.events().setQualifiedDisqualified(5, 1);
    QCOMPARE(on.valid(), before);
    QCOMPARE(on.log.count(QStringLiteral("serial 0 5")), 3);
    QVERIFY(on.log.contains(QStringLiteral("N5 R1 is qualified\r\n")));

    // Only the first event marked: qualifying again reaches it too.
    EventPtr first = on.events().get(0);
    EventsListModelEx::EventChange mark;
    mark.setMask = SQ_FLAG;
    // Marks row 0 directly, leaving lap and stop unmarked. As the first event carries the mark,
    // the next toggle qualifies.
    QVERIFY(on.events().modifyEvent(first, mark));
    on.events().setQualifiedDisqualified(5, 1);
    QCOMPARE(on.valid(), before);
    // The stored copies are checked too, since valid() shows only what the list holds.
    for (int row = 0; row < on.events().rowCount(); ++row)
        QVERIFY(!(on.stored(on.events().get(row))->getFlag() & SQ_FLAG));
}

// In this configuration an athlete's two phases are runs 1 and 100. Marking run 1 has to reach run
// 100 as well.
void TestEventMarks::showJumpingDisqualifiesBothPhases()
{
    MarksRace on(QStringLiteral("SJ_SJ"));
    on.add(5, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    on.add(5, 100, Vek3Enum::QSTART, 30 * SECOND, START_BIT_FLAG);
    on.add(5, 1, Vek3Enum::QSTOP, 20 * SECOND, STOP_BIT_FLAG | NA_FLAG);
    on.add(5, 100, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    // The first event is not disqualified: all of both phases become so.
    on.events().setQualifiedDisqualified(5, 1);
    // The third entry is 4 + 256 + 512 = 772: the NA_FLAG it had before is kept while the
    // disqualification is added.
    QCOMPARE(on.valid(), (QStringList{"5/1/0/513", "5/100/0/513", "5/1/65535/772", "5/100/65535/516"}));
    // Now the first is: both phases are qualified again, NA_FLAG gone too.
    on.events().setQualifiedDisqualified(5, 1);
    QCOMPARE(on.valid(), (QStringList{"5/1/0/1", "5/100/0/1", "5/1/65535/4", "5/100/65535/4"}));
}

void TestEventMarks::swapAllEvents()
{
    MarksRace on;
    on.add(1, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    on.add(2, 1, Vek3Enum::QSTART, 11 * SECOND, START_BIT_FLAG);
    on.add(1, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    // Stop bit 4 and aux bit 8 give the 12 expected below; this event changes hands without any
    // output.
    on.add(2, 1, Vek3Enum::QSTOP, 41 * SECOND, STOP_BIT_FLAG | AUX_BIT_FLAG);
    on.add(3, 1, Vek3Enum::QSTOP, 42 * SECOND, STOP_BIT_FLAG);

    // Bib and run of one athlete, then bib and run of the other.
    on.events().swapAllEvents(1, 1, 2, 1);
    // Events keep their rows, times and flags; just the bib is exchanged, and bib 3 is not
    // touched.
    QCOMPARE(on.valid(), (QStringList{"2/1/0/1", "1/1/0/1", "2/1/65535/4", "1/1/65535/12", "3/1/65535/4"}));
    // The list and the race file must agree after the swap, row by row.
    for (int row = 0; row < on.events().rowCount(); ++row)
        QCOMPARE(on.stored(on.events().get(row))->getBibNumber(), on.events().get(row)->getBibNumber());
    // Withdrawn before, announced after; the aux event goes silently. The
    // printed timing lines themselves are left out here.
    QCOMPARE(on.log.filter(QRegularExpression(QStringLiteral("^(serial|print) "))), (QStringList{"serial a 1", "print 1 1", "serial a 2", "print 1 2", "serial a 1", "print 1 1",
                                  "serial C 2", "print 4 2", "serial C 1", "print 4 1", "serial C 2", "print 4 2"}));

    // Bib 0 on the other side annuls the athlete's events.
    on.events().swapAllEvents(3, 1, 0, 1);
    // Bib 3's stop has gone from the valid events, while the swapped four are unchanged.
    QCOMPARE(on.valid(), (QStringList{"2/1/0/1", "1/1/0/1", "2/1/65535/4", "1/1/65535/12"}));
}

// A swap is one unit: when one of its writes is refused, the earlier ones are taken back in the
// file and in the list, and no output or peer hears of the attempt.
void TestEventMarks::swapFailingHalfWayChangesNothing()
{
    MarksRace on;
    // The owner flag makes these events eligible for sending; without it the check for silence
    // towards the peers would prove nothing.
    on.add(1, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG | OWNER_FLAG);
    on.add(2, 1, Vek3Enum::QSTART, 11 * SECOND, START_BIT_FLAG | OWNER_FLAG);
    on.add(1, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG | OWNER_FLAG);
    const QStringList before = on.valid();
    // The first writes stand until the refused one: no partner hears of them.
    on.race().net.load()->setIsActive(true);
    // Sends run in tasks of their own, so this signal needs a spy that works across threads.
    DravoTest::CrossThreadSpy peers(&on.events(), &EventsListModelEx::netDataReady);
    QSignalSpy bluetooth(&on.events(), &EventsListModelEx::btDataReady);
    // The refused write is the one giving bib 1's stop to bib 2. The two starts do not match the
    // condition, so their updates pass and the failure comes half way.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseStop BEFORE UPDATE ON Events "
                                             "WHEN NEW.LogicalChannel = 65535 AND NEW.BibNumber = 2 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The messages are announced beforehand: one carries the trigger's text, the other names the
    // method that reports the failure.
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::modifyEvent");
    on.events().swapAllEvents(1, 1, 2, 1);
    // Dropped right after the swap, so it cannot interfere with later writes.
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseStop"));
    QCOMPARE(on.valid(), before);
    // Shows that the bibs were put back in the listed objects and not just rolled back in the
    // file.
    for (int row = 0; row < on.events().rowCount(); ++row) {
        const EventPtr listed = on.events().get(row);
        QCOMPARE(on.stored(listed)->getBibNumber(), listed->getBibNumber());
    }
    QVERIFY(on.log.isEmpty());
    // Waits for send tasks to end, so an empty result is not simply a message still under way.
    QVERIFY(sentData(on.events(), peers).isEmpty());
    QCOMPARE(bluetooth.count(), 0);
    on.race().net.load()->setIsActive(false);
}

// The events a failed swap puts back are listed ones that searches read
// meanwhile: each is written under the fields guard.
void TestEventMarks::aSwapPutsBackUnderTheFieldsGuard()
{
    MarksRace on;
    on.add(1, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG | OWNER_FLAG);
    on.add(2, 1, Vek3Enum::QSTART, 11 * SECOND, START_BIT_FLAG | OWNER_FLAG);
    on.add(1, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG | OWNER_FLAG);
    // The same half-way failure as in the test above, here to make the swap restore fields it has
    // already changed.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseStop BEFORE UPDATE ON Events "
                                             "WHEN NEW.LogicalChannel = 65535 AND NEW.BibNumber = 2 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::modifyEvent");
    // Collected before the swap, because the watch needs the listed objects whose fields will be
    // written.
    QVector<EventPtr> listed;
    for (int row = 0; row < on.events().rowCount(); ++row)
        listed << on.events().get(row);
    {
        RaceTest::FieldsGuardWatch watch(on.events(), listed, QStringLiteral("refused"));
        on.events().swapAllEvents(1, 1, 2, 1);
        // Both checks are needed: that no field changed while the guard was held means something
        // only if it was held at all.
        QVERIFY(watch.held());
        QVERIFY(!watch.changedWhileHeld());
    }
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseStop"));
}

void TestEventMarks::swapKeepingChangedEventsAsNewOnes()
{
    // Each changed event becomes a new one inside the swap's own transaction.
    MarksRace on;
    // In this mode an edit annuls the old event and adds a changed copy, where the default mode
    // writes the event in place.
    on.race().setIsCreateNewEventAfterChanges(true);
    on.add(1, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    on.add(2, 1, Vek3Enum::QSTART, 11 * SECOND, START_BIT_FLAG);
    on.add(1, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    on.events().swapAllEvents(1, 1, 2, 1);
    // The new events follow the order of the old ones, so the valid list reads as after an
    // ordinary swap.
    QCOMPARE(on.valid(), (QStringList{"2/1/0/1", "1/1/0/1", "2/1/65535/4"}));
    // The old three stay listed, annulled, beside the new three.
    QCOMPARE(on.events().rowCount(), 6);
    // Annulled rows are included: old and new events alike must match their stored copies.
    for (int row = 0; row < on.events().rowCount(); ++row) {
        const EventPtr listed = on.events().get(row);
        QCOMPARE(on.stored(listed)->getBibNumber(), listed->getBibNumber());
    }
}

// Follows edits of the identifying fields through setData: an equal value, a real change, a null,
// and refused roles or rows.
void TestEventMarks::setDataOfKeyRoles()
{
    MarksRace on;
    const EventPtr event = on.add(8, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG | OWNER_FLAG);
    EventsListModelEx &events = on.events();
    const QModelIndex row = events.index(0);
    QSignalSpy bluetooth(&events, &EventsListModelEx::btDataReady);
    QSignalSpy changed(&events, &QAbstractItemModel::dataChanged);
    // Counted up front to show that writing an equal value leaves no trace in the history.
    const int history = events.countHistoricalEvents();

    // The value it holds: true, nothing written.
    QVERIFY(events.setData(row, 8, Biz::EventsListModel::BibNumberRole));
    QCOMPARE(events.countHistoricalEvents(), history);
    QCOMPARE(bluetooth.count(), 0);

    // An edit goes through update: stamped and announced. The stamp moves
    // in whole milliseconds: the edit comes once the clock has moved on.
    const qint64 stamp = on.stored(event)->getLastModifiedDate();
    QVERIFY(DravoTest::waitFor([stamp] { return DateTime::getDateTime() > stamp; }));
    // Unlike the equal value above, this reaches the file, the list, the Bluetooth signal and
    // dataChanged.
    QVERIFY(events.setData(row, 9, Biz::EventsListModel::BibNumberRole));
    QCOMPARE(on.stored(event)->getBibNumber(), qint64(9));
    QCOMPARE(events.data(row, Biz::EventsListModel::BibNumberRole).toLongLong(), qint64(9));
    QVERIFY(on.stored(event)->getLastModifiedDate() != stamp || stamp == 0);
    QVERIFY(on.stored(event)->getLastModifiedDate() > 0);
    // Exactly one signal for one real change; the equal write before it added none.
    QCOMPARE(bluetooth.count(), 1);
    QVERIFY(!changed.isEmpty());

    // Null stores -1; the other key roles alike.
    QVERIFY(events.setData(row, QVariant(), Biz::EventsListModel::BibNumberRole));
    QCOMPARE(on.stored(event)->getBibNumber(), qint64(-1));
    // These three edits are read back together, so one that overwrote another's field would show
    // up here.
    QVERIFY(events.setData(row, 3, Biz::EventsListModel::RunRole));
    QVERIFY(events.setData(row, 5, Biz::EventsListModel::PhysicalChannelRole));
    QVERIFY(events.setData(row, 2, Biz::EventsListModel::LogicalChannelRole));
    const EventPtr stored = on.stored(event);
    QCOMPARE((QList<qint64>{stored->getRun(), stored->getPhysicalChannel(), stored->getLogicalChannel()}),
             (QList<qint64>{3, 5, 2}));

    // "Index" is refused, and the list mutex is free afterwards.
    QVERIFY(!events.setData(row, 4, Biz::EventsListModel::IndexRole));
    // The list has one row, so index 5 is invalid and the edit is refused.
    QVERIFY(!events.setData(events.index(5), 4, Biz::EventsListModel::BibNumberRole));
    // Asked from another thread on purpose: a lock left behind by the refused edits would hold
    // that thread up, whereas the owning thread might still pass a recursive one.
    auto other = std::async(std::launch::async, [&events] { return events.rowCount(); });
    // The time limit turns a held lock into a failed comparison.
    QCOMPARE(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    QCOMPARE(other.get(), 1);
}

void TestEventMarks::setDataFailedWriteKeepsTheRow()
{
    MarksRace on;
    const EventPtr event = on.add(8, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    // Refuses just bib 12, so adding the event with bib 8 is not affected.
    DravoTest::RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseBib BEFORE UPDATE ON Events "
                                             "WHEN NEW.BibNumber = 12 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    DravoTest::expectMessage(QtCriticalMsg, "refused");
    DravoTest::expectMessage(QtCriticalMsg, "EventsListModelEx::update");
    QVERIFY(!on.events().setData(on.events().index(0), 12, Biz::EventsListModel::BibNumberRole));
    DravoTest::RaceFile::exec(QStringLiteral("DROP TRIGGER refuseBib"));
    // The list must not show a number the file has refused: both still hold 8.
    QCOMPARE(on.events().get(0)->getBibNumber(), qint64(8));
    QCOMPARE(on.stored(event)->getBibNumber(), qint64(8));
}

void TestEventMarks::setDataOfOtherRoles()
{
    MarksRace on;
    const EventPtr event = on.add(8, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG);
    EventsListModelEx &events = on.events();
    const QModelIndex row = events.index(0);
    // 7 * 50000 = 350000 ticks.
    QVERIFY(events.setData(row, 7 * SECOND, Biz::EventsListModel::TicksRole));
    QVERIFY(events.setData(row, 2.5, Biz::EventsListModel::PenaltyRole));
    QVERIFY(events.setData(row, QStringLiteral("x"), Biz::EventsListModel::ExtraRole));
    // Text that is no number is accepted and stored as 0, as the check on Aux below expects.
    QVERIFY(events.setData(row, QStringLiteral("no number"), Biz::EventsListModel::AuxRole));
    EventPtr stored = on.stored(event);
    QCOMPARE(stored->getTicks(), boost::optional<qint64>(7 * SECOND));
    QCOMPARE(stored->getPenalty(), boost::optional<double>(2.5));
    QCOMPARE(stored->getExtra(), boost::optional<QString>(QStringLiteral("x")));
    QCOMPARE(stored->getAux(), boost::optional<qint64>(0));
    // For these optional fields null clears the value, unlike the bib number, where it is stored
    // as -1.
    QVERIFY(events.setData(row, QVariant(), Biz::EventsListModel::TicksRole));
    QVERIFY(events.setData(row, QVariant(), Biz::EventsListModel::PenaltyRole));
    QVERIFY(events.setData(row, QVariant(), Biz::EventsListModel::ExtraRole));
    stored = on.stored(event);
    QVERIFY(!stored->getTicks() && !stored->getPenalty() && !stored->getExtra());
    // A role the model does not write is refused rather than ignored.
    QVERIFY(!events.setData(row, 1, Biz::EventsListModel::IdRaceRole + 1));
}

// Written through the property system, as QML does. The second write of 4 emits no signal, which
// keeps bindings from running again for nothing.
void TestEventMarks::maxLapWrittenEqualIsSilent()
{
    MarksRace on;
    EventsListModelEx &events = on.events();
    QSignalSpy spy(&events, &EventsListModelEx::maxLapChanged);
    QVERIFY(events.setProperty("maxLap", 4u));
    QCOMPARE(spy.count(), 1);
    QVERIFY(events.setProperty("maxLap", 4u));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(events.property("maxLap").toUInt(), 4u);
}

// Pins the names, signatures and order of what the class offers to QML and to connections. Adding,
// removing or moving an invokable method means changing the expected list as well.
void TestEventMarks::metaObjectInThePartOrder()
{
    const QMetaObject &meta = EventsListModelEx::staticMetaObject;
    QStringList signalList;
    QStringList methods;
    // Starting at methodOffset leaves out what is inherited from the base classes.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Slots belong to neither kind and are not compared.
        if (method.methodType() == QMetaMethod::Signal)
            signalList << QString::fromLatin1(method.methodSignature());
        else if (method.methodType() == QMetaMethod::Method)
            methods << QString::fromLatin1(method.methodSignature());
    }
    // storeRefused is Dravo's own: it tells the intake which input to time again.
    QCOMPARE(signalList, (QStringList{"maxLapChanged()", "confirmRawEvent(QVariant)", "storeRefused(QVariant)",
                                     "netDataReady(QString)", "btDataReady()"}));
    // A method with default arguments appears once per callable form, longest first:
    // getNumberOfPassages is listed with two, one and no arguments.
    const QStringList expected{
        "add(EntityPtr<Event>)",
        "update(EntityPtr<Event>)",
        "copy(QString)",
        "swapAllEvents(uint,uint,uint,uint)",
        "askAnnulEvent(uint,uint,uint)",
        "askAnnulEvent(QString)",
        "getQmlObject(int)",
        "annEventFromListView(int,bool)",
        "changeAux2FromListView(int,QString)",
        "changeTicksFromListView(int,QString,QString)",
        "changeNetTimeFromListView(int,QString,QString)",
        "changeBibNumberFromListView(int,QString)",
        "changeLogicalChannelFromListView(int,QString)",
        "changeRunFromListView(int,QString,QString)",
        "recoverySwimmingStartTimeFromListView(int,int)",
        "changeSwimmingStartRunFromListView(int,int)",
        "changeSwimmingStartTicksFromListView(int,QString)",
        "changeSimpleStopwatchStartTicksFromListView(int,int)",
        "changeSwimmingLaneFromListView(int,QString)",
        "newSkip(uint,uint)",
        "isDisqualified(uint,uint)",
        "setQualifiedDisqualified(uint,uint)",
        "setDNF(uint,uint)",
        "resetDNF(uint,uint)",
        "setDNS(uint,uint)",
        "resetDNS(uint,uint,uint)",
        "existAvgSpeedBaseSt(uint)",
        "existAvgSpeedBase(uint)",
        "existRadioSpeedBase(uint)",
        "existMissedGate(uint,uint)",
        "existStart(uint,uint)",
        "existStop(uint,uint)",
        "existAutoStart(uint,uint)",
        "existEvent(uint,uint,uint)",
        "changeAllTimesCronoCut()",
        "getMaxLapNumber(QVariant)",
        "getMaxLapNumber()",
        "duplicateEvent(int)",
        "existsValidRunData(int)",
        "sendNetData()",
        "getNumberOfPassages(uint,int)",
        "getNumberOfPassages(uint)",
        "getNumberOfPassages()",
        "getLastTubeNumber()",
        "getLastNumberInTubes()",
        "getListLapTimes(uint,uint,uint,bool,EntityPtr<Event>)",
        "getListLapTimes(uint,uint,uint,bool)",
        "getListLapTimes(uint,uint,uint)",
        "getMapLapTimes(uint,uint,uint,EntityPtr<Event>)",
        "getMapLapTimes(uint,uint,uint)",
        "newEvent(QVariantMap)",
    };
    QCOMPARE(methods, expected);
    const int property = meta.indexOfProperty("maxLap");
    // An index below the offset would mean that the property comes from a base class.
    QVERIFY(property >= meta.propertyOffset());
    QCOMPARE(QString::fromLatin1(meta.property(property).typeName()), QStringLiteral("uint"));
    QCOMPARE(QString::fromLatin1(meta.property(property).notifySignal().name()), QStringLiteral("maxLapChanged"));
}

// Checks which events reach the network peers, singly as they are added and as a whole list, in a
// program that needs a bib number and in one that does not.
void TestEventMarks::netSends()
{
    for (const QString &configuration : {QStringLiteral("SI_AS"), QStringLiteral("SS_AT")}) {
        MarksRace on(configuration);
        // From this program type upwards an event without a bib is also sent.
        const bool anyBib = on.race().programType() >= RunningRace::SIMPLE_STOPWATCH;
        EventsListModelEx &events = on.events();
        DravoTest::CrossThreadSpy spy(&events, &EventsListModelEx::netDataReady);

        // Inactive link: nothing.
        on.add(5, 1, Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG | OWNER_FLAG);
        // The link is still inactive, so neither the added event nor the request for the whole
        // list sends anything.
        events.sendNetData();
        QVERIFY(sentData(events, spy).isEmpty());

        on.race().net.load()->setIsActive(true);
        // Bib 0 without a further mark: sent by itself only where a bib is not needed.
        on.add(0, 1, Vek3Enum::QSTOP, 41 * SECOND, STOP_BIT_FLAG | OWNER_FLAG);
        // The extra bit 0x400 lets an event without a bib through in both programs.
        on.add(0, 1, Vek3Enum::QSTOP, 42 * SECOND, STOP_BIT_FLAG | OWNER_FLAG | 0x400);
        // Without the owner flag the event is not sent, although it has a bib.
        on.add(6, 1, Vek3Enum::QSTOP, 43 * SECOND, STOP_BIT_FLAG);
        QList<qint64> ticks;
        for (const QJsonArray &data : sentData(events, spy)) {
            // An added event travels as a message of its own.
            QCOMPARE(data.size(), 1);
            ticks << qint64(data.at(0).toObject().value(QStringLiteral("Ticks")).toDouble());
        }
        // Each send is a task of its own, so the check does not rely on the order of arrival.
        std::sort(ticks.begin(), ticks.end());
        QCOMPARE(ticks, anyBib ? (QList<qint64>{41 * SECOND, 42 * SECOND}) : (QList<qint64>{42 * SECOND}));

        // The whole list: own events, bib 0 only from program type 2 up.
        events.sendNetData();
        const QList<QJsonArray> whole = sentData(events, spy);
        QCOMPARE(whole.size(), 1);
        // Three are bib 5 and the two with bib 0; bib 6 has no owner flag. Where a bib is needed
        // just bib 5 remains: the 0x400 bit, which helped when the event was sent singly, does not
        // help here.
        QCOMPARE(whole.first().size(), anyBib ? 3 : 1);
        on.race().net.load()->setIsActive(false);
    }
}

// Ties the class to the common test program.
template struct DravoTest::Registration<TestEventMarks>;
#include "tst_eventmarks.moc"
