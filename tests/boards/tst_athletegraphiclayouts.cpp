// The graphic layouts of the timed athlete on an open race: what each draws,
// in order, for a result, a running time and a clear, and what it answers.
// A drawing is written "T x y operation font text" (0xFF shown as '~') or
// "C x y width height colour". Times are written as the time service draws
// them at that place, so a golden fixes where and how a layout asks for a
// time, not the time format itself.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 S = 3000000000LL;
constexpr qint64 SECOND = 50000;
constexpr qint64 RUN_TIME = 61 * SECOND + 2345;

// Everything the test's thread draws on the graphic boards while it lives;
// the running-time refreshes of the cyclic task draw on their own thread.
struct Drawings
{
    explicit Drawings(DeviceDisplayboard &board)
    {
        connections << QObject::connect(&board, &DeviceDisplayboard::drawText,
                                        [this](int, int x, int y, const QString &text, uint operation, uint font, bool) {
                                            if (QThread::currentThread() != owner)
                                                return;
                                            QString shown = text;
                                            shown.replace(QChar(0xFF), QLatin1Char('~'));
                                            lines << QStringLiteral("T %1 %2 %3 %4 %5")
                                                         .arg(x)
                                                         .arg(y)
                                                         .arg(operation)
                                                         .arg(font)
                                                         .arg(shown);
                                        });
        connections << QObject::connect(&board, &DeviceDisplayboard::resetRect,
                                        [this](int x, int y, int width, int height, uint operation) {
                                            if (QThread::currentThread() != owner)
                                                return;
                                            lines << QStringLiteral("C %1 %2 %3 %4 %5")
                                                         .arg(x)
                                                         .arg(y)
                                                         .arg(width)
                                                         .arg(height)
                                                         .arg(operation);
                                        });
    }
    ~Drawings()
    {
        for (const QMetaObject::Connection &c : qAsConst(connections))
            QObject::disconnect(c);
    }
    QThread *const owner = QThread::currentThread();
    QStringList lines;
    QList<QMetaObject::Connection> connections;
};

} // namespace

class TestAthleteGraphicLayouts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void groupOneIsIgnored_data();
    void groupOneIsIgnored();
    void timeSplitLap_data();
    void timeSplitLap();
    void timeSplitLapWithoutTime();
    void timeSplitLapRunning();
    void speedsOnTwoBoards();
    void speedsArePerRace();
    void secondTrackTimeOutsideTwoTrack();
    void penaltyOfBigTime();
    void nameTimeAnswers();
    void splitAndLapWithoutLapTime();

private:
    RunningRace &race() { return *m_open->race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    QVariant run(int id, DisplayboardCommand command, uint boardIndex = 1)
    {
        return board().catalogueLayout(id)(command, boardIndex);
    }
    QStringList drawn(int id, const DisplayboardCommand &command, uint boardIndex = 1)
    {
        Drawings d(board());
        run(id, command, boardIndex);
        return d.lines;
    }
    // How the time service draws time at a place.
    QString timeAt(uint x, uint y, uint operation, uint font, int width, qint64 time, char sign = 0,
                   int boardType = 1)
    {
        Drawings d(board());
        board().drawTimeGraphic(boardType, x, y, operation, int(race().timePrecision()), font, width, time, sign);
        return d.lines.value(0);
    }
    DisplayboardCommand bibCommand(int code, uint bib = 7) const
    {
        DisplayboardCommand command;
        command.code = code;
        command.bibNumber = bib;
        command.run = 1;
        command.displayMode = Vek3Enum::SHOW_MANCHE;
        command.logicalChannel = Vek3Enum::QSTOP;
        return command;
    }
    void finishBib7()
    {
        using namespace EventBits;
        race().eventsModel->add(RaceTest::makeEvent(race(), 7, 1, Vek3Enum::QSTART, S, START_BIT_FLAG));
        race().eventsModel->add(RaceTest::makeEvent(race(), 7, 1, Vek3Enum::QSTOP, S + RUN_TIME, STOP_BIT_FLAG));
    }

    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestAthleteGraphicLayouts::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    race().setProgramType(RunningRace::SINGLE_START);
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
}

