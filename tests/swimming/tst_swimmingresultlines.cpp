// The printed result lines of lane touches, the rank digit with its holder,
// the manual and difference lines, and the ranking table header.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "entities/event.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::Entities::EntityPtr;
using Wenlo::Vek3::Entities::Event;

namespace {

// Event times count in ticks of 50000 to the second. The touch at 50 * SECOND lies 2,500,000 ticks
// after the start, and the 6000 ticks of the difference test are 0.12 s.
constexpr qint64 SECOND = 50000;
// The trial's start event and the touches share this offset. It is not zero, so a line that
// printed the raw ticks of a touch instead of its net time would not match.
constexpr qint64 START = 2000 * SECOND;
constexpr int RUN = 5;
// Marks a data row that passes no rank holder. resultLine() turns it into a null pointer, so the
// value itself never reaches printResults().
constexpr int NO_HOLDER = -1;

// Builds a touch of lane 1 in run RUN, with net counted from START. The id comes from row, so two
// events of one test need different rows, as 7 and 8 in the difference test. Bib 11 differs from
// lane 1 on purpose: a line that showed the bib in the lane column would fail.
EntityPtr<Event> touchAt(qint64 net, qint64 channel, qint64 flag, qint64 row)
{
    auto event = EntityPtr<Event>::create(QVariant(QStringLiteral("t%1").arg(row)));
    event->setTicks(boost::optional<qint64>(START + net));
    event->setRun(RUN);
    event->setBibNumber(11);
    event->setAux(boost::optional<qint64>(1));
    event->setLogicalChannel(channel);
    event->setFlag(flag);
    event->setRowIndex(row);
    return event;
}

} // namespace

// Prints single lines through a SwimmingThread and compares the text character by character. The
// application and the race are opened once; init() gives each test row a new worker, known program
// settings and an empty m_printed, which the printer's signal fills. A test then puts the state of
// lane 1 into the trial with setLane(), calls a print method of the worker directly and reads
// m_printed.
class TestSwimmingResultLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void resultLine_data();
    void resultLine();
    void differenceAfterTheSecondTouch();
    void tableHeader();

private:
    // Valid between initTestCase() and cleanupTestCase(), because it reads through m_open.
    // program() depends on it in turn.
    RunningRace &race() { return *m_open->race(); }
    PrgSwimming &program() { return *race().prgSwimming; }
    // The shared formatter's text of a net time as the lines print it.
    QString timeText(qint64 ticks, uint kind);
    // Both events default to null, so a call without them also clears the last events of the lane.
    void setLane(uint lap, uint rank, const EntityPtr<Event> &touch = {}, const EntityPtr<Event> &manual = {});

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<SwimmingThread> m_worker;
    QString m_printed;
    QMetaObject::Connection m_connection;
};

void TestSwimmingResultLines::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
    // The race needs the shared application to exist first, and cleanupTestCase() releases the two
    // in the opposite order.
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_A1"));
    // The precision is fixed here because timeText() passes the same race value to the formatter.
    // The expected text and the printed line then agree on the number of decimals.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
}

void TestSwimmingResultLines::cleanupTestCase()
{
    m_open.reset();
    m_shared.reset();
}

void TestSwimmingResultLines::init()
{
    // A new worker for each row keeps laps, ranks and last events of one row out of the next.
    m_worker = std::make_unique<SwimmingThread>(&program(), nullptr);
    // The program gets a plain pointer while m_worker keeps the ownership, so cleanup() must take
    // the pointer back before it destroys the worker.
    program().setWorker(m_worker.get());
    // All settings that the tests change are set again here. resultLine() changes the
    // configuration and the manual time switch, and the difference test changes both print
    // switches.
    program().configuration = SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO;
    program().totalSides = 1;
    program().isPrintManualTime = true;
    program().isPrintTimeDifference = false;
    program().isPrintComplete = false;
    program().isUsingBibNumbers = false;
    m_worker->updateTrial(RUN, [](SwimmingTrial &t) {
        // With four laps the finish row can use lap 4 as the last one.
        t.totalLaps = 4;
        t.startEvent = EntityPtr<Event>::create(QVariant(QStringLiteral("start")));
        t.startEvent->setTicks(boost::optional<qint64>(START));
    });
    m_printed.clear();
    // The direct connection appends the text inside the emit itself. The tests can therefore read
    // m_printed right after a print call, without running an event loop.
    m_connection = connect(m_open->app().printer(), &Printer::newText, this,
                           [this](const QString &text, bool) { m_printed += text; }, Qt::DirectConnection);
}

