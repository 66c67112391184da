// The Nixel character-board layouts on an open race: the bytes each puts on
// the wire, the groups they answer and draw on, and the running times they
// file and stop.

#include "testmain.h"

#include "boardframes.h"
#include "cyclicboardrace.h"
#include "racerecipes.h"

#include "raceevents.h"

#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// The start given to bib 7 in the running-time tests, in ticks of 1/50000 s.
constexpr qint64 START = 3000000000LL;
constexpr qint64 SECOND = 50000;

// A character line as the board gets it: ESC, the board letter, 'S', the
// column in two digits, the text, ETX and (sum of the bytes + 3) & 0x7F.
QByteArray line(int board, int column, const QByteArray &text)
{
    // An empty text on board 0, column 0 shows the checksum: ESC, A, S, 0, 0 add up to 27 + 65 +
    // 83 + 48 + 48 = 271, plus 3 is 274, and 274 & 0x7F is 18. Two digits limit the column to 0 to
    // 99.
    QByteArray frame;
    frame.append('\x1b');
    frame.append(char('A' + board));
    frame.append('S');
    frame.append(char('0' + column / 10));
    frame.append(char('0' + column % 10));
    frame.append(text);
    // The sum runs from ESC to the end of the text. ETX is appended only afterwards, and the 3
    // added to the sum is its value.
    int sum = 0;
    for (const char c : frame)
        sum += uchar(c);
    frame.append('\x03');
    frame.append(char((sum + 3) & 0x7F));
    return frame;
}

// The parts of a command that vary between data rows. The rows fill it with brace lists, so the
// order of the fields matters: exchanging value1 and value2 would still compile but swap the
// statuses of the two tracks.
struct Command
{
    int code = 0;
    int group = 0;
    int displayMode = 0;
    // No bib and bib 0 are different inputs. The frame rows for layout 1 check both, and both give
    // a blank line.
    boost::optional<uint> bib;
    // In the two-track rows value1 is the status of the first track and value2 that of the second.
    // Left empty, no status is given.
    boost::optional<int> value1;
    boost::optional<int> value2;
};

DisplayboardCommand commandOf(const Command &c)
{
    DisplayboardCommand command;
    command.code = c.code;
    command.group = c.group;
    command.displayMode = c.displayMode;
    command.bibNumber = c.bib;
    command.programValue1 = c.value1;
    command.programValue2 = c.value2;
    // Fixed for all commands, so the rows do not carry a run.
    command.run = 1;
    return command;
}

} // namespace

// Must stand outside the unnamed namespace, where the macro can specialise Qt's template, and
// before the first addColumn<Command>.
Q_DECLARE_METATYPE(Command)

class TestCharacterBoardLayouts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every data row, so each row takes its race anew and
    // gives it back. cleanupTestCase closes the races once, after the last row.
    void init();
    void cleanup();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void frames_data();
    void frames();
    void heightsAddUpAndRaiseTheMaximum();
    // The running-time tests last: they share a race of their own.
    void runningTimeIsFiledOnItsGroup_data();
    void runningTimeIsFiledOnItsGroup();
    void twoTrackStatusesKeepTheRunningTime_data();
    void twoTrackStatusesKeepTheRunningTime();

private:
    RunningRace &race() { return m_races.race(); }
    RunningDisplayboard &board() { return m_races.board(); }
    QVariant run(int id, const Command &c, uint boardIndex = 0)
    {
        // Looks the layout up by its id and calls it at once. The result holds the answer to a
        // question such as the name or the sample, and is an invalid QVariant where the layout
        // stays silent.
        return board().catalogueLayout(id)(commandOf(c), boardIndex);
    }
    // The running-time tests share a race on which bib 7 started at START.
    static BoardsTest::RaceRecipe recipeOf(const QByteArray &test)
    {
        // The names are compared as text. A renamed running-time test would fall through to the
        // empty recipe and find no start for bib 7.
        if (test == "runningTimeIsFiledOnItsGroup" || test == "twoTrackStatusesKeepTheRunningTime")
            return BoardsTest::bibStarted(7, START);
        return {};
    }

    // Provides the race, its board, the stepped clock and the cyclic handler. Tests with the same
    // recipe can share a race, so what a row changes on it may still be there for the next one.
    BoardsTest::CyclicBoardRace m_races{START + SECOND};
};

void TestCharacterBoardLayouts::init()
{
    m_races.use(recipeOf(QTest::currentTestFunction()));
    // Set for every row, because the expected samples and the width of several time fields depend
    // on hundredths.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
}

