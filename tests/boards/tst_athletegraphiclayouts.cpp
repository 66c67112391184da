// The graphic layouts of the timed athlete on an open race: what each draws,
// in order, for a result, a running time and a clear, and what it answers.
// A drawing is written "T x y operation font text" (0xFF shown as '~') or
// "C x y width height colour". Times are written as the time service draws
// them at that place, so a golden fixes where and how a layout asks for a
// time, not the time format itself.

#include "testmain.h"

#include "raceevents.h"
#include "racerecipes.h"
#include "sharedrace.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "entities/ssenum.h"
#include "models/rankingslistmodelex.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QtTest>

#include <QHash>
#include <QScopeGuard>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Event times are counted in ticks of 1/50000 s. S is the tick of the starts the tests store:
// 3000000000 / 50000 = 60000 s. Finishes and laps are stored as S plus a run time, so the
// difference between a stop and its start is the time a layout has to show.
constexpr qint64 S = 3000000000LL;
constexpr qint64 SECOND = 50000;
// 61 * 50000 + 2345 = 3052345 ticks, or 61.0469 s. The part below a hundredth makes this differ
// from the whole seconds of the ranked recipes.
constexpr qint64 RUN_TIME = 61 * SECOND + 2345;

// Everything the test's thread draws on the graphic boards while it lives;
// the running-time refreshes of the cyclic task draw on their own thread.
struct Drawings
{
    // Both connections have no context object, so the lambdas run in whichever thread emits the
    // signal, and Qt does not drop them when this object goes. They also capture this, so a
    // recorder has to stay where it was built.
    explicit Drawings(FunctionDisplayboard &board)
    {
        connections << QObject::connect(
            &board.device(), &DeviceDisplayboard::drawText,
            [this](int, int x, int y, const QString &text, uint operation, uint font, bool) {
                // Without this test, a refresh from the cyclic task's thread would append to lines
                // while the test reads it, and would add drawings no golden expects.
                if (QThread::currentThread() != owner)
                    return;
                QString shown = text;
                shown.replace(QChar(0xFF), QLatin1Char('~'));
                // The text comes last because it may hold blanks. The first five fields (T, x, y,
                // operation, font) can then be cut off with section(' ', 0, 4), which is how tests
                // compare the place of a time whose digits they cannot foresee.
                lines << QStringLiteral("T %1 %2 %3 %4 %5").arg(x).arg(y).arg(operation).arg(font).arg(shown);
            });
        connections << QObject::connect(&board.device(), &DeviceDisplayboard::resetRect,
                                        [this](int x, int y, int width, int height, uint operation) {
                                            if (QThread::currentThread() != owner)
                                                return;
                                            // Position and size are as the device reports them,
                                            // after any conversion from text units, so the same
                                            // clear gives other numbers on an LED board type than
                                            // on type 1.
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
        // The lambdas hold a pointer to this recorder. Left connected, the next drawing on the
        // board would write into a destroyed list.
        for (const QMetaObject::Connection &c : qAsConst(connections))
            QObject::disconnect(c);
    }
    // Set by its initializer before the constructor body makes the connections, so a signal
    // arriving at once already finds the thread to compare with.
    QThread *const owner = QThread::currentThread();
    QStringList lines;
    QList<QMetaObject::Connection> connections;
};

} // namespace

// Each test draws through drawn() or asks through run() on the race that init() has put into
// m_races, then compares the recorded lines with a golden list. Tests change the program type,
// flags and pages of a race that others use after them, so whatever init() does not set again has
// to be put back by the test itself.
class TestAthleteGraphicLayouts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every data row, not just once per test
    // function.
    void init();
    void cleanup();
    void cleanupTestCase();
    // The tests come grouped by the race they share (recipeOf): the race is
    // opened once per group. First those on the bare single-start race...
    void answers_data();
    // Qt Test runs the slots in the order they are declared. A new test belongs in the group whose
    // recipe it uses; put elsewhere, it would make the race be opened again for the tests that
    // follow.
    void answers();
    void familyFollowsBoardType_data();
    void familyFollowsBoardType();
    void timeSplitLapWithoutTime();
    void speedsOnTwoBoards();
    void rankNameTimeWithoutTime_data();
    void rankNameTimeWithoutTime();
    void gapLayoutsWithoutTime();
    void translatedSamples();
    // (which opens a second race)
    void speedsArePerRace();
    // (which store bib 7's finish halfway, so that the race is not used
    // again)
    void penaltyOfBigTime();
    void rankTimeWithoutTime();
    // ... bib 7 finished...
    void groupOneIsIgnored_data();
    void groupOneIsIgnored();
    void timeSplitLap_data();
    void timeSplitLap();
    void secondTrackTimeOutsideTwoTrack();
    void nameTimeAnswers();
    void splitAndLapWithoutLapTime();
    void winnerOutsideTwoTracks();
    // ... bib 7 started...
    void timeSplitLapRunning();
    void rankTimeRunning();
    void runningRefreshes_data();
    void runningRefreshes();
    // ... bib 9 started...
    void wideGapTimeRunning();
    // ... bibs 7 and 8 ranked...
    void gapLayoutShowsGapBehindLeader();
    void wideGapTime_data();
    void wideGapTime();
    void bestTime();
    // ... bib 7 ranked, bibs 7 and 8 ranked with laps...
    void rankNameTime();
    void rankTime_data();
    void rankTime();
    // ... and the other programs: the stopwatch, and the parallel slalom
    // with its rows' times.
    void pointsDisplay();
    void winnerOfTwoTracks_data();
    void winnerOfTwoTracks();

private:
    RunningRace &race() { return m_races.race(); }
    // Loaded on each call rather than kept, so that after a change of race the tests reach the new
    // race's board.
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    QVariant run(int id, DisplayboardCommand command, uint boardIndex = 1)
    {
        // The board index sets the height at which a layout draws: its block begins at y = 24 *
        // boardIndex, so the default 1 gives the 24 and 36 seen in most goldens and 2 gives 48 and
        // 60. Questions about the layout itself are asked with index 0.
        return board().catalogueLayout(id)(command, boardIndex);
    }
    QStringList drawn(int id, const DisplayboardCommand &command, uint boardIndex = 1)
    {
        // The recorder lives just for this one command, so the lines are those the layout draws
        // before it returns. The layout's answer is dropped; tests that need it call run().
        Drawings d(board());
        run(id, command, boardIndex);
        return d.lines;
    }
    // How the time service draws time at a place.
    QString timeAt(uint x, uint y, uint operation, uint font, int width, qint64 time, char sign = 0,
                   int boardType = 1)
    {
        Drawings d(board());
        // The precision is read from the race at the time of the call, so the expected line has to
        // be built after init() or the recipe has set it.
        board().drawTimeGraphic(boardType, x, y, operation, int(race().timePrecision()), font, width, time, sign);
        // If nothing was drawn, value(0) gives an empty string instead of failing on an empty
        // list.
        return d.lines.value(0);
    }
    // Run 1 and channel QSTOP match the finishes that finishBib7() and the recipes store, so the
    // command finds the time of that bib if there is one. A bib without events takes the layouts'
    // path for a missing time. Tests alter single fields afterwards.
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
    QString clearAt(int boardType, uint x, uint y, uint width, uint height, uint colour)
    {
        Drawings d(board());
        // Lets the device convert text units for the given board type, so a test for an LED board
        // need not write down the dots itself.
        board().device().clearRectInTextUnits(boardType, x, y, width, height, colour);
        return d.lines.value(0);
    }
    // Bibs finished in run 1 after the given run times (in seconds), ranked.
    static BoardsTest::RaceRecipe rankedBibs(const QVector<QPair<uint, qint64>> &finishes)
    {
        QVector<BoardsTest::Finish> timed;
        // Seconds become ticks here: 61 turns into 3050000. The callers give whole seconds, so
        // gaps are whole too, such as 63 - 61 = 2 s.
        for (const auto &finish : finishes)
            timed.append({finish.first, finish.second * SECOND});
        return BoardsTest::bibsFinished(timed, S, true);
    }
    // The last argument is false, so bib 7 has a finish but no ranking, unlike the bibs of
    // rankedBibs().
    static BoardsTest::RaceRecipe bib7Finished() { return BoardsTest::bibsFinished({{7, RUN_TIME}}, S, false); }
    // Stores the start and finish in the race that is already open, for tests that first check the
    // layout without a time and then with one. The time is the same RUN_TIME as in bib7Finished().
    void finishBib7()
    {
        using namespace EventBits;
        race().eventsModel->add(RaceTest::makeEvent(race(), 7, 1, Vek3Enum::QSTART, S, START_BIT_FLAG));
        race().eventsModel->add(RaceTest::makeEvent(race(), 7, 1, Vek3Enum::QSTOP, S + RUN_TIME, STOP_BIT_FLAG));
    }
    // The tests that need events or another program share a race with them.
    static BoardsTest::RaceRecipe recipeOf(const QByteArray &test);

