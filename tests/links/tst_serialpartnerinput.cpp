// Partner input that acts on the race: output control and parameter
// commands, time records and line inputs, the ASCII uploads, JSON frames and
// climate lines, each read by the receive worker's readers on a port's bytes
// over an open race file.

#include "testmain.h"
#include "trywait.h"

#include "intakefixture.h"
#include "logcapture.h"
#include "openrace.h"
#include "raceevents.h"
#include "serialfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/clima.h"
#include "entities/athlete.h"
#include "entities/serialenum.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "app/infobarmessage.h"
#include "links/serial.h"
#include "links/serialclientinputs.h"
#include "links/serialoutdynamic.h"
#include "links/serialpathfinder.h"
#include "models/athleteslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "boards/runningdisplayboard.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/swimming/prgswimming.h"
#include "models/rundefinitionslistmodelex.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QJsonArray>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

// feed() uses only the key of a port, to put bytes in front of that port's input; the readers get
// the whole SerialPort, so the same bytes can be treated differently by port, as the JSON test
// shows with PCA and BT.
const SerialPort PCA{SerialEnum::SER_PCA, SerialEnum::SER_PCA};
const SerialPort PCB{SerialEnum::SER_PCB, SerialEnum::SER_PCB};
const SerialPort BT{SerialEnum::BLUETOOTH, SerialEnum::BLUETOOTH};
const SerialPort VIRTUAL{SerialEnum::SER_VIRTUAL, SerialEnum::SER_VIRTUAL};
// The time-out of a partner's input where the time-out is under test.
constexpr int SHORT_FRAME_TIMEOUT_MS = 100;

// An output-control request from kind 'A': first bib on channel 1, second
// bib 0 on the stop.
QByteArray outputControl(char command, int bib, int run, int secondRun, char sign, const char *time, char days,
                         int period, char target = 'S')
{
    // Fields have fixed widths and no separators: command, bib (5), channel (3), run (3), second
    // bib (5) and channel (3), second run (3), sign, time (10), days, period (5), target. Bib 12
    // goes out as "00012", run 2 as "002". rightJustified pads but does not cut, so a number wider
    // than its field would shift everything behind it; time must be passed with its ten digits.
    return QByteArray("\x13R A") + command + QByteArray::number(bib).rightJustified(5, '0') + "001"
         + QByteArray::number(run).rightJustified(3, '0') + "00000255"
         + QByteArray::number(secondRun).rightJustified(3, '0') + sign + time + days
         + QByteArray::number(period).rightJustified(5, '0') + target;
}

QByteArray parameterCommand(const char *code, const QByteArray &argument)
{
    // The code has to be four characters, which is why callers write "1   ". The argument is
    // filled with blanks to ten characters; a longer one would not be cut.
    return QByteArray("\x10R A001") + code + argument.leftJustified(10, ' ');
}

Entities::EntityPtr<Entities::StartingList> startingListEntry(RunningRace &race, qint64 bib, qint64 run,
                                                              qint64 rowIndex)
{
    // The entry belongs to no model yet: the caller adds it. Bib, run and row index share one
    // integer type, so swapped arguments would still compile.
    auto entry = Entities::EntityPtr<Entities::StartingList>::create();
    entry->setidRace(race.race());
    entry->setBibNumber(qlonglong(bib));
    entry->setRun(qlonglong(run));
    entry->setRowIndex(qlonglong(rowIndex));
    return entry;
}

QByteArray timeRecord(char kind, int bib, const char *channel, const char *physical, const char *run)
{
    // Only the bib is padded here. Channel, physical channel and run must come as exactly three
    // characters each, "   " for a blank physical channel, or the time and date behind them move
    // out of place.
    return QByteArray("\x17R ") + kind + QByteArray::number(bib).rightJustified(5, '0') + channel + physical + run
         + "1200000000" + "05032024";
}

// A program whose finish line follows one bib of run 1.
class FollowingProgram : public TimingProgram
{
public:
    explicit FollowingProgram(uint bib)
        : m_bib(bib)
    {
    }
    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}
    // Run 1 is fixed, matching the run the SMS test sends. A program made with bib 0 follows
    // nobody in that test, whose record carries bib 7.
    bool isCurrentAthlete(uint bib, int run) const override { return bib == m_bib && run == 1; }

private:
    uint m_bib;
};

} // namespace

// Calls the readers directly on the test's own thread: feed() puts bytes on a port and dispatches
// them before it returns, and writes() gives back what the link sent meanwhile. A test can
// therefore check models, message queues and answers right after a feed, with a retrying wait only
// for the JSON athletes.
class TestSerialPartnerInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void outputControlRunningTime();
    void outputControlFromPort2ActsAsB();
    void outputControlTickTypes_data();
    void outputControlTickTypes();
    void outputControlRefusals_data();
    void outputControlRefusals();
    void handheldBibRestartsTheAthlete();
    void handheldBibReachesTheShowJumpingWorker();
    void parameterCommands();

    void timeRecords();
    void radioModemBlankPhysicalChannel();
    void finishesBySmsReachTheBoards_data();
    void finishesBySmsReachTheBoards();
    void algeTimeLines();
    void printerLineStopsAtTheBuffersEnd();
    void deviceLineAnswersTheMtuQuestion();
    void clearStartLists();
    void clearOfOneRunPostsOnce();
    void swimmingRaceLines();

    void groupUpload();
    void groupNumberOfFourDigits();
    void groupUploadEndingOnGroup0AnswersFalse();
    void startingListUpload();
    void autostartDates_data();
    void autostartDates();
    void uploadBlockEndsOnItsOwnStopMarker_data();
    void uploadBlockEndsOnItsOwnStopMarker();
    void competitorNames();
    void fileReplacesItsRuns();

    void jsonFrames();
    void jsonFrameTabRestarts();
    void climateLines();

private:
    RunningRace &race() { return *m_open->race(); }
    Serial &serial() { return *m_open->app().serial(); }
    // Puts bytes in front of the port and reads every input they hold.
    void feed(const SerialPort &port, const QByteArray &bytes);
    // Returns what was sent since the last call and forgets it, so a check covers all feeds made
    // after the previous writes().
    QByteArrayList writes();
    int eventCount() const { return m_open->race()->eventsModel->rowCount(); }
    Entities::EntityPtr<Entities::Event> storedEvent(int row) const { return m_open->race()->eventsModel->get(row); }

    // One application for the class: each test opens its own race in it and
    // puts back what it changed of the application (edition, protocol, tick
    // types, the weather probe), and finds port 1 empty.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // Members are destroyed in reverse order, so spies and reader go before the race, and the race
    // before the shared application. cleanup() and the tests that reopen a race keep the same
    // order by hand.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    Vek3Enum::VersionType m_versionType = Vek3Enum::VersionType(0);
    SerialEnum::ProtocolType m_protocol = SerialEnum::TESSARO_VEK2_PROTOCOL;
    QMap<int, int> m_tickTypes;
    std::unique_ptr<SerialPathFinder> m_reader;
    std::unique_ptr<QSignalSpy> m_writes;
    std::unique_ptr<QSignalSpy> m_forms;
};

