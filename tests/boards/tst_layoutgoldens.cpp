// The board layouts against their frame goldens: every row of every
// goldens/*.tsv file runs one command on a layout of the catalogue and checks
// the answer, the frames and the side effects (layoutgoldens.h says how to
// write a row). Also: the LED twins draw like their inner ids, and the sink
// sees what a real board link receives.

#include "testmain.h"
#include "waitfor.h"

#include "boardfixture.h"
#include "cyclicboardrace.h"
#include "jumpinganswers.h"
#include "layoutcataloguefile.h"
#include "layoutgoldens.h"
#include "openrace.h"
#include "swimmingheatanswers.h"
#include "tableboarddata.h"
#include "tabletwolaneprogram.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/availabledisplayboards.h"
#include "boards/displayboardcommand.h"
#include "boards/raceboarddatasource.h"
#include "boards/runningdisplayboard.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;
using namespace LayoutGoldens;

namespace {

// The columns of a golden row.
enum Column { COMMENT, ID, FIXTURE, GROUP, CODE, FIELDS, BOARD, ANSWER, OPS, REFRESH, COLUMNS };

// What a golden row asks of its layout, and the items it expects.
struct RowCall
{
    DisplayboardCommand command;
    uint boardIndex = 0;
    QList<Item> expected;
};

// False and error on a malformed fields or ops column.
bool readCall(const QStringList &row, RowCall *call, QString *error)
{
    call->command.group = row.at(GROUP).toInt();
    call->command.code = row.at(CODE).toInt();
    if (!parseFields(row.at(FIELDS), call->command, error))
        return false;
    call->boardIndex = row.at(BOARD).toUInt();
    call->expected = encodeOps(row.at(OPS), call->boardIndex, error);
    return error->isEmpty();
}

struct GoldenRow
{
    QString tag;
    QStringList columns;
};

// Every row of every goldens/*.tsv, file by file; false and error when a
// file cannot be read.
bool readRows(std::vector<GoldenRow> *rows, QString *error)
{
    const QDir dir(QFINDTESTDATA("goldens"));
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        *error = dir.path();
        return false;
    }
    for (const QString &name : files) {
        QList<TableRow> table;
        if (!readTable(dir.filePath(name), &table)) {
            *error = dir.filePath(name);
            return false;
        }
        for (const TableRow &row : qAsConst(table)) {
            rows->push_back({QStringLiteral("%1:%2 %3").arg(name.chopped(4)).arg(row.line).arg(row.columns.value(COMMENT)),
                             row.columns});
        }
    }
    return true;
}


QString eventText(const BoardDataSource::EventPtr &event)
{
    if (!event)
        return QStringLiteral("-");
    return QStringLiteral("%1/%2/%3 ticks %4 flags %5")
        .arg(event->getBibNumber())
        .arg(event->getRun())
        .arg(event->getLogicalChannel())
        .arg(event->getTicks() ? QString::number(*event->getTicks()) : QStringLiteral("-"))
        .arg(event->getFlag(), 0, 16);
}

QString timeText(const boost::optional<qint64> &time)
{
    return time ? QString::number(*time) : QStringLiteral("-");
}