    // init() takes a race from here, cleanup() gives it back after each row and cleanupTestCase()
    // closes the last one. After discard() the race stays usable for the current test but is not
    // handed to the next.
    BoardsTest::SharedRace m_races;
};

// The choice goes by the name of the test function, compared as text. A test that is renamed or
// added without an entry here gets the default recipe with no events, and then fails on its
// drawings rather than on the lookup.
BoardsTest::RaceRecipe TestAthleteGraphicLayouts::recipeOf(const QByteArray &test)
{
    const QVector<QByteArray> finished{"groupOneIsIgnored",         "timeSplitLap", "secondTrackTimeOutsideTwoTrack",
                                       "nameTimeAnswers",           "splitAndLapWithoutLapTime",
                                       "winnerOutsideTwoTracks"};
    if (finished.contains(test))
        return bib7Finished();
    // Bib 7 leads with 61 s and bib 8 follows with 63 s. The goldens of these tests count on that
    // gap of 2 s, or 100000 ticks.
    if (test == "gapLayoutShowsGapBehindLeader" || test == "wideGapTime" || test == "bestTime")
        return rankedBibs({{7, 61}, {8, 63}});
    if (test == "rankNameTime")
        return rankedBibs({{7, 61}});
    if (test == "rankTime") {
        BoardsTest::RaceRecipe recipe = rankedBibs({{7, 61}, {8, 63}});
        // The preparation made by rankedBibs() is copied before recipe.prepare is replaced. The
        // new function captures the copy, so calling it runs the old steps and not itself.
        const auto ranked = recipe.prepare;
        // The description grows with the events, so this recipe does not carry the same text as
        // the plain ranking of bibs 7 and 8 used by the tests before it.
        recipe.preparation += QStringLiteral(", bib 7 at laps 3 and 61441");
        recipe.prepare = [ranked](RunningRace &race) {
            using namespace EventBits;
            // The laps at 30 s and 40 s are stored before ranked() adds the finishes and ranks
            // them, so they are already in the event list when the ranking is made. Channels 3 and
            // 61441 lie on either side of the limit 61440 that rankTime() checks.
            race.eventsModel->add(RaceTest::makeEvent(race, 7, 1, 3, S + 30 * SECOND, LAP_BIT_FLAG));
            race.eventsModel->add(RaceTest::makeEvent(race, 7, 1, 61441, S + 40 * SECOND, LAP_BIT_FLAG));
            ranked(race);
        };
        return recipe;
    }
    if (test == "timeSplitLapRunning" || test == "rankTimeRunning" || test == "runningRefreshes")
        return BoardsTest::bibStarted(7, S);
    if (test == "wideGapTimeRunning")
        return BoardsTest::bibStarted(9, S);
    BoardsTest::RaceRecipe recipe;
    if (test == "winnerOfTwoTracks") {
        // A parallel slalom at hundredths in the row's start mode, bibs 7
        // and 8 timed as the row has them.
        QFETCH(qint64, first);
        // QFETCH works in this helper because init() calls it for each data row, when the row is
        // already selected. The names and types must stay the same as the columns of
        // winnerOfTwoTracks_data().
        QFETCH(qint64, second);
        QFETCH(int, startMode);
        recipe.configuration = QStringLiteral("PS_AS");
        recipe.preparation = QStringLiteral("start mode %1, bib 7 after %2 s, bib 8 after %3 s")
                                 .arg(startMode)
                                 .arg(first)
                                 .arg(second);
        // Captured by value, since the function is run after recipeOf() has returned and its
        // locals are gone.
        recipe.prepare = [first, second, startMode](RunningRace &race) {
            // A failing QVERIFY only returns from this lambda, not from the test. The test
            // therefore checks the program pointer again before it goes on.
            QVERIFY(race.prgParallelSlalom);
            // init() sets hundredths just for the single-start configuration, so this recipe has
            // to do it itself.
            race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
            race.prgParallelSlalom->startMode = startMode;
            using namespace EventBits;
            // Both bibs start at S and stop at S plus their own time. For the row with time 0,
            // start and stop fall on the same tick, which gives a stored time of zero and not a
            // missing one.
            for (const auto &bibTime : {qMakePair(7, first), qMakePair(8, second)}) {
                race.eventsModel->add(RaceTest::makeEvent(race, bibTime.first, 1, Vek3Enum::QSTART, S, START_BIT_FLAG));
                race.eventsModel->add(RaceTest::makeEvent(race, bibTime.first, 1, Vek3Enum::QSTOP,
                                                          S + bibTime.second * SECOND, STOP_BIT_FLAG));
            }
        };
    } else if (test == "pointsDisplay") {
        recipe.configuration = QStringLiteral("SS_AT");
    }
    return recipe;
}