void TestSerialPartnerInput::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestSerialPartnerInput::init()
{
    // The race comes first, because serial() and everything saved below are reached through
    // m_open.
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    serial().setRunningRace(&race());
    serial().clearSerialBuffer(0);
    m_versionType = m_open->app().versionType();
    m_protocol = serial().getOutputProtocol();
    // The lambda returns the map by value, so this is a copy that later changes of the tick types
    // do not touch.
    m_tickTypes = serial().serialTickType.read([](const QMap<int, int> &types) { return types; });
    m_reader = std::make_unique<SerialPathFinder>();
    // Both spies are made after the set-up, so they record only what the test itself causes.
    m_writes = std::make_unique<QSignalSpy>(&serial(), &Serial::sendSocketData);
    m_forms = std::make_unique<QSignalSpy>(&m_open->app(), &Application::showFormMessage);
}

void TestSerialPartnerInput::cleanup()
{
    // Spies and reader go before the settings are put back, so nothing emitted by the restoring is
    // recorded. The race goes last, since app() and serial() need it until then.
    m_forms.reset();
    m_writes.reset();
    m_reader.reset();
    m_open->app().setVersionType(m_versionType);
    serial().setOutputProtocol(m_protocol);
    // The whole map is replaced, so an entry that a test added disappears as well.
    serial().serialTickType.update([this](QMap<int, int> &types) { types = m_tickTypes; });
    // The blocks live in the shared application. A bib left in one would make the next test's
    // check for an unset bib fail.
    for (const int port : {1, 2})
        serial().serialOutDynamic(port).update([](SerialOutDynamic &block) { block = SerialOutDynamic(); });
    m_open->app().clima()->setIsUsingClimaProbe(false);
    m_open.reset();
}

void TestSerialPartnerInput::cleanupTestCase()
{
    m_shared.reset();
}

void TestSerialPartnerInput::feed(const SerialPort &port, const QByteArray &bytes)
{
    // The loop runs until scanLeadByte answers 0. One feed may hold several inputs, and a reader
    // that gives up early leaves bytes behind; these are scanned for a new lead byte, so they do
    // not wait for the next feed.
    serial().ungetSerialData(port.key, bytes.constData(), bytes.size());
    for (char lead = m_reader->scanLeadByte(port); lead != 0; lead = m_reader->scanLeadByte(port))
        m_reader->dispatch(lead, port);
}

QByteArrayList TestSerialPartnerInput::writes()
{
    QByteArrayList all;
    for (const QVariantList &write : *m_writes)
        all << write.at(0).toByteArray();
    // Without the clear, a later check for "no answer" would see the answers already compared.
    m_writes->clear();
    return all;
}

// --- output control and parameter commands

void TestSerialPartnerInput::outputControlRunningTime()
{
    // Sign '1', ten seconds and one day: the offset runs a day less 10 s.
    feed(PCA, outputControl('A', 12, 0, 2, '1', "0000100000", '1', 20));
    const SerialOutDynamic block = serial().serialOutDynamic(1).get();
    // Time counts in 1/50000 s. A day less ten seconds is 86400 - 10 = 86390 s, and 86390 * 50000
    // = 4319500000. The value is beyond 32 bits, hence the LL.
    QCOMPARE(block.timeOffset, boost::optional<qint64>(4319500000LL));
    QCOMPARE(block.bib, boost::optional<uint>(12u));
    // The request carries run 0, which stands for the race's current run; the second run, 2, is
    // taken as sent.
    QCOMPARE(block.run, boost::optional<uint>(race().currentRun()));
    QCOMPARE(block.stopRun, boost::optional<uint>(2u));
    // Channel 255 of the request is the stop and is kept as 65535 in the block.
    QCOMPARE(block.stopLogicalChannel, boost::optional<int>(65535));
    // 200 ms runs at the tenth-second pace.
    QCOMPARE(block.intervalMs, boost::optional<qint64>(100));
    QCOMPARE(block.cyclicSlot, boost::optional<int>(1));
}

void TestSerialPartnerInput::outputControlFromPort2ActsAsB()
{
    // The letter 'S' fills the block of the port the request came in on. The second check matters
    // as much as the first: nothing may land in the block of port 1.
    feed(PCB, outputControl('S', 12, 1, 1, '0', "0000000000", '0', 20));
    QCOMPARE(serial().serialOutDynamic(2).get().bib, boost::optional<uint>(12u));
    QVERIFY(!serial().serialOutDynamic(1).get().bib);
}

void TestSerialPartnerInput::outputControlTickTypes_data()
{
    QTest::addColumn<char>("command");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("tickType");
    QTest::addColumn<QByteArrayList>("replies");
    // The period counts in units of 10 ms: 10 gives tenths and 100 gives seconds. A period of 5
    // would be 50 ms; it is answered with code 'H' and leaves the port disabled, not at its former
    // tick type.
    QTest::newRow("'a' disables port 1") << 'a' << 0 << int(SerialEnum::SER_TICK_DISABLED) << QByteArrayList();
    QTest::newRow("'A' 10: tenths") << 'A' << 10 << int(SerialEnum::SER_TICK_DEC) << QByteArrayList();
    QTest::newRow("'A' 100: seconds") << 'A' << 100 << int(SerialEnum::SER_TICK_SEC) << QByteArrayList();
    QTest::newRow("'A' 5: refused") << 'A' << 5 << int(SerialEnum::SER_TICK_DISABLED)
                                    << QByteArrayList{"\x17R A000H\r\n"};
}

void TestSerialPartnerInput::outputControlTickTypes()
{
    QFETCH(char, command);
    QFETCH(int, period);
    QFETCH(int, tickType);
    QFETCH(QByteArrayList, replies);
    // Starting from seconds makes the disabled and tenths rows show a real change.
    serial().setSerialTickType(1, SerialEnum::SER_TICK_SEC);
    // With bib 60000 and target 'A' the request is expected to set the port's tick type, where the
    // running-time tests send bib 12 and target 'S' and look at the block.
    feed(PCA, outputControl(command, 60000, 1, 1, '0', "0000000000", '0', period, 'A'));
    QCOMPARE(serial().serialTickType.value(1), tickType);
    QCOMPARE(writes(), replies);
}