void TestSwimmingResultLines::cleanup()
{
    // Without this the next init() would add a second connection, and text would be appended twice
    // from the second row on.
    disconnect(m_connection);
    program().setWorker(nullptr);
    m_worker.reset();
}

QString TestSwimmingResultLines::timeText(qint64 ticks, uint kind)
{
    char text[32] = {};
    // The limit 180000000 is 3600 * 50000, one hour in ticks. The 2,500,000 ticks of 50.00 s stay
    // below it and take 768; a time of an hour or more takes 256.
    const uint width = ticks < 0 || ticks < 180000000 ? 768 : 256;
    // The formatter returns the index at which the text begins in the buffer, so the result is
    // read from text + start and not from the buffer's first character.
    const uint start = DateTime::timeFormatter(ticks, text, 20, width | race().timePrecision() | kind, false, false, 0,
                                               false, nullptr);
    return QString::fromLatin1(text + start);
}

void TestSwimmingResultLines::setLane(uint lap, uint rank, const EntityPtr<Event> &touch,
                                      const EntityPtr<Event> &manual)
{
    m_worker->updateTrial(RUN, [&](SwimmingTrial &t) {
        // Lap and last events go into side 0 alone, which fits the single side that init() sets.
        t.lanes[1].touchpadLap = {lap, 0};
        t.lanes[1].rank = rank;
        t.lanes[1].lastTouchpadEvent[0] = touch;
        t.lanes[1].lastManualEvent[0] = manual;
    });
}

void TestSwimmingResultLines::resultLine_data()
{
    using namespace SwimmingFlags;
    QTest::addColumn<int>("configuration");
    QTest::addColumn<qint64>("flag");
    QTest::addColumn<int>("channel");
    QTest::addColumn<uint>("laneLap");
    QTest::addColumn<uint>("rank");
    QTest::addColumn<int>("holder");
    QTest::addColumn<bool>("printManual");
    // T stands for the net time 50.00.
    QTest::addColumn<QString>("expected");
    const int automatic = SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO;
    const int rowing = SWEnum::CONFIGURAZIONE_CANOTTAGGIO;
    // The rowing lines end with the run number, 5 as in RUN. The ranked line has one space fewer
    // between rank and lane than the others, so the blanks of the expected texts must be kept
    // exactly.
    QTest::newRow("rowing skipped") << rowing << SKIPPED << 2 << 2u << 1u << NO_HOLDER << true
                                    << "SK  1  2 T    5\r\n";
    QTest::newRow("rowing ranked") << rowing << qint64(0) << 2 << 2u << 1u << NO_HOLDER << true
                                   << " 1 1  2 T    5\r\n";
    QTest::newRow("rowing not ranked") << rowing << qint64(0) << 2 << 2u << 25u << NO_HOLDER << true
                                       << "RR  1  2 T    5\r\n";
    // The touch's channel is lap 1 while the lane is already at lap 2. The line shows the lap of
    // the touch and dashes instead of the rank.
    QTest::newRow("older lap") << automatic << qint64(0) << 1 << 2u << 1u << NO_HOLDER << true << "--  1  1 T\r\n";
    // A rank of 13 shows its last digit, 13 % 10 = 3, while 33 in the next row gives RR although
    // it ends in 3 as well.
    QTest::newRow("provisional 13 prints 3") << automatic << qint64(0) << 2 << 2u << 13u << NO_HOLDER << true
                                             << " 3  1  2 T\r\n";
    QTest::newRow("33 is not ranked") << automatic << qint64(0) << 2 << 2u << 33u << NO_HOLDER << true
                                      << "RR  1  2 T\r\n";
    // The holder starts at 0, so digit 3 is printed and becomes the holder. The second row starts
    // with holder 3, and the same digit is left blank.
    QTest::newRow("tie, first row") << automatic << qint64(0) << 2 << 2u << 3u << 0 << true << " 3  1  2 T\r\n";
    QTest::newRow("tie, second row") << automatic << qint64(0) << 2 << 2u << 3u << 3 << true << "    1  2 T\r\n";
    // Channel 65535 is not printed as a lap: the line shows 4, the lap of the lane and the last of
    // the trial.
    QTest::newRow("finish") << automatic << qint64(0) << 65535 << 4u << 1u << NO_HOLDER << true << " 1  1  4 T\r\n";
    QTest::newRow("keyboard") << automatic << KEYB << 2 << 2u << 2u << NO_HOLDER << true << " 2  1  2 T Key\r\n";
    QTest::newRow("skipped touch") << automatic << SKIPPED << 2 << 2u << 2u << NO_HOLDER << true
                                   << "--  1  2 T Skp\r\n";
    QTest::newRow("manual") << automatic << SWIMMING_MANUAL << 2 << 2u << 2u << NO_HOLDER << true
                            << "--  1  2 T Bck\r\n";
    // With manual times off the whole line is dropped, not just its suffix, so the expected text
    // is empty.
    QTest::newRow("manual, manual times off") << automatic << SWIMMING_MANUAL << 2 << 2u << 2u << NO_HOLDER << false
                                              << "";
    QTest::newRow("three buttons") << int(SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO) << qint64(0) << 2 << 2u << 2u
                                   << NO_HOLDER << true << " 2  1  2 T R2\r\n";
}

