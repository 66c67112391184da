// The timing events of an open race file to the serial partners: which
// records each event and reason letter produce, the running time of port 1
// stepped through the clock seam, the resends and the off-line downloads.

#include "testmain.h"

#include "crossthreadspy.h"
#include "trywait.h"

#include "openrace.h"
#include "raceevents.h"
#include "showjumpingride.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "entities/serialenum.h"
#include "entities/poenum.h"
#include "programs/pconline/prgpconline.h"
#include "entities/vek3enum.h"
#include "links/modem.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "orm/database.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Event times are in ticks of 1/50000 s: 3000000000 / 50000 = 60000 s = 16 h 40 min. The value is
// past the signed 32-bit range, so tick arithmetic here needs qint64.
constexpr qint64 S = 3000000000LL; // 16:40:00
// One ten-thousandth of a second, the finest digit in the records, is 5 ticks.
constexpr qint64 SECOND = 50000;
// Typed int because the "channel" test column is int, and a data row must stream exactly the
// column's type.
constexpr int STOP = Vek3Enum::QSTOP;
constexpr int WAIT_MS = 5000;
constexpr int HANG_MS = 60000;

// The kind letter and bib of each on-line record of the three-digit channel
// protocol (DLE "R  " program letter 'O', six-digit counter, then bib, group,
// run, channel code, channel and kind), as "K7"; other records as their text.
QStringList recordsOf(QSignalSpy &writes)
{
    // Offsets in an on-line record: counter at 6 to 11, bib at 12 to 16, run at 20 to 22, kind at
    // 29, time from 30. The size check protects at(29). toInt() drops the bib's leading zeros, so
    // kind '0' with bib 00010 reads "010".
    QStringList records;
    for (const QVariantList &write : writes) {
        const QByteArray bytes = write.at(0).toByteArray();
        if (bytes.startsWith('\x10') && bytes.size() > 29)
            records << QString(QChar(bytes.at(29))) + QString::number(bytes.mid(12, 5).toInt());
        else
            records << QString::fromLatin1(bytes);
    }
    // Emptying the spy makes each call return just the records written since the last one.
    // Anything else wanted from the raw bytes must be read before.
    writes.clear();
    return records;
}

// Each on-line record as its kind and the ten digits of its time, as
// "G0001050000" (hours, minutes, seconds and ten-thousandths, or seconds of
// the day and ten-thousandths for the penalty kinds).
QStringList timedRecordsOf(QSignalSpy &writes)
{
    // No check of the record type here: the caller must know that each write is an on-line record,
    // otherwise the eleven characters from offset 29 mean nothing.
    QStringList records;
    for (const QVariantList &write : writes)
        records << QString::fromLatin1(write.at(0).toByteArray().mid(29, 11));
    writes.clear();
    return records;
}

// Tests named "showJumping..." run on a show-jumping race.
bool onShowJumpingRace()
{
    // Asked from init(), before the test body runs, so the function's name picks its race.
    // Renaming a test can change the race it gets; offlineShowJumpingCoversBothPhases does not
    // match and sets its program type itself.
    return QByteArray(QTest::currentTestFunction()).startsWith("showJumping");
}

} // namespace

// Each test stores events in a freshly opened race, calls an output method of the application's
// serial link, and compares what the link emitted through sendSocketData. The job methods are
// mostly called directly on the test thread, so their records are complete on return; the tests
// that go through the pool or the event loop wait for the result. Running-time output is stepped
// by hand against a fixed clock.
class TestSerialEventOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void reasonsToRecords_data();
    void reasonsToRecords();
    void keyboardStartResendsTheRunWithItsTimes();
    void pcOnlineWritesOneRecordCountedFromTheRow();
    void groupStartFansOutToEveryBib();
    void groupZeroWritesTheStartItself();
    void smsAndTextRecords();
    void recordsReachALoopbackPartner();
    void algeRecordsCarryTheRank();

    void runningTimeRequest();
    void runningTimeRecordFormats_data();
    void runningTimeRecordFormats();
    void runningTimeFollowsTheEvents();
    void eachBlockIsChangedWhole();

    void lastEvents();
    void eventsBetweenTimes();
    void timeLimitsThatDoNotReadShowAnError();
    void offlineShowJumpingCoversBothPhases();
    void offlineDownloadCountsEventsWithoutTime();
    void clearingDownloadInProgressStops();
    void groupDownloadInRangeOrder();
    void jobExceptionClosesTheWaitPanel();

    void showJumpingResultRecords_data();
    void showJumpingResultRecords();
    void showJumpingSecondPhaseWritesTheFirstPhaseFirst();