void TestSerialPartnerInput::outputControlRefusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArrayList>("replies");
    // There are two ways to refuse. Run 999, in either place, is dropped without a word, while a
    // bad field is answered with "R A000" and a code: '0' for the letter, 'F' for the sign, '9'
    // for the target.
    QTest::newRow("second run 999: dropped")
        << outputControl('A', 12, 1, 999, '0', "0000000000", '0', 20) << QByteArrayList();
    QTest::newRow("first run 999: dropped")
        << outputControl('A', 12, 999, 1, '0', "0000000000", '0', 20) << QByteArrayList();
    QTest::newRow("unknown letter") << outputControl('X', 12, 1, 1, '0', "0000000000", '0', 20)
                                    << QByteArrayList{"\x17R A0000\r\n"};
    // Only ports 1 and 2 keep a running-time block.
    QTest::newRow("'C' with a bib: refused") << outputControl('C', 12, 1, 1, '0', "0000000000", '0', 20)
                                             << QByteArrayList{"\x17R A0000\r\n"};
    QTest::newRow("'D' with a bib: refused") << outputControl('D', 12, 1, 1, '0', "0000000000", '0', 20)
                                             << QByteArrayList{"\x17R A0000\r\n"};
    QTest::newRow("sign 2") << outputControl('A', 12, 1, 1, '2', "0000000000", '0', 20)
                            << QByteArrayList{"\x17R A000F\r\n"};
    QTest::newRow("target Z") << outputControl('A', 12, 1, 1, '0', "0000000000", '0', 20, 'Z')
                              << QByteArrayList{"\x17R A0009\r\n"};
}

void TestSerialPartnerInput::outputControlRefusals()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArrayList, replies);
    feed(PCA, request);
    QCOMPARE(writes(), replies);
    // Holds for every row, answered or not: a refused request must not leave its bib in the block
    // of port 1. It relies on cleanup() having emptied the block after the test before.
    QVERIFY(!serial().serialOutDynamic(1).get().bib);
}

void TestSerialPartnerInput::handheldBibRestartsTheAthlete()
{
    m_open->app().setVersionType(Vek3Enum::SORVIK_VERSION);
    // Two finishes that differ in bib and time, so the test can tell whether the request touches
    // only the athlete it names.
    race().eventsModel->add(RaceTest::makeEvent(race(), 12, 1, Vek3Enum::QSTOP, 1000, STOP_BIT_FLAG));
    race().eventsModel->add(RaceTest::makeEvent(race(), 13, 1, Vek3Enum::QSTOP, 2000, STOP_BIT_FLAG));
    // Emptied after the adds, so that a message they may have posted is not mistaken for the one
    // the request posts.
    while (Utils::takeMessage(0, 0)) {
    }
    feed(PCA, outputControl('T', 12, 1, 1, '0', "0000000000", '0', 20));
    // The finish of bib 12 stays in the model and gets ANN_FLAG; it is marked, not removed, and so
    // keeps row 0. Bib 13 must stay unmarked.
    QVERIFY(storedEvent(0)->getFlag() & ANN_FLAG);
    QVERIFY(!(storedEvent(1)->getFlag() & ANN_FLAG));
    const auto message = Utils::takeMessage(0, 0);
    QVERIFY(message);
    QCOMPARE(message->code, 9);
    QCOMPARE(writes(), QByteArrayList());
}

// The handheld's bib reaches the show-jumping worker through its queue.
void TestSerialPartnerInput::handheldBibReachesTheShowJumpingWorker()
{
    // init() opened a different race, so everything attached to it is released before it closes.
    // m_forms stays empty from here on, and cleanup() can reset it all the same. The version type
    // saved by init() is still the one to go back to.
    m_forms.reset();
    m_writes.reset();
    m_reader.reset();
    m_open.reset();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SJ_SJ"));
    QVERIFY(race().prgShowJumping);
    m_reader = std::make_unique<SerialPathFinder>();
    m_writes = std::make_unique<QSignalSpy>(&serial(), &Serial::sendSocketData);
    m_open->app().setVersionType(Vek3Enum::SORVIK_VERSION);
    while (Utils::takeMessage(3, 0)) {
    }
    // One request is to give exactly one message: code 2, the bib in value1 and true in value2.
    // The last check fails if the bib is posted twice.
    feed(PCA, outputControl('T', 12, 1, 1, '0', "0000000000", '0', 20));
    // The bib goes to the worker's queue only; the worker takes it while it
    // waits for a rider.
    const auto message = Utils::takeMessage(3, 0);
    QVERIFY(message);
    QCOMPARE(message->code, 2);
    QCOMPARE(message->value1.toInt(), 12);
    QVERIFY(message->value2.toBool());
    QVERIFY(!Utils::takeMessage(3, 0));
}