void TestCharacterBoardLayouts::cleanup()
{
    m_races.release();
}

void TestCharacterBoardLayouts::cleanupTestCase()
{
    m_races.close();
}

void TestCharacterBoardLayouts::answers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("expected");
    const int single = RunningRace::SINGLE_START;
    const int dual = RunningRace::DUAL_TIMER;
    const int swimming = RunningRace::SWIMMING;
    // At hundredths the nine-character sample is right-aligned seconds.
    const QString nine = FunctionDisplayboard::sampleTime(9, Vek3Enum::TIME_PRECISION_CEN, false);
    // Code 34 asks for the name, 35 for the sample and 38 for a second sample. The name depends on
    // the program: with the dual timer the same layout is the time of track A.
    QTest::newRow("0 name") << 0 << single << 0 << 34 << QVariant("Running Time");
    QTest::newRow("0 name, dual timer") << 0 << dual << 0 << 34 << QVariant("Time A Track");
    QTest::newRow("0 sample") << 0 << single << 0 << 35 << QVariant(nine);
    // An empty string is an answer. The invalid QVariant of the next rows means that the layout
    // gives none.
    QTest::newRow("0 second sample") << 0 << single << 0 << 38 << QVariant(QString());
    QTest::newRow("0 silent on group 1") << 0 << single << 1 << 34 << QVariant();
    QTest::newRow("0 sample silent on group 1") << 0 << single << 1 << 35 << QVariant();
    // Layout 26 answers for the second track on group 0, although it draws only on group 1, as the
    // frame rows below show.
    QTest::newRow("26 name, second track") << 26 << dual << 0 << 34 << QVariant("Time B Track");
    QTest::newRow("26 sample on group 0") << 26 << dual << 0 << 35 << QVariant(nine);
    QTest::newRow("26 silent on group 1") << 26 << dual << 1 << 35 << QVariant();
    // Two digits and a blank leave six of the nine characters for the time. Layout 34 has three
    // digits and a blank, which leave five.
    QTest::newRow("24 sample")
        << 24 << single << 0 << 35
        << QVariant(QStringLiteral("12 ") + FunctionDisplayboard::sampleTime(6, Vek3Enum::TIME_PRECISION_CEN, false));
    QTest::newRow("1 sample") << 1 << single << 0 << 35 << QVariant("123 4567");
    QTest::newRow("5 sample") << 5 << single << 0 << 35 << QVariant("R12 N345");
    QTest::newRow("6 sample, swimming") << 6 << swimming << 0 << 35 << QVariant(QStringLiteral("R12 L345 ") + nine);
    QTest::newRow("34 sample") << 34 << single << 0 << 35
                               << QVariant(QStringLiteral("123 ")
                                           + FunctionDisplayboard::sampleTime(5, Vek3Enum::TIME_PRECISION_CEN, false));
    QTest::newRow("34 silent on group 1") << 34 << single << 1 << 34 << QVariant();
    // Layouts 137 and 139 answer on group 1 too, where 0, 9, 26 and 34 stay silent.
    QTest::newRow("137 name on group 1") << 137 << single << 1 << 34 << QVariant("1 Num Time Name");
    QTest::newRow("139 sample on group 1")
        << 139 << single << 1 << 35 << QVariant(QStringLiteral("  3 45678 ") + nine + QStringLiteral(" Name"));
    QTest::newRow("3 sample") << 3 << single << 0 << 35 << QVariant("Name");
    QTest::newRow("9 silent on group 1") << 9 << single << 1 << 35 << QVariant();
}

void TestCharacterBoardLayouts::answers()
{
    QFETCH(int, id);
    QFETCH(int, program);
    QFETCH(int, group);
    QFETCH(int, code);
    QFETCH(QVariant, expected);
    // Has to come before the question, since some names and samples are chosen by the program
    // type.
    race().setProgramType(program);
    Command c;
    c.code = code;
    c.group = group;
    QCOMPARE(run(id, c), expected);
}