void TestAthleteGraphicLayouts::init()
{
    const BoardsTest::RaceRecipe recipe = recipeOf(QTest::currentTestFunction());
    // The race must be in place before anything below, because race() and board() go through
    // m_races.
    m_races.use(recipe);
    // The single-start races at hundredths; the other programs as they open.
    if (recipe.configuration == QLatin1String("SI_AS")) {
        // Set again before every row, as tests such as answers() and timeSplitLap() switch the
        // shared race to another program. Without this, the next test in the group would start as
        // a swimming or stopwatch race.
        race().setProgramType(RunningRace::SINGLE_START);
        race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    }
}

void TestAthleteGraphicLayouts::cleanup()
{
    // Qt Test also runs this after a failed test, so the race is given back even when a check has
    // left the test early.
    m_races.release();
}

void TestAthleteGraphicLayouts::cleanupTestCase()
{
    m_races.close();
}

void TestAthleteGraphicLayouts::answers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("expected");
    // In the rows below, code 35 asks for the first sample row and 38 for the second, 34 for the
    // name, 32 for the family and 40 for the program types.
    const int single = RunningRace::SINGLE_START;
    // The time part is built with the same sampleTime() the board uses, here for a width of 11
    // characters, so the row fixes the text around it and the width asked for, not the digits.
    QTest::newRow("15 sample 1") << 15 << single << 35 << QVariant(QStringLiteral("T ") + FunctionDisplayboard::sampleTime(11, Vek3Enum::TIME_PRECISION_CEN, false));
    QTest::newRow("15 sample 2") << 15 << single << 38 << QVariant("Split and Lap");
    QTest::newRow("140 sample 2") << 140 << single << 38 << QVariant("Split and Lap");
    QTest::newRow("16 sample 1") << 16 << single << 35 << QVariant("SAv 123.45kmh");
    QTest::newRow("16 sample 2") << 16 << single << 38 << QVariant("SLap 123.45kmh");
    QTest::newRow("28 sample 2") << 28 << single << 38 << QVariant("Name");
    // With two tracks the name sample carries the track's letter: A for layout 28, B for its
    // second-track counterpart 29 in the next row.
    QTest::newRow("28 sample 2, two tracks") << 28 << int(RunningRace::DUAL_TIMER) << 38 << QVariant("Name A");
    QTest::newRow("29 sample 1") << 29 << int(RunningRace::DUAL_TIMER) << 35 << QVariant("Name B");
    QTest::newRow("44 sample 2") << 44 << single << 38 << QVariant("Time G");
    QTest::newRow("114 sample 2") << 114 << single << 38 << QVariant("Time G2");
    // Outside a two-track program layouts 228 and 229 answer with an invalid QVariant, even for
    // their name and family. The program types are different: there the answer is an empty list,
    // which QCOMPARE does not take for an invalid value.
    QTest::newRow("228 sample 1, single start") << 228 << single << 35 << QVariant();
    QTest::newRow("228 sample 1, two tracks") << 228 << int(RunningRace::DUAL_TIMER) << 35 << QVariant("Time B Track");
    QTest::newRow("228 name, single start") << 228 << single << 34 << QVariant();
    QTest::newRow("229 family, single start") << 229 << single << 32 << QVariant();
    QTest::newRow("229 program types, single start") << 229 << single << 40 << QVariant(QVariantList());
    QTest::newRow("229 name, two tracks") << 229 << int(RunningRace::PARALLEL_SLALOM) << 34 << QVariant("Time G2");
    QTest::newRow("93 sample 2") << 93 << single << 38 << QVariant("Split and Lap");
    const QString sample = FunctionDisplayboard::sampleTime(13, Vek3Enum::TIME_PRECISION_CEN, false);
    const int swimming = RunningRace::SWIMMING;
    QTest::newRow("7 sample 1") << 7 << single << 35 << QVariant("R 123 N 45678");
    // Swimming swaps the number for the lane, N for L, in an otherwise equal sample.
    QTest::newRow("7 sample 1, swimming") << 7 << swimming << 35 << QVariant("R 123 L 45678");
    QTest::newRow("7 sample 2") << 7 << single << 38 << QVariant(sample);
    QTest::newRow("13 sample 1") << 13 << single << 35 << QVariant("R 123 N 45678 " + sample);
    QTest::newRow("113 sample 1, swimming") << 113 << swimming << 35 << QVariant("R 123 L 45678 " + sample);
    QTest::newRow("113 sample 2") << 113 << single << 38 << QVariant("Name   (Graphic2)");
    QTest::newRow("14 sample 1") << 14 << single << 35
                                 << QVariant(FunctionDisplayboard::sampleTime(27, Vek3Enum::TIME_PRECISION_CEN, false));
    QTest::newRow("14 sample 2") << 14 << single << 38 << QVariant("(Graphic)");
    // The blank before the time differs between layouts: 76 joins the time directly to Gap, while
    // 112 puts a blank between them. The goldens fix both as they are.
    QTest::newRow("76 sample 1") << 76 << single << 35 << QVariant("R 123 Num/Gap" + sample);
    QTest::newRow("77 sample 1, swimming") << 77 << swimming << 35 << QVariant("R 123 Lane/Gap");
    QTest::newRow("96 sample 1") << 96 << single << 35 << QVariant("Name Best time");
    QTest::newRow("112 sample 1") << 112 << single << 35 << QVariant("R 123 Num/Gap " + sample);
    QTest::newRow("112 sample 1, swimming") << 112 << swimming << 35 << QVariant("R 123 Lane/Gap " + sample);
    QTest::newRow("112 sample 2") << 112 << single << 38 << QVariant("Name  (Graphic) ");
}

void TestAthleteGraphicLayouts::answers()
{
    QFETCH(int, id);
    QFETCH(int, program);
    QFETCH(int, code);
    QFETCH(QVariant, expected);
    // The answers depend on the race's program, so it is set before the question. init() brings
    // single start back for the next row.
    race().setProgramType(program);
    DisplayboardCommand command;
    command.code = code;
    // A question needs no bib: the command carries nothing but its code, and the board index is 0.
    // The comparison is between QVariants, so an invalid answer and an empty string are told
    // apart.
    QCOMPARE(run(id, command, 0), expected);
}

// The family follows the board type through the catalogue; the other
// questions keep the catalogue's answers.
void TestAthleteGraphicLayouts::familyFollowsBoardType_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("15 Crandel") << 15 << 1 << "Crandel";
    QTest::newRow("15 type 13") << 15 << 13 << "vCrandLED";
    // Type 15 is where the two layouts part: layout 15 still answers Crandel, layout 16 answers
    // vCrandLED. The value 255 stands for a board type that is not set.
    QTest::newRow("15 type 15") << 15 << 15 << "Crandel";
    QTest::newRow("16 type 13") << 16 << 13 << "vCrandLED";
    QTest::newRow("16 type 15") << 16 << 15 << "vCrandLED";
    QTest::newRow("16 unset") << 16 << 255 << "Crandel";
}