void TestSerialPartnerInput::parameterCommands()
{
    // Precision and rule are first set to the opposite of what the command asks, so the checks
    // below cannot pass on old values.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_SEC);
    race().setIsIaafRule(true);
    feed(PCA, parameterCommand("1   ", "2510"));
    QCOMPARE(race().timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
    // In units of 1/50000 s a hundredth is 50000 / 100 = 500, and the rounding threshold of 250 is
    // half of that step.
    QCOMPARE(race().timePrecisionStep(), qint64(500));
    QCOMPARE(race().timeRoundingThreshold(), qint64(250));
    QVERIFY(race().isCronoCut());
    QVERIFY(!race().isIaafRule());

    // Set to laps beforehand because argument "3" must leave the mode alone, which shows only if
    // the mode is known. "0" and "1" then switch it to total and to manche.
    race().setDisplayMode(Vek3Enum::SHOW_LAP);
    feed(PCA, parameterCommand("0   ", "3"));
    QCOMPARE(race().displayMode(), Vek3Enum::SHOW_LAP);
    feed(PCA, parameterCommand("0   ", "0"));
    QCOMPARE(race().displayMode(), Vek3Enum::SHOW_TOTAL);
    feed(PCA, parameterCommand("0   ", "1"));
    QCOMPARE(race().displayMode(), Vek3Enum::SHOW_MANCHE);

    // The argument is the channel's own code followed by 300. That number is not accepted, so the
    // mapping read before the command must still stand after it.
    const uint before = race().getPhysic2Logic(0);
    feed(PCA, parameterCommand("2   ", serial().channelCode(0).toLatin1() + "300"));
    QCOMPARE(race().getPhysic2Logic(0), before);

    feed(PCA, parameterCommand("4   ", "0070"));
    QVERIFY(!race().getRunsForTotal(7));
    // One digit for each filter in the order start, lap, stop, aux. "1010" alternates them, so a
    // shift by one place would turn all four checks round.
    feed(PCA, parameterCommand("6   ", "1010"));
    QVERIFY(race().isNoiseFilterStartOn());
    QVERIFY(!race().isNoiseFilterLapOn());
    QVERIFY(race().isNoiseFilterStopOn());
    QVERIFY(!race().isNoiseFilterAuxOn());
    // Covers every command since the start of the test: neither the accepted ones nor the ignored
    // "3" and "300" may send an answer.
    QCOMPARE(writes(), QByteArrayList());

    // The clock command only checks its time: a bad pair answers 'C'.
    feed(PCA, parameterCommand("3   ", "1200000101"));
    QCOMPARE(writes(), QByteArrayList());
    feed(PCA, parameterCommand("3   ", "120000aabb"));
    // The answer repeats the "A001" of the command and ends with the error's letter, 'C' for the
    // time here and 'A' for the "*" given as display mode below.
    QCOMPARE(writes(), QByteArrayList{"\x17R A001C\r\n"});
    feed(PCA, parameterCommand("0   ", "*"));
    QCOMPARE(writes(), QByteArrayList{"\x17R A001A\r\n"});
}

// --- time records and line inputs

void TestSerialPartnerInput::timeRecords()
{
    // Kind 'A' stores the time with NA_FLAG set. The blank physical channel is filled in as 217;
    // the radio modem test sends the same blank and expects 0, so the protocol decides what a
    // blank means.
    feed(PCA, timeRecord('A', 7, "255", "   ", "001"));
    QCOMPARE(eventCount(), 1);
    QCOMPARE(storedEvent(0)->getBibNumber(), qint64(7));
    QVERIFY(storedEvent(0)->getFlag() & NA_FLAG);
    QCOMPARE(storedEvent(0)->getPhysicalChannel(), qint64(217));

    // Run 999 stores nothing, so the count stays at the one event from before.
    feed(PCA, timeRecord('0', 8, "255", "   ", "999"));
    QCOMPARE(eventCount(), 1);

    // A field error names the record's kind.
    feed(PCA, QByteArray("\x17R Z00007X"));
    // The five digits of bib 7 convert, and the 'X' stands where the channel should begin. The 'Z'
    // of the request comes back in front of the code.
    QCOMPARE(writes(), QByteArrayList{"\x17R Z0003\r\n"});
}

void TestSerialPartnerInput::radioModemBlankPhysicalChannel()
{
    // The protocol must be set before the record is fed, as it changes how the blank field is
    // read. cleanup() puts the former one back.
    serial().setOutputProtocol(SerialEnum::RADIO_MODEM_PROTOCOL);
    feed(PCA, timeRecord('0', 9, "255", "   ", "001"));
    QCOMPARE(eventCount(), 1);
    QCOMPARE(storedEvent(0)->getPhysicalChannel(), qint64(0));
}

void TestSerialPartnerInput::finishesBySmsReachTheBoards_data()
{
    QTest::addColumn<bool>("showStop");
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<int>("followed"); // the bib the finish line follows in run 1
    QTest::addColumn<bool>("shown");
    // The record always carries bib 7 in run 1. Following 0 or 8 therefore leaves the finish to
    // the boards, while following 7 means the finish line shows it already. Channel 001 is no
    // stop, so it is not shown even when asked for.
    QTest::newRow("shown") << true << QByteArray("255") << 0 << true;
    QTest::newRow("another athlete followed") << true << QByteArray("255") << 8 << true;
    QTest::newRow("the athlete followed shows his own") << true << QByteArray("255") << 7 << false;
    QTest::newRow("not asked for") << false << QByteArray("255") << 0 << false;
    QTest::newRow("a lap") << true << QByteArray("001") << 0 << false;
}

// A finish the modem received goes to the boards unless the finish line
// shows it itself.
void TestSerialPartnerInput::finishesBySmsReachTheBoards()
{
    QFETCH(bool, showStop);
    QFETCH(QByteArray, channel);
    QFETCH(int, followed);
    QFETCH(bool, shown);
    RunningDisplayboard *board = race().displayboard.load();
    QVERIFY(board);
    FollowingProgram program{uint(followed)};
    // The race keeps a pointer to an object on this function's stack, so it has to be taken back
    // before the function ends.
    race().lendProgram(&program);
    QSignalSpy put(board, &RunningDisplayboard::commandPut);

    const QByteArray record = timeRecord('0', 7, channel.constData(), "   ", "001");
    // The reader is called directly, without scanLeadByte having consumed the lead byte. The
    // record is therefore put in without its first byte; with it, every field would be read one
    // place off.
    serial().ungetSerialData(VIRTUAL.key, record.constData() + 1, record.size() - 1);
    int state = 1;
    m_reader->readTimeRecord(VIRTUAL, state, Vek3Enum::QSMS_CODE, showStop, false);
    // Taken back before the first check after the call, because a failing QCOMPARE returns at once
    // and would leave the race pointing at a destroyed program.
    race().lendProgram(nullptr);

    QCOMPARE(eventCount(), 1);
    // The code handed to readTimeRecord ends up as the event's physical channel, in place of the
    // blank one in the record.
    QCOMPARE(storedEvent(0)->getPhysicalChannel(), qint64(Vek3Enum::QSMS_CODE));
    bool showsTheFinish = false;
    // The board may be given other commands as well, so the test looks for a SHOW_TIME with bib 7
    // among all of them and does not compare the list.
    for (const QList<QVariant> &command : put) {
        if (command.at(1).toInt() == DisplayboardCommand::SHOW_TIME && command.at(2).toUInt() == 7u)
            showsTheFinish = true;
    }
    QCOMPARE(showsTheFinish, shown);
}

void TestSerialPartnerInput::algeTimeLines()
{
    serial().setOutputProtocol(SerialEnum::ALGE_8001_PROTOCOL);
    // The channel's letter may be small or capital and the blanks around it may vary. Channel 1
    // becomes the stop, channel 3 the logical channel 2. Neither line carries a line end.
    feed(PCA, "SST 0012 c1  12:34:56.1234 00");
    feed(PCA, "SST 0013  C3 12:34:57.0000 00");
    QCOMPARE(eventCount(), 2);
    QCOMPARE(storedEvent(0)->getBibNumber(), qint64(12));
    QCOMPARE(storedEvent(0)->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    QCOMPARE(storedEvent(1)->getBibNumber(), qint64(13));
    QCOMPARE(storedEvent(1)->getLogicalChannel(), qint64(2));
}

void TestSerialPartnerInput::printerLineStopsAtTheBuffersEnd()
{
    // A line longer than the receive buffer is cut at its end; the rest is
    // scanned like any bytes and nothing is written past the buffer.
    const QByteArray long300(300, 'x');
    feed(PCA, "\x19" + long300 + "\r\n");
    const char *buffer = m_reader->receiveBufferData();
    // 300 characters were sent, but the text kept is two short of the buffer's size. The surplus
    // is left to feed()'s loop, and the empty port checked next shows that it was used up.
    QCOMPARE(int(qstrlen(buffer)), SerialPathFinder::RECEIVE_BUFFER_SIZE - 2);
    QVERIFY(serial().isSerialBufferEmpty(PCA.key));
}

void TestSerialPartnerInput::deviceLineAnswersTheMtuQuestion()
{
    // Read here from port 1, whose answers reach the test's partner.
    feed(PCA, "!xx!MTU\r");
    // The question is found behind other text on the same line. The writes are joined because only
    // the bytes of the answer matter, not how many writes carry them.
    QCOMPARE(writes().join(), QByteArray("!MTU20\r"));
    // Longer than any device reply: dropped.
    feed(PCA, "!" + QByteArray(300, 'y') + "\r");
    QCOMPARE(writes(), QByteArrayList());
}

void TestSerialPartnerInput::clearStartLists()
{
    QSignalSpy net(race().startingListModel, SIGNAL(netDataReady(QString)));
    feed(PCA, "$CLEARM255\r\n");
    // Run 255 and a letter other than 'M' are both refused with code 'M'; the place that holds the
    // kind in other answers is blank here. Run 0 is accepted, and an accepted clear sends nothing.
    QCOMPARE(writes(), QByteArrayList{"\x17R  000M\r\n"});
    feed(PCA, "$CLEARX\r\n");
    QCOMPARE(writes(), QByteArrayList{"\x17R  000M\r\n"});
    feed(PCA, "$CLEARM0\r\n");
    QCOMPARE(writes(), QByteArrayList());
}

void TestSerialPartnerInput::clearOfOneRunPostsOnce()
{
    while (Utils::takeMessage(0, 0)) {
    }
    feed(PCA, "$CLEARM3\r\n");
    int nines = 0;
    // Takes everything in the queue and counts only code 9, so other messages do not disturb the
    // test but a second 9 fails it.
    while (const auto message = Utils::takeMessage(0, 0))
        nines += message->code == 9 ? 1 : 0;
    QCOMPARE(nines, 1);
}

void TestSerialPartnerInput::swimmingRaceLines()
{
    m_forms.reset();
    m_writes.reset();
    m_reader.reset();
    m_open.reset();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_MA"));
    QVERIFY(race().prgSwimming);
    m_reader = std::make_unique<SerialPathFinder>();
    m_writes = std::make_unique<QSignalSpy>(&serial(), &Serial::sendSocketData);
    // What opening the race put into the queue is thrown away, so posted() sees only what the
    // lines cause.
    while (Utils::takeMessage(3, 0)) {
    }
    // Empties queue 3 and gives each message as "code:value", so a single comparison checks the
    // number, order and content of the messages. Each call starts from an empty queue again.
    const auto posted = [] {
        QStringList codes;
        while (const auto message = Utils::takeMessage(3, 0))
            codes << QStringLiteral("%1:%2").arg(message->code).arg(message->value1.toInt());
        return codes;
    };
    // The literal is split after "\x18" because a hex escape takes in all hex digits that follow;
    // joined, the 5 would become part of the escape. The line has 16 fields: race 5 first, six
    // before the lanes, then ten lanes, of which two are taken.
    feed(PCA, "\x18" "5,1,4,F,M,L,11,12,0,0,0,0,0,0,0,0\r");
    QCOMPARE(posted(), QStringList{"15:5"});
    // No page yet: the run's definition holds the race for the trial to come.
    const auto stored = race().runDefinitionsModel->getByRun(5);
    QVERIFY(stored);
    // The third field counts lengths of the pool, so the stored distance is 4 times the program's
    // lap length.
    QCOMPARE(stored->getRaceLength().value_or(0), qint64(4 * race().prgSwimming->lapLength()));
    // The same race again changes nothing and posts nothing.
    feed(PCA, "\x18" "5,1,4,F,M,L,11,12,0,0,0,0,0,0,0,0\r");
    QCOMPARE(posted(), QStringList());
    // Refused: no lane, too few fields, race 1000.
    feed(PCA, "\x18" "6,1,4,F,M,L,0,0,0,0,0,0,0,0,0,0\r");
    feed(PCA, "\x18" "6,1,4,F,M,L,1,0,0,0,0,0,0,0,0\r");
    feed(PCA, "\x18" "1000,1,4,F,M,L,1,0,0,0,0,0,0,0,0,0\r");
    // All three refusals are silent: no message, no definition for run 6 and no answer. The second
    // line has 15 fields, one lane short; the third is complete but for its race number.
    QCOMPARE(posted(), QStringList());
    QVERIFY(!race().runDefinitionsModel->getByRun(6));
    QCOMPARE(writes(), QByteArrayList());
    // A bad byte in the line answers '1'.
    feed(PCA, "\x18" "5,1\x01\r");
    QCOMPARE(writes(), QByteArrayList{"\x17R  0001\r\n"});
}

// --- uploads

void TestSerialPartnerInput::groupUpload()
{
    // After each "G" line the bibs come in pairs, first and last of a range, and a group may have
    // several. Group 1 has 100 to 199 and 300 to 349, so bib 320 is found through its second
    // range. The ranges are numbered afresh in each group.
    feed(PCA, "$STARTG\r\nG1\r\n100\r\n199\r\n300\r\n349\r\nG2\r\n400\r\n450\r\n$STOPG\r\n");
    QCOMPARE(writes(), QByteArrayList());
    QStringList forms;
    for (const QVariantList &form : *m_forms)
        forms << form.at(0).toString();
    QCOMPARE(forms, (QStringList{"Group N.1 #1 from 100 to 199", "Group N.1 #2 from 300 to 349",
                                 "Group N.2 #1 from 400 to 450"}));
    GroupsListModelEx &groups = *race().groupsModel;
    QCOMPARE(groups.getGroupNameByBibNumber(320, 1), QStringLiteral("Group 1"));
    QCOMPARE(groups.getGroupNameByBibNumber(450, 1), QStringLiteral("Group 2"));

    // A failing reader answers once.
    feed(PCA, "$STARTG\r\n123\r\n");
    // A bib before any "G" line fails the upload. The list of answers has to hold just one entry,
    // although bytes of the upload may be left to scan.
    QCOMPARE(writes(), QByteArrayList{"\x17R  000M\r\n"});
}

void TestSerialPartnerInput::groupNumberOfFourDigits()
{
    feed(PCA, "$STARTG\r\nG1234\r\n123456\r\n200000\r\n$STOPG\r\n");
    // A group number keeps three digits and a bib five; further digits are dropped. So 1234
    // becomes 123, 123456 becomes 12345 and 200000 becomes 20000.
    QCOMPARE(m_forms->last().at(0).toString(), QStringLiteral("Group N.123 #1 from 12345 to 20000"));
}

void TestSerialPartnerInput::groupUploadEndingOnGroup0AnswersFalse()
{
    feed(PCA, "$STARTG\r\nG1\r\n100\r\n199\r\nG0\r\n");
    // The upload is reported as failed, yet the range read before "G0" stays stored: bib 150 still
    // belongs to group 1. A bib of 0 as the start of a range fails in the same way.
    QCOMPARE(writes(), QByteArrayList{"\x17R  000M\r\n"});
    QCOMPARE(race().groupsModel->getGroupNameByBibNumber(150, 1), QStringLiteral("Group 1"));
    feed(PCA, "$STARTG\r\nG1\r\n0\r\n");
    QCOMPARE(writes(), QByteArrayList{"\x17R  000M\r\n"});
}

void TestSerialPartnerInput::startingListUpload()
{
    StartingListsListModelEx &lists = *race().startingListModel;
    // Bib 99 already stands in run 2 at row 4. An upload from a port adds behind it, so the new
    // bibs get rows 5 and 6, while the starts shown to the user count from 1.
    QVERIFY(lists.addElement(startingListEntry(race(), 99, 2, 4)));
    m_forms->clear();
    feed(PCA, "$STARTP\r\nMS\r\n2\r\n15\r\n7\r\n$STOPP\r\n");
    QCOMPARE(writes(), QByteArrayList());
    QCOMPARE(lists.getElement(15, 2)->getRowIndex(), boost::optional<qint64>(5));
    QCOMPARE(lists.getElement(7, 2)->getRowIndex(), boost::optional<qint64>(6));
    QStringList forms;
    for (const QVariantList &form : *m_forms)
        forms << form.at(0).toString();
    QCOMPARE(forms, (QStringList{"Run    N.=   2", "Start = 1 Number =    15", "Start = 2 Number =     7"}));
}

void TestSerialPartnerInput::autostartDates_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("message");
    // The rows cover the calendar's edges: a leap day in a leap year, the same day in a common
    // year, a month of 30 days, a century year without a leap day and a month past 12. Without a
    // DATE block nothing is stored either, so an autostart entry needs one.
    QTest::newRow("no date") << QByteArray() << false << QStringLiteral("1/10000 not valid !      ");
    QTest::newRow("29/2/2024") << QByteArray("DATE\r\n29\r\n2\r\n2024\r\n") << true << QString();
    QTest::newRow("29/2/2023") << QByteArray("DATE\r\n29\r\n2\r\n2023\r\n") << false
                               << QStringLiteral(" Day not valid !");
    QTest::newRow("31/4") << QByteArray("DATE\r\n31\r\n4\r\n2024\r\n") << false << QStringLiteral(" Day not valid !");
    QTest::newRow("1/3/2100") << QByteArray("DATE\r\n1\r\n3\r\n2100\r\n") << true << QString();
    // 2100 is no leap year.
    QTest::newRow("29/2/2100") << QByteArray("DATE\r\n29\r\n2\r\n2100\r\n") << false
                               << QStringLiteral(" Day not valid !");
    QTest::newRow("month 13") << QByteArray("DATE\r\n1\r\n13\r\n2024\r\n") << false
                              << QStringLiteral(" Month not valid !");
}

void TestSerialPartnerInput::autostartDates()
{
    QFETCH(QByteArray, date);
    QFETCH(bool, stored);
    QFETCH(QString, message);
    // Run 1, the optional date, then one entry of five lines: bib 5, hour 10, minute 30 and two
    // zeros. A refused date has to keep the entry out and end in one 'M' answer.
    feed(PCA, "$STARTA\r\nMS\r\n1\r\n" + date + "5\r\n10\r\n30\r\n0\r\n0\r\n$STOPA\r\n");
    const auto entry = race().startingListModel->getElement(5, 1);
    QCOMPARE(bool(entry), stored);
    if (stored) {
        QCOMPARE(entry->getStartTime()->time(), QTime(10, 30));
        QCOMPARE(writes(), QByteArrayList());
    } else {
        // Only the last form is compared, since texts shown before the refusal do not matter here.
        QCOMPARE(m_forms->last().at(0).toString(), message);
        QCOMPARE(writes(), QByteArrayList{"\x17R  000M\r\n"});
    }
}

void TestSerialPartnerInput::uploadBlockEndsOnItsOwnStopMarker_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("otherKind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("starting list") << QByteArray("P") << QByteArray("A") << QStringLiteral("START LIST UPLOAD")
                                   << QStringLiteral("END START LIST UPLOAD");
    QTest::newRow("autostart list") << QByteArray("A") << QByteArray("P")
                                    << QStringLiteral("START AUTOSTART LIST UPLOAD")
                                    << QStringLiteral("END AUTOSTART LIST UPLOAD");
}

// The other kind's stop marker inside a block is ignored: the entry after it
// still belongs to the block. Each kind shows its own texts for 3 s.
void TestSerialPartnerInput::uploadBlockEndsOnItsOwnStopMarker()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, otherKind);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const bool autostart = kind == "A";
    // An autostart entry is five lines, the bib and its time, while a plain starting list entry is
    // the bib alone. Fed with too few lines, the autostart reader would take the next lines as
    // parts of the time.
    const auto entry = [autostart](int bib) {
        const QByteArray number = QByteArray::number(bib) + "\r\n";
        return autostart ? number + "10\r\n30\r\n0\r\n0\r\n" : number;
    };
    const QByteArray date = autostart ? QByteArray("DATE\r\n1\r\n3\r\n2100\r\n") : QByteArray();
    QSignalSpy shown(&m_open->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    feed(PCA, "$START" + kind + "\r\nMS\r\n1\r\n" + date + entry(5) + "$STOP" + otherKind + "\r\n" + entry(6) +
                  "$STOP" + kind + "\r\n");
    QCOMPARE(writes(), QByteArrayList());
    StartingListsListModelEx &lists = *race().startingListModel;
    // Bib 6 comes after the wrong marker. Were the block to end there, bib 5 would be stored and
    // bib 6 would be missing.
    QVERIFY(lists.getElement(5, 1));
    QVERIFY(lists.getElement(6, 1));
    QStringList texts;
    for (const QVariantList &message : shown) {
        QCOMPARE(message.at(1).toInt(), 3000);
        texts << message.at(0).toString();
    }
    // Exactly two messages: the other kind's marker must not bring up an end text of its own.
    QCOMPARE(texts, (QStringList{start, end}));
}