void TestCharacterBoardLayouts::frames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("board");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QList<QByteArray>>("expected");
    const QByteArray nine(9, ' ');
    const int bib = DisplayboardCommand::SHOW_BIB;
    const int start = DisplayboardCommand::START_RUNNING_TIME;
    const int group = Vek3Enum::SHOW_GROUP;
    // The bib is right-aligned to column 7 and the ninth character stays blank.
    QTest::newRow("1 bib 12") << 1 << 0 << Command{bib, 0, 0, 12u, {}, {}}
                              << QList<QByteArray>{line(0, 0, "      12 ")};
    // Bib 0 counts as no bib. Board 2 makes the letter in the expected frame a C.
    QTest::newRow("1 bib 0") << 1 << 2 << Command{bib, 0, 0, 0u, {}, {}} << QList<QByteArray>{line(2, 0, nine)};
    QTest::newRow("1 no bib") << 1 << 0 << Command{bib, 0, 0, {}, {}, {}} << QList<QByteArray>{line(0, 0, nine)};
    QTest::newRow("1 group display on 512")
        << 1 << 0 << Command{start, 0, group, 12u, {}, {}} << QList<QByteArray>{line(0, 0, nine)};
    // An empty list means that nothing is sent, so the old line stays on the board. A blanked line
    // would be a frame of its own.
    QTest::newRow("1 on group 1") << 1 << 0 << Command{bib, 1, 0, 12u, {}, {}} << QList<QByteArray>{};
    QTest::newRow("5 bib 7") << 5 << 0 << Command{bib, 0, 0, 7u, {}, {}} << QList<QByteArray>{line(0, 0, "R   N  7")};
    // The number has three places. 1000 does not fit and becomes three dashes, where 7 in the row
    // above is padded to the right.
    QTest::newRow("5 bib 1000") << 5 << 0 << Command{bib, 0, 0, 1000u, {}, {}}
                                << QList<QByteArray>{line(0, 0, "R   N--- ")};
    QTest::newRow("5 group display on 512")
        << 5 << 0 << Command{start, 0, group, 7u, {}, {}} << QList<QByteArray>{line(0, 0, "R   N--- ")};
    QTest::newRow("5 ignores 65") << 5 << 0 << Command{65, 0, 0, 7u, {}, {}} << QList<QByteArray>{};
    // No start: the running time fails, the line is blanked, and the number
    // is blanked for a group display.
    QTest::newRow("34 group display, no start")
        << 34 << 0 << Command{start, 0, group, 7u, {}, {}} << QList<QByteArray>{line(0, 0, nine), line(0, 0, "   ")};
    // The order counts: the blank line covers all nine columns, so the number has to follow it to
    // remain visible in columns 0 to 2.
    QTest::newRow("34 bib 1000, no start")
        << 34 << 0 << Command{start, 0, 0, 1000u, {}, {}} << QList<QByteArray>{line(0, 0, nine), line(0, 0, "---")};
    QTest::newRow("34 no bib, no start")
        << 34 << 0 << Command{start, 0, 0, {}, {}, {}} << QList<QByteArray>{line(0, 0, nine), line(0, 0, "---")};
    // A shown bib has a zero time: the number, then the 6-character field
    // from column 3 (its blank lead and its digits are sent apart).
    QTest::newRow("34 bib shown") << 34 << 1 << Command{bib, 0, 0, 7u, {}, {}}
                                  << QList<QByteArray>{line(1, 0, "  7"), line(1, 3, " "), line(1, 4, " 0.00")};
    // A clear covers the whole width of the layout: 18 blanks here, 36 for layouts 137 and 138,
    // nine for 26.
    QTest::newRow("3 clear") << 3 << 0 << Command{64, 0, 0, {}, {}, {}}
                             << QList<QByteArray>{line(0, 0, QByteArray(18, ' '))};
    QTest::newRow("137 clear on 65") << 137 << 1 << Command{65, 0, 0, {}, {}, {}}
                                     << QList<QByteArray>{line(1, 0, QByteArray(36, ' '))};
    QTest::newRow("138 clear on group 1") << 138 << 0 << Command{64, 1, 0, {}, {}, {}}
                                          << QList<QByteArray>{line(0, 0, QByteArray(36, ' '))};
    QTest::newRow("139 ignores 66") << 139 << 0 << Command{66, 0, 0, {}, {}, {}} << QList<QByteArray>{};
    QTest::newRow("9 group display clears") << 9 << 0 << Command{128, 0, group, 7u, {}, {}}
                                            << QList<QByteArray>{line(0, 0, nine)};
    QTest::newRow("9 no event on 512") << 9 << 0 << Command{start, 0, 0, 7u, {}, {}}
                                       << QList<QByteArray>{line(0, 0, nine)};
    // The time is sent in two parts, a blank at column 0 and eight characters from column 1, which
    // together fill the nine columns.
    QTest::newRow("10 zero time on 37") << 10 << 0 << Command{bib, 0, 0, 7u, {}, {}}
                                        << QList<QByteArray>{line(0, 0, " "), line(0, 1, "    0.00")};
    QTest::newRow("10 no event on 512") << 10 << 0 << Command{start, 0, 0, 7u, {}, {}}
                                        << QList<QByteArray>{line(0, 0, " "), line(0, 1, "    0.00")};
    // The time field from column 9 is blanked first, then the whole line is written from column 0
    // with the letters R and N but no digits.
    QTest::newRow("6 no time, number") << 6 << 0 << Command{128, 0, 0, 7u, {}, {}}
                                       << QList<QByteArray>{line(0, 9, "         "), line(0, 0, "R   N             ")};
    QTest::newRow("0 on group 1") << 0 << 0 << Command{64, 1, 0, 7u, {}, {}} << QList<QByteArray>{};
    // The opposite of layout 0: group 0 belongs to the other track and sends nothing, while the
    // same clear on group 1 blanks the line.
    QTest::newRow("26 on group 0") << 26 << 0 << Command{64, 0, 0, 7u, {}, {}} << QList<QByteArray>{};
    QTest::newRow("26 clear on group 1") << 26 << 0 << Command{64, 1, 0, 7u, {}, {}}
                                         << QList<QByteArray>{line(0, 0, nine)};
}