void TestAthleteGraphicLayouts::familyFollowsBoardType()
{
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(QString, expected);
    DisplayboardCommand command;
    command.code = 32;
    command.displayboardType = type;
    const DisplayboardLayoutFunction layout = board().catalogueLayout(id);
    // Calling an empty function object would throw, so the lookup is checked before the first
    // call.
    QVERIFY(layout);
    QCOMPARE(layout(command, 0), QVariant(expected));
    command.code = 34;
    // The same command, still with its board type, goes to the layout and to the catalogue. The
    // check that follows makes sure they do not agree merely by both being empty.
    QCOMPARE(layout(command, 0), board().catalogueAnswer(id, command));
    QVERIFY(!layout(command, 0).toString().isEmpty());
}

void TestAthleteGraphicLayouts::groupOneIsIgnored_data()
{
    QTest::addColumn<int>("id");
    // Layout 29 is missing on purpose, since it draws for group 1 only. Layouts 228 and 229 have
    // their own test with both groups.
    for (int id : {15, 16, 140, 141, 28, 44, 93, 114, 7, 13, 113, 14, 76, 77, 96, 112})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

void TestAthleteGraphicLayouts::groupOneIsIgnored()
{
    QFETCH(int, id);
    // The list mixes questions (32 to 36, 38, 40) with drawing commands (such as 37, 128 and 512).
    // Bib 7 has a finish in this race, so there is something to draw, and the silence comes from
    // the group alone.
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
    // The label G takes two things together: the stopwatch program and a first program value of 2.
    // Each of the other rows lacks one of them and shows L.
    QTest::newRow("stopwatch, gap") << int(RunningRace::SIMPLE_STOPWATCH) << 2 << "G";
    QTest::newRow("stopwatch, value 1") << int(RunningRace::SIMPLE_STOPWATCH) << 1 << "L";
}

void TestAthleteGraphicLayouts::timeSplitLap()
{
    QFETCH(int, program);
    QFETCH(int, value1);
    QFETCH(QString, lapLabel);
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
    // The three labels and times share the rows at y = 24, 32 and 40. Every drawing but the last
    // carries operation 128; the lap time, drawn last, carries 0, so the order of the list matters
    // as well as the places.
    QCOMPARE(drawn(15, command), expected);
}

void TestAthleteGraphicLayouts::timeSplitLapWithoutTime()
{
    // No event: the row is cleared, the hold ends, and the lap line says it
    // has no lap time.
    TimerSoftware &timer = applicationPointer->softwareTimer(0);
    // A value other than 0 is put into the counter so that the check below proves the layout has
    // reset it.
    timer.counter() = 500u;
    QCOMPARE(drawn(15, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{"C 0 24 90 24 0", "T 0 40 0 1                "}));
    QCOMPARE(unsigned(timer.counter()), 0u);
    // The LED twin converts text units into dots.
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
    const QStringList led = drawn(140, command);
    QCOMPARE(led.size(), 2);
    // The LED numbers are not fixed here. The test asks just that the clear begins at x = 0 and is
    // not the line in text units that layout 15 gives for the same command.
    QVERIFY2(led.at(0).startsWith(QStringLiteral("C 0 ")) && led.at(0) != QStringLiteral("C 0 24 90 24 0"),
             qPrintable(led.at(0)));
    QCOMPARE(drawn(15, bibCommand(DisplayboardCommand::CLEAR)), QStringList{"C 0 24 90 24 0"});
}

void TestAthleteGraphicLayouts::timeSplitLapRunning()
{
    board().tickDelay = 0;
    // A bib with no passage yet: the labels, then the S and L labels again
    // over a zero split and lap.
    QCOMPARE(drawn(15, bibCommand(DisplayboardCommand::START_RUNNING_TIME)),
             (QStringList{"T 0 24 128 1 T ", "T 0 32 128 1 S", "T 0 40 128 1 L", "T 0 32 128 1 S",
                          "T 0 40 128 1 L", timeAt(12, 32, 128, 1, 0, 0), timeAt(12, 40, 0, 1, 0, 0)}));
    // The running time's page is registered by START_RUNNING_TIME and must be gone after
    // STOP_RUNNING_TIME, which the end of this test checks.
    QVERIFY(board().hasPage(0, 1));
    // The refresh draws the running time at (12, y0) in font 1.
    Drawings place(board());
    // A reference drawing of time 0 at the expected place. The refresh shows some other time, so
    // just the first five fields are compared.
    board().drawRunningTimeGraphic(1, 12, 24, 0, int(race().timePrecision()), 1, 0, qint64(0), 0);
    // The flag is raised for this one refresh and lowered again below, because the race goes on to
    // the next tests of the group.
    race().runningTimeFlags[0] = true;
    // The recorder place is still alive and also receives the refresh. That does no harm, as only
    // its first line is read.
    Drawings refresh(board());
    // Called directly and not through the cyclic task, so that it draws on the test's thread, the
    // only one Drawings records.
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
    // The unit is part of the expected text, so it is fixed before the first drawing.
    race().setSpeedUnit(Vek3Enum::SPEED_UNIT_MS);
    // Without an event both lines show their labels, empty values and units.
    const QStringList empty{"T 0 24 128 2 SAv", "C 28 24 38 12 128", "T 66 24 128 2 m/s",
                            "T 0 36 128 2 SLap", "C 28 36 38 12 128", "T 66 36 0 2 m/s"};
    QCOMPARE(drawn(16, bibCommand(DisplayboardCommand::START_RUNNING_TIME)), empty);
    // A result without speeds after the race's boards showed an average
    // speed: the first board clears the changed value area first; the second
    // board shares what the first showed and does not.
    board().m_shownSpeeds.average = 5.0;
    // The order of the boards is part of the test. Drawing board 1 replaces the shown average of
    // 5.0, so by the time board 2 draws there is no change left to clear for.
    for (uint boardIndex : {1u, 2u}) {
        // For board 1 the two lines lie at y = 24 and 36, for board 2 at 48 and 60. The blanks
        // around the number let it be put straight between x and the rest.
        const QString at = QStringLiteral(" %1 ").arg(24 * boardIndex);
        const QString below = QStringLiteral(" %1 ").arg(24 * boardIndex + 12);
        QStringList expected{"T 0" + at + "128 2 SAv", "C 28" + at + "38 12 128", "T 66" + at + "128 2 m/s",
                             "T 0" + below + "128 2 SLap", "C 28" + below + "38 12 128",
                             "T 66" + below + "0 2 m/s"};
        // The additional line is equal to the clear that comes later in the list, so board 1
        // clears the value area from x = 28 to 66 twice.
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
    // race, opened in the same application, clears the value area before its
    // first speed.
    board().m_shownSpeeds.average = 12.5;
    // Without discard(), use() could hand back the race that is already open, and the shown
    // average would still be 12.5.
    m_races.discard();
    m_races.use(QStringLiteral("SI_AS"));
    // board() is called anew here, since the race and its board have been replaced since the value
    // was set.
    QVERIFY(!board().m_shownSpeeds.average);
}

void TestAthleteGraphicLayouts::secondTrackTimeOutsideTwoTrack()
{
    // Bib 7 has a time in this race, so drawing nothing for either group shows that the program
    // type decides, not a missing result.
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
    // No finish is stored yet, so the held penalty time is 0. It is drawn 80 units wide from the
    // left edge, and the P must come after it to stay visible on top.
    const QStringList lines = drawn(44, command);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("C 0 24 90 24 128"));
    QCOMPARE(lines.at(1), timeAt(0, 24, 128, 4, 80, 0));
    QCOMPARE(lines.at(2), QStringLiteral("T 0 24 0 3 P"));
    // A time of track 0 in font 4 at the block's left edge.
    finishBib7();
    // Layout 44 draws in font 4 for board type 1. Its large counterpart 114 draws at the same
    // place in font 6 and passes the board type on as unset, which is the 255 in the expected
    // call.
    QCOMPARE(drawn(44, bibCommand(DisplayboardCommand::SHOW_TIME)), QStringList{timeAt(0, 24, 0, 4, 90, RUN_TIME)});
    QCOMPARE(drawn(114, bibCommand(DisplayboardCommand::SHOW_TIME)),
             QStringList{timeAt(0, 24, 0, 6, 90, RUN_TIME, 0, 255)});
}

void TestAthleteGraphicLayouts::nameTimeAnswers()
{
    // Without an athlete name the name half is only cleared; the time goes
    // to the lower half.
    QCOMPARE(drawn(28, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{"C 0 24 90 12 128", timeAt(10, 36, 0, 2, 0, RUN_TIME)}));
    // This clear touches only the time's half, y = 36 to 48, and leaves the name above it alone.
    QCOMPARE(drawn(28, bibCommand(DisplayboardCommand::CLEAR_TRACK_ROW)), QStringList{"C 0 36 90 12 0"});
    // Layout 29 draws for group 1 only.
    DisplayboardCommand second = bibCommand(DisplayboardCommand::SHOW_TIME);
    QCOMPARE(drawn(29, second), QStringList());
    second.group = 1;
    QCOMPARE(drawn(29, second), (QStringList{"C 0 24 90 12 128", timeAt(10, 36, 0, 2, 0, RUN_TIME)}));
}

void TestAthleteGraphicLayouts::splitAndLapWithoutLapTime()
{
    // Bib 7 has a finish but no lap, so the split line shows RUN_TIME while the lap's value cell,
    // x = 42 to 90, is only cleared. An empty text at 0, 0 with operation 0 closes the list, hence
    // the trailing blank in its golden.
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
    // The board type goes on unset.
    QCOMPARE(drawn(93, command), (QStringList{"T 0 24 128 2 Split", timeAt(42, 24, 128, 2, 48, RUN_TIME, 0, 255),
                                              "T 0 36 128 2 Lap", "C 42 36 48 12 128", "T 0 0 0 0 "}));
}

void TestAthleteGraphicLayouts::rankTime_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("rank");
    // The rank is padded to three places after the R~ label. With channel 3 the cell shows the lap
    // number under L~ instead; with 61441, beyond the lap range, it keeps R~ and leaves the number
    // blank, as it does with the option off.
    QTest::newRow("ranked") << true << int(Vek3Enum::QSTOP) << "T 0 24 128 2 R~  1";
    QTest::newRow("option off") << false << int(Vek3Enum::QSTOP) << "T 0 24 128 2 R~   ";
    QTest::newRow("lap") << true << 3 << "T 0 24 128 2 L~  3";
    QTest::newRow("lap beyond 61440") << true << 61441 << "T 0 24 128 2 R~   ";
}