void TestAthleteGraphicLayouts::cleanup()
{
    m_open.reset();
}

void TestAthleteGraphicLayouts::answers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("expected");
    const int single = RunningRace::SINGLE_START;
    QTest::newRow("15 sample 1") << 15 << single << 35 << QVariant(QStringLiteral("T ") + FunctionDisplayboard::sampleTime(11, Vek3Enum::TIME_PRECISION_CEN, false));
    QTest::newRow("15 sample 2") << 15 << single << 38 << QVariant("Split and Lap");
    QTest::newRow("140 sample 2") << 140 << single << 38 << QVariant("Split and Lap");
    QTest::newRow("16 sample 1") << 16 << single << 35 << QVariant("SAv 123.45kmh");
    QTest::newRow("16 sample 2") << 16 << single << 38 << QVariant("SLap 123.45kmh");
    QTest::newRow("28 sample 2") << 28 << single << 38 << QVariant("Name");
    QTest::newRow("28 sample 2, two tracks") << 28 << int(RunningRace::DUAL_TIMER) << 38 << QVariant("Name A");
    QTest::newRow("29 sample 1") << 29 << int(RunningRace::DUAL_TIMER) << 35 << QVariant("Name B");
    QTest::newRow("44 sample 2") << 44 << single << 38 << QVariant("Time G");
    QTest::newRow("114 sample 2") << 114 << single << 38 << QVariant("Time G2");
    QTest::newRow("228 sample 1, single start") << 228 << single << 35 << QVariant();
    QTest::newRow("228 sample 1, two tracks") << 228 << int(RunningRace::DUAL_TIMER) << 35 << QVariant("Time B Track");
    QTest::newRow("93 sample 2") << 93 << single << 38 << QVariant("Split and Lap");
}

void TestAthleteGraphicLayouts::answers()
{
    QFETCH(int, id);
    QFETCH(int, program);
    QFETCH(int, code);
    QFETCH(QVariant, expected);
    race().setProgramType(program);
    DisplayboardCommand command;
    command.code = code;
    QCOMPARE(run(id, command, 0), expected);
}

void TestAthleteGraphicLayouts::groupOneIsIgnored_data()
{
    QTest::addColumn<int>("id");
    for (int id : {15, 16, 140, 141, 28, 44, 93, 114})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

void TestAthleteGraphicLayouts::groupOneIsIgnored()
{
    QFETCH(int, id);
    finishBib7();
    for (int code : {32, 33, 34, 35, 36, 38, 40, 37, 128, 512, 64, 66}) {
        DisplayboardCommand command = bibCommand(code);
        command.group = 1;
        QCOMPARE(drawn(id, command), QStringList());
        QCOMPARE(run(id, command), QVariant());
    }
}

void TestAthleteGraphicLayouts::timeSplitLap_data()
{
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("value1");
    QTest::addColumn<QString>("lapLabel");
    QTest::newRow("single start") << int(RunningRace::SINGLE_START) << 2 << "L";
    QTest::newRow("stopwatch, gap") << int(RunningRace::SIMPLE_STOPWATCH) << 2 << "G";
    QTest::newRow("stopwatch, value 1") << int(RunningRace::SIMPLE_STOPWATCH) << 1 << "L";
}

void TestAthleteGraphicLayouts::timeSplitLap()
{
    QFETCH(int, program);
    QFETCH(int, value1);
    QFETCH(QString, lapLabel);
    finishBib7();
    race().setProgramType(program);
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_BIB);
    command.programValue1 = value1;
    command.displayMode = Vek3Enum::SHOW_GAP;
    // Code 37 in the gap mode shows 0 with a lap time of 0.
    const QStringList expected{"T 0 24 128 1 T ",
                               "T 0 32 128 1 S",
                               timeAt(12, 24, 128, 1, 0, 0),
                               timeAt(12, 32, 128, 1, 0, 0),
                               "T 0 40 128 1 " + lapLabel,
                               timeAt(12, 40, 0, 1, 0, 0)};
    QCOMPARE(drawn(15, command), expected);
}