// The event look-ups the layouts make, for the bibs and channels the
// fixtures time, one answer a line.
QStringList eventAnswers(BoardDataSource &source)
{
    QStringList values{QStringLiteral("hasEvents %1").arg(source.hasEvents())};
    if (!source.hasEvents())
        return values;
    for (const int bib : {1, 7, 8, 12, 1000}) {
        const QString of = QStringLiteral("(%1, 1)").arg(bib);
        values << QStringLiteral("findStart%1 %2").arg(of, eventText(source.findStart(bib, 1)))
               << QStringLiteral("findStop%1 %2").arg(of, eventText(source.findStop(bib, 1)))
               << QStringLiteral("isEliminatedAtStart%1 %2").arg(of).arg(source.isEliminatedAtStart(bib, 1))
               << QStringLiteral("isRunning%1 %2").arg(of).arg(source.isRunning(bib, 1))
               << QStringLiteral("findLastPassage%1 %2").arg(of, eventText(source.findLastPassage(uint(bib), 1, 0, 0)))
               << QStringLiteral("findLastLap%1 %2").arg(of, eventText(source.findLastLap(uint(bib), 1, 0, 0)))
               << QStringLiteral("findPrevious%1 %2")
                      .arg(of, eventText(source.findPrevious(bib, 1, Vek3Enum::QNO_LOGICAL_CHANNEL, 0, 4751536)));
        boost::optional<qint64> base;
        const QString start = eventText(source.findStartAndBaseTime(bib, 1, &base, false));
        values << QStringLiteral("findStartAndBaseTime%1 %2 base %3").arg(of, start, timeText(base));
        base = boost::none;
        const qint64 status = source.calcBaseTime(bib, 1, base);
        values << QStringLiteral("calcBaseTime%1 %2 base %3").arg(of).arg(status).arg(timeText(base));
        for (const int channel : {0, 1, 3, 99, 65535}) {
            values << QStringLiteral("existEvent(%1, 1, %2) %3")
                          .arg(bib)
                          .arg(channel)
                          .arg(source.existEvent(bib, 1, channel));
            for (const bool withBase : {false, true}) {
                Result row;
                const QString from =
                    eventText(source.calcEventTimes(bib, 1, channel, BoardDataSource::EventPtr(), withBase, row,
                                                    boost::none, 0));
                values << QStringLiteral("calcEventTimes(%1, 1, %2, %3) %4 run %5 total %6 lap %7 base %8 speed %9")
                              .arg(bib)
                              .arg(channel)
                              .arg(withBase)
                              .arg(from, timeText(row.RunTime), timeText(row.TotalTime), timeText(row.LapTime),
                                   timeText(row.BaseTime),
                                   row.AverageSpeedStSp ? QString::number(*row.AverageSpeedStSp) : QStringLiteral("-"))
                       << QStringLiteral("  speeds %1 %2")
                              .arg(row.AverageSpeed ? QString::number(*row.AverageSpeed) : QStringLiteral("-"))
                              .arg(row.RadioSpeed ? QString::number(*row.RadioSpeed) : QStringLiteral("-"));
            }
        }
    }
    // The arrivals the last-arrival layouts walk, newest first.
    for (const qint64 mask : {qint64(0x4081A0), qint64(0x320)}) {
        BoardDataSource::EventPtr arrival = source.lastArrival(1, mask, 0, BoardDataSource::EventPtr());
        for (int seen = 0; seen < 3; ++seen) {
            values << QStringLiteral("lastArrival(%1) %2").arg(mask, 0, 16).arg(eventText(arrival));
            if (!arrival)
                break;
            arrival = source.lastArrival(1, mask, 0, arrival);
        }
        values << QStringLiteral("lastArrival of 7 (%1) %2")
                      .arg(mask, 0, 16)
                      .arg(eventText(source.lastArrival(1, mask, 7, BoardDataSource::EventPtr())));
    }
    return values;
}

// A ranking row with every value a layout may read, its position as "Rank".
QString rankingText(const BoardDataSource::RankingPtr &row)
{
    if (!row)
        return QStringLiteral("-");
    QStringList values;
    const QMetaObject &meta = *row->metaObject();
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QString name = QLatin1String(meta.property(index).name());
        // Keys differ between any two sets; the trailing-underscore twins repeat a value.
        if (name == QLatin1String("Key") || name.startsWith(QLatin1String("idRanking"))
            || name.endsWith(QLatin1Char('_')))
            continue;
        values << name + QLatin1Char('=') + meta.property(index).read(row.data()).toString();
    }
    values << QStringLiteral("Rank=") + row->rank().toString();
    return values.join(QLatin1Char(' '));
}