void TestAthleteGraphicLayouts::rankTime()
{
    QFETCH(bool, option);
    QFETCH(int, channel);
    QFETCH(QString, rank);
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
    command.optionFlag = option;
    command.logicalChannel = channel;
    const QStringList lines = drawn(7, command);
    // The time below, then rank (or lap) and number on the first line.
    QCOMPARE(lines.size(), 3);
    // The time differs by row: 61 s for the finish, 30 s and 40 s for the two laps. Therefore only
    // its place is compared, against a drawing of time 0.
    QCOMPARE(lines.at(0).section(' ', 0, 4), timeAt(10, 36, 128, 2, 0, 0).section(' ', 0, 4));
    QCOMPARE(lines.mid(1), (QStringList{rank, "T 40 24 0 2 N~    7~"}));
}

void TestAthleteGraphicLayouts::rankTimeWithoutTime()
{
    TimerSoftware &timer = applicationPointer->softwareTimer(0);
    timer.counter() = 500u;
    // The clears match the cells of a result: the rank from x = 8 to 40, the number from 48 to 90
    // and the time's whole row below. The labels R and N are not touched.
    QCOMPARE(drawn(7, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{"C 8 24 32 12 128", "C 48 24 42 12 128", "C 0 36 90 12 0"}));
    QCOMPARE(unsigned(timer.counter()), 0u);
    QCOMPARE(drawn(7, bibCommand(DisplayboardCommand::CLEAR)), QStringList{"C 0 24 90 24 0"});
    // Code 131 is the points display's only.
    finishBib7();
    QCOMPARE(drawn(7, bibCommand(131)), QStringList());
}

void TestAthleteGraphicLayouts::rankTimeRunning()
{
    // While the time runs there is no rank yet, so its three places are blank, but the bib number
    // is already shown.
    QCOMPARE(drawn(7, bibCommand(DisplayboardCommand::START_RUNNING_TIME)),
             (QStringList{"T 0 24 128 2 R~   ", "T 40 24 128 2 N~    7~"}));
    QVERIFY(board().hasPage(0, 1));
    Drawings place(board());
    board().drawRunningTimeGraphic(1, 10, 36, 0, int(race().timePrecision()), 2, 0, qint64(0), 0);
    race().runningTimeFlags[0] = true;
    Drawings refresh(board());
    board().runningTimePage24(1);
    race().runningTimeFlags[0] = false;
    QCOMPARE(refresh.lines.size(), 1);
    QCOMPARE(refresh.lines.first().section(' ', 0, 4), place.lines.value(0).section(' ', 0, 4));
    DisplayboardCommand group = bibCommand(DisplayboardCommand::START_RUNNING_TIME);
    group.displayMode = DisplayboardCommand::SHOW_GROUP_MODE;
    // Only the last drawing is fixed here: in group mode the first row is cleared after everything
    // else.
    QCOMPARE(drawn(7, group).last(), QStringLiteral("C 0 24 90 12 128"));
    QCOMPARE(drawn(7, bibCommand(DisplayboardCommand::STOP_RUNNING_TIME)), QStringList());
    QVERIFY(!board().hasPage(0, 1));
}