void TestCharacterBoardLayouts::frames()
{
    QFETCH(int, id);
    QFETCH(int, board);
    QFETCH(Command, command);
    QFETCH(QList<QByteArray>, expected);
    // The fetched int named board hides the member function, hence this->.
    const QList<QByteArray> frames = framesOf(this->board(), [&] { run(id, command, uint(board)); });
    QCOMPARE(frames, expected);
}

void TestCharacterBoardLayouts::runningTimeIsFiledOnItsGroup_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("group");
    // The column the time starts at and the field's width.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::newRow("0") << 0 << int(RunningRace::SINGLE_START) << 0 << 0 << 9;
    QTest::newRow("21") << 21 << int(RunningRace::SIMPLE_STOPWATCH) << 0 << 0 << 9;
    QTest::newRow("26") << 26 << int(RunningRace::DUAL_TIMER) << 1 << 0 << 9;
    // The number takes columns 0 to 2, so the time fills 3 to 8. Layouts 2 and 23 put it into
    // columns 9 to 17.
    QTest::newRow("34 at hundredths") << 34 << int(RunningRace::SINGLE_START) << 0 << 3 << 6;
    QTest::newRow("2") << 2 << int(RunningRace::SINGLE_START) << 0 << 9 << 9;
    QTest::newRow("23") << 23 << int(RunningRace::SINGLE_START) << 0 << 9 << 9;
    QTest::newRow("103 at hundredths") << 103 << int(RunningRace::SINGLE_START) << 0 << 3 << 6;
    QTest::newRow("124") << 124 << int(RunningRace::SINGLE_START) << 0 << 3 << 9;
    // The lap time runs on group 1 for a command of group 0.
    QTest::newRow("78") << 78 << int(RunningRace::SIMPLE_STOPWATCH) << 1 << 0 << 9;
}

void TestCharacterBoardLayouts::runningTimeIsFiledOnItsGroup()
{
    QFETCH(int, id);
    QFETCH(int, program);
    QFETCH(int, group);
    QFETCH(int, column);
    QFETCH(int, width);
    race().setProgramType(program);
    // Set for both groups, so that the layout alone decides on which group the time is filed.
    race().runningTimeFlags[0] = true;
    race().runningTimeFlags[1] = true;
    // Layout 78 is the exception: its command goes to group 0 but the row expects the lap time on
    // group 1.
    const bool lapTime = id == 78;
    Command c{DisplayboardCommand::START_RUNNING_TIME, lapTime ? 0 : group, 0, 7u, {}, {}};
    run(id, c);
    QVERIFY(board().hasPage(group, 0));
    // The other group must stay empty, except for layout 78, which files a page on both groups
    // from the one command.
    QCOMPARE(board().hasPage(1 - group, 0), lapTime);

    // One refresh a second later writes the time in the layout's field.
    m_races.clock().advance(SECOND);
    // Each group has its own cyclic task, and the refresh below needs the slot that task occupies.
    const boost::optional<unsigned> slot = m_races.handler().cyclicEvent(group == 0 ? RunningTimeRefresh::GROUP_0_TASK
                                                                                    : RunningTimeRefresh::GROUP_1_TASK);
    QVERIFY(slot);
    // The refresh is called directly here, so its frames fall within the recorded call and the
    // test need not wait for the handler.
    const QList<QByteArray> frames = framesOf(board(), [&] { board().runningTimeRefresh().refreshGroup(*slot); });
    QVERIFY(!frames.isEmpty());
    const QByteArray &time = frames.last();
    // Only the characters that changed are sent: up to the field's end.
    QCOMPARE(time.left(3), line(0, 0, "").left(3));
    // Bytes 3 and 4 hold the column, after ESC, the board letter and S.
    const int from = time.mid(3, 2).toInt();
    QVERIFY(from >= column);
    // A frame has seven bytes besides its text: ESC, letter, S, two column digits, ETX and
    // checksum. For layout 34 a two-character text from column 7 is nine bytes long, and 7 + 9 - 7
    // gives 9, the end of the field (3 + 6).
    QCOMPARE(from + time.size() - 7, column + width);

    // The stop ends it.
    c.code = DisplayboardCommand::STOP_RUNNING_TIME;
    // With 2 as the first status the page is dropped. A 1 would keep it in some layouts, as the
    // last row of the two-track test shows for layout 26.
    c.value1 = 2;
    run(id, c);
    QVERIFY(!board().hasPage(group, 0));
}