// The ranking look-ups the layouts make, for the bibs the fixtures rank, one
// answer a line.
QStringList rankingAnswers(BoardDataSource &source)
{
    QStringList values{QStringLiteral("hasRankings %1").arg(source.hasRankings())};
    if (!source.hasRankings())
        return values;
    const boost::optional<int> group = source.rankingGroup();
    values << QStringLiteral("isRankingValid %1").arg(source.isRankingValid())
           << QStringLiteral("isRankingEnabled %1").arg(source.isRankingEnabled())
           << QStringLiteral("rankingRowCount %1").arg(source.rankingRowCount())
           << QStringLiteral("getRankingCount %1").arg(source.getRankingCount())
           << QStringLiteral("rankRun %1").arg(source.rankRun())
           << QStringLiteral("rankLogicalChannel %1").arg(source.rankLogicalChannel())
           << QStringLiteral("rankingGroup %1").arg(group ? QString::number(*group) : QStringLiteral("-"));
    using RankingPtr = BoardDataSource::RankingPtr;
    for (int position = -1; position <= 6; ++position) {
        RankingPtr row;
        const bool found = source.getRankData(position, row);
        values << QStringLiteral("getRankData(%1) %2 %3").arg(position).arg(found).arg(rankingText(row));
        RankingPtr first;
        const bool inGroup = source.findRankInGroup(position, boost::none, &row, &first);
        values << QStringLiteral("findRankInGroup(%1) %2 %3 first %4")
                      .arg(position)
                      .arg(inGroup)
                      .arg(rankingText(row), rankingText(first));
        // The gaps of the row to the first and to itself, in both modes; the
        // lap gap starts from a value the source either adds to or resets.
        for (const bool relative : {false, true}) {
            for (const RankingPtr &reference : {first, row}) {
                qint64 time = -1;
                qint64 penalty = -1;
                int precision = -1;
                int laps = 7;
                source.calcGap(row, reference, &time, &penalty, &precision, &laps, relative);
                values << QStringLiteral("calcGap(%1, %2) time %3 penalty %4 precision %5 laps %6")
                              .arg(position)
                              .arg(relative)
                              .arg(time)
                              .arg(penalty)
                              .arg(precision)
                              .arg(laps);
            }
        }
    }
    for (const int bib : {1, 2, 3, 4, 5, 6, 9}) {
        for (const boost::optional<int> &channel : {boost::optional<int>(), boost::optional<int>(Vek3Enum::QSTOP),
                                                    boost::optional<int>(3)}) {
            const QString of = QStringLiteral("(%1, 1, %2)").arg(bib).arg(channel ? *channel : -1);
            RankingPtr row;
            const int own = source.rankingPosition(bib, 1, channel, boost::none, &row, nullptr, nullptr, nullptr);
            values << QStringLiteral("rankingPosition%1 %2 %3").arg(of).arg(own).arg(rankingText(row));
            RankingPtr leader;
            RankingPtr previous;
            RankingPtr next;
            const int shown = source.rankingPosition(bib, 1, channel, boost::none, &row, &leader, &previous, &next);
            values << QStringLiteral("rankingPosition%1 shown %2 %3").arg(of).arg(shown).arg(rankingText(row))
                   << QStringLiteral("  leader %1").arg(rankingText(leader))
                   << QStringLiteral("  previous %1").arg(rankingText(previous))
                   << QStringLiteral("  next %1").arg(rankingText(next));
        }
    }
    return values;
}