void TestAthleteGraphicLayouts::rankNameTimeWithoutTime_data()
{
    QTest::addColumn<int>("boardType");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Crandel") << 1
                             << QStringList{"C 8 24 32 12 128", "C 48 24 42 12 128", "C 0 36 90 12 128",
                                            "C 90 24 90 24 0"};
    // The empty list is a mark for the test to fill in. Qt Test calls the data function before
    // init(), so there is no board here yet to convert the LED clear into dots.
    QTest::newRow("vCrandLED") << 13 << QStringList();
}

void TestAthleteGraphicLayouts::rankNameTimeWithoutTime()
{
    QFETCH(int, boardType);
    QFETCH(QStringList, expected);
    // The LED board clears the whole 180-unit block at once.
    if (expected.isEmpty())
        expected << clearAt(13, 0, 24, 180, 24, 0);
    // The board type is carried by the command, so the same race can be asked as a type 1 board
    // and as an LED board of type 13.
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
    command.displayboardType = boardType;
    QCOMPARE(drawn(13, command), expected);
}

void TestAthleteGraphicLayouts::rankNameTime()
{
    QCOMPARE(drawn(13, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{timeAt(90, 24, 128, 4, 90, 61 * SECOND), "T 0 24 128 2 R~  1", "T 40 24 0 2 N~    7~",
                          "C 0 36 90 12 128", "T 0 0 0 0 "}));
    // The big form keeps the board type unset: drawn on no graphic board,
    // the name is not drawn either.
    QCOMPARE(drawn(113, bibCommand(DisplayboardCommand::SHOW_TIME)).value(0),
             timeAt(90, 24, 128, 6, 90, 61 * SECOND, 0, 255));
    // Code 512 in display mode 4 still draws the name.
    using namespace EventBits;
    // Bib 9 gets a start but no finish, so it can have a running time. It is added after the
    // checks on bib 7.
    race().eventsModel->add(RaceTest::makeEvent(race(), 9, 1, Vek3Enum::QSTART, S, START_BIT_FLAG));
    DisplayboardCommand group = bibCommand(DisplayboardCommand::START_RUNNING_TIME, 9);
    group.displayMode = DisplayboardCommand::SHOW_GROUP_MODE;
    const QStringList lines = drawn(13, group);
    // Only the presence of the cleared name block is asked for; the other lines of this command
    // are left open.
    QVERIFY2(lines.contains("C 0 24 90 24 128"), qPrintable(lines.join('|')));
    QVERIFY(board().hasPage(0, 1));
}

void TestAthleteGraphicLayouts::winnerOutsideTwoTracks()
{
    QCOMPARE(drawn(14, bibCommand(DisplayboardCommand::SHOW_TIME)), QStringList{timeAt(0, 24, 0, 4, 0, RUN_TIME)});
    TimerSoftware &timer = applicationPointer->softwareTimer(0);
    timer.counter() = 500u;
    // Bib 9 has no events, so the whole 180-unit block is cleared and the counter set above goes
    // back to 0.
    QCOMPARE(drawn(14, bibCommand(DisplayboardCommand::SHOW_TIME, 9)), QStringList{"C 0 24 180 24 0"});
    QCOMPARE(unsigned(timer.counter()), 0u);
}

void TestAthleteGraphicLayouts::winnerOfTwoTracks_data()
{
    // recipeOf() fetches first, second and startMode by these names to prepare the race. The
    // columns finished and shown are read by the test alone.
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("startMode");
    QTest::addColumn<QString>("shown");
    // The rows of one race (recipeOf) one after the other.
    QTest::newRow("track 1 faster") << qint64(61) << qint64(63) << true << 0 << "winner";
    QTest::newRow("not finished") << qint64(61) << qint64(63) << false << 0 << "first";
    // Bib 7 on the first track needs 63 s and bib 8 needs 61 s, so the board shows the difference
    // of 2 s with a plus sign instead of WINNER.
    QTest::newRow("track 2 faster") << qint64(63) << qint64(61) << true << 0 << "gap";
    QTest::newRow("equal") << qint64(61) << qint64(61) << true << 0 << "first";
    // Equal times normally show the first track's time; start mode 2 clears the board instead.
    // This row differs from the one above in the start mode only.
    QTest::newRow("equal, start mode 2") << qint64(61) << qint64(61) << true << 2 << "empty";
    // A time of 0 on the first track counts as a time: 0 is less than 63, and the row expects
    // WINNER even though finished is false.
    QTest::newRow("zero time") << qint64(0) << qint64(63) << false << 0 << "winner";
}

void TestAthleteGraphicLayouts::winnerOfTwoTracks()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(bool, finished);
    QFETCH(QString, shown);
    QVERIFY(race().prgParallelSlalom);
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME);
    command.firstTrackBib = 7u;
    command.secondTrackBib = 8u;
    // The value 2 in both program values is what tells the layout that the two tracks have
    // finished.
    if (finished) {
        command.programValue1 = 2;
        command.programValue2 = 2;
    }
    const QString erase = QStringLiteral("C 0 24 180 24 0");
    QStringList expected{erase};
    // An unfinished pair erases the block once more before the result. For the row "not finished"
    // this gives two erases and then the 61 s of the first track.
    if (!finished)
        expected << erase;
    if (shown == QLatin1String("winner"))
        expected << QStringLiteral("T 60 24 0 3 WINNER");
    else if (shown == QLatin1String("gap"))
        expected << timeAt(0, 24, 0, 4, 0, (first > second ? first - second : second - first) * SECOND, '+');
    else if (shown == QLatin1String("first"))
        expected << timeAt(0, 24, 0, 4, 0, first * SECOND);
    else
        expected << erase;
    QCOMPARE(drawn(14, command), expected);
}

void TestAthleteGraphicLayouts::gapLayoutsWithoutTime()
{
    TimerSoftware &timer = applicationPointer->softwareTimer(0);
    timer.counter() = 500u;
    QCOMPARE(drawn(76, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{"C 8 24 32 12 128", "C 48 24 42 12 128", "C 0 36 90 12 128", "C 90 24 90 24 0"}));
    QCOMPARE(unsigned(timer.counter()), 0u);
    // Set again because layout 76 has just brought it to 0. Otherwise the second check would pass
    // whatever layout 77 did.
    timer.counter() = 500u;
    // Layout 77 is 90 units wide and ends with the time's row below. Layout 76 has its time in a
    // second block from x = 90 to 180, hence its fourth clear and the wider CLEAR further down.
    QCOMPARE(drawn(77, bibCommand(DisplayboardCommand::SHOW_TIME)),
             (QStringList{"C 8 24 32 12 128", "C 48 24 42 12 128", "C 0 36 90 12 0"}));
    QCOMPARE(unsigned(timer.counter()), 0u);
    QCOMPARE(drawn(76, bibCommand(DisplayboardCommand::CLEAR)), QStringList{"C 0 24 180 24 0"});
    QCOMPARE(drawn(77, bibCommand(DisplayboardCommand::CLEAR)), QStringList{"C 0 24 90 24 0"});
}