private:
    // Valid while m_open holds a race; after m_open.reset() neither this nor events() may be used.
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    // The application's link: it outlives a race that a test closes.
    Serial &serial() { return *m_serial; }
    // Stores the event in the race's model and returns the stored one, which is what the output
    // methods are given.
    EventPtr add(qint64 bib, qint64 run, qint64 channel, qint64 ticks, qint64 flags)
    {
        return events().add(RaceTest::makeEvent(race(), bib, run, channel, ticks, flags));
    }
    // A start, a lap and a stop of bib 7 in run 1.
    void addRun(qint64 bib = 7)
    {
        // Kept for the test that sends this start again. The three events are added in the order
        // start, lap, stop, so in an otherwise empty race the stop has index 2.
        m_start = add(bib, 1, 0, S, START_BIT_FLAG);
        add(bib, 1, 1, S + 20 * SECOND, LAP_BIT_FLAG);
        add(bib, 1, STOP, S + 60 * SECOND, STOP_BIT_FLAG);
    }
    // A running-time request from channel 0 to STOP of one bib in run 1. The interval goes in
    // unchecked, because initSerialOutDynamic() is what refuses or rounds it. The slot is 1, so a
    // second output used beside the first has to change it.
    SerialOutDynamic request(uint bib, qint64 intervalMs) const
    {
        SerialOutDynamic block;
        block.bib = bib;
        block.run = 1u;
        block.startLogicalChannel = 0;
        block.stopBib = bib;
        block.stopRun = 1u;
        block.stopLogicalChannel = STOP;
        block.intervalMs = intervalMs;
        block.cyclicSlot = 1;
        block.rank = 0u;
        block.auxNumber = 0u;
        block.recordLetter = 'r';
        block.replyPort = {SerialEnum::SER_PCA, SerialEnum::SER_PCA};
        return block;
    }

    // One application for the class: each test opens its own race in it and
    // puts back what it changed of the application's serial link.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // Opened by init() and closed by cleanup(), or earlier by a test that checks what closing
    // does.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    Serial *m_serial = nullptr;
    // The link's protocol as init() found it; cleanup() puts it back, so a test may switch
    // protocols freely.
    SerialEnum::ProtocolType m_protocol = SerialEnum::TESSARO_VEK2_PROTOCOL;
    // Owned here while the link is only lent a pointer: the link must let go of it before it is
    // destroyed.
    std::unique_ptr<CyclicHandlerEx> m_handler;
    // Collects every sendSocketData emission since init() or since the last clear.
    std::unique_ptr<QSignalSpy> m_writes;
    EventPtr m_start;
};

void TestSerialEventOutput::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestSerialEventOutput::init()
{
    // The race is chosen by the test's name: the SJ_SJ configuration for show jumping, the
    // fixture's default for the rest.
    m_open = onShowJumpingRace() ? std::make_unique<RaceTest::OpenRace>(QStringLiteral("SJ_SJ"))
                                 : std::make_unique<RaceTest::OpenRace>();
    m_serial = race().serial;
    // The device start, which the fixture leaves out: port settings and the
    // listening socket.
    serial().start();
    // Read before the test body can change it.
    m_protocol = serial().getOutputProtocol();
    if (!onShowJumpingRace())
        race().setProgramType(RunningRace::SINGLE_START);
    // The records below show hours and minutes: not the show-jumping
    // configuration's seconds only.
    race().setIsOnlySeconds(false);
    // Handed over after the program type is set. Tests that change the type later hand the race
    // over again.
    serial().setRunningRace(&race());
    // With the caller as tick source the handler does not advance by itself, so the tests decide
    // when a step happens and the number of records is predictable.
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    serial().useCyclicHandler(m_handler.get());
    // Created last, so nothing the set-up emitted is recorded.
    m_writes = std::make_unique<QSignalSpy>(&serial(), &Serial::sendSocketData);
}

void TestSerialEventOutput::cleanup()
{
    // The link outlives the test, so it must drop the handler before the handler is destroyed
    // below. Everything here goes through m_serial and not race(), since a test may have closed
    // its race already.
    serial().useCyclicHandler(nullptr);
    serial().setDownloadInProgress(false);
    serial().setOutputProtocol(m_protocol);
    // Ended first, destroyed after.
    m_handler->quitHandler();
    m_handler.reset();
    m_writes.reset();
    // Does nothing if the test closed the race itself.
    m_open.reset();
}

void TestSerialEventOutput::cleanupTestCase()
{
    // By now cleanup() has closed the last race, so no race outlives its application.
    m_shared.reset();
}

void TestSerialEventOutput::reasonsToRecords_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<qint64>("flags");
    QTest::addColumn<char>("reason");
    QTest::addColumn<bool>("skippedOnline");
    // Kinds and bibs joined by blanks, in the order written; an empty string means that nothing
    // may be written.
    QTest::addColumn<QString>("records");

    // For bib 7 the kinds are '0' for the event itself, '1' for the run time and '2' for the total
    // time.
    QTest::newRow("stored stop: own record, run and total time")
        << STOP << STOP_BIT_FLAG << '0' << false << "07 17 27";
    // The reason letter becomes the kind, and the two time records are left out.
    QTest::newRow("annulled") << STOP << (STOP_BIT_FLAG | ANN_FLAG) << 'a' << false << "a7";
    QTest::newRow("annulled and skipped: nothing") << STOP << (STOP_BIT_FLAG | ANN_FLAG | SKIPPED_FLAG) << 'a'
                                                   << false << "";
    QTest::newRow("skipped while isSkippedOnline is off") << STOP << (STOP_BIT_FLAG | SKIPPED_FLAG) << 'S'
                                                          << false << "";
    // Same event and reason as the row before; the setting alone makes the difference.
    QTest::newRow("skipped while isSkippedOnline is on: no times")
        << STOP << (STOP_BIT_FLAG | SKIPPED_FLAG) << 'S' << true << "S7";
    QTest::newRow("forerunner") << STOP << (STOP_BIT_FLAG | FORERUNNER_FLAG) << '0' << false << "";
    // The zero is written as qint64 because the "flags" column has that type.
    QTest::newRow("countdown channel") << 65524 << qint64(0) << '0' << false << "";
    QTest::newRow("did not arrive: no times") << STOP << (STOP_BIT_FLAG | NA_FLAG) << 'A' << false << "A7";
}