void TestSerialPartnerInput::competitorNames()
{
    feed(PCA, "$STARTL\r\n1\tITALY\tNORTH EAST\r\n2\tXXX\tSOUTH_WEST\r\n3\tITA\tDOE\tUPPER_LOWER\r\n$STOPL\r\n");
    QCOMPARE(writes(), QByteArrayList());
    AthletesListModelEx &athletes = *race().athletesModel;
    QCOMPARE(athletes.rowCount(), 3);
    QStringList rows;
    for (int row = 0; row < athletes.rowCount(); ++row) {
        const auto athlete = athletes.rowAt(row);
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(athlete->getBibNumber_())
                    .arg(athlete->getNation() ? *athlete->getNation() : QStringLiteral("-"))
                    .arg(athlete->getName() ? *athlete->getName() : QStringLiteral("-"))
                    .arg(athlete->getSurname() ? *athlete->getSurname() : QStringLiteral("-"));
    }
    // Sorted because the order of the model's rows is not what is tested; the bib in front makes
    // the order fixed.
    rows.sort();
    QCOMPARE(rows, (QStringList{"1|ITA|EAST|NORTH", "2|-|SOUTH WEST|-", "3|ITA|UPPER LOWER|DOE"}));
}

void TestSerialPartnerInput::fileReplacesItsRuns()
{
    StartingListsListModelEx &lists = *race().startingListModel;
    // An entry of the same run that the file does not name. It must be gone afterwards, unlike in
    // an upload from a port, which adds to the run.
    QVERIFY(lists.addElement(startingListEntry(race(), 99, 2, 1)));
    // No stop marker: the file's end ends the upload.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("$STARTP\r\nMS\r\n2\r\n15\r\n");
    // Closing writes the text out before readTextFile opens the file by name. The file itself
    // lasts until the QTemporaryFile is destroyed.
    file.close();
    QVERIFY(serial().readTextFile(file.fileName()));
    // The same loop as in feed(), but without putting bytes in first: readTextFile has already
    // supplied the virtual port.
    for (char lead = m_reader->scanLeadByte(VIRTUAL); lead != 0; lead = m_reader->scanLeadByte(VIRTUAL))
        m_reader->dispatch(lead, VIRTUAL);
    QVERIFY(!lists.getElement(99, 2));
    QVERIFY(lists.getElement(15, 2));
}