void TestCharacterBoardLayouts::twoTrackStatusesKeepTheRunningTime_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Command>("command");
    // kept says whether the page is still filed after the command, blanked whether nine blanks
    // were sent to column 0. The two are independent: code 64 with a status of 1 blanks the line
    // and still keeps the page.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("blanked");
    const int stop = DisplayboardCommand::STOP_RUNNING_TIME;
    // Layout 0 goes by the status of track 2: on a stop, 1 keeps the page and 2 in the next row
    // drops it.
    QTest::newRow("0, 513, track 2 status 1") << 0 << Command{stop, 0, 0, 7u, {}, 1} << true << false;
    QTest::newRow("0, 513, track 2 status 2") << 0 << Command{stop, 0, 0, 7u, {}, 2} << false << false;
    QTest::newRow("0, 64, track 2 status 1") << 0 << Command{64, 0, 0, 7u, {}, 1} << true << true;
    QTest::newRow("34, 64, track 2 status 1") << 34 << Command{64, 0, 0, 7u, {}, 1} << true << true;
    // The same pair of statuses, first 2 and second 1, keeps the page on code 64 here and drops it
    // on a stop in the next row. The stop of layout 26 follows the first status.
    QTest::newRow("26, 64, second status 1, first 2") << 26 << Command{64, 1, 0, 7u, 2, 1} << true << true;
    QTest::newRow("26, 513, first status 2") << 26 << Command{stop, 1, 0, 7u, 2, 1} << false << false;
    QTest::newRow("26, 513, first status 1") << 26 << Command{stop, 1, 0, 7u, 1, 2} << true << false;
}

void TestCharacterBoardLayouts::twoTrackStatusesKeepTheRunningTime()
{
    QFETCH(int, id);
    QFETCH(Command, command);
    QFETCH(bool, kept);
    QFETCH(bool, blanked);
    race().setProgramType(RunningRace::DUAL_TIMER);
    // Copied from the row's command, so group, bib and statuses are the same and only the code
    // differs.
    Command start = command;
    start.code = DisplayboardCommand::START_RUNNING_TIME;
    run(id, start);
    // Without this check, a page that was never filed would pass as one that the command dropped.
    QVERIFY(board().hasPage(command.group, 0));
    // Only the second command is recorded, so blanks sent by the start cannot count as its own.
    const QList<QByteArray> frames = framesOf(board(), [&] { run(id, command); });
    QCOMPARE(board().hasPage(command.group, 0), kept);
    QCOMPARE(frames.contains(line(0, 0, QByteArray(9, ' '))), blanked);
}

void TestCharacterBoardLayouts::heightsAddUpAndRaiseTheMaximum()
{
    // The layouts add to these values, so both must start at 0. Otherwise heights registered
    // earlier would be included.
    board().layoutWidth = 0;
    board().layoutHeight = 0;
    Command c;
    c.code = DisplayboardCommand::REGISTER_HEIGHT;
    for (const int id : {0, 34, 23, 137})
        QCOMPARE(run(id, c), QVariant());
    // The heights of the four layouts add up to 112 in layoutWidth, while layoutHeight keeps only
    // the largest of them, 51.
    QCOMPARE(board().layoutWidth.load(), 14 + 19 + 28 + 51);
    QCOMPARE(board().layoutHeight.load(), 51);
}

template struct DravoTest::Registration<TestCharacterBoardLayouts>;

#include "tst_characterboardlayouts.moc"