void TestSerialEventOutput::reasonsToRecords()
{
    QFETCH(int, channel);
    QFETCH(qint64, flags);
    QFETCH(char, reason);
    QFETCH(bool, skippedOnline);
    QFETCH(QString, records);

    // Gives the finish 60 s later a start to be timed from; without it there would be no run or
    // total time to write.
    add(7, 1, 0, S, START_BIT_FLAG);
    const EventPtr event = add(7, 1, channel, S + 60 * SECOND, flags);
    serial().setIsSkippedOnline(skippedOnline);
    // Drops whatever storing the two events wrote, so that the comparison covers the call below
    // alone.
    m_writes->clear();
    serial().serialOutEvent(true, true, event, reason, false);
    QCOMPARE(recordsOf(*m_writes).join(QLatin1Char(' ')), records);
}

void TestSerialEventOutput::keyboardStartResendsTheRunWithItsTimes()
{
    addRun();
    add(8, 1, STOP, S + 70 * SECOND, STOP_BIT_FLAG); // another bib
    m_writes->clear();
    serial().serialOutEvent(true, true, m_start, 'K', false);
    // 'K' for the start, then a run time and a total time for each of the lap and the stop. Bib
    // 8's stop lies in the same run and must not appear.
    QCOMPARE(recordsOf(*m_writes).join(QLatin1Char(' ')), QStringLiteral("K7 17 27 17 27"));

    // A start stored plainly is sent alone.
    serial().serialOutEvent(true, true, m_start, '0', false);
    QCOMPARE(recordsOf(*m_writes).join(QLatin1Char(' ')), QStringLiteral("07"));
}

void TestSerialEventOutput::pcOnlineWritesOneRecordCountedFromTheRow()
{
    add(3, 1, 0, S, START_BIT_FLAG);
    const EventPtr event = add(3, 1, STOP, S + 10 * SECOND, STOP_BIT_FLAG);
    race().setProgramType(RunningRace::PC_ONLINE);
    race().prgPcOnline->setConfiguration(POEnum::NO_ASSEGNAZIONE_PETTORALI);
    // The link takes the race again now that its program type has changed.
    serial().setRunningRace(&race());
    m_writes->clear();
    serial().serialOutEvent(true, true, event, '0', false);
    // Guards the at(0) in the next line.
    QVERIFY(!m_writes->isEmpty());
    // Has to be read before recordsOf(), which empties the spy.
    const int counter = m_writes->at(0).at(0).toByteArray().mid(6, 6).toInt();
    // Without a program that uses bibs the records carry bib 0.
    QCOMPARE(recordsOf(*m_writes), QStringList({"00", "10"}));
    // The counter comes from the event's row, not from the number of records sent: row index n
    // gives n + 1.
    QCOMPARE(qint64(counter), event->getRowIndex() + 1);

    const EventPtr annulled = add(3, 1, STOP, S + 11 * SECOND, STOP_BIT_FLAG | ANN_FLAG);
    // Without its own record the bib is the event's.
    serial().serialOutEvent(true, false, annulled, 'a', false);
    QCOMPARE(recordsOf(*m_writes), QStringList({"a3"}));
}

void TestSerialEventOutput::groupStartFansOutToEveryBib()
{
    GroupsListModelEx &groups = *race().groupsModel;
    // Group 1 consists of two bib ranges, 1 to 3 and 10 to 11. In group mode the start below
    // carries the group's number, 1, in place of a bib.
    groups.addGroup(1, 0, 0, QStringLiteral("A"), 1, 3, false);
    groups.addGroup(1, 0, 1, QStringLiteral("A"), 10, 11, false);
    race().setIsGroupMode(true);
    race().setIsSendStartGroupForAll(true);
    const EventPtr start = add(1, 1, 0, S, START_BIT_FLAG);
    m_writes->clear();
    // The fan-out runs on the pool; the job itself is checked here.
    serial().groupStartJob(start, '0', 1);
    // One record per bib, range after range; "010" is kind '0' of bib 10.
    QCOMPARE(recordsOf(*m_writes), QStringList({"01", "02", "03", "010", "011"}));

    // Sent on line: the fan-out, no record of the start itself.
    serial().serialOutEvent(true, true, start, '0', false);
    // The job reads the race's groups: closing the race at once waits for
    // it, so every record is out before the groups go.
    m_open.reset();
    // The spy watches the link and not the race, so it can still be read after the race is closed.
    QCOMPARE(recordsOf(*m_writes), QStringList({"01", "02", "03", "010", "011"}));
    // The job must have given the lock back, or this fails. It is released at once, so later
    // output finds it free.
    QVERIFY(serial().specialOutputLock.tryLock());
    serial().specialOutputLock.unlock();
}