// --- JSON frames and climate lines

void TestSerialPartnerInput::jsonFrames()
{
    Entities::Athlete athlete;
    athlete.setBibNumber(qlonglong(41));
    athlete.setidAthlete(QStringLiteral("a-41"));
    const QJsonArray data{AthletesListModelEx::convertAthleteToJSon(athlete)};
    const QString frame = Utils::createJsonData(QStringLiteral("Athletes"), QString(), QStringLiteral("id-1"), data,
                                                true);
    feed(PCA, frame.toUtf8());
    // Retried for a while, since the row need not be there the moment the frame has been read.
    DRAVO_TRY_COMPARE(race().athletesModel->rowCount(), 1);
    // The acknowledgement carries the id of the frame it answers, "id-1", and an empty data array.
    QCOMPARE(writes().join(),
             Utils::createJsonData(QStringLiteral("ACK"), QString(), QStringLiteral("id-1"), QJsonArray(), true)
                 .toUtf8());

    // Not on the Bluetooth port, not for the start clock's status.
    feed(BT, frame.toUtf8());
    feed(PCA, Utils::createJsonData(QStringLiteral("Sema"), QStringLiteral("Status"), QStringLiteral("id-2"),
                                    QJsonArray(), true)
                  .toUtf8());
    // An envelope that does not parse calls nothing and hears nothing.
    feed(PCA, "\t{\"Header\":{},\"Data\":[]}\x02");
    feed(PCA, "\tnot json\x02");
    // One check for all four frames above: Bluetooth, the clock's status, the empty header and the
    // text that is no JSON must each stay unanswered.
    QCOMPARE(writes(), QByteArrayList());
}