void TestAthleteGraphicLayouts::gapLayoutShowsGapBehindLeader()
{
    // Behind the leader the gap takes the number's place.
    QCOMPARE(drawn(77, bibCommand(DisplayboardCommand::SHOW_TIME, 8)),
             (QStringList{timeAt(10, 36, 128, 2, 0, 63 * SECOND), "T 0 24 0 2 R~  2", "C 40 24 50 12 128",
                          timeAt(40, 24, 0, 2, 50, 2 * SECOND, '+')}));
    // The leader shows his number.
    QCOMPARE(drawn(77, bibCommand(DisplayboardCommand::SHOW_TIME, 7)),
             (QStringList{timeAt(10, 36, 128, 2, 0, 61 * SECOND), "T 0 24 0 2 R~  1", "T 40 24 0 2 N~    7~"}));
    // With the option off the table gets no rank, so no gap either.
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME, 8);
    // Bib 8 is still second with a gap of 2 s, so the blank rank and the number in place of the
    // gap result from the option alone.
    command.optionFlag = false;
    QCOMPARE(drawn(76, command),
             (QStringList{timeAt(90, 24, 128, 4, 90, 63 * SECOND), "T 0 24 128 2 R~   ", "T 40 24 128 2 N~    8~",
                          "C 0 36 90 12 128"}));
}

void TestAthleteGraphicLayouts::wideGapTime_data()
{
    QTest::addColumn<uint>("bib");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QStringList>("cells");
    // The word gap is a mark for the test to replace, as the drawing of a time needs the open
    // race.
    QTest::newRow("second") << 8u << true << QStringList{"T 0 24 128 2 R~  2", "T 40 24 128 2 N~    8~", "gap"};
    QTest::newRow("option off") << 8u << false
                                << QStringList{"T 0 24 128 2 R~   ", "T 40 24 128 2 N~    8~", "C 90 24 90 12 128"};
    QTest::newRow("leader") << 7u << true
                            << QStringList{"T 0 24 128 2 R~  1", "T 40 24 128 2 N~    7~", "C 90 24 90 12 128"};
}

void TestAthleteGraphicLayouts::wideGapTime()
{
    QFETCH(uint, bib);
    QFETCH(bool, option);
    QFETCH(QStringList, cells);
    DisplayboardCommand command = bibCommand(DisplayboardCommand::SHOW_TIME, bib);
    command.optionFlag = option;
    const qint64 time = (bib == 7 ? 61 : 63) * SECOND;
    // For the second bib the mark becomes the line for 63 - 61 = 2 s at x = 100. No other cell
    // contains the word, and rows without it are left unchanged.
    cells.replaceInStrings(QStringLiteral("gap"), timeAt(100, 24, 128, 2, 0, 2 * SECOND, '+'));
    // The name with mode 0 ends the group of drawings with an empty text.
    const QStringList expected =
        QStringList{timeAt(180, 24, 128, 6, 90, time)} + cells + QStringList{"C 0 36 180 12 128", "T 0 0 0 0 "};
    // The time on the right, in font 6 from x = 180, is drawn first, then rank, number and gap,
    // and last the name's row.
    QCOMPARE(drawn(112, command), expected);
    // Without a time the five cells are cleared and nothing else is drawn.
    QCOMPARE(drawn(112, bibCommand(DisplayboardCommand::SHOW_TIME, 9)),
             (QStringList{"C 8 24 32 12 128", "C 48 24 42 12 128", "C 0 36 90 12 128", "C 90 24 90 12 128",
                          "C 180 24 90 24 0"}));
}

void TestAthleteGraphicLayouts::wideGapTimeRunning()
{
    // The last command of group 0 is set by hand, so the drawing does not depend on what was shown
    // on this board before.
    board().lastCommands[0].code = DisplayboardCommand::SHOW_TIME;
    QCOMPARE(drawn(112, bibCommand(DisplayboardCommand::START_RUNNING_TIME, 9)),
             (QStringList{"T 0 24 128 2 R~   ", "C 48 24 42 12 128", "C 90 24 90 12 128", "T 40 24 128 2 N~    9~",
                          "C 0 36 180 12 128"}));
    QVERIFY(board().hasPage(0, 1));
    Drawings place(board());
    // The refresh belongs at the place of the final time, x = 180 in font 6 and 90 units wide, so
    // that the result later replaces the running time exactly.
    board().drawRunningTimeGraphic(1, 180, 24, 0, int(race().timePrecision()), 6, 90, qint64(0), 0);
    race().runningTimeFlags[0] = true;
    Drawings refresh(board());
    board().runningTimePage42(1);
    race().runningTimeFlags[0] = false;
    QCOMPARE(refresh.lines.size(), 1);
    QCOMPARE(refresh.lines.first().section(' ', 0, 4), place.lines.value(0).section(' ', 0, 4));
}

void TestAthleteGraphicLayouts::bestTime()
{
    const QStringList leader{"C 0 24 90 12 128", timeAt(10, 36, 0, 2, 0, 61 * SECOND)};
    // The command names bib 8, who ran 63 s, yet the 61 s of bib 7 are expected: the layout shows
    // the best time of the ranking, not the time of the bib asked for.
    QCOMPARE(drawn(96, bibCommand(DisplayboardCommand::SHOW_TIME, 8)), leader);
    // A lap command looks up the finish ranking while lap ranks are off.
    DisplayboardCommand lap = bibCommand(DisplayboardCommand::SHOW_TIME, 8);
    lap.logicalChannel = 3;
    QCOMPARE(drawn(96, lap), leader);
    // Code 512 redraws the leader and starts no running time.
    QCOMPARE(drawn(96, bibCommand(DisplayboardCommand::START_RUNNING_TIME, 8)), leader);
    QVERIFY(!board().hasPage(0, 1));
    QCOMPARE(drawn(96, bibCommand(DisplayboardCommand::STOP_RUNNING_TIME, 8)), QStringList());
    // Without a bib the band is cleared although there is a leader.
    DisplayboardCommand noBib = bibCommand(DisplayboardCommand::SHOW_TIME);
    // Bib 7 still leads the ranking here, which shows that the missing bib number alone leads to
    // the clear.
    noBib.bibNumber = boost::none;
    QCOMPARE(drawn(96, noBib), QStringList{"C 0 24 90 24 0"});
}

void TestAthleteGraphicLayouts::pointsDisplay()
{
    QVERIFY(race().prgSimpleStopwatch);
    // The configuration is not put back for the next test.
    m_races.discard();
    // This setting turns layouts 7 and 76 into points displays. It is changed directly on the
    // program, which is why the race is given up for later tests first.
    race().prgSimpleStopwatch->configuration = SSEnum::CRONO_BASE_PARTITA;
    const QStringList points{"T 43 25 128 3 I", "T 0 24 128 6   0", "T 51 24 0 6   0"};
    // The result and the running-time command must give the same picture: two scores of 0, each
    // padded to four places, with a separator between them. No time is drawn.
    QCOMPARE(drawn(7, bibCommand(DisplayboardCommand::SHOW_TIME)), points);
    QCOMPARE(drawn(7, bibCommand(DisplayboardCommand::START_RUNNING_TIME)), points);
    QCOMPARE(drawn(76, bibCommand(DisplayboardCommand::START_RUNNING_TIME)),
             (QStringList{"T 90 24 128 132 0", "T 180 24 0 132 0"}));
    DisplayboardCommand sample;
    sample.code = LayoutQuery::SAMPLE_ROW1;
    QCOMPARE(run(76, sample, 0), QVariant(QStringLiteral("Points")));
    sample.code = LayoutQuery::SAMPLE_ROW2;
    // The second sample row is a valid but empty string. An invalid QVariant would not compare
    // equal.
    QCOMPARE(run(7, sample, 0), QVariant(QString()));
}