void TestSerialEventOutput::groupZeroWritesTheStartItself()
{
    race().setIsGroupMode(true);
    race().setIsSendStartGroupForAll(true);
    const EventPtr start = add(0, 1, 0, S, START_BIT_FLAG);
    m_writes->clear();
    // Group 0 has no bib ranges to fan out to, so the start goes out once, with bib 0.
    serial().groupStartJob(start, '0', 0);
    QCOMPARE(recordsOf(*m_writes), QStringList({"00"}));
}

void TestSerialEventOutput::smsAndTextRecords()
{
    Modem *modem = race().modem;
    QVERIFY(modem);
    modem->setModemType(ModemEnum::MODEM_TYPE_SMS);
    modem->setPhoneNumber(0, QStringLiteral("+391234567"));
    // Compared as a difference, so messages already queued do not matter.
    const int before = modem->queuedSms().size();
    const EventPtr stop = add(5, 1, STOP, S, STOP_BIT_FLAG);
    serial().serialOutSpecialEvent(stop, 'Q');
    // Reason 'S' queues no SMS: the queue grows by one for the two calls, and its last entry is
    // the one for 'Q'.
    serial().serialOutSpecialEvent(stop, 'S');
    const QList<SmsEntry> sms = modem->queuedSms();
    QCOMPARE(sms.size(), before + 1);
    QCOMPARE(sms.last().reason, 'Q');
    QCOMPARE(sms.last().bibNumber, 5);
    QCOMPARE(sms.last().ticks, S);
}

void TestSerialEventOutput::recordsReachALoopbackPartner()
{
    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, serial().serverPort());
    QVERIFY(partner.waitForConnected(WAIT_MS));
    // The partner's side can be connected before the link has taken the connection in; a record
    // sent in between would not reach it.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial().isBtAppConnected(), WAIT_MS);
    const EventPtr stop = add(4, 1, STOP, S, STOP_BIT_FLAG);
    serial().serialOutSpecialEvent(stop, '0');
    QByteArray received;
    // The record may arrive in pieces. Each retry adds what has come in, until the line end shows
    // that it is complete.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT((received += partner.readAll()).endsWith("\r\n"), WAIT_MS);
    QCOMPARE(received.at(29), '0');
    QCOMPARE(received.mid(12, 5), QByteArray("00004"));
}

// --- running time

void TestSerialEventOutput::runningTimeRequest()
{
    SteppedTickClock clock(S + 5 * SECOND);
    CyclicHandlerEx *handler = m_handler.get();

    // Refused bib and interval; the search ran before the interval was refused.
    serial().serialOutDynamic(1).set(request(60000, 100));
    QVERIFY(!serial().initSerialOutDynamic(1));
    QCOMPARE(serial().serialOutDynamic(1).get().state, 0);
    serial().serialOutDynamic(1).set(request(7, 50));
    QVERIFY(!serial().initSerialOutDynamic(1));
    QCOMPARE(serial().serialOutDynamic(1).get().state, int(Serial::ARMED));

    // Before the start: one zero record, then nothing.
    for (const auto &interval : {std::make_pair(250, 100), std::make_pair(1500, 1000)}) {
        serial().serialOutDynamic(1).set(request(7, interval.first));
        QVERIFY(serial().initSerialOutDynamic(1));
        QCOMPARE(*serial().serialOutDynamic(1).get().intervalMs, qint64(interval.second));
        QVERIFY(handler->cyclicEvent(1));
        QCOMPARE(handler->slotRecord(*handler->cyclicEvent(1)).period, uint(interval.second));
    }
    // The two queued steps: the zero record, then nothing until the start.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_writes->count(), 1, WAIT_MS);
    // A small 'd' after the bib marks a time that stands still, a capital 'D' one that is running.
    QCOMPARE(recordsOf(*m_writes), QStringList({"\x14 r00007d00000000000001000---  \r\n"}));
    QCOMPARE(serial().serialOutDynamic(1).get().state, int(Serial::ARMED_AGAIN));
    // In ARMED_AGAIN a step is silent: the zero has been shown and there is still no start.
    serial().serialOutDynamicStep(1);
    QVERIFY(m_writes->isEmpty());

    // The start arrives: the output is aligned on it.
    const EventPtr start = add(7, 1, 0, S, START_BIT_FLAG);
    // Bib 7, channel 0, run 1, reason '0' and the start's ticks: the same bib, run and start
    // channel as the request, which is why the output reacts.
    serial().updateSerialOutDynamic(false, 7, 0, 1, '0', start->getTicks());
    const SerialOutDynamic running = serial().serialOutDynamic(1).get();
    QCOMPARE(running.state, int(Serial::RUNNING));
    // The slot counts its periods from the start and not from the moment of the request, so the
    // steps fall on whole intervals of the running time.
    QCOMPARE(handler->slotRecord(*handler->cyclicEvent(1)).referenceTime, S);
    serial().serialOutDynamicStep(1);
    // The clock stands at S + 5 s and the start is S, hence 00:00:05.0000. This first step also
    // moves the state from RUNNING to WAITING_FOR_STOP.
    QCOMPARE(recordsOf(*m_writes), QStringList({"\x14 r00007D00000500000001000---  \r\n"}));
    QCOMPARE(serial().serialOutDynamic(1).get().state, int(Serial::WAITING_FOR_STOP));

    // Bib 0 shows the time of day.
    serial().serialOutDynamic(2).set(request(0, 100));
    // Slot 1 belongs to the first output, which is still active.
    serial().serialOutDynamic(2).update([](SerialOutDynamic &b) { b.cyclicSlot = 2; });
    QVERIFY(serial().initSerialOutDynamic(2));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_writes->count(), 1, WAIT_MS);
    // S is 16:40:00 and the clock is 5 s later, so the digits are 16 40 05 0000.
    QCOMPARE(recordsOf(*m_writes), QStringList({"\x14 r00000D16400500000001000---  \r\n"}));
}