void TestSerialPartnerInput::jsonFrameTabRestarts()
{
    const QString whole = Utils::createJsonData(QStringLiteral("Groups"), QString(), QStringLiteral("id-3"),
                                                QJsonArray(), false);
    // Twenty characters of a frame are cut off by a second tab, after which the whole frame
    // follows. One answer means the beginning was thrown away and not joined to the rest.
    feed(PCA, "\t" + whole.left(20).toUtf8() + "\t" + whole.toUtf8() + "\x02");
    QCOMPARE(writes().size(), 1);
}

void TestSerialPartnerInput::climateLines()
{
    Clima &clima = *m_open->app().clima();
    // Switching the probe on sets ports 1 and 2 to 19200 baud; the rows
    // after this one keep the speeds they had.
    QMap<int, int> speeds;
    // The update is used only to copy the map out. The copy has to be taken before the probe is
    // switched on, as the old speeds are lost afterwards.
    serial().serialSpeed.update([&speeds](QMap<int, int> &current) { speeds = current; });
    clima.setIsUsingClimaProbe(true);
    serial().serialSpeed.update([&speeds](QMap<int, int> &current) { current = speeds; });
    // One sample: its values are the averages.
    feed(PCA, "\x02Q,180,3.26,0,1013.4,55,12.34,4.56,0,0,0,0\r\n");
    const Clima::Readings readings = clima.averages();
    QCOMPARE(readings.windDirection, boost::optional<int>(180));
    // Values are rounded, not cut: 3.26 gives 3.3, 1013.4 gives 1013, 12.34 gives 12.3 and 4.56
    // gives 4.6. The floats compare equal because both sides hold the value nearest to one
    // decimal.
    QCOMPARE(readings.windSpeed, boost::optional<float>(3.3f));
    QCOMPARE(readings.pressure, boost::optional<int>(1013));
    QCOMPARE(readings.humidity, boost::optional<int>(55));
    QCOMPARE(readings.temperature, boost::optional<float>(12.3f));
    QCOMPARE(readings.dewpoint, boost::optional<float>(4.6f));
    // A line short of a field, or with one that does not convert, is dropped.
    feed(PCA, "\x02Q,180,3.26,0,1013.4,55,12.34,4.56,0,0,0\r\n");
    feed(PCA, "\x02Q,90,3.26,0,1013.4,5x,12.34,4.56,0,0,0,0\r\n");
    // The second bad line carries 90 degrees. If any of it had been taken, the average would no
    // longer be 180. The first is one field short of the twelve that a line needs.
    QCOMPARE(clima.averages().windDirection, boost::optional<int>(180));
    QCOMPARE(clima.getAvgSnowTemperature(), QString());
    feed(PCA, "VCP-HVD200,1,2,-3.46,4,5\r\n");
    // Rounded to the nearest tenth, also below zero: -3.46 gives -3.5, where cutting would give
    // -3.4.
    QCOMPARE(clima.averages().snowTemperature, boost::optional<float>(-3.5f));
}

// --- the receive worker on its thread, a loopback partner

class TestSerialPartnerWorkers : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class, its serial link and workers started by
    // the first test; each test opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();
    void pausedJsonFrameIsDropped();
    void failingUploadAnswersOnce();
    void athleteListLandsWhileTheUserInterfaceAsks();

