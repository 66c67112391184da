// The finish line of a group-start race: the arrows step through the start
// groups, passing over the groups that have all finished; a group shown
// keeps its running time on the boards through the refresh and the
// re-initialisation; and a race of two groups, each started by one impulse,
// timed to the finish.

#include "testmain.h"
#include "trywait.h"

#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;
using SingleStartTest::stopIdle;

namespace {

constexpr int REFRESH = 5;
constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = 1000000;
constexpr qint64 START_BIT = 1;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 VALID_MASK = 0x408030;

// Three start groups of run 1: A 11-13, B 21-22, C 31-32; the start order
// holds the group numbers.
LineOptions groupRace()
{
    LineOptions options;
    options.configuration = QStringLiteral("GS_GE");
    options.bibs = {1, 2, 3};
    options.prepare = [](RunningRace &race) {
        GroupsListModelEx &groups = *race.groupsModel;
        groups.addGroup(1, 0, 0, QStringLiteral("A"), 11, 13);
        groups.addGroup(1, 1, 0, QStringLiteral("B"), 21, 22);
        groups.addGroup(1, 2, 0, QStringLiteral("C"), 31, 32);
    };
    return options;
}

const QMap<int, QList<int>> MEMBERS{{1, {11, 12, 13}}, {2, {21, 22}}, {3, {31, 32}}};

// The worker waits at its pause gate: what the test calls is all it does.
// The program lifts the pause when a line's edit status changes: paused
// again until it stays.
bool holdStop(StopThread &stop)
{
    if (!stopIdle(stop))
        return false;
    const bool held = DravoTest::waitFor(
        [&] {
            if (!stop.isPaused())
                stop.suspend();
            return stop.isPaused() && stop.isWaitingInPause();
        },
        5000);
    if (!held)
        qInfo("stop line not held: step %d, paused %d", stop.step(), int(stop.isPaused()));
    return held;
}

bool runningTimeArmed(StartLine &line)
{
    return bool(line.open().app().cyclicHandler()->cyclicEvent(0));
}

QString lastText(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

// The finish of the athlete (valid, on the stop channel); null when none.
EventPtr finishOf(StartLine &line, int bib)
{
    return line.events().findPrevious(QVariant(), bib, 1, Vek3Enum::QSTOP, EventPtr(), 0, VALID_MASK);
}

} // namespace

class TestFinishGroups : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void arrowsStepThroughTheGroups_data();
    void arrowsStepThroughTheGroups();
    void shownGroupSurvivesRefreshAndReinit_data();
    void shownGroupSurvivesRefreshAndReinit();
    void twoGroupsTimedToTheFinish();
};

void TestFinishGroups::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishGroups::arrowsStepThroughTheGroups_data()
{
    QTest::addColumn<QList<int>>("started");
    QTest::addColumn<QList<int>>("finished");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("boards");

    const QList<int> none;
    QTest::newRow("Down from none: the last group")
        << none << none << 0 << true << 3 << QStringList{"513:/0/4", "37:3/1/4"};
    QTest::newRow("Up from none: the first group") << none << none << 0 << false << 1
                                                   << QStringList{"513:/0/4", "37:1/1/4"};
    QTest::newRow("Up at the last group stays") << none << none << 3 << false << 3
                                                << QStringList{"513:/0/4", "37:3/1/4"};
    QTest::newRow("Down at the first group stays") << none << none << 1 << true << 1
                                                   << QStringList{"513:/0/4", "37:1/1/4"};
    QTest::newRow("Down from 3 to 2") << none << none << 3 << true << 2 << QStringList{"513:/0/4", "37:2/1/4"};
    QTest::newRow("a group on course: its running time")
        << QList<int>{1} << none << 0 << false << 1 << QStringList{"513:/0/4", "512:1/1/4"};
    QTest::newRow("Up passes over a group that finished")
        << QList<int>{1, 2} << QList<int>{1} << 0 << false << 2 << QStringList{"513:/0/4", "512:2/1/4"};
    QTest::newRow("Down passes over two groups that finished")
        << QList<int>{2, 3} << QList<int>{2, 3} << 0 << true << 1 << QStringList{"513:/0/4", "37:1/1/4"};
    QTest::newRow("a finished group at the end leaves the group shown")
        << QList<int>{1, 2, 3} << QList<int>{3} << 2 << false << 2 << QStringList{"513:/0/4", "512:2/1/4"};
}