void TestAthleteGraphicLayouts::timeSplitLapWithoutTime()
{
    // No event: the row is cleared, the hold ends, and the lap line says it
    // has no lap time.
    TimerSoftware &timer = applicationPointer->softwareTimer(0);
    timer.counter() = 500u;
    QCOMPARE(drawn(15, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{"C 0 24 90 24 0", "T 0 40 0 1                "}));
    QCOMPARE(unsigned(timer.counter()), 0u);
    // The LED twin converts text units into dots.
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
    const QStringList led = drawn(140, command);
    QCOMPARE(led.size(), 2);
    QVERIFY2(led.at(0).startsWith(QStringLiteral("C 0 ")) && led.at(0) != QStringLiteral("C 0 24 90 24 0"),
             qPrintable(led.at(0)));
    QCOMPARE(drawn(15, bibCommand(DisplayboardCommand::CLEAR)), QStringList{"C 0 24 90 24 0"});
}

void TestAthleteGraphicLayouts::timeSplitLapRunning()
{
    using namespace EventBits;
    race().eventsModel->add(RaceTest::makeEvent(race(), 7, 1, Vek3Enum::QSTART, S, START_BIT_FLAG));
    board().tickDelay = 0;
    // A bib with no passage yet: the labels, then the S and L labels again
    // over a zero split and lap.
    QCOMPARE(drawn(15, bibCommand(DisplayboardCommand::START_RUNNING_TIME)),
             (QStringList{"T 0 24 128 1 T ", "T 0 32 128 1 S", "T 0 40 128 1 L", "T 0 32 128 1 S",
                          "T 0 40 128 1 L", timeAt(12, 32, 128, 1, 0, 0), timeAt(12, 40, 0, 1, 0, 0)}));
    QVERIFY(board().hasPage(0, 1));
    // The refresh draws the running time at (12, y0) in font 1.
    Drawings place(board());
    board().drawRunningTimeGraphic(1, 12, 24, 0, int(race().timePrecision()), 1, 0, qint64(0), 0);
    race().runningTimeFlags[0] = true;
    Drawings refresh(board());
    board().runningTimePage45(1);
    QCOMPARE(refresh.lines.size(), 1);
    QCOMPARE(refresh.lines.first().section(' ', 0, 4), place.lines.value(0).section(' ', 0, 4));
    race().runningTimeFlags[0] = false;
    // Display mode 4 empties the split and lap lines and draws no label.
    DisplayboardCommand group = bibCommand(DisplayboardCommand::START_RUNNING_TIME);
    group.displayMode = DisplayboardCommand::SHOW_GROUP_MODE;
    QCOMPARE(drawn(15, group), QStringList{"C 0 32 90 16 0"});
    QCOMPARE(drawn(15, bibCommand(DisplayboardCommand::STOP_RUNNING_TIME)), QStringList());
    QVERIFY(!board().hasPage(0, 1));
}

void TestAthleteGraphicLayouts::speedsOnTwoBoards()
{
    race().setSpeedUnit(Vek3Enum::SPEED_UNIT_MS);
    // Without an event both lines show their labels, empty values and units.
    const QStringList empty{"T 0 24 128 2 SAv", "C 28 24 38 12 128", "T 66 24 128 2 m/s",
                            "T 0 36 128 2 SLap", "C 28 36 38 12 128", "T 66 36 0 2 m/s"};
    QCOMPARE(drawn(16, bibCommand(DisplayboardCommand::START_RUNNING_TIME)), empty);
    // A result without speeds after the race's boards showed an average
    // speed: the first board clears the changed value area first; the second
    // board shares what the first showed and does not.
    board().m_shownSpeeds.average = 5.0;
    for (uint boardIndex : {1u, 2u}) {
        const QString at = QStringLiteral(" %1 ").arg(24 * boardIndex);
        const QString below = QStringLiteral(" %1 ").arg(24 * boardIndex + 12);
        QStringList expected{"T 0" + at + "128 2 SAv", "C 28" + at + "38 12 128", "T 66" + at + "128 2 m/s",
                             "T 0" + below + "128 2 SLap", "C 28" + below + "38 12 128",
                             "T 66" + below + "0 2 m/s"};
        if (boardIndex == 1)
            expected.prepend("C 28" + at + "38 12 128");
        QCOMPARE(drawn(16, bibCommand(DisplayboardCommand::SHOW_TIME), boardIndex), expected);
    }
    QCOMPARE(drawn(16, bibCommand(DisplayboardCommand::CLEAR)), QStringList{"C 0 24 90 24 0"});
    // Display mode 4 while group 0 shows something else clears.
    DisplayboardCommand group = bibCommand(DisplayboardCommand::SHOW_TIME);
    group.displayMode = DisplayboardCommand::SHOW_GROUP_MODE;
    QCOMPARE(drawn(16, group), QStringList{"C 0 24 90 24 0"});
}