namespace {

// Answers in the layouts' context for the given sources.
class LayoutTranslator : public QTranslator
{
public:
    // The entries are stored before the translator is installed, because the application may ask
    // it for texts from that moment on.
    explicit LayoutTranslator(QHash<QByteArray, QString> entries) : m_entries(std::move(entries))
    {
        QCoreApplication::installTranslator(this);
    }
    // Removed while m_entries still exists, so no translation can be asked of a half-destroyed
    // object, and the following tests see the source texts again.
    ~LayoutTranslator() override { QCoreApplication::removeTranslator(this); }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Other contexts, and sources not in the table, get a null string. Qt then goes on to the
        // next translator and finally to the source text.
        return qstrcmp(context, "AvailableDisplayboards") == 0 ? m_entries.value(sourceText) : QString();
    }
    // The base class calls itself empty as long as no translation file has been loaded. This one
    // takes its texts from m_entries, so it has to say otherwise.
    bool isEmpty() const override { return false; }

private:
    QHash<QByteArray, QString> m_entries;
};

} // namespace

void TestAthleteGraphicLayouts::translatedSamples()
{
    const QString sample = FunctionDisplayboard::sampleTime(13, Vek3Enum::TIME_PRECISION_CEN, false);
    // The first two entries keep the conversion of their source, %s and %c. The third has %d and
    // %n in place of %s, so filling it with a time string would read the wrong arguments.
    LayoutTranslator translator({{"T %s", QStringLiteral("Z %s")},
                                 {"Name %c", QStringLiteral("Nom %c")},
                                 {"R 123 N 45678 %s", QStringLiteral("R 123 N %d%n")}});
    DisplayboardCommand command;
    command.code = LayoutQuery::SAMPLE_ROW1;
    QCOMPARE(run(15, command, 0),
             QVariant(QStringLiteral("Z ") + FunctionDisplayboard::sampleTime(11, Vek3Enum::TIME_PRECISION_CEN, false)));
    // A translation with other conversions is not used.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("has other conversions than its source"));
    // The warning has to be announced before this call, which triggers it. The answer then falls
    // back to the source text with the 13-character sample.
    QCOMPARE(run(13, command, 0), QVariant(QStringLiteral("R 123 N 45678 ") + sample));
    // The track letter is filled in only for a two-track program, so the type is switched before
    // asking for "Nom A".
    race().setProgramType(RunningRace::PARALLEL_SLALOM);
    command.code = LayoutQuery::SAMPLE_ROW2;
    QCOMPARE(run(28, command, 0), QVariant(QStringLiteral("Nom A")));
}

void TestAthleteGraphicLayouts::runningRefreshes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    QTest::addColumn<uint>("font");
    QTest::addColumn<int>("width");
    // Each row gives the place of the layout's time on board 1, where the block begins at y = 24
    // and its lower half at 36. Layout 96 is not listed because it starts no running time.
    QTest::newRow("7") << 7 << 10u << 36u << 2u << 0;
    QTest::newRow("13") << 13 << 90u << 24u << 4u << 90;
    QTest::newRow("14") << 14 << 0u << 24u << 4u << 0;
    QTest::newRow("15") << 15 << 12u << 24u << 1u << 0;
    QTest::newRow("28") << 28 << 10u << 36u << 2u << 0;
    QTest::newRow("44") << 44 << 0u << 24u << 4u << 90;
    QTest::newRow("76") << 76 << 90u << 24u << 4u << 90;
    QTest::newRow("77") << 77 << 10u << 36u << 2u << 0;
    QTest::newRow("93") << 93 << 42u << 24u << 2u << 48;
    QTest::newRow("112") << 112 << 180u << 24u << 6u << 90;
}

void TestAthleteGraphicLayouts::runningRefreshes()
{
    QFETCH(int, id);
    QFETCH(uint, x);
    QFETCH(uint, y);
    QFETCH(uint, font);
    QFETCH(int, width);
    Drawings place(board());
    board().drawRunningTimeGraphic(1, x, y, 0, int(race().timePrecision()), font, width, qint64(0), 0);
    // The blank at the end closes the font field. Without it, font 1 would also match a line in
    // font 12 or 132.
    const QString at = place.lines.value(0).section(' ', 0, 4) + QLatin1Char(' ');
    // Code 512 registers the refresh of the group's task; one refresh
    // draws the running time at the layout's place.
    CyclicHandlerEx handler(CyclicHandler::TickSource::Caller);
    handler.process();
    board().useCyclicHandler(&handler);
    // The handler is a local variable that the board points to. The guard is declared after it and
    // so runs before the handler is destroyed, also when a check leaves the test early: pages are
    // cleared first, then the board lets go of the handler, and then the handler stops.
    const auto release = qScopeGuard([&] {
        board().clearPages(0);
        board().useCyclicHandler(nullptr);
        handler.quitHandler();
    });
    drawn(id, bibCommand(DisplayboardCommand::START_RUNNING_TIME));
    QVERIFY(board().hasPage(0, 1));
    const boost::optional<unsigned> slot = handler.cyclicEvent(RunningTimeRefresh::GROUP_0_TASK);
    // Must hold before the slot is dereferenced below. It shows that starting the running time has
    // registered the task of group 0 with this handler.
    QVERIFY(slot);
    race().runningTimeFlags[0] = true;
    // Created after START_RUNNING_TIME, so the labels and first drawings of that command cannot be
    // mistaken for the refresh.
    Drawings refresh(board());
    board().runningTimeRefresh().refreshGroup(*slot);
    race().runningTimeFlags[0] = false;
    // One matching line is enough, since a layout may draw more than the time in a refresh. On
    // failure the message lists the place looked for and everything that was drawn.
    QVERIFY2(std::any_of(refresh.lines.cbegin(), refresh.lines.cend(),
                         [&](const QString &line) { return line.startsWith(at); }),
             qPrintable(at + QStringLiteral("not in ") + refresh.lines.join('|')));
    drawn(id, bibCommand(DisplayboardCommand::STOP_RUNNING_TIME));
    QVERIFY(!board().hasPage(0, 1));
}

template struct DravoTest::Registration<TestAthleteGraphicLayouts>;
#include "tst_athletegraphiclayouts.moc"
