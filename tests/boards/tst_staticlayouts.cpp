// The "Static" graphic layouts: what they answer to the query codes, the
// positions they draw, the start list, and the LED wrappers.

#include "testmain.h"

#include "sharedrace.h"

#include "boards/runningdisplayboard.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "models/displayboardslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// layoutSize ignores the answer to this code and reads the board's layoutWidth and layoutHeight
// afterwards.
constexpr int SIZE_CODE = 46;

// Which renderer and with which fixed parameters.
struct Entry
{
    // 2 picks drawStaticTwoRows in ask; any other value goes to drawStaticThreeRows.
    int rows = 2;
    // First position shown, counted from 1: 3 on two rows gives the name "3&4". The entries drawn
    // by position use 0 here.
    int first = 1;
    // Passed on as it is; the expected names gain "Name" at 2, where 1 gives only "Num Time".
    int columns = 1;
    bool byPosition = false;
};

} // namespace

// Lets a QVariant carry an Entry, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Entry)

class TestStaticLayouts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void configuredPositionIsDrawn();
    void ledWrappers();
    void layoutSize();
    void startListFromRowThree();

private:
    RunningRace &race() { return m_races.race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    // Asks the layout directly with the entry's parameters, always for index 0. The board type
    // matters for code 32, where the two-row layout names another family on type 15 than on type
    // 1.
    QVariant ask(const Entry &e, int code, int boardType = 1)
    {
        DisplayboardCommand command;
        command.code = code;
        command.displayboardType = boardType;
        return e.rows == 2 ? board().drawStaticTwoRows(command, 0, e.first, e.columns, 0, e.byPosition)
                           : board().drawStaticThreeRows(command, 0, e.first, e.columns, 0, e.byPosition);
    }

    BoardsTest::SharedRace m_races;
};

// Qt runs this before each test function and each data row, so a row that chose swimming does not
// leave that program to the next test.
void TestStaticLayouts::init()
{
    m_races.use(QStringLiteral("SI_AS"));
    race().setProgramType(RunningRace::SINGLE_START);
}

// Pairs with the use() in init, after each test function or row; close() follows once, after the
// last of them.
void TestStaticLayouts::cleanup()
{
    m_races.release();
}

void TestStaticLayouts::cleanupTestCase()
{
    m_races.close();
}

// Each row names a layout, the race's program and precision, a query code and the answer. For code
// 32 the expected value is the one for board type 1, since answers() handles type 15 apart.
void TestStaticLayouts::answers_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<int>("program");
    QTest::addColumn<uint>("precision");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("expected");
    const int single = RunningRace::SINGLE_START;
    const int swimming = RunningRace::SWIMMING;
    const uint cen = Vek3Enum::TIME_PRECISION_CEN;
    const uint sec = Vek3Enum::TIME_PRECISION_SEC;
    // Named by rows, first position and columns: two3 covers positions 3 and 4, three4x2 covers 4
    // to 6 with two columns. The open one has no fixed position.
    const Entry two3{2, 3, 1, false};
    const Entry open2{2, 0, 2, true};
    const Entry three1{3, 1, 1, false};
    const Entry three4x2{3, 4, 2, false};
    QTest::newRow("two rows, name") << two3 << single << cen << 34 << QVariant("3&4 Num Time");
    // Swimming puts "Lane" where the other programs' rows have "Num".
    QTest::newRow("two rows, swimming") << two3 << swimming << cen << 34 << QVariant("3&4 Lane Time");
    QTest::newRow("two rows, family") << two3 << single << cen << 32 << QVariant("Crandel");
    QTest::newRow("two rows, count") << Entry{2, 1, 3, false} << single << cen << 33 << QVariant("3");
    QTest::newRow("two rows, kind") << two3 << single << cen << 36 << QVariant("Static");
    // Without a configured position the name uses the letter n and adds a "Rank" column.
    QTest::newRow("not configured, name") << open2 << single << cen << 34 << QVariant("n/n+1 Rank Num Time Name");
    QTest::newRow("not configured, prompt") << open2 << single << cen << 48 << QVariant("Insert the position");
    // A fixed position has nothing to ask for, so the answer is an invalid QVariant and not an
    // empty text.
    QTest::newRow("fixed, no prompt") << two3 << single << cen << 48 << QVariant();
    QTest::newRow("not configured, sample") << open2 << single << sec << 35
                                            << QVariant("nRank 123  12:34:56 Name");
    QTest::newRow("not configured, second sample")
        << open2 << single << sec << 38 << QVariant("n+1Rank 123  12:34:56 Name");
    QTest::newRow("whole seconds sample") << Entry{2, 1, 1, false} << single << sec << 35
                                          << QVariant("1 123  12:34:56");
    // Code 38 samples the second row: first is 3, so the line starts with 4.
    QTest::newRow("second sample") << two3 << single << sec << 38 << QVariant("4 123  12:34:56");
    QTest::newRow("three rows, name") << three4x2 << single << cen << 34 << QVariant("4&5&6 Num Time Name");
    // On three rows code 35 repeats the name instead of giving a sample line; the sample comes
    // with code 38 and starts at first itself, as the next row shows.
    QTest::newRow("three rows, sample") << three4x2 << single << cen << 35 << QVariant("4&5&6 Num Time Name");
    QTest::newRow("three rows, second sample") << three1 << single << sec << 38 << QVariant("1 123  12:34:56");
    QTest::newRow("three rows, not configured")
        << Entry{3, 0, 1, true} << swimming << cen << 34 << QVariant("n/n+1/n+2 Rank Lane Time");
    QTest::newRow("three rows, family on LED") << three1 << single << cen << 32 << QVariant("Crandel");
    // The lists are compared element by element, so order counts. With more than one column,
    // program 4 is added at the end, after 8.
    QTest::newRow("programs, three rows, columns 1")
        << three1 << single << cen << 40 << QVariant(QVariantList{0, 1, 3, 5, 6, 8});
    QTest::newRow("programs, three rows, columns 2")
        << three4x2 << single << cen << 40 << QVariant(QVariantList{0, 1, 3, 5, 6, 8, 4});
    QTest::newRow("programs, two rows, columns 3")
        << Entry{2, 1, 3, false} << single << cen << 40 << QVariant(QVariantList{0, 1, 3, 5, 6, 8, 4});
    QTest::newRow("unknown code") << two3 << single << cen << 41 << QVariant();
}