// What a data source answers, one value a line: the race values, the event
// and ranking look-ups, what the layouts ask of each program, the stored
// board values and the start groups' look-ups (a source without groups
// answers as a race without any).
QStringList sourceValues(BoardDataSource &source)
{
    const boost::optional<qint64> reference = source.currentReferenceRecord();
    QStringList values{
        QStringLiteral("programType %1").arg(source.programType()),
        QStringLiteral("timePrecision %1").arg(source.timePrecision()),
        QStringLiteral("isOnlySeconds %1").arg(source.isOnlySeconds()),
        QStringLiteral("displayMode %1").arg(int(source.displayMode())),
        QStringLiteral("currentRun %1").arg(source.currentRun()),
        QStringLiteral("lapToBeStop %1").arg(source.lapToBeStop()),
        QStringLiteral("bestTimeOfRuns %1").arg(source.bestTimeOfRuns()),
        QStringLiteral("isForerunnerEnabled %1").arg(source.isForerunnerEnabled()),
        QStringLiteral("speedUnit %1").arg(int(source.speedUnit())),
        QStringLiteral("speedString %1").arg(source.getSpeedString()),
        QStringLiteral("pointPrecision %1").arg(int(source.pointPrecision())),
        QStringLiteral("penaltyPointVisualizationMode %1").arg(int(source.penaltyPointVisualizationMode())),
        QStringLiteral("twoLaneStateValue %1").arg(source.twoLaneStateValue()),
        QStringLiteral("currentReferenceRecord %1").arg(reference ? QString::number(*reference) : QStringLiteral("-"))};
    values << eventAnswers(source) << rankingAnswers(source);
    values << BoardsTest::twoLaneAnswers(source, eventText);
    values << BoardsTest::swimmingHeatAnswers(source, eventText);
    values << BoardsTest::jumpingAnswers(source);
    for (uint board = 0; board < 6; ++board) {
        const boost::optional<qint64> stored = source.storedBoardData(board);
        values << QStringLiteral("storedBoardData(%1) %2")
                      .arg(board)
                      .arg(stored ? QString::number(*stored) : QStringLiteral("-"));
    }
    for (int row = 0; row < 5; ++row) {
        const boost::optional<int> bib = source.startListBib(row);
        values << QStringLiteral("startListBib(%1) %2").arg(row).arg(bib ? QString::number(*bib) : QStringLiteral("-"));
    }
    for (const int run : {-1, 0, 1, 2, 3, 999, 1000})
        values << QStringLiteral("getRunsForTotal(%1) %2").arg(run).arg(source.getRunsForTotal(run));
    // The start groups the layouts look up.
    GroupsListModelEx *groups = source.groupsModel();
    // Run 1 only: a race without group runs folds every run into run 1,
    // groups built without a race keep the run they are given.
    for (const uint run : {1u}) {
        values << QStringLiteral("exist(%1) %2").arg(run).arg(groups && groups->exist(run));
        for (const uint index : {0u, 1u})
            values << QStringLiteral("getGroupName(%1, %2) %3")
                          .arg(run)
                          .arg(index)
                          .arg(groups ? groups->getGroupName(run, index) : QString());
        for (const uint bib : {0u, 1u, 50u, 99u, 100u}) {
            const boost::optional<uint> group = groups ? groups->getGroup(bib, run) : boost::none;
            values << QStringLiteral("getGroup(%1, %2) %3")
                          .arg(bib)
                          .arg(run)
                          .arg(group ? QString::number(*group) : QStringLiteral("-"));
        }
    }
    return values;
}

} // namespace

class TestLayoutGoldens : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void encoderFollowsTheFrameFormats();
    void everyFixtureOpens_data();
    void everyFixtureOpens();
    void tableFixturesDrawWithoutARace_data();
    void tableFixturesDrawWithoutARace();
    void filedRunningTimeIsRefreshed();
    void ledTwinsDrawLikeTheirInnerIds();
    void sinkSeesWhatABoardLinkReceives();