void TestSerialEventOutput::runningTimeRecordFormats_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("onlySeconds");
    QTest::addColumn<QString>("record");

    // 3723 s is 1 h 2 min 3 s; counted in ten-thousandths and multiplied by 5 it gives ticks.
    const qint64 hms = (3723 * 10000 + 4567) * 5; // 1:02:03.4567
    QTest::newRow("hours") << hms << false << "\x14 r00007D01020345670001000---  \r\n";
    // The ten digits are now six for the seconds, 003723, and four for the fraction, 4567.
    QTest::newRow("only seconds") << hms << true << "\x14 r00007D00372345670001000---  \r\n";
    // The whole days fall away, leaving 01:02:03.4567, and the character after the time turns into
    // '+'.
    QTest::newRow("ten days") << 10 * DateTime::QH24 + hms << false << "\x14 r00007D0102034567+001000---  \r\n";
    // An empty record tells the test to check just the sign character.
    QTest::newRow("negative") << -5 * SECOND << false << QString();
}

void TestSerialEventOutput::runningTimeRecordFormats()
{
    QFETCH(qint64, elapsed);
    QFETCH(bool, onlySeconds);
    QFETCH(QString, record);

    SteppedTickClock clock(S + elapsed);
    race().setIsOnlySeconds(onlySeconds);
    // The block is set directly in the state after a start, without initSerialOutDynamic(), so
    // that one step writes exactly one running time: clock minus startTime, which is the row's
    // "elapsed".
    SerialOutDynamic block = request(7, 100);
    block.state = Serial::WAITING_FOR_STOP;
    block.startTime = S;
    block.showRunning = true;
    serial().serialOutDynamic(1).set(block);
    m_writes->clear();
    serial().serialOutDynamicStep(1);
    const QStringList records = recordsOf(*m_writes);
    // Checked first because at(0) below needs a record.
    QCOMPARE(records.size(), 1);
    if (record.isEmpty())
        QCOMPARE(records.at(0).mid(19, 1), QStringLiteral("-"));
    else
        QCOMPARE(records.at(0), record);
}

void TestSerialEventOutput::runningTimeFollowsTheEvents()
{
    // 10 s after the stop, so the final time (60 s) and the running time (70 s) cannot be
    // confused.
    SteppedTickClock clock(S + 70 * SECOND);
    addRun();
    serial().serialOutDynamic(1).set(request(7, 100));
    QVERIFY(serial().initSerialOutDynamic(1));
    // Start and stop are both stored already, so the request finds a finished run and skips the
    // running states.
    QCOMPARE(serial().serialOutDynamic(1).get().state, int(Serial::STOPPED));
    serial().serialOutDynamicStep(1);
    QCOMPARE(recordsOf(*m_writes).value(0), QStringLiteral("\x14 r00007d00010000000001000---  \r\n"));
    QCOMPARE(serial().serialOutDynamic(1).get().state, int(Serial::FINAL_WRITTEN));

    // The stop is annulled: back to running, written again.
    serial().updateSerialOutDynamic(false, 7, STOP, 1, 'a', S + 60 * SECOND);
    QCOMPARE(serial().serialOutDynamic(1).get().state, int(Serial::WAITING_FOR_STOP));
    QCOMPARE(recordsOf(*m_writes), QStringList({"\x14 r00007D00011000000001000---  \r\n"}));

    // Skips are not followed; a did-not-start switches the output off.
    serial().updateSerialOutDynamic(false, 7, 0, 1, 'S', S);
    QCOMPARE(serial().serialOutDynamic(1).get().state, int(Serial::WAITING_FOR_STOP));
    // State 0 is the switched-off state, in which the step that follows writes nothing.
    serial().updateSerialOutDynamic(false, 7, 0, 1, 'P', S);
    QCOMPARE(serial().serialOutDynamic(1).get().state, 0);
    serial().serialOutDynamicStep(1);
    QVERIFY(m_writes->isEmpty());
}