void TestAthleteGraphicLayouts::speedsArePerRace()
{
    // Values shown by one race's boards are not the next race's: a fresh
    // race clears the value area before its first speed.
    board().m_shownSpeeds.average = 12.5;
    m_open.reset();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(!board().m_shownSpeeds.average);
}

void TestAthleteGraphicLayouts::secondTrackTimeOutsideTwoTrack()
{
    finishBib7();
    for (int group : {0, 1}) {
        DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
        command.group = group;
        QCOMPARE(drawn(228, command), QStringList());
        QCOMPARE(drawn(229, command), QStringList());
    }
}

void TestAthleteGraphicLayouts::penaltyOfBigTime()
{
    // Code 134: the left 90 units cleared with colour 128, the penalty time
    // held, then the letter P over its left edge.
    DisplayboardCommand command = bibCommand(134);
    const QStringList lines = drawn(44, command);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("C 0 24 90 24 128"));
    QCOMPARE(lines.at(1), timeAt(0, 24, 128, 4, 80, 0));
    QCOMPARE(lines.at(2), QStringLiteral("T 0 24 0 3 P"));
    // A time of track 0 in font 4 at the block's left edge.
    finishBib7();
    QCOMPARE(drawn(44, bibCommand(DisplayboardCommand::SHOW_TIME)), QStringList{timeAt(0, 24, 0, 4, 90, RUN_TIME)});
    QCOMPARE(drawn(114, bibCommand(DisplayboardCommand::SHOW_TIME)),
             QStringList{timeAt(0, 24, 0, 6, 90, RUN_TIME, 0, 255)});
}

void TestAthleteGraphicLayouts::nameTimeAnswers()
{
    finishBib7();
    // Without an athlete name the name half is only cleared; the time goes
    // to the lower half.
    QCOMPARE(drawn(28, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{"C 0 24 90 12 128", timeAt(10, 36, 0, 2, 0, RUN_TIME)}));
    QCOMPARE(drawn(28, bibCommand(DisplayboardCommand::CLEAR_TRACK_ROW)), QStringList{"C 0 36 90 12 0"});
    // Layout 29 draws for group 1 only.
    DisplayboardCommand second = bibCommand(DisplayboardCommand::SHOW_TIME);
    QCOMPARE(drawn(29, second), QStringList());
    second.group = 1;
    QCOMPARE(drawn(29, second), (QStringList{"C 0 24 90 12 128", timeAt(10, 36, 0, 2, 0, RUN_TIME)}));
}

void TestAthleteGraphicLayouts::splitAndLapWithoutLapTime()
{
    finishBib7();
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
    // The board type goes on unset.
    QCOMPARE(drawn(93, command), (QStringList{"T 0 24 128 2 Split", timeAt(42, 24, 128, 2, 48, RUN_TIME, 0, 255),
                                              "T 0 36 128 2 Lap", "C 42 36 48 12 128", "T 0 0 0 0 "}));
}

template struct DravoTest::Registration<TestAthleteGraphicLayouts>;
#include "tst_athletegraphiclayouts.moc"