void TestStaticLayouts::answers()
{
    QFETCH(Entry, entry);
    QFETCH(int, program);
    QFETCH(uint, precision);
    QFETCH(int, code);
    QFETCH(QVariant, expected);
    // Program and precision are set before asking because the texts depend on both: "Num" or
    // "Lane", and a sample time without decimals for whole seconds.
    race().setProgramType(program);
    race().setTimePrecision(precision);
    const QVariant answer = ask(entry, code, 15);
    if (code == 32 && entry.rows == 2)
        QCOMPARE(answer, QVariant("vCrandLED"));
    else
        QCOMPARE(answer, expected);
    // Asked again on type 1, where two and three rows share the same family name.
    if (code == 32)
        QCOMPARE(ask(entry, code, 1), expected);
}

void TestStaticLayouts::configuredPositionIsDrawn()
{
    // A new single-start race has its board 0; it is given position 5.
    race().displayboardModel->set(0, 0, 5);
    const Entry byPosition{2, 0, 1, true};
    // The configured 5 replaces n, and 6 follows from it; "Rank" is gone from the name because the
    // positions are now known.
    QCOMPARE(ask(byPosition, 34), QVariant("5&6 Num Time"));
    // Setting a position does not take the prompt away.
    QCOMPARE(ask(byPosition, 48), QVariant("Insert the position"));
    // No ranking holds positions 5 and 6: both rows of the band are blanked.
    QSignalSpy cleared(&board().device(), &DeviceDisplayboard::resetRect);
    // The spies are made after the two queries, so they record only what the drawing command below
    // emits.
    QSignalSpy texts(&board().device(), &DeviceDisplayboard::drawText);
    ask(byPosition, DisplayboardCommand::SHOW_BIB);
    // The second argument is the top of the rectangle. Two rows share a band 24 high, so they
    // start at 0 and 12.
    QCOMPARE(cleared.size(), 2);
    QCOMPARE(cleared.at(0).at(1).toInt(), 0);
    QCOMPARE(cleared.at(1).at(1).toInt(), 12);
    QCOMPARE(texts.size(), 1);
}