void TestSerialEventOutput::eachBlockIsChangedWhole()
{
    // A writer keeps moving the block between two whole states while steps
    // read it: every record shows one of them, never a mix.
    SteppedTickClock clock(S + 10 * SECOND);
    // With the clock at S + 10 s this state shows 10 s for bib 7; the second, started 5 s later,
    // shows 5 s for bib 9. A mix would pair one's bib with the other's time.
    SerialOutDynamic first = request(7, 100);
    first.state = Serial::WAITING_FOR_STOP;
    first.startTime = S;
    first.showRunning = true;
    SerialOutDynamic second = first;
    second.bib = 9u;
    second.startTime = S + 5 * SECOND;
    serial().serialOutDynamic(1).set(first);
    // Atomic because the test thread sets it while the writer's loop reads it.
    std::atomic<bool> stop{false};
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int i = 0; !stop; ++i)
            serial().serialOutDynamic(1).set(i % 2 ? first : second);
    }));
    writer->start();
    for (int i = 0; i < 2000; ++i)
        serial().serialOutDynamicStep(1);
    stop = true;
    // The writer uses local variables by reference, so it has to end before they go out of scope.
    QVERIFY(writer->wait(WAIT_MS));
    for (const QString &record : recordsOf(*m_writes)) {
        // The prefixes end after hours, minutes, seconds and two more digits: 00 00 10 00 for bib
        // 7, 00 00 05 00 for bib 9.
        QVERIFY2(record.startsWith(QStringLiteral("\x14 r00007D00001000")) || record.startsWith(QStringLiteral("\x14 r00009D00000500")),
                 qPrintable(record));
    }
}

// --- resends and downloads

void TestSerialEventOutput::lastEvents()
{
    // One tick apart, so the order in time is the order of the bibs.
    for (int bib = 1; bib <= 10; ++bib)
        add(bib, 1, 0, S + bib, START_BIT_FLAG);
    // With run and total times off, every start yields one record and the count of records equals
    // the count of events.
    serial().setIsRunTimeOnline(false);
    serial().setIsTotalTimeOnline(false);
    m_writes->clear();
    serial().lastEventsJob(3);
    // The last three events, oldest first.
    QCOMPARE(recordsOf(*m_writes), QStringList({"08", "09", "010"}));
    // Zero stands for all events, and a number above the stored ten gives all of them too.
    serial().lastEventsJob(0);
    QCOMPARE(recordsOf(*m_writes).size(), 10);
    serial().lastEventsJob(20);
    QCOMPARE(recordsOf(*m_writes).size(), 10);
}