private:
    // The race of fixture at START with the caller-driven scheduler, as
    // freshly prepared; false for an unknown fixture.
    bool open(const QString &fixture);
    RunningRace &race() { return m_races.race(); }
    RunningDisplayboard &board() { return m_races.board(); }
    // The items of one call of layout id on boardIndex.
    QList<Item> run(int id, DisplayboardCommand command, uint boardIndex, QVariant *answer = nullptr);
    // As run, with no running time filed and no group state from before.
    QList<Item> runFresh(int id, const DisplayboardCommand &command, uint boardIndex);
    // One refresh of the running time filed in actual on board, a second
    // later: as refreshOps (when given) and as the named page draws at that
    // instant.
    void checkRefresh(RunningDisplayboard &board, CyclicHandlerEx &handler, SteppedTickClock &clock,
                      const QList<Item> &actual, const QString &page, uint boardIndex, const QString &refreshOps);
    void checkRefresh(const QList<Item> &actual, const QString &page, uint boardIndex, const QString &refreshOps)
    {
        checkRefresh(board(), m_races.handler(), m_races.clock(), actual, page, boardIndex, refreshOps);
    }

    // The rows of one fixture share its race.
    BoardsTest::CyclicBoardRace m_races{START};
    // A board of no race with its own scheduler, for the rows drawn from a table.
    std::unique_ptr<CyclicHandlerEx> m_bareHandler;
    std::vector<std::unique_ptr<TimerSoftware>> m_bareTimers;
    std::unique_ptr<RunningDisplayboard> m_bareBoard;
};

bool TestLayoutGoldens::open(const QString &fixture)
{
    if (!fixtureNames().contains(fixture))
        return false;
    BoardsTest::RaceRecipe recipe;
    recipe.preparation = fixture;
    recipe.prepare = [fixture](RunningRace &race) { prepareFixture(fixture, race); };
    m_races.use(recipe);
    return true;
}

void TestLayoutGoldens::cleanup()
{
    m_races.release();
}

void TestLayoutGoldens::cleanupTestCase()
{
    m_bareBoard.reset();
    if (m_bareHandler)
        m_bareHandler->quitHandler();
    m_bareHandler.reset();
    m_races.close();
}

QList<Item> TestLayoutGoldens::run(int id, DisplayboardCommand command, uint boardIndex, QVariant *answer)
{
    const DisplayboardLayoutFunction layout = board().catalogueLayout(id);
    if (!layout)
        return {QByteArray("\0no layout ", 11) + QByteArray::number(id)};
    board().layoutTable().setActiveLayout(int(boardIndex), id);
    FrameSink sink(race());
    const QVariant result = layout(command, boardIndex);
    if (answer)
        *answer = result;
    return sink.take();
}

QList<Item> TestLayoutGoldens::runFresh(int id, const DisplayboardCommand &command, uint boardIndex)
{
    for (int group = 0; group < 2; ++group)
        board().clearPages(group);
    for (std::atomic<int> &value : board().groupState)
        value = 0;
    // A running time an earlier call marked opens the page's gate at once.
    for (auto &flag : race().runningTimeFlags)
        flag = false;
    return run(id, command, boardIndex);
}