private:
    RunningRace &race() { return *m_open->race(); }
    void send(const QByteArray &bytes)
    {
        // Returns only after the socket has handed the bytes on, so a pause that a test makes
        // begins after its bytes have left.
        m_partner->write(bytes);
        QVERIFY(m_partner->waitForBytesWritten(WAIT_MS));
    }
    // Everything the partner received within ms, or once until() holds of
    // it. This thread's event loop runs meanwhile: the link's server and its
    // clients live on this thread.
    QByteArray receive(int ms, const std::function<bool(const QByteArray &)> &until = nullptr)
    {
        QByteArray all;
        IntakeTest::waitFor(
            [&] {
                // until() is given everything received so far, not just the latest piece, so an
                // answer that arrives in several parts is still recognised. With no until() the
                // wait lasts the full ms.
                all += m_partner->readAll();
                return until && until(all);
            },
            ms);
        return all + m_partner->readAll();
    }

    static constexpr int WAIT_MS = 20000;
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<QTcpSocket> m_partner;
};

void TestSerialPartnerWorkers::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    Serial &serial = *m_open->app().serial();
    serial.start();
    // The race is set before the workers start, so the receive worker finds one from its first
    // input on.
    serial.setRunningRace(&race());
    m_open->app().startWorkers();
    m_partner = std::make_unique<QTcpSocket>();
    m_partner->connectToHost(QHostAddress::LocalHost, serial.serverPort());
    QVERIFY(m_partner->waitForConnected(WAIT_MS));
    // waitForConnected ends when the system has accepted the connection. The link notices its new
    // client only through this thread's event loop, so that is waited for separately.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(serial.isBtAppConnected(), WAIT_MS);
}

void TestSerialPartnerWorkers::cleanup()
{
    // The link and its workers outlive the race: the receive worker ends
    // what it does with the race's models before the race closes, and the
    // next partner finds the link without one.
    Application &app = m_open->app();
    QVERIFY(DravoTest::waitFor([&app] { return !app.serialPathFinder()->isBusy(); }, WAIT_MS));
    m_partner.reset();
    QVERIFY(DravoTest::waitFor([&app] { return !app.serial()->isBtAppConnected(); }, WAIT_MS));
    m_open.reset();
}

void TestSerialPartnerWorkers::pausedJsonFrameIsDropped()
{
    const QString whole = Utils::createJsonData(QStringLiteral("Groups"), QString(), QStringLiteral("id-4"),
                                                QJsonArray(), false);
    // The time-out under test, short: the pause outlasts it, the frame is
    // dropped and the worker is idle.
    Application &app = m_open->app();
    app.serial()->setFrameTimeout(SHORT_FRAME_TIMEOUT_MS);
    // Capturing starts before the bytes go out, as the message could otherwise come too early to
    // be counted.
    DravoTest::LogCapture log;
    send("\t" + whole.left(20).toUtf8());
    const bool dropped = IntakeTest::waitFor(
        [] { return DravoTest::LogCapture::count(QtInfoMsg, QStringLiteral("a frame not whole within")) == 1; },
        WAIT_MS);
    // The time-out belongs to the application that all tests share. It is put back before the
    // first check, because a failing check leaves the function and the following tests would run
    // with 100 ms.
    app.serial()->setFrameTimeout(SerialClientInputs::DEFAULT_FRAME_TIMEOUT_MS);
    QVERIFY(dropped);
    QVERIFY(DravoTest::waitFor([&app] { return !app.serialPathFinder()->isBusy(); }, WAIT_MS));
    // The rest of the dropped frame is no frame, and the next whole frame is
    // read as usual: its acknowledgement is all the partner hears, in order.
    send(whole.mid(20).toUtf8() + "\x02");
    send("\t" + whole.toUtf8() + "\x02");
    const QByteArray acknowledgement =
        Utils::createJsonData(QStringLiteral("ACK"), QString(), QStringLiteral("id-4"), QJsonArray(), true).toUtf8();
    const QByteArray received =
        receive(WAIT_MS, [&](const QByteArray &all) { return all.size() >= acknowledgement.size(); });
    // The wait ends once enough bytes are there, and the comparison is exact: an answer to the
    // dropped frame would come first and fail it.
    QCOMPARE(received, acknowledgement);
}

void TestSerialPartnerWorkers::failingUploadAnswersOnce()
{
    // The block never ends: its input is read as it is once the partner's
    // time-out is up, short here, and the upload fails for want of bytes.
    Serial &serial = *m_open->app().serial();
    serial.setFrameTimeout(SHORT_FRAME_TIMEOUT_MS);
    send("$STARTP\r\n7\r\n");
    const QByteArray received = receive(WAIT_MS, [](const QByteArray &all) { return all.contains("\r\n"); });
    serial.setFrameTimeout(SerialClientInputs::DEFAULT_FRAME_TIMEOUT_MS);
    QCOMPARE(received, QByteArray("\x17R  000M\r\n"));
    // Once: a status asked now is answered with nothing of the upload before it.
    send("\x16R M9999001S");
    const QByteArray marker("\x18R ME9999001");
    const QByteArray after = receive(WAIT_MS, [&](const QByteArray &all) { return all.contains(marker); });
    QVERIFY2(after.startsWith(marker), after.constData());
}

void TestSerialPartnerWorkers::athleteListLandsWhileTheUserInterfaceAsks()
{
    // A thousand entries keep the worker busy long enough for the request below to fall into the
    // middle of the upload.
    QByteArray list("$STARTL\r\n");
    for (int bib = 1; bib <= 1000; ++bib)
        list += QByteArray::number(bib) + "\tITA\tRUNNER " + QByteArray::number(bib) + "\r\n";
    list += "$STOPL\r\n";
    send(list);
    // The receive worker waits for the model's thread, which is this one:
    // a request of the user interface meanwhile must not wait for it.
    QElapsedTimer watchdog;
    watchdog.start();
    m_open->app().serialPathFinder()->sendRequestGroup();
    // No event loop runs on this thread between send() and here, so the worker cannot get its
    // calls answered. If the request needed something the worker holds while it waits, neither
    // would go on; the limit of one second tells a quick return from such a wait.
    QVERIFY(watchdog.elapsed() < 1000);
    // Waited for with this thread's event loop running: the worker's call
    // for each athlete is answered at once, not on a QTRY wait's next turn.
    QVERIFY(IntakeTest::waitFor([this] { return race().athletesModel->rowCount() == 1000; }, 60000));
}

template struct DravoTest::Registration<TestSerialPartnerInput>;
template struct DravoTest::Registration<TestSerialPartnerWorkers>;

#include "tst_serialpartnerinput.moc"