void TestSwimmingResultLines::resultLine()
{
    QFETCH(int, configuration);
    QFETCH(qint64, flag);
    QFETCH(int, channel);
    QFETCH(uint, laneLap);
    QFETCH(uint, rank);
    QFETCH(int, holder);
    QFETCH(bool, printManual);
    QFETCH(QString, expected);
    program().configuration = configuration;
    program().isPrintManualTime = printManual;
    setLane(laneLap, rank);
    // A copy that printResults() can change through the pointer. For NO_HOLDER the cast wraps to a
    // huge number, but then null is passed instead.
    uint held = uint(holder);
    m_worker->printResults(SWEnum::STAMPA_STANDARD, touchAt(50 * SECOND, channel, flag, 7), 0, false,
                           holder == NO_HOLDER ? nullptr : &held, false);
    // The placeholder is replaced together with the blank before it. The empty expectation of the
    // last manual row holds no placeholder and stays empty.
    QCOMPARE(m_printed, expected.replace(QLatin1String(" T"), QLatin1Char(' ') + timeText(50 * SECOND, 0x2000)));
    if (holder != NO_HOLDER)
        QCOMPARE(held, rank % 10);
}

// The difference is printed once, after the later touch of the pair, even
// when manual times are not printed.
void TestSwimmingResultLines::differenceAfterTheSecondTouch()
{
    using namespace SwimmingFlags;
    program().isPrintTimeDifference = true;
    program().isPrintManualTime = false;
    const auto touch = touchAt(50 * SECOND, 2, 0, 7);
    const auto manual = touchAt(50 * SECOND + 6000, 2, SWIMMING_MANUAL, 8);
    // The lane knows both events before the first print. The touch line must still come out
    // without a difference, since the manual time is the later of the two.
    setLane(2, 1, touch, manual);
    m_worker->printResults(SWEnum::STAMPA_STANDARD, touch, 0, false, nullptr, false);
    const QString time = timeText(50 * SECOND, 0x2000);
    QCOMPARE(m_printed, " 1  1  2 " + time + "\r\n");
    // Cleared so that the second comparison sees the text of the manual event alone.
    m_printed.clear();
    m_worker->printResults(SWEnum::STAMPA_STANDARD, manual, 0, false, nullptr, false);
    // The time printed is the gap of 6000 ticks between the two events, not the net time of the
    // manual one, and the rank gives way to dashes.
    QCOMPARE(m_printed, "--  1  2 " + timeText(6000, 0x8000) + " Dif\r\n");
}

void TestSwimmingResultLines::tableHeader()
{
    m_worker->printTableHeader(false);
    QCOMPARE(m_printed, QStringLiteral(" Rank      \r\n |  Lane   \r\n |  |  Lap   Time \r\n |  |  |     |\r\n"
                                       " V  V  V     V\r\n"));
    m_printed.clear();
    m_worker->printTableHeader(true);
    // The header with the race column is compared from its third line on, where the additional
    // column shows.
    QVERIFY(m_printed.endsWith(
        QStringLiteral(" |  |  |     |     Race\r\n |  |  |     |       |\r\n V  V  V     V       V\r\n")));
}

// The file has no QTEST main of its own; this instantiation is the one place that hands the class
// over for running.
template struct DravoTest::Registration<TestSwimmingResultLines>;

#include "tst_swimmingresultlines.moc"