void TestStaticLayouts::ledWrappers()
{
    // Fixed at first position 1 and one column, so only the command and the wrapper decide the
    // answers below.
    const DisplayboardLayoutFunction threeRows = [this](DisplayboardCommand command, uint index) {
        return board().drawStaticThreeRows(command, index, 1, 1, 0, false);
    };
    DisplayboardCommand command;
    command.code = 32;
    command.group = 0;
    QCOMPARE(FunctionDisplayboard::ledVNixWrapper(command, 0, threeRows), QVariant("vNix LED"));
    QCOMPARE(FunctionDisplayboard::ledVCrandWrapper(command, 0, threeRows), QVariant("vCrandLED"));
    // Group 0 made each wrapper answer with its own family name. With group 1 the vNix wrapper
    // lets the layout's answer through, here the "Crandel" of three rows.
    command.group = 1;
    QCOMPARE(FunctionDisplayboard::ledVNixWrapper(command, 0, threeRows), QVariant("Crandel"));
    // The wrapped layout sees the LED board type.
    const DisplayboardLayoutFunction twoRows = [this](DisplayboardCommand c, uint index) {
        return board().drawStaticTwoRows(c, index, 1, 1, 0, false);
    };
    QCOMPARE(FunctionDisplayboard::ledVNixWrapper(command, 0, twoRows), QVariant("vCrandLED"));
    // A code other than 32 reaches the layout through the wrapper and comes back unchanged.
    command.code = 34;
    QCOMPARE(FunctionDisplayboard::ledVCrandWrapper(command, 0, threeRows), QVariant("1&2&3 Num Time"));
}

void TestStaticLayouts::layoutSize()
{
    RunningDisplayboard &b = board();
    // Starts both sizes from zero, so that the values checked come from the three queries below.
    b.layoutWidth = 0;
    b.layoutHeight = 0;
    ask(Entry{2, 1, 1, false}, SIZE_CODE);
    ask(Entry{3, 1, 2, false}, SIZE_CODE);
    DisplayboardCommand command;
    command.code = SIZE_CODE;
    b.staticStartListLayout(command, 0, 0);
    // The width expected is 468. Both sizes are read only after the two-row, three-row and start
    // list layouts have been asked.
    QCOMPARE(b.layoutWidth.load(), 84 + 231 + 153);
    QCOMPARE(b.layoutHeight.load(), 231);
}

void TestStaticLayouts::startListFromRowThree()
{
    // Four entries against an offset of 3 leave one for the layout to show. Its bib has four
    // digits, unlike the others.
    for (qint64 bib : {11, 12, 13, 1004}) {
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(bib));
        // The same run as command.run below.
        item->setRun(boost::optional<qint64>(1));
        QVERIFY(race().startingListModel->addElement(item));
    }
    QCOMPARE(race().startingListModel->rowCount(), 4);
    DisplayboardCommand command;
    command.code = 34;
    // The last argument counts from 0: offset 3 covers the fourth to sixth entries, hence "4&5&6".
    QCOMPARE(board().staticStartListLayout(command, 0, 3), QVariant("4&5&6 Start list"));
    command.code = 38;
    QCOMPARE(board().staticStartListLayout(command, 0, 3), QVariant("4&5&6 Num Name"));

    QSignalSpy cleared(&board().device(), &DeviceDisplayboard::resetRect);
    QSignalSpy texts(&board().device(), &DeviceDisplayboard::drawText);
    command.code = DisplayboardCommand::SHOW_BIB;
    command.displayboardType = 1;
    command.run = 1;
    // Index 1 selects the second band, which starts at 24; its three rows are 8 apart, at 24, 32
    // and 40.
    board().staticStartListLayout(command, 1, 3);
    // Entry 4 (bib 1004, shown as three blanks) in the first row of band 1,
    // the two rows below it cleared.
    QVERIFY(texts.size() >= 2);
    // Argument 2 of drawText is the vertical position and argument 3 the text.
    QCOMPARE(texts.first().at(2).toInt(), 24);
    QCOMPARE(texts.first().at(3).toString(), QStringLiteral("   "));
    QList<int> clearedRows;
    // Keeps only rectangles that start at the left edge and are 90 wide, so other clearing does
    // not disturb the comparison.
    for (const QList<QVariant> &rect : cleared)
        if (rect.at(0).toInt() == 0 && rect.at(2).toInt() == 90)
            clearedRows << rect.at(1).toInt();
    QCOMPARE(clearedRows, (QList<int>{32, 40}));
}

template struct DravoTest::Registration<TestStaticLayouts>;
#include "tst_staticlayouts.moc"