void TestFinishGroups::arrowsStepThroughTheGroups()
{
    QFETCH(QList<int>, started);
    QFETCH(QList<int>, finished);
    QFETCH(int, shown);
    QFETCH(bool, down);
    QFETCH(int, expected);
    QFETCH(QStringList, boards);

    StartLine line(groupRace());
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    // Stored as the events list stores them: no worker hears of them.
    for (int group : started) {
        QVERIFY(line.events().storeBasic(QVariant(), group, 1, Vek3Enum::QSTART, 1, T0 + group * SECOND, START_BIT));
        if (!finished.contains(group))
            continue;
        for (int bib : MEMBERS.value(group))
            QVERIFY(line.events().storeBasic(QVariant(), bib, 1, Vek3Enum::QSTOP, 3, T0 + bib * SECOND, STOP_BIT));
    }
    QVERIFY(holdStop(stop));
    stop.stopNumber = 0;
    stop.stopRun = 1;
    stop.stopGroupNumber = shown;
    QSignalSpy number(&line.program(), &PrgSingleStart::stopNumberChanged);
    QSignalSpy label(&line.program(), &PrgSingleStart::stopGroupLabelVisibleChanged);
    line.clearRecords();

    if (down)
        stop.onArrDown();
    else
        stop.onArrUp();

    QCOMPARE(int(stop.stopGroupNumber), expected);
    QCOMPARE(int(stop.stopNumber), 0);
    QCOMPARE(lastText(number), QString::number(expected));
    QVERIFY(!label.isEmpty() && label.last().at(0).toBool());
    QCOMPARE(line.boardSequence(), boards);
    // A group on course counts its running time from the group's start.
    const bool onCourse = started.contains(expected) && !finished.contains(expected);
    QCOMPARE(runningTimeArmed(line), onCourse);
    stop.resume();
}

void TestFinishGroups::shownGroupSurvivesRefreshAndReinit_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("reinit");
    QTest::addColumn<QStringList>("boards");

    // The refresh shows a group not started without time; the
    // re-initialisation shows only its selection.
    QTest::newRow("refresh, group on course") << true << false << QStringList{"513:/0/4", "512:2/1/4"};
    QTest::newRow("refresh, group not started") << false << false << QStringList{"513:/0/4", "37:2/1/4"};
    QTest::newRow("reinit, group on course") << true << true << QStringList{"513:/0/4", "512:2/1/4"};
    QTest::newRow("reinit, group not started") << false << true << QStringList{"513:/0/4"};
}

void TestFinishGroups::shownGroupSurvivesRefreshAndReinit()
{
    QFETCH(bool, started);
    QFETCH(bool, reinit);
    QFETCH(QStringList, boards);

    StartLine line(groupRace());
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    if (started)
        QVERIFY(line.events().storeBasic(QVariant(), 2, 1, Vek3Enum::QSTART, 1, T0, START_BIT));
    QVERIFY(holdStop(stop));
    stop.stopNumber = 0;
    stop.stopRun = 1;
    // Group 2 is shown (as a recalled race restores it).
    stop.stopGroupNumber = 2;
    QSignalSpy number(&line.program(), &PrgSingleStart::stopNumberChanged);
    line.clearRecords();

    if (reinit) {
        // Still held: only what the re-initialisation itself shows.
        stop.reinit();
        QCOMPARE(line.boardSequence(), boards);
        stop.resume();
    } else {
        stop.resume();
        Utils::postMessage(2, REFRESH);
        DRAVO_TRY_VERIFY(line.boardSequence().size() >= boards.size());
        QVERIFY(stopIdle(stop));
        QCOMPARE(line.boardSequence().mid(0, boards.size()), boards);
    }
    DRAVO_TRY_COMPARE(lastText(number), QStringLiteral("2"));
    QCOMPARE(int(stop.stopGroupNumber), 2);
    QCOMPARE(int(stop.stopNumber), 0);
    QCOMPARE(runningTimeArmed(line), started);
}