void TestLayoutGoldens::encoderFollowsTheFrameFormats()
{
    // Checksums worked by hand: ESC 'A' 'S' '0' '9' "   41.20" and ETX add
    // up to 624, 0x70 after the mask.
    QString error;
    const QList<Item> line = encodeOps(QStringLiteral("W A 09 \"   41.20\""), 0, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(line, QList<Item>{QByteArray("\x1b" "AS09   41.20\x03\x70")});
    const QList<Item> all = encodeOps(QStringLiteral("W * 00 \"\\xFF\""), 0, &error);
    QCOMPARE(all, QList<Item>{QByteArray("\x1b S00\xff\x03\x70")});
    const QList<Item> unicode = encodeOps(QStringLiteral("U B 00 \"A\""), 0, &error);
    QCOMPARE(unicode, QList<Item>{QByteArray("\x1b" "BH00\x00" "A$\x03\x03\x70", 11)});
    QCOMPARE(encodeOps(QStringLiteral("R \"x;y\\\"\"; F \"\\x1b P01\""), 0, &error),
             (QList<Item>{QByteArray("x;y\""), QByteArray("\x1b P01\x03\x6f")}));
    QCOMPARE(decodeItems(encodeOps(QStringLiteral("G 1 0 8 0 2 \"12\"; Q 0 0 90 8 0; T 0 3 runningTimePage24; S"), 5,
                                   &error)),
             QStringLiteral("    G 1 0 8 0 2 \"12\"\n    Q 0 0 90 8 0\n    T 0 3 5\n    S"));
    QCOMPARE(decodeItems(encodeOps(QStringLiteral("T 1 4 runningTimePage2 16"), 5, &error)),
             QStringLiteral("    T 1 4 16"));
    QVERIFY(error.isEmpty());
    encodeOps(QStringLiteral("Z 1"), 0, &error);
    QVERIFY(error.contains(QLatin1String("unknown op")));
}

void TestLayoutGoldens::everyFixtureOpens_data()
{
    QTest::addColumn<QString>("fixture");
    for (const QString &name : fixtureNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestLayoutGoldens::everyFixtureOpens()
{
    QFETCH(QString, fixture);
    QVERIFY(open(fixture));
    // The golden rows draw from the fixture's table, which answers as its
    // race does.
    BoardsTest::TableBoardData::Values values;
    QVERIFY2(tableFixture(fixture, &values), qPrintable(QStringLiteral("no table for \"%1\"").arg(fixture)));
    {
        BoardsTest::TableBoardData table(values);
        RaceBoardDataSource raced(race());
        const QStringList answers = sourceValues(table);
        const QStringList expected = sourceValues(raced);
        QCOMPARE(answers.size(), expected.size());
        QStringList differing;
        for (int line = 0; line < answers.size(); ++line) {
            if (answers.at(line) != expected.at(line))
                differing << QStringLiteral("table %1\n race  %2").arg(answers.at(line), expected.at(line));
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));
        // The board the rows draw on is set as the race's.
        QCOMPARE(values.stopAfterFirstArrival, bool(board().stopAfterFirstArrival));
    }
    QVERIFY(!open(QStringLiteral("no such race")));
}

// The rows of the fixtures a table stands for draw on a board of no race
// whose data source is the fixture's table, with a scheduler and a clock of
// the test's own for the running times they file: what a layout shows comes
// through the source, never from a race beside it.
void TestLayoutGoldens::tableFixturesDrawWithoutARace_data()
{
    QTest::addColumn<QStringList>("row");
    std::vector<GoldenRow> rows;
    QString error;
    QVERIFY2(readRows(&rows, &error), qPrintable(error));
    for (const GoldenRow &row : rows)
        QTest::newRow(qPrintable(row.tag)) << row.columns;
}

void TestLayoutGoldens::tableFixturesDrawWithoutARace()
{
    QFETCH(QStringList, row);
    QVERIFY2(row.size() == REFRESH || row.size() == COLUMNS,
             qPrintable(QStringLiteral("%1 columns, want %2 or %3").arg(row.size()).arg(int(REFRESH)).arg(int(COLUMNS))));
    BoardsTest::TableBoardData::Values values;
    QVERIFY2(tableFixture(row.at(FIXTURE), &values),
             qPrintable(QStringLiteral("no fixture \"%1\"; there are %2")
                            .arg(row.at(FIXTURE), fixtureNames().join(QLatin1String(", ")))));
    // A clock of the row's own, standing at START while the row draws.
    SteppedTickClock clock(START);
    if (!m_bareHandler) {
        m_bareHandler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
        m_bareHandler->process();
    }
    // A fresh board for each row: nothing an earlier row drew carries over.
    m_bareBoard.reset();
    // Timers of the board's own, so a row needs no application.
    m_bareTimers.clear();
    for (int index = 0; index < Application::SOFTWARE_TIMER_COUNT; ++index)
        m_bareTimers.push_back(std::make_unique<TimerSoftware>());
    m_bareBoard = std::make_unique<RunningDisplayboard>(nullptr);
    RunningDisplayboard &board = *m_bareBoard;
    board.useCyclicHandler(m_bareHandler.get());
    board.tickDelay = 0;
    board.useBoardData(std::make_unique<BoardsTest::TableBoardData>(values));
    board.stopAfterFirstArrival = values.stopAfterFirstArrival;
    std::vector<TimerSoftware *> timers;
    for (const std::unique_ptr<TimerSoftware> &timer : m_bareTimers)
        timers.push_back(timer.get());
    board.useSoftwareTimers(timers);

    RowCall call;
    QString error;
    QVERIFY2(readCall(row, &call, &error), qPrintable(error));
    DisplayboardCommand &command = call.command;
    const uint boardIndex = call.boardIndex;
    const QList<Item> &expected = call.expected;
    const int id = row.at(ID).toInt();
    const DisplayboardLayoutFunction layout = board.catalogueLayout(id);
    QVERIFY2(layout, qPrintable(QStringLiteral("no layout %1").arg(id)));
    board.layoutTable().setActiveLayout(int(boardIndex), id);
    QList<Item> actual;
    QVariant answer;
    {
        FrameSink sink(board);
        answer = layout(command, boardIndex);
        actual = sink.take();
    }
    QCOMPARE(answerText(answer), row.at(ANSWER).trimmed());
    QVERIFY2(actual == expected, qPrintable(sides(expected, actual)));
    const int filed = row.at(OPS).indexOf(QLatin1String("runningTimePage"));
    if (filed >= 0)
        checkRefresh(board, *m_bareHandler, clock, actual,
                     row.at(OPS).mid(filed).section(QRegularExpression(QStringLiteral("[ ;]")), 0, 0), boardIndex,
                     row.size() == COLUMNS ? row.at(REFRESH) : QString());
    // Nothing of this row's board stays filed with the scheduler.
    for (int group = 0; group < 2; ++group)
        board.clearPages(group);
    // The row drew on no TCP server: the board holds none until asked to listen.
    QVERIFY(!qobject_cast<QTcpServer *>(&board) && board.findChildren<QTcpServer *>().isEmpty());
}

void TestLayoutGoldens::checkRefresh(RunningDisplayboard &board, CyclicHandlerEx &handler, SteppedTickClock &clock,
                                     const QList<Item> &actual, const QString &page, uint boardIndex,
                                     const QString &refreshOps)
{
    const auto started = std::find_if(actual.begin(), actual.end(),
                                      [](const Item &i) { return i.startsWith(QByteArray("\0T", 2)); });
    QVERIFY2(started != actual.end(), "no running time filed");
    const QList<QByteArray> words = started->mid(3).split(' ');
    const boost::optional<unsigned> slot = handler.cyclicEvent(words.at(1).toInt());
    QVERIFY2(slot, "the refresh task is not running");
    clock.advance(SECOND);
    QList<Item> refreshed;
    {
        FrameSink sink(board);
        board.runningTimeRefresh().refreshGroup(*slot);
        refreshed = sink.take();
    }
    if (!refreshOps.isEmpty()) {
        QString error;
        const QList<Item> expected = encodeOps(refreshOps, boardIndex, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(refreshed == expected, qPrintable(QStringLiteral("refresh:") + sides(expected, refreshed)));
    }
    FrameSink sink(board);
    QVERIFY2(callPage(board, page, boardIndex), qPrintable(QStringLiteral("no page ") + page));
    const QList<Item> named = sink.take();
    QVERIFY2(refreshed == named, qPrintable(page + sides(named, refreshed)));
}

// The harness's own running-time path, on a layout of the test's own: the
// page filed is refreshed one second later as the named page draws.
void TestLayoutGoldens::filedRunningTimeIsRefreshed()
{
    QVERIFY(open(QStringLiteral("running")));
    RunningDisplayboard &b = board();
    b.layoutTable().setLayoutFunction(9001, [&b](DisplayboardCommand command, uint boardIndex) {
        if (command.code != DisplayboardCommand::START_RUNNING_TIME)
            return QVariant();
        const FunctionDisplayboard::PageCallback page = [&b](uint index) { b.runningTimePage24(index); };
        return QVariant(b.runningTimeRefresh().startRunningTimeTask(command, 1, boardIndex, page, 0, 0,
                                                                    RunningTimeRefresh::GROUP_0_TASK, true));
    });
    DisplayboardCommand command;
    command.code = DisplayboardCommand::START_RUNNING_TIME;
    command.bibNumber = 7u;
    command.run = 1;
    command.displayboardType = 1;
    b.layoutTable().setActiveLayout(2, 9001);
    QList<Item> items;
    {
        FrameSink sink(race());
        QCOMPARE(b.layoutTable().layoutFunction(9001)(command, 2), QVariant(1));
        items = sink.take();
    }
    QString error;
    QCOMPARE(items.first(), encodeOps(QStringLiteral("T 0 3 runningTimePage24"), 2, &error).first());
    checkRefresh(items, QStringLiteral("runningTimePage24"), 2, QString());
    if (QTest::currentTestFailed())
        return;
    // A page that draws otherwise is told apart.
    m_races.clock().advance(SECOND);
    FrameSink sink(race());
    b.runningTimeRefresh().refreshGroup(*m_races.handler().cyclicEvent(RunningTimeRefresh::GROUP_0_TASK));
    const QList<Item> refreshed = sink.take();
    QVERIFY(!refreshed.isEmpty());
    QVERIFY(callPage(b, QStringLiteral("runningTimePage36"), 2));
    QVERIFY(sink.take() != refreshed);
    QVERIFY(!callPage(b, QStringLiteral("runningTimePage66"), 2));
}

// The frame half of the twin check: each vCrandLED or vNix LED twin draws
// what its inner id draws on board type 13 or 15. Ids whose inner id draws
// nothing yet compare empty.
void TestLayoutGoldens::ledTwinsDrawLikeTheirInnerIds()
{
    QVERIFY(open(QStringLiteral("running")));
    prepareFixture(QStringLiteral("startlist"), race());
    const QList<BoardsTest::CatalogueRow> rows = BoardsTest::readCatalogue();
    int twins = 0;
    for (const BoardsTest::CatalogueRow &row : rows) {
        const int inner = BoardsTest::innerId(row);
        if (inner < 0)
            continue;
        ++twins;
        const int ledType = row.family == QLatin1String("vNix LED") ? 15 : 13;
        for (const int code : {37, 128, 133, 512, 64, 65, 46}) {
            for (const int group : {0, 1}) {
                DisplayboardCommand command;
                command.code = code;
                command.group = group;
                command.bibNumber = 7u;
                command.run = 1;
                command.displayboardType = 1;
                const QList<Item> twin = runFresh(row.id, command, 1);
                command.displayboardType = ledType;
                const QList<Item> drawn = runFresh(inner, command, 1);
                QVERIFY2(twin == drawn, qPrintable(QStringLiteral("id %1 of %2, code %3, group %4")
                                                       .arg(row.id)
                                                       .arg(inner)
                                                       .arg(code)
                                                       .arg(group)
                                                   + sides(drawn, twin)));
            }
        }
    }
    QVERIFY(twins > 100);
}

void TestLayoutGoldens::sinkSeesWhatABoardLinkReceives()
{
    QVERIFY(open(QStringLiteral("startlist")));
    BoardsTest::useAnyFreeTcpPort();
    QVERIFY(board().device().boardLink().listenForBoards());
    QTcpSocket client;
    QVERIFY(BoardsTest::connectToBoard(board(), client));

    FrameSink sink(race());
    board().device().writeLine(0x0105, "%s", "41.20");
    board().device().writeTimeLine(0xFF00, 0, 0, boost::optional<qint64>(41 * SECOND + SECOND / 5), nullptr, 0, false,
                                   false);
    board().device().parseBoardInput(3, "L\r\n");
    QByteArray sent;
    for (const Item &item : sink.take())
        if (!item.startsWith('\0'))
            sent += item;
    QVERIFY(sent.size() > 20);
    QByteArray got;
    QVERIFY(DravoTest::waitFor(
        [&] {
            got += client.readAll();
            return got.size() >= sent.size();
        },
        BoardsTest::WAIT_MS));
    QCOMPARE(got, sent);
    board().device().boardLink().closeBoardLink();
    // The next test gets a board that listens.
    m_races.discard();
}

template struct DravoTest::Registration<TestLayoutGoldens>;
#include "tst_layoutgoldens.moc"