void TestSerialEventOutput::eventsBetweenTimes()
{
    // Bibs 1 and 5 lie one tick outside the limits, bibs 2 and 4 exactly on them: both limits are
    // inclusive.
    add(1, 1, 0, S - 1, START_BIT_FLAG);
    add(2, 1, 0, S, START_BIT_FLAG);
    add(3, 1, 0, S + SECOND, START_BIT_FLAG | ANN_FLAG | SKIPPED_FLAG);
    add(4, 1, 0, S + 2 * SECOND, START_BIT_FLAG);
    add(5, 1, 0, S + 2 * SECOND + 1, START_BIT_FLAG);
    m_writes->clear();
    serial().eventsBetweenTimesJob(0, S, S + 2 * SECOND);
    // The annulled and skipped event is handed over as annulled; on line
    // that writes nothing.
    QCOMPARE(recordsOf(*m_writes), QStringList({"02", "04"}));

    // Told from the sending job's pool thread.
    DravoTest::CrossThreadSpy done(&m_open->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // Tick 0 is midnight of this date, so 16:40:00 on it reads as S and the text limits match the
    // tick limits used above.
    const QString date = QStringLiteral("01/01/1970");
    serial().sendLastEventsWithTimeLimits(0, QStringLiteral("16:40:00.0000"), date, QStringLiteral("16:40:02.0000"),
                                          date);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(done.count(), 1, WAIT_MS);
    QCOMPARE(done.last().at(0).toString(), QStringLiteral("DONE!"));
    QCOMPARE(recordsOf(*m_writes), QStringList({"02", "04"}));
}

void TestSerialEventOutput::timeLimitsThatDoNotReadShowAnError()
{
    add(2, 1, 0, S, START_BIT_FLAG);
    QSignalSpy shown(&m_open->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    const QString date = QStringLiteral("01/01/1970");
    serial().sendLastEventsWithTimeLimits(0, QString(), date, QStringLiteral("16:40:02.0000"), date);
    // The first call has an empty start time, this one a malformed one; each shows its own
    // message.
    serial().sendLastEventsWithTimeLimits(0, QStringLiteral("16:4x"), date, QStringLiteral("16:40:02.0000"), date);
    QCOMPARE(shown.count(), 2);
    // Argument 0 is the text and argument 2 the colour.
    for (const QVariantList &message : shown) {
        QVERIFY(message.at(0).toString() != QLatin1String("DONE!"));
        QCOMPARE(message.at(2).toString(), QStringLiteral("#d12f2f"));
    }
    QVERIFY(m_writes->isEmpty());
}

void TestSerialEventOutput::offlineShowJumpingCoversBothPhases()
{
    // The test runs on the default race, so the program type is changed here and the race handed
    // to the link again.
    race().setProgramType(RunningRace::SHOW_JUMPING);
    serial().setRunningRace(&race());
    add(1, 1, 0, S, START_BIT_FLAG);
    add(1, 100, 0, S + SECOND, START_BIT_FLAG);
    add(2, 2, 0, S + 2 * SECOND, START_BIT_FLAG);
    // Leaves one record per event, so the comparison shows which runs were covered.
    serial().setIsTotalTimeOffline(false);
    serial().setIsRunTimeOffline(false);
    serial().setIsNpNaSqOffline(false);
    serial().setRunOffline(1);
    QSignalSpy closed(&serial(), &Serial::closeWaitPlease);
    m_writes->clear();
    serial().offlineDownloadJob();
    QCOMPARE(closed.count(), 1);
    // The job clears the flag itself at its end, after which the wait panel is not needed either.
    QVERIFY(!serial().getDownloadInProgress());
    // Asking for run 1 also takes run 100, the second phase, so bib 1 appears twice. Bib 2 in run
    // 2 stays out.
    QCOMPARE(recordsOf(*m_writes), QStringList({"01", "01"}));
}

void TestSerialEventOutput::offlineDownloadCountsEventsWithoutTime()
{
    add(1, 1, 0, S, START_BIT_FLAG);
    const EventPtr untimed = RaceTest::makeEvent(race(), 2, 1, 0, 0, START_BIT_FLAG);
    // The time can be missing but add() takes a tick value, so the event is built first, its time
    // removed, and then stored.
    untimed->setTicks(boost::none);
    events().add(untimed);
    add(3, 1, 0, S + 2, START_BIT_FLAG);
    QSignalSpy progress(&serial(), &Serial::showSubTitleFormMessage);
    // downloadEvents() goes on while this flag is set; called directly, it relies on the caller to
    // set it.
    serial().setDownloadInProgress(true);
    m_writes->clear();
    QVERIFY(serial().downloadEvents(boost::none, boost::none, 0, 0));
    QCOMPARE(recordsOf(*m_writes), QStringList({"01", "03"}));
    // Three progress messages for two records: the event without a time is skipped in the output
    // but not in the progress.
    QCOMPARE(progress.count(), 3);
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("N.RECORD =    2"));
}

void TestSerialEventOutput::clearingDownloadInProgressStops()
{
    for (int bib = 1; bib <= 5; ++bib) {
        add(bib, 1, 0, S, START_BIT_FLAG);
        add(bib, 1, STOP, S + bib * SECOND, STOP_BIT_FLAG);
    }
    serial().setDownloadInProgress(true);
    QObject scope; // the link is the application's: the connection ends with the test
    // The slot runs within the emission, on the same thread, so the flag is already off when the
    // download looks at it next.
    connect(&serial(), &Serial::showSubTitleFormMessage, &scope, [this](const QString &) {
        serial().setDownloadInProgress(false);
    });
    m_writes->clear();
    QVERIFY(!serial().downloadEvents(boost::none, boost::none, 0, 0));
    // The first event was out before the flag was cleared; the remaining nine are not sent, and
    // the false result reports the break.
    QCOMPARE(recordsOf(*m_writes), QStringList({"01"}));
    // Set again because the slot cleared it. The connection is still there, so the download of
    // times is stopped in the same way.
    serial().setDownloadInProgress(true);
    QVERIFY(!serial().downloadTimes(boost::none, boost::none, '1'));
}

void TestSerialEventOutput::groupDownloadInRangeOrder()
{
    GroupsListModelEx &groups = *race().groupsModel;
    // The first range holds the higher bibs, so range order and bib order differ.
    groups.addGroup(1, 0, 0, QStringLiteral("A"), 10, 11, false);
    groups.addGroup(1, 0, 1, QStringLiteral("A"), 1, 3, false);
    race().setIsGroupMode(true);
    race().setIsSendStartGroupForAll(true);
    add(1, 1, 0, S, START_BIT_FLAG | ANN_FLAG);
    serial().setDownloadInProgress(true);
    m_writes->clear();
    QVERIFY(serial().downloadEvents(boost::none, 1u, 0, 0));
    // An annulled group start fans out as well, with kind 'a' for every bib; bibs 10 and 11 come
    // first because their range does.
    QCOMPARE(recordsOf(*m_writes), QStringList({"a10", "a11", "a1", "a2", "a3"}));
}

void TestSerialEventOutput::algeRecordsCarryTheRank()
{
    // The records below show hundredths, not the PC-online ten-thousandths.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    addRun(7);
    add(8, 1, 0, S, START_BIT_FLAG);
    const EventPtr faster = add(8, 1, STOP, S + 50 * SECOND, STOP_BIT_FLAG);
    // The records take the rank from this calculation, so it must run after the last event is
    // stored. Bib 8 needs 50 s and bib 7 needs 60 s, which ranks bib 7 second.
    race().rankingModel->calcRanking(true);
    QCOMPARE(race().rankingModel->rankingPosition(7, 1, STOP), 2);
    serial().setOutputProtocol(SerialEnum::ALGE_PROTOCOL);
    // Index 2 is bib 7's stop: addRun() stored start, lap and stop before bib 8's events.
    const EventPtr slower = events().get(2);
    m_writes->clear();
    serial().serialOutEvent(true, false, slower, '0', false);
    serial().serialOutEvent(true, false, faster, '0', false);
    // Run time 'C' and total 'D' with the rank in the last two digits.
    QCOMPARE(recordsOf(*m_writes), (QStringList{"007C     0:01:00.00 02\r", "007D     0:01:00.00 02\r",
                                                "008C     0:00:50.00 01\r", "008D     0:00:50.00 01\r"}));
}

void TestSerialEventOutput::jobExceptionClosesTheWaitPanel()
{
    // The job's own connection, told by its name: the race's workers open
    // and drop theirs meanwhile.
    Orm::Database &database = Orm::Database::instance();
    // Taken before the worker starts, so a connection that is new can be recognized by its absence
    // here.
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();
    QString jobConnection;
    serial().setDownloadInProgress(true);
    QSignalSpy closed(&serial(), &Serial::closeWaitPlease);
    // Announced before the job runs, as the critical message is logged while the exception is
    // handled.
    DravoTest::expectMessage(QtCriticalMsg, "the disk went away");
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // runJob() has to catch the exception: one that left the thread's function would end the
        // program.
        serial().runJob([&] {
            // Asking for the database on this thread is what opens the job's connection. The name
            // is kept for the checks after the thread has ended.
            jobConnection = database.database().connectionName();
            throw std::runtime_error("the disk went away");
        });
    }));
    worker->start();
    // The exception logger symbolizes its stack trace on the way: seconds
    // on a loaded machine, so a bound against a hang only.
    QVERIFY(worker->wait(HANG_MS));
    // In this order the three checks prove that the job reached the database, that its connection
    // was its own, and that it was removed again.
    QVERIFY(!jobConnection.isEmpty());
    QVERIFY(!connectionsBefore.contains(jobConnection));
    QVERIFY(!QSqlDatabase::connectionNames().contains(jobConnection));
    // A failed job must end as a finished one does: one close signal and the progress flag off.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!serial().getDownloadInProgress());
}