// Two groups started by one impulse each; the finish line steps from group
// 1 to group 2 with their running times, the members' finishes count from
// their group's start, and each group is ranked by itself.
void TestFinishGroups::twoGroupsTimedToTheFinish()
{
    LineOptions options = groupRace();
    // Each start is kept at once: no time for an edit.
    options.startEditTime = 1;
    StartLine line(options);
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    line.impulse(T0);
    DRAVO_TRY_VERIFY(line.startOf(1, 1));
    QVERIFY(line.idle());
    line.impulse(T0 + 10 * SECOND);
    DRAVO_TRY_VERIFY(line.startOf(2, 1));
    QVERIFY(line.idle());
    QCOMPARE(*line.startOf(1, 1)->getTicks(), T0);
    QCOMPARE(*line.startOf(2, 1)->getTicks(), T0 + 10 * SECOND);
    // No bib is expected at the finish: the arrows page through the groups.
    QVERIFY(holdStop(stop));
    QCOMPARE(int(stop.stopNumber), 0);
    line.clearRecords();
    stop.onArrUp();
    QCOMPARE(int(stop.stopGroupNumber), 1);
    stop.onArrUp();
    QCOMPARE(int(stop.stopGroupNumber), 2);
    QVERIFY(runningTimeArmed(line));
    stop.resume();

    // A 11 in 60 s, B 21 in 55 s, A 12 in 70 s, B 22 in 70 s.
    QSignalSpy time(&line.program(), &PrgSingleStart::stopTimeChanged);
    QSignalSpy rank(&line.program(), &PrgSingleStart::stopRankChanged);
    const QList<QPair<int, qint64>> finishes{
        {11, T0 + 60 * SECOND}, {21, T0 + 65 * SECOND}, {12, T0 + 70 * SECOND}, {22, T0 + 80 * SECOND}};
    for (const auto &finish : finishes) {
        line.finishImpulse(finish.second);
        // The finish waits for its bib (a bib entry open before gives way).
        DRAVO_TRY_VERIFY(stop.step() == 2 && stop.isKeyEntryWaiting());
        QVERIFY(line.type("txtStopNumber", QString::number(finish.first), Qt::Key_Return));
        DRAVO_TRY_VERIFY(finishOf(line, finish.first));
    }
    const QStringList expected{"513:/0/4",   "512:1/1/4",  "513:/0/4",   "512:2/1/4",  "513:11/1/8", "128:11/1/1",
                               "513:21/1/8", "128:21/1/1", "513:12/1/8", "128:12/1/1", "513:22/1/8", "128:22/1/1"};
    // Whether the search after a finish blanks the finish line (64: nobody
    // expected) depends on when the focus opens the bib entry again; a
    // loaded machine may show the chosen group once more before the first
    // finish (the same two commands again).
    const auto shownOnBoards = [&line] {
        QStringList commands = line.boardSequence();
        commands.removeAll(QStringLiteral("64:0/0/8"));
        for (int i = 2; i + 1 < commands.size();) {
            if (commands.at(i) == QLatin1String("513:/0/4") && commands.at(i) == commands.at(i - 2)
                && commands.at(i + 1) == commands.at(i - 1))
                commands.erase(commands.begin() + i, commands.begin() + i + 2);
            else
                ++i;
        }
        return commands;
    };
    DRAVO_TRY_VERIFY2(shownOnBoards() == expected, qPrintable(line.boardSequence().join(QLatin1Char(' '))));
    // Net times from each group's start: A 11 60 s, B 21 55 s.
    const auto timesShown = [&time] {
        QStringList shown;
        for (const QList<QVariant> &arguments : time)
            shown << arguments.at(0).toString().trimmed();
        return shown;
    };
    DRAVO_TRY_VERIFY2(timesShown().contains(QStringLiteral("1:00.0")) && timesShown().contains(QStringLiteral("55.0")),
                      qPrintable(timesShown().join(QLatin1Char('|'))));

    // The finish line shows each member's position in its group.
    const auto ranksShown = [&rank] {
        QStringList ranks;
        for (const QList<QVariant> &arguments : rank) {
            if (!arguments.at(0).toString().isEmpty())
                ranks << arguments.at(0).toString();
        }
        return ranks;
    };
    DRAVO_TRY_VERIFY2(ranksShown() == (QStringList{"1", "1", "2", "2"}),
                      qPrintable(ranksShown().join(QLatin1Char(','))));

    RankingsListModelEx &rankings = *line.open().race().rankingModel;
    rankings.setRankGroup(-1);
    rankings.calcRanking(true);
    QStringList rows;
    RankingsListModelEx::RankingPtr row;
    for (int i = 0; rankings.getRankData(i, row); ++i)
        rows << QStringLiteral("g%1 bib%2 #%3")
                    .arg(row->getRankingGroup_())
                    .arg(row->getBibNumber())
                    .arg(row->property("Rank").toInt());
    QCOMPARE(rows, (QStringList{"g0 bib11 #1", "g0 bib12 #2", "g1 bib21 #1", "g1 bib22 #2"}));
}

template struct DravoTest::Registration<TestFinishGroups>;

#include "tst_finishgroups.moc"