void TestSerialEventOutput::showJumpingResultRecords_data()
{
    QTest::addColumn<qint64>("net");
    QTest::addColumn<double>("penalty");
    QTest::addColumn<qint64>("finishFlags");
    QTest::addColumn<QStringList>("records");

    // Maximum time 60 s, one point per second over it.
    QTest::newRow("clear round in time") << 50 * SECOND << 0.0 << STOP_BIT_FLAG
                                         << QStringList{"G0000500000", "H0000500000", "J0000000000", "I0000000000",
                                                        "p0000000000"};
    // 65 s reads 00 01 05 0000. The penalty kinds count in six digits of seconds and four of
    // fraction: 5 s over gives 000005 0000, the 4 penalties 000004 0000, and their sum 9.
    QTest::newRow("4 penalties and 5 s over the maximum")
        << 65 * SECOND << 4.0 << STOP_BIT_FLAG
        << QStringList{"G0001050000", "H0001050000", "J0000050000", "I0000040000", "p0000090000"};
    // The points are added to the total: 'h' takes them off again.
    QTest::newRow("points counted as time")
        << 65 * SECOND << 4.0 << (STOP_BIT_FLAG | SWIMMING_AUTO_FLAG)
        << QStringList{"G0001050000", "h0001050000", "j0000050000", "i0000040000", "k0001140000"};
    // 13 hours are past a 32-bit tick value (11.9 h).
    QTest::newRow("13 hours: totals keep 64 bits")
        << 13 * 3600 * SECOND << 0.0 << STOP_BIT_FLAG
        << QStringList{"G1300000000", "H1300000000", "J0467400000", "I0000000000", "p0467400000"};
}

void TestSerialEventOutput::showJumpingResultRecords()
{
    QFETCH(qint64, net);
    QFETCH(double, penalty);
    QFETCH(qint64, finishFlags);
    QFETCH(QStringList, records);

    // The penalty belongs to the start event; the finish stored next carries just the time and the
    // row's flags.
    RaceTest::addShowJumpingStart(race(), 4, S, penalty);
    const EventPtr finish = add(4, 1, STOP, S + net, finishFlags);
    m_writes->clear();
    // Reason '@' writes the result records without a '0' record for the finish.
    serial().serialOutEvent(true, false, finish, '@', false);
    QCOMPARE(timedRecordsOf(*m_writes), records);
}

void TestSerialEventOutput::showJumpingSecondPhaseWritesTheFirstPhaseFirst()
{
    race().prgShowJumping->concourseType = 1;
    // The last argument is a 2 s correction stored with the start, which is what the 'u' record in
    // the expected list reports.
    RaceTest::addShowJumpingStart(race(), 4, S, 0.0, qint64(2 * SECOND));
    add(4, 1, STOP, S + 40 * SECOND, STOP_BIT_FLAG);
    // Run 100 is the second phase of the same bib.
    add(4, 100, 0, S + 100 * SECOND, START_BIT_FLAG);
    const EventPtr finish = add(4, 100, STOP, S + 130 * SECOND, STOP_BIT_FLAG);
    m_writes->clear();
    serial().serialOutEvent(true, false, finish, '@', false);
    // Kind, bib, run: the first phase's correction of its start, then its
    // result, then the second phase's.
    QStringList runs;
    // The run at offset 20 is added to the kind, since the five result kinds are the same for both
    // phases.
    for (const QVariantList &write : *m_writes) {
        const QByteArray bytes = write.at(0).toByteArray();
        runs << QString::fromLatin1(bytes.mid(29, 1) + bytes.mid(20, 3));
    }
    // Only the second phase's finish was passed in, yet run 001 is written in full before run 100.
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(runs, (QStringList{"u001", "G001", "H001", "J001", "I001", "p001", "G100", "H100", "J100", "I100",
                                "p100"}));
}

template struct DravoTest::Registration<TestSerialEventOutput>;

#include "tst_serialeventoutput.moc"
