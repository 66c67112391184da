// The results list model over a real race file: its roles, row matching and
// edits, the swimming refresh worker on its pool thread, and the results
// proxy's filters and by-group sorts.

#include "testmain.h"

#include "preparationfixture.h"
#include "rankedrace.h"

#include "shell/qmltypes.h"

#include "biz/athletesbiz.h"
#include "entities/athlete.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistsproxymodel.h"
#include "models/startinglistslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/runningrace.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using ModelsTest::PreparationFixture;
using namespace Wenlo::Vek3;
using Entities::EntityPtr;
using Entities::Event;
using UI::Result;
using UI::Vek3Enum;
using UI::ResultsListModel;
using UI::ResultsListsProxyModel;

namespace {

// Ticks in one second, so a tick lasts 20 microseconds and 10 * SECOND is 500000 ticks.
constexpr qint64 SECOND = 50000;

// Every event gets a random key, so two events with the same ticks remain distinct. Run 1 is a
// preset that a test may overwrite.
EntityPtr<Event> timedEvent(qint64 ticks, qint64 flags = 0)
{
    auto event = EntityPtr<Event>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setFlag(flags);
    event->setRun(1);
    return event;
}

// A row without a key or an event, so indexOf has to match it by bib, run, channel and aux.
Result row(int bib, int run = 1, int channel = Vek3Enum::QSTOP)
{
    Result r;
    r.BibNumber = bib;
    r.Run = run;
    r.LogicalChannel = channel;
    return r;
}

// Looks the role up by the name that QML uses, which tests the table of names along with the data.
// A name missing from the table becomes role -1.
QVariant roleOf(const ResultsListModel &model, int rowIndex, const char *name)
{
    return model.data(model.index(rowIndex), model.roleNames().key(name, -1));
}

// "L<lane>:<rank>" of every row, "-" for a row without rank.
QString lanesWithRanks(const ResultsListModel &model)
{
    QStringList shown;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QVariant rank = roleOf(model, i, "Rank");
        shown << QStringLiteral("L%1:%2").arg(roleOf(model, i, "Lane").toInt()).arg(
            rank.isValid() ? rank.toString() : QStringLiteral("-"));
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

// Each test builds a fixture or a ranked race of its own, so no rows carry over between tests or
// between the lines of a data table.
class TestResultsListModel : public QObject
{
    Q_OBJECT

private slots:
    void rolesOfARow_data();
    void rolesOfARow();
    void rowMatchingAndEdits();
    void removeRowsSignalsOnlyExistingRows_data();
    void removeRowsSignalsOnlyExistingRows();
    void updateListMergesOneRange();
    void timeListOfTheLanesWithRanks_data();
    void timeListOfTheLanesWithRanks();
    void refreshDuringAPassAndStopBeforeWaiting();
    void addResultsLeavesOutEventsWithoutTimeAndLanesPastTheRecord();
    void proxyFilters_data();
    void proxyFilters();
    void proxySortsByGroupWithExactPenalties();
    void athleteKeysAndTrainingInfo();
    void athletesOfTheStartingListsVersion_data();
    void athletesOfTheStartingListsVersion();
    void tiesUnderEachRankType_data();
    void tiesUnderEachRankType();
    void timeSequenceOfTheEventsList_data();
    void timeSequenceOfTheEventsList();
    void proxiesDeclaredInQml();
    void rebuildEqualsEachEventAddedFromTheLast();

private:
    // Turns a race into a swimming race for one scope and puts it back at the end. It keeps a
    // reference to the race, so the fixture has to be declared before it.
    struct Swimming
    {
        explicit Swimming(UI::RunningRace &race)
            : program(&race)
            , m_race(race)
            , m_programType(race.programType())
        {
            program.setWorker(&worker);
            race.setProgramType(UI::RunningRace::SWIMMING);
            race.prgSwimming = &program;
            race.lendProgram(&program);
        }
        // The body of a destructor runs before the members are destroyed, so the race lets go of
        // the program while it still exists.
        ~Swimming()
        {
            m_race.lendProgram(nullptr);
            m_race.prgSwimming = nullptr;
            m_race.setProgramType(m_programType);
        }
        // Declared before the program, which keeps a pointer to it: members are destroyed in
        // reverse order, so the program goes first.
        UI::SwimmingThread worker;
        UI::PrgSwimming program;
        UI::RunningRace &m_race;
        const int m_programType;
    };
};

void TestResultsListModel::rolesOfARow_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("completeName");
    // A null surname stands for no athlete at all, and the test then stores none.
    QTest::newRow("no athlete") << QString() << QString() << QString();
    QTest::newRow("surname alone keeps its space") << "Rossi " << QString() << "Rossi ";
    // The parts are joined by a space and trimmed as a whole: " Rossi " and "Anna " lose their
    // outer spaces but keep two in the middle, one from the surname and one from the join.
    QTest::newRow("both trimmed at the ends") << " Rossi " << "Anna " << "Rossi  Anna";
}

void TestResultsListModel::rolesOfARow()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, completeName);
    PreparationFixture fixture;
    if (!surname.isNull())
        fixture.addAthlete(7, surname, name);
    ResultsListModel model(&fixture.race());
    Result r = row(7);
    r.RunTime = 10 * SECOND;
    // The shift binds tighter than the |, so the flags are bit 40 together with 0x104. Bit 40 lies
    // above the low 32 bits and must not show in EventFlag.
    r.event = timedEvent(42, qint64(1) << 40 | 0x104);
    model.add(r);
    QCOMPARE(roleOf(model, 0, "CompleteName").toString(), completeName);
    QCOMPARE(roleOf(model, 0, "Club"), QVariant(QString()));
    QVERIFY(!roleOf(model, 0, "BirthDate").isValid());
    // RankingRunTime falls back to RunTime; EventFlag keeps the low 32 bits.
    QCOMPARE(roleOf(model, 0, "RankingRunTime").toLongLong(), 10 * SECOND);
    QCOMPARE(roleOf(model, 0, "EventFlag").toLongLong(), 0x104LL);
    QCOMPARE(roleOf(model, 0, "EventTime").toLongLong(), 42LL);
    // An absent rank gives an invalid value, so a view can tell it from a rank of 0.
    QVERIFY(!roleOf(model, 0, "Rank").isValid());
    QVERIFY(!roleOf(model, 0, "Info").isValid());
    // Number 277 is a gap in the roles: it has neither a value nor a name.
    QVERIFY(!model.data(model.index(0), 277).isValid());
    QVERIFY(!model.roleNames().contains(277));
    // Given together, the two flags make the run time read DNF, although the row still holds a
    // time of 10 seconds.
    r.Flag = Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;
    model.update(r);
    QCOMPARE(roleOf(model, 0, "RunTimeString").toString(), QStringLiteral("DNF"));
    QVERIFY(model.setData(model.index(0), 1, ResultsListModel::RunTimeRole));
    // Index 3 does not exist in a model of one row; the edit is refused.
    QVERIFY(!model.setData(model.index(3), 1, ResultsListModel::RunTimeRole));
}

void TestResultsListModel::rowMatchingAndEdits()
{
    PreparationFixture fixture;
    ResultsListModel model(&fixture.race());
    Result keyed = row(5);
    keyed.idEvent = QStringLiteral("k1");
    model.add(keyed);
    // Keys beat bib, run and channel.
    Result other = row(5);
    other.idEvent = QStringLiteral("k2");
    // Bib, run and channel agree, but k1 and k2 differ, and with a key on both sides the keys
    // decide.
    QCOMPARE(model.indexOf(other), -1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Updating a row with equal content sends no signal, so views do not repaint for nothing.
    model.update(keyed);
    QCOMPARE(changed.count(), 0);
    // A row that matches none is added by update, which brings the count to 2.
    model.update(other);
    QCOMPARE(model.rowCount(), 2);
    // Without keys: bib, run, channel and aux.
    Result plain = row(9);
    plain.Aux = 3;
    model.add(plain);
    Result probe = row(9);
    // The same bib without Aux does not match the row whose Aux is 3. Once the probe has it too,
    // the row is found at index 2, behind the two keyed ones.
    QCOMPARE(model.indexOf(probe), -1);
    probe.Aux = 3;
    QCOMPARE(model.indexOf(probe), 2);
    // In a swimming race rows without event match each other (a key on one
    // side only does not count).
    Swimming swimming(fixture.race());
    // Bib 1 is in no row, yet the first row matches, because neither side has an event. The key k1
    // stands on one side only and does not count.
    QCOMPARE(model.indexOf(row(1)), 0);
    // The model was declared before the swimming guard and outlives it, so it is closed here,
    // while the program and its worker still exist.
    model.closeThread();
}

void TestResultsListModel::removeRowsSignalsOnlyExistingRows_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("changedRows");
    // The model starts with five rows. The last column counts the rows that moved up into another
    // position and must be announced as changed.
    QTest::newRow("count 0") << 2 << 0 << 5 << 0;
    QTest::newRow("negative row") << -1 << 3 << 5 << 0;
    // The count is cut at the end: rows 3 and 4 go, and nothing stands behind them to be
    // announced.
    QTest::newRow("past the end") << 3 << 10 << 3 << 0;
    // Rows 1 and 2 go, and the old rows 3 and 4 move up to 1 and 2, so two rows are announced.
    QTest::newRow("inside") << 1 << 2 << 3 << 2;
}

void TestResultsListModel::removeRowsSignalsOnlyExistingRows()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(int, left);
    QFETCH(int, changedRows);
    PreparationFixture fixture;
    ResultsListModel model(&fixture.race());
    for (int bib = 1; bib <= 5; ++bib)
        model.add(row(bib));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The answer is true even when nothing is removed, as with a count of 0 or a negative row.
    QVERIFY(model.removeRows(first, count));
    QCOMPARE(model.rowCount(), left);
    int signalled = 0;
    for (const QList<QVariant> &args : changed) {
        const QModelIndex from = args.at(0).toModelIndex();
        const QModelIndex to = args.at(1).toModelIndex();
        // An invalid index would mean that a row past the new end had been announced.
        QVERIFY(from.isValid() && to.isValid());
        signalled += to.row() - from.row() + 1;
    }
    QCOMPARE(signalled, changedRows);
    // Removing the last row leaves no row to signal.
    changed.clear();
    // The row passed in is a new one that merely matches the last row by bib, run and channel.
    model.remove(row(model.resultAt(model.rowCount() - 1)->BibNumber));
    QCOMPARE(changed.count(), 0);
}

void TestResultsListModel::updateListMergesOneRange()
{
    PreparationFixture fixture;
    ResultsListModel model(&fixture.race());
    QVector<Result> rows;
    for (int bib = 1; bib <= 5; ++bib)
        rows << row(bib);
    model.updateList(rows);
    // The spy starts after the first fill, so it sees the merge alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    rows[1].Lane = 4;
    rows[3].Lane = 2;
    // Rows 1 and 3 have changed and row 2 has not. The merge still sends one notice, from the
    // first changed row to the last, and the shorter list drops the fifth row.
    rows.removeLast();
    model.updateList(rows);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 3);
}

void TestResultsListModel::timeListOfTheLanesWithRanks_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("rankType");
    QTest::addColumn<QString>("expected");
    // Lanes 2 and 3 tie at 30 s and get 2 and 3 in lane order. Lane 1 has its two laps but no
    // time, so it comes last without a rank. Lane 5 has done one lap of two and is left out of the
    // time list.
    QTest::newRow("time list, ordinal") << int(UI::SWEnum::TIME_LIST) << int(Vek3Enum::ORDINAL) << "L4:1 L2:2 L3:3 L1:-";
    QTest::newRow("time list, competition")
        << int(UI::SWEnum::TIME_LIST) << int(Vek3Enum::COMPETITION) << "L4:1 L2:2 L3:2 L1:-";
    // The missing list takes in lane 5 as well. Its 15 s earn no rank, because it stands behind
    // lane 1, where the ranks end.
    QTest::newRow("missing list lists every lane, the one without time ends the ranks")
        << int(UI::SWEnum::MISSING_LIST) << int(Vek3Enum::DENSE) << "L4:1 L2:2 L3:2 L1:- L5:-";
}

void TestResultsListModel::timeListOfTheLanesWithRanks()
{
    QFETCH(int, menu);
    QFETCH(int, rankType);
    QFETCH(QString, expected);
    PreparationFixture fixture;
    Swimming swimming(fixture.race());
    fixture.race().setRankType(Vek3Enum::RankType(rankType));
    swimming.program.rightMenuMode = menu;
    const int trialRun = int(fixture.race().currentRun());
    UI::SwimmingTrial trial;
    // The start lies at 1000 s rather than 0, so a run time has to be the difference between touch
    // and start, not the touch itself.
    trial.startEvent = timedEvent(1000 * SECOND);
    trial.totalLaps = 2;
    const auto lane = [&](int number, uint laps, boost::optional<qint64> time) {
        UI::SwimmingLane &entry = trial.lanes.at(std::size_t(number));
        // Bibs are the lane plus 100, so a bib cannot be mistaken for a lane: 104 in the first row
        // belongs to lane 4.
        entry.bibNumber = uint(100 + number);
        entry.laneFlags[0] = UI::SWEnum::FLAG_LANE_PRESENTE | UI::SWEnum::FLAG_LANE_ABITATA;
        entry.touchpadLap[0] = laps;
        if (time)
            entry.lastTouchpadEvent[0] = timedEvent(1000 * SECOND + *time);
    };
    lane(1, 2, boost::none);
    lane(2, 2, 30 * SECOND);
    lane(3, 2, 30 * SECOND);
    lane(4, 2, 29 * SECOND);
    lane(5, 1, 15 * SECOND);
    // The trial is filled outside and copied in with one call, so the worker cannot meet a
    // half-filled record.
    swimming.worker.updateTrial(trialRun, [&](UI::SwimmingTrial &t) { t = trial; });
    ResultsListModel model(&fixture.race());
    // The spy must exist before the refresh, which hands its work to another thread. The rows are
    // read after the signal, when the pass has delivered them.
    QSignalSpy done(&model, &ResultsListModel::isResultsCompletedChanged);
    model.refresh();
    QVERIFY(done.wait(5000));
    QCOMPARE(lanesWithRanks(model), expected);
    // The leader has done all its laps, so its row has the finish channel.
    QCOMPARE(roleOf(model, 0, "LogicalChannel").toInt(), int(Vek3Enum::QSTOP));
    QCOMPARE(roleOf(model, 0, "BibNumber").toInt(), 104);
    model.closeThread();
}

void TestResultsListModel::refreshDuringAPassAndStopBeforeWaiting()
{
    PreparationFixture fixture;
    Swimming swimming(fixture.race());
    const int trialRun = int(fixture.race().currentRun());
    UI::SwimmingTrial trial;
    trial.startEvent = timedEvent(1000 * SECOND);
    UI::SwimmingLane &entry = trial.lanes.at(1);
    entry.laneFlags[0] = UI::SWEnum::FLAG_LANE_PRESENTE | UI::SWEnum::FLAG_LANE_ABITATA;
    entry.touchpadLap[0] = 1;
    entry.lastTouchpadEvent[0] = timedEvent(1010 * SECOND);
    swimming.worker.updateTrial(trialRun, [&](UI::SwimmingTrial &t) { t = trial; });
    swimming.program.rightMenuMode = UI::SWEnum::MISSING_LIST;
    {
        ResultsListModel model(&fixture.race());
        QSignalSpy done(&model, &ResultsListModel::isResultsCompletedChanged);
        // The pass waits on the worker's table lock; the second request
        // arrives while it runs and is served by a following pass, not lost.
        swimming.worker.updateTrial(trialRun, [&](UI::SwimmingTrial &t) {
            model.refresh();
            // The lap changes from 1 to 2 between the two requests, and the rows have to end up
            // showing 2.
            t.lanes.at(1).touchpadLap[0] = 2;
            model.refresh();
        });
        // How many passes will run is not fixed, so the test polls for the final content and does
        // not count signals. The wait also keeps the event loop of this thread running.
        QVERIFY(QTest::qWaitFor([&] { return model.rowCount() == 1 && roleOf(model, 0, "LapNumber").toInt() == 2; },
                                5000));
        model.closeThread();
    }
    // A stop that comes before the worker ever waits ends it at once.
    QElapsedTimer watchdog;
    watchdog.start();
    // Whether the stop comes before or after the worker begins to wait is a matter of timing;
    // twenty rounds give both orders a chance.
    for (int i = 0; i < 20; ++i) {
        ResultsListModel model(&fixture.race());
        model.closeThread();
    }
    // One limit for all the rounds together: a stop that got lost would show up here as lost time.
    QVERIFY(watchdog.elapsed() < 10000);
    // Outside a swimming race there is no worker.
    fixture.race().setProgramType(UI::RunningRace::SINGLE_START);
    // Without a worker, both refresh and closeThread have to return and do nothing harmful. The
    // guard's destructor later puts back the program type that was changed for this.
    ResultsListModel plain(&fixture.race());
    plain.refresh();
    plain.closeThread();
}

void TestResultsListModel::addResultsLeavesOutEventsWithoutTimeAndLanesPastTheRecord()
{
    PreparationFixture fixture;
    Swimming swimming(fixture.race());
    const int run = int(fixture.race().currentRun());
    const int trialRun = run;
    UI::SwimmingTrial trial;
    trial.startEvent = timedEvent(1000 * SECOND, Vek3Enum::QANN);
    // Only lane 2 has a bib in the record. A row with bib 22 therefore took it from the trial by
    // way of the lane, since the event itself has none set.
    trial.lanes.at(2).bibNumber = 22;
    swimming.worker.updateTrial(trialRun, [&](UI::SwimmingTrial &t) { t = trial; });
    ResultsListModel model(&fixture.race());
    model.setResultMode(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE);
    // The event's Aux is its lane. The touch is at 1020 s and the start at 1000 s, so the run time
    // of the first row is 20 s.
    const auto event = [&](qint64 aux, qint64 channel) {
        auto e = timedEvent(1020 * SECOND);
        e->setRun(run);
        e->setAux(boost::optional<qint64>(aux));
        e->setLogicalChannel(channel);
        return e;
    };
    // An annulled start still counts here.
    model.addResults(event(2, Vek3Enum::QSTOP));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(roleOf(model, 0, "BibNumber").toInt(), 22);
    QCOMPARE(roleOf(model, 0, "RunTime").toLongLong(), 20 * SECOND);
    // A lane past the record's twelve entries has no bib.
    model.addResults(event(40, 1));
    // Lane 40 is not in the record. The row is still added, with bib 0, and nothing is read past
    // the end of the lanes.
    QCOMPARE(roleOf(model, 1, "BibNumber").toInt(), 0);
    // Mode 1 keeps an aux lap here; mode 2 leaves it out.
    model.addResults(event(2, 65534));
    QCOMPARE(model.rowCount(), 3);
    model.setResultMode(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX);
    model.addResults(event(2, 65534));
    QCOMPARE(model.rowCount(), 3);
    // An event without Ticks is logged and left out.
    auto untimed = event(2, 1);
    untimed->setTicks(boost::none);
    // The expected warning has to be announced before the call that logs it.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("an event without time is left out"));
    model.addResults(untimed);
    QCOMPARE(model.rowCount(), 3);
    model.closeThread();
}

void TestResultsListModel::proxyFilters_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // Rows: bib, run, flag, event flag.
    QTest::newRow("run 0") << "run" << QVariant(0) << "4";
    QTest::newRow("run empty text") << "run" << QVariant(QString()) << "1 2 3 4";
    // A mask of 0 lets every row through; it does not mean "rows without flags".
    QTest::newRow("mask 0") << "andFlag" << QVariant(0) << "1 2 3 4";
    // The and mask wants all its bits: 5 is 1 + 4, which row 3 alone has. Rows 1 and 2 have one of
    // the two.
    QTest::newRow("andFlag 5") << "andFlag" << QVariant(5) << "3";
    QTest::newRow("not start") << "logicalType" << QVariant(int(ResultsListsProxyModel::NOT_START_LOGICAL_TYPE))
                               << "2 3 4";
    // Row 4 has an 8 in the bits above 31 and a plain 2 below. The mask looks at the low 32 bits,
    // where 8 is not set, so no row is left.
    QTest::newRow("bits above 31 in no mask") << "orFlag" << QVariant(0x8) << "";
    // 388 is 0x184 and shares bits with the 0x104 of row 2. The event flag 1 of rows 1 and 3 is
    // not in the mask, and the one of row 4 lies above bit 31.
    QTest::newRow("event flag or") << "orEventFlag" << QVariant(388) << "2";
}

void TestResultsListModel::proxyFilters()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    PreparationFixture fixture;
    ResultsListModel model(&fixture.race());
    const auto add = [&](int bib, int run, qint64 flag, qint64 eventFlag) {
        Result r = row(bib, run);
        r.Flag = flag;
        r.event = timedEvent(bib, eventFlag);
        model.add(r);
    };
    add(1, 1, 0x1, 0x1);
    add(2, 1, 0x4, 0x104);
    add(3, 1, 0x5, 0x1);
    add(4, 0, 0x2 | (qint64(8) << 32), 0x8LL << 32);
    ResultsListsProxyModel proxy;
    // The QML engine makes the classBegin and componentComplete calls itself; a proxy built in C++
    // needs them by hand, with the source set in between.
    proxy.classBegin();
    proxy.setSource(&model);
    proxy.componentComplete();
    // Writing by name goes through the property system, as a QML binding does. The call returns
    // false for a name that is not declared, so a misspelt property fails here.
    QVERIFY(proxy.setProperty(property.toLatin1().constData(), value));
    QStringList bibs;
    for (int i = 0; i < proxy.rowCount(); ++i)
        bibs << proxy.data(proxy.index(i, 0), ResultsListModel::BibNumberRole).toString();
    QCOMPARE(bibs.join(QLatin1Char(' ')), expected);
    // Writing the same value again neither signals nor filters again.
    const QByteArray notify = "2" + property.toLatin1() + "Changed()";
    // The leading 2 in the name is what the SIGNAL macro puts before a signature; the text form of
    // QSignalSpy expects it.
    QSignalSpy signalled(&proxy, notify.constData());
    QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
    proxy.setProperty(property.toLatin1().constData(), QVariant(value));
    // None of the three counts can be negative, so the sum is 0 just when nothing was signalled,
    // removed or inserted.
    QCOMPARE(signalled.count() + removed.count() + inserted.count(), 0);
    // The forwarded edits answer false without an open race.
    QVERIFY(!proxy.deleteFromListView(0, false));
    QVERIFY(!proxy.changeAux2FromListView(0, QStringLiteral("1")));
}

void TestResultsListModel::proxySortsByGroupWithExactPenalties()
{
    PreparationFixture fixture;
    ResultsListModel model(&fixture.race());
    const auto add = [&](int bib, uint group, boost::optional<double> penalty) {
        Result r = row(bib);
        r.Group = group;
        r.TotalPenalty = penalty;
        // The time follows the penalty, 1.4 giving 70000 ticks and 1.2 giving 60000, so that both
        // sort roles lead to the same order.
        if (penalty)
            r.RunTime = qint64(*penalty * SECOND);
        model.add(r);
    };
    add(1, 2, 1.4);
    add(2, 1, boost::none);
    add(3, 1, 1.4);
    add(4, 1, 1.2);
    for (const char *order : {"TotalPenaltyByGroup", "RunTimeByGroup"}) {
        ResultsListsProxyModel proxy;
        proxy.classBegin();
        proxy.setSource(&model);
        proxy.setSortRoleName(order);
        proxy.componentComplete();
        proxy.setSortOrder(Qt::AscendingOrder);
        QStringList bibs;
        for (int i = 0; i < proxy.rowCount(); ++i)
            bibs << proxy.data(proxy.index(i, 0), ResultsListModel::BibNumberRole).toString();
        // Group 1 comes first, with 1.2, then 1.4, then the row without a value; group 2 follows.
        // Penalties cut to whole numbers would make bibs 3 and 4 equal.
        QCOMPARE(bibs.join(QLatin1Char(' ')), QStringLiteral("4 3 2 1"));
    }
}

void TestResultsListModel::athletesOfTheStartingListsVersion_data()
{
    QTest::addColumn<bool>("storedAfterTheList");
    QTest::newRow("the list read the file's version") << false;
    QTest::newRow("an athlete stored after the list's read") << true;
}

// The results show the very athletes of a starting list that read the
// file's present version (the race holds them once), and read the file
// themselves when the list is behind it.
void TestResultsListModel::athletesOfTheStartingListsVersion()
{
    QFETCH(bool, storedAfterTheList);
    PreparationFixture fixture;
    UI::RunningRace &race = fixture.race();
    fixture.addAthlete(7, QStringLiteral("Rossi"));
    UI::StartingListsListModelEx startingList(&race);
    race.startingListModel = &startingList;
    // A failed check returns from the function at once, and the guard clears the pointer on that
    // path too. It is declared after the list and so runs before the list is destroyed.
    const auto forget = qScopeGuard([&race] { race.startingListModel = nullptr; });
    startingList.refreshAthleteList();
    if (storedAfterTheList)
        fixture.addAthlete(9, QStringLiteral("Verdi"));
    ResultsListModel model(&race);
    // The list is asked for its athletes at the file's present version and answers with nothing
    // when it is behind.
    const auto listed = startingList.athleteIndexAt(Biz::AthletesBiz().versionStamp());
    QCOMPARE(bool(listed), !storedAfterTheList);
    if (listed) {
        QVERIFY(model.getAthlete(row(7)));
        // This compares pointers: the model has to hand out the list's own object, not an equal
        // copy. The index is keyed by the bib as text.
        QVERIFY(model.getAthlete(row(7)) == listed->value(QStringLiteral("7")));
    } else {
        // Bib 9 is unknown to the list, so finding it proves that the model has read the file
        // itself.
        QVERIFY(model.getAthlete(row(9)));
        QCOMPARE(model.getAthlete(row(9))->getSurname_(), QStringLiteral("Verdi"));
    }
}

void TestResultsListModel::athleteKeysAndTrainingInfo()
{
    PreparationFixture fixture;
    UI::RunningRace &race = fixture.race();
    fixture.addAthlete(7, QStringLiteral("Rossi"));
    fixture.addAthlete(31, QStringLiteral("Bianchi"));
    ResultsListModel model(&race);
    Result r = row(7);
    // Bib 7 and Aux2 31 lead to two different athletes, so the surname shows which of the two was
    // used as the key.
    r.Aux2 = 31;
    r.startEvent = timedEvent(5);
    r.startEvent->setExtra(boost::optional<QString>(QStringLiteral("{\"Info\":\"Lane 3\"}")));
    model.add(r);
    QCOMPARE(roleOf(model, 0, "Surname").toString(), QStringLiteral("Rossi"));
    // The simple stopwatch keys its athletes by Aux2, none without it.
    {
        UI::PrgSimpleStopwatch stopwatch(&race);
        race.prgSimpleStopwatch = &stopwatch;
        race.lendProgram(&stopwatch);
        QCOMPARE(roleOf(model, 0, "Surname").toString(), QStringLiteral("Bianchi"));
        r.Aux2 = boost::none;
        model.update(r);
        // Without Aux2, the stopwatch shows no athlete. It does not fall back to bib 7, which
        // would give Rossi.
        QCOMPARE(roleOf(model, 0, "Surname").toString(), QString());
        // The stopwatch ends with this block, so the race has to let go of it first.
        race.lendProgram(nullptr);
        race.prgSimpleStopwatch = nullptr;
    }
    // Riduzorev: from the second run on, the starting list's Aux holds the
    // athlete's original bib.
    {
        fixture.addRow(40, 2, 1, 31);
        UI::PrgSingleStart singleStart;
        singleStart.setIsRiduzorev(true);
        race.prgSingleStart = &singleStart;
        race.lendProgram(&singleStart);
        UI::StartingListsListModelEx startingList(&race);
        race.startingListModel = &startingList;
        // Bib 40 of run 2 leads through the recorded 31 to Bianchi. In run 1 the bib is taken as
        // it stands, and no athlete has bib 40.
        QCOMPARE(model.getAthlete(row(40, 2))->getSurname(), boost::optional<QString>(QStringLiteral("Bianchi")));
        QVERIFY(!model.getAthlete(row(40, 1)));
        // The row in the model belongs to run 1, so its bib 7 still means Rossi.
        QCOMPARE(roleOf(model, 0, "Surname").toString(), QStringLiteral("Rossi"));
        race.startingListModel = nullptr;
        race.lendProgram(nullptr);
        race.prgSingleStart = nullptr;
    }
    // Info: the start's extra text, in training light only and only when
    // the program shows it.
    QVERIFY(!roleOf(model, 0, "Info").isValid());
    UI::PrgTrainingLight training(&race);
    race.prgTrainingLight = &training;
    race.lendProgram(&training);
    // Kept so that the race can be given back its own program type at the end of the test.
    const int programType = race.programType();
    race.setProgramType(UI::RunningRace::TRAINING_LIGHT);
    // The right program is not enough: isShowInfo is still off, and the role stays invalid.
    QVERIFY(!roleOf(model, 0, "Info").isValid());
    training.isShowInfo = true;
    QCOMPARE(roleOf(model, 0, "Info").toString(), QStringLiteral("Lane 3"));
    r.startEvent = timedEvent(5);
    model.update(r);
    // With the info switched on, a start without extra text gives empty text, not an invalid
    // value. The two mean "nothing to show" and "not shown".
    QCOMPARE(roleOf(model, 0, "Info"), QVariant(QString()));
    race.setProgramType(programType);
    race.lendProgram(nullptr);
    race.prgTrainingLight = nullptr;
}

void TestResultsListModel::tiesUnderEachRankType_data()
{
    QTest::addColumn<int>("rankType");
    QTest::addColumn<QString>("expected");
    // Lanes 1 to 4 at 31, 30, 29 and 30 s, a tie for second place; lane 5
    // has its lap without time and follows them without rank.
    QTest::newRow("ordinal") << int(Vek3Enum::ORDINAL) << "L3:1 L2:2 L4:3 L1:4 L5:-";
    QTest::newRow("competition skips after the tie") << int(Vek3Enum::COMPETITION) << "L3:1 L2:2 L4:2 L1:4 L5:-";
    QTest::newRow("dense does not skip") << int(Vek3Enum::DENSE) << "L3:1 L2:2 L4:2 L1:3 L5:-";
}

void TestResultsListModel::tiesUnderEachRankType()
{
    QFETCH(int, rankType);
    QFETCH(QString, expected);
    PreparationFixture fixture;
    Swimming swimming(fixture.race());
    fixture.race().setRankType(Vek3Enum::RankType(rankType));
    swimming.program.rightMenuMode = UI::SWEnum::TIME_LIST;
    const int trialRun = int(fixture.race().currentRun());
    UI::SwimmingTrial trial;
    trial.startEvent = timedEvent(1000 * SECOND);
    // One lap makes up the whole trial, so a single touch finishes a lane and puts it on the time
    // list.
    trial.totalLaps = 1;
    // Listed by lane: the first entry belongs to lane 1, hence the lane - 1 below.
    const qint64 times[] = {31, 30, 29, 30};
    for (int lane = 1; lane <= 4; ++lane) {
        UI::SwimmingLane &entry = trial.lanes.at(std::size_t(lane));
        entry.bibNumber = uint(lane);
        entry.laneFlags[0] = UI::SWEnum::FLAG_LANE_PRESENTE | UI::SWEnum::FLAG_LANE_ABITATA;
        entry.touchpadLap[0] = 1;
        entry.lastTouchpadEvent[0] = timedEvent(1000 * SECOND + times[lane - 1] * SECOND);
    }
    // The lap is counted but no touch event is set, so the lane is listed and has no time to rank.
    UI::SwimmingLane &untimed = trial.lanes.at(5);
    untimed.bibNumber = 5;
    untimed.laneFlags[0] = UI::SWEnum::FLAG_LANE_PRESENTE | UI::SWEnum::FLAG_LANE_ABITATA;
    untimed.touchpadLap[0] = 1;
    swimming.worker.updateTrial(trialRun, [&](UI::SwimmingTrial &t) { t = trial; });
    ResultsListModel model(&fixture.race());
    QSignalSpy done(&model, &ResultsListModel::isResultsCompletedChanged);
    model.refresh();
    QVERIFY(done.wait(5000));
    QCOMPARE(lanesWithRanks(model), expected);
    model.closeThread();
}

void TestResultsListModel::timeSequenceOfTheEventsList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("annulledStart");
    QTest::addColumn<QString>("expected");
    // Rows as lane/bib/lap:rank under DENSE, in the order of the events list.
    QTest::newRow("sequence leaves out aux laps")
        << int(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE) << false << "3/33/1:1 2/22/2:2 4/44/2:2";
    // The balance at 0 s takes rank 1 and the aux lap at 20 s rank 3, which moves the tied
    // finishes from 2 to 4. For these two rows the lap column shows the channel number, 65517 and
    // 65534.
    QTest::newRow("sequence with aux keeps them and the balance at the start")
        << int(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX) << false
        << "4/44/65517:1 3/33/1:2 2/22/65534:3 2/22/2:4 4/44/2:4";
    // The refresh gives up on an annulled start, whereas addResults, tested above, still counts
    // from one.
    QTest::newRow("annulled start lists nothing")
        << int(ResultsListModel::MODE_SWIMMING_TIME_SEQUENCE) << true << "";
}

void TestResultsListModel::timeSequenceOfTheEventsList()
{
    QFETCH(int, mode);
    QFETCH(bool, annulledStart);
    QFETCH(QString, expected);
    using RankingsTest::T0;
    RankingsTest::RankedRace ranked;
    UI::RunningRace &race = ranked.race();
    const qint64 run = race.currentRun();
    // The bib is the lane times 11, as in the trial below, or 99 for an event without lane. Lane
    // -1 writes no Aux, and an inRun of 0 stands for the current run.
    const auto store = [&](qint64 lane, qint64 channel, qint64 offset, qint64 flags = 0, qint64 inRun = 0) {
        // The events search passes over events without bib.
        auto event = RaceTest::makeEvent(race, lane > 0 ? lane * 11 : 99, inRun ? inRun : run, channel, T0 + offset,
                                         flags);
        if (lane >= 0)
            event->setAux(boost::optional<qint64>(lane));
        return ranked.events().add(event);
    };
    // The stored event is kept, because the trial uses this same object as its start and the
    // annulled case sets its flag later.
    const auto start = store(-1, Vek3Enum::QSTART, 0, UI::EventBits::START_BIT_FLAG);
    store(4, Vek3Enum::QSWIMMING_BALANCE, 0);
    // This finish has the same time as the balance above it, but a finish with no time run is
    // dropped.
    store(3, Vek3Enum::QSTOP, 0);                 // at the start: not listed
    store(3, 1, 15 * SECOND);                     // lap 1
    store(2, 65534, 20 * SECOND);                 // an aux lap
    store(-1, Vek3Enum::QSTOP, 25 * SECOND);      // without lane
    store(2, Vek3Enum::QSTOP, 30 * SECOND);
    store(4, Vek3Enum::QSTOP, 30 * SECOND);
    // The latest touch belongs to the next run. If it slipped in, the last row would no longer
    // show 30 s.
    store(3, Vek3Enum::QSTOP, 31 * SECOND, 0, run + 1); // another run
    QVERIFY(start);
    if (annulledStart)
        start->setFlag(start->getFlag() | Vek3Enum::QANN);

    Swimming swimming(race);
    race.setRankType(Vek3Enum::DENSE);
    const int trialRun = int(run);
    UI::SwimmingTrial trial;
    trial.startEvent = start;
    trial.totalLaps = 2;
    trial.lanes.at(2).bibNumber = 22;
    trial.lanes.at(3).bibNumber = 33;
    trial.lanes.at(4).bibNumber = 44;
    swimming.worker.updateTrial(trialRun, [&](UI::SwimmingTrial &t) { t = trial; });
    ResultsListModel model(&race);
    // The mode is set before the refresh, since it decides which events the pass lists.
    model.setResultMode(mode);
    QSignalSpy done(&model, &ResultsListModel::isResultsCompletedChanged);
    model.refresh();
    QVERIFY(done.wait(5000));
    QStringList shown;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QVariant rank = roleOf(model, i, "Rank");
        shown << QStringLiteral("%1/%2/%3:%4")
                     .arg(roleOf(model, i, "Lane").toInt())
                     .arg(roleOf(model, i, "BibNumber").toInt())
                     .arg(roleOf(model, i, "LapNumber").toInt())
                     .arg(rank.isValid() ? rank.toString() : QStringLiteral("-"));
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), expected);
    // The annulled case has no rows, so there is no last row to read.
    if (!annulledStart)
        QCOMPARE(roleOf(model, model.rowCount() - 1, "RunTime").toLongLong(), 30 * SECOND);
    model.closeThread();
}

void TestResultsListModel::proxiesDeclaredInQml()
{
    // A static is initialised once, so the types are registered a single time, however often the
    // test runs in this process.
    static const bool registered = [] {
        UI::registerQmlTypes();
        return true;
    }();
    Q_UNUSED(registered)
    PreparationFixture fixture;
    ResultsListModel model(&fixture.race());
    const auto add = [&](int bib, int run, qint64 flag, uint group, qint64 time) {
        Result r = row(bib, run);
        r.Flag = flag;
        r.Group = group;
        r.RunTime = time * SECOND;
        model.add(r);
    };
    // Rows 3 and 5 alone pass the filters: 5 and 3 each have bit 1 and a bit of mask 6. Row 1 has
    // no bit of 6, rows 2 and 4 lack bit 1, and row 6 is in run 2 although its flags fit.
    add(1, 1, 0x1, 1, 10);
    add(2, 1, 0x4, 1, 11);
    add(3, 1, 0x5, 2, 12);
    add(4, 1, 0x6, 1, 13);
    add(5, 1, 0x3, 1, 9);
    add(6, 2, 0x5, 1, 8);
    QQmlEngine engine;
    // The engine does not own the model, which is a local declared earlier and therefore outlives
    // it.
    engine.rootContext()->setContextProperty(QStringLiteral("results"), &model);
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nimport tessaro.Vek3 1.0\nQtObject {\n"
                      "property var proxy: ResultsListsProxyModel {\n"
                      "  source: results; run: 1; orFlag: 1; orFlag2: 6\n"
                      "  sortRole: \"RunTimeByGroup\"; sortOrder: Qt.AscendingOrder }\n"
                      "property var stopwatch: SimpleStopwatchResultsListsProxyModel { source: results }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/tests/ResultsProxy.qml")));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *proxy = qvariant_cast<QObject *>(root->property("proxy"));
    auto *stopwatch = qvariant_cast<QObject *>(root->property("stopwatch"));
    QVERIFY(qobject_cast<ResultsListsProxyModel *>(proxy));
    QVERIFY(stopwatch);
    const auto bibs = [](QObject *object) {
        auto *view = qobject_cast<QAbstractItemModel *>(object);
        QStringList shown;
        for (int i = 0; i < view->rowCount(); ++i)
            shown << view->data(view->index(i, 0), ResultsListModel::BibNumberRole).toString();
        return shown.join(QLatin1Char(' '));
    };
    // Run 1 with a bit of each mask, by group, then by time.
    QCOMPARE(bibs(proxy), QStringLiteral("5 3"));
    QCOMPARE(proxy->property("count").toInt(), 2);
    // The stopwatch proxy has no filter set and shows all six rows.
    QCOMPARE(qobject_cast<QAbstractItemModel *>(stopwatch)->rowCount(), 6);
    // Bindings reach the filters; the forwarded edits answer false to QML
    // without an open race.
    QQmlExpression edits(engine.rootContext(), root.get(),
                         QStringLiteral("proxy.orFlag2 = 4; [proxy.count, proxy.deleteFromListView(0, false), "
                                        "proxy.changeAux2FromListView(0, \"3\")]"));
    QVariant answer = edits.evaluate();
    QVERIFY2(!edits.hasError(), qPrintable(edits.error().toString()));
    // An array from a QML expression may arrive wrapped in a QJSValue, and toList would then give
    // nothing; it is unwrapped first.
    if (answer.userType() == qMetaTypeId<QJSValue>())
        answer = answer.value<QJSValue>().toVariant();
    const QVariantList answers = answer.toList();
    QCOMPARE(answers.size(), 3);
    QCOMPARE(answers.at(0).toInt(), 1);
    QCOMPARE(answers.at(1).toBool(), false);
    QCOMPARE(answers.at(2).toBool(), false);
    // With orFlag2 at 4, bib 5 drops out, as its flag 3 lacks that bit. Bib 3 stays with its flag
    // 5.
    QCOMPARE(bibs(proxy), QStringLiteral("3"));
}

template struct DravoTest::Registration<TestResultsListModel>;

// The rebuild is every event of the race handed to addFromEvent from the
// last to the first: the same rows in the same order, a bib's second finish
// a row of its own, an annulled finish none, an absent start's row its own.
void TestResultsListModel::rebuildEqualsEachEventAddedFromTheLast()
{
    using RankingsTest::T0;
    RankingsTest::RankedRace ranked;
    UI::RunningRace &race = ranked.race();
    const qint64 run = race.currentRun();
    const auto store = [&](qint64 bib, qint64 channel, qint64 offset, qint64 flags = 0) {
        QVERIFY(ranked.events().add(RaceTest::makeEvent(race, bib, run, channel, T0 + offset, flags)));
    };
    // Bibs 1 to 4 start one second apart. Bib 5 gets no start at all, and bib 6 gets one marked as
    // absent further down.
    for (qint64 bib = 1; bib <= 4; ++bib)
        store(bib, Vek3Enum::QSTART, bib * SECOND, UI::EventBits::START_BIT_FLAG);
    store(1, Vek3Enum::QSTOP, 40 * SECOND);
    store(2, 1, 20 * SECOND);
    store(2, Vek3Enum::QSTOP, 45 * SECOND);
    // A second finish for bib 2, one second after the first; it must not overwrite the row of the
    // finish at 45 s.
    store(2, Vek3Enum::QSTOP, 46 * SECOND);
    store(3, Vek3Enum::QSTOP, 50 * SECOND, Vek3Enum::QANN);
    store(4, 2, 30 * SECOND);
    store(5, 1, 35 * SECOND);
    // An absent start: the finish's row names the start, not the finish.
    store(6, Vek3Enum::QSTART, 6 * SECOND, UI::EventBits::START_BIT_FLAG | UI::EventBits::NP_FLAG);
    store(6, Vek3Enum::QSTOP, 55 * SECOND);
    QVERIFY(race.eventsModel);

    ResultsListModel rebuilt(&race);
    QSignalSpy reset(&rebuilt, &ResultsListModel::modelReset);
    // With true, the rebuild is announced as one model reset.
    rebuilt.resetModel(true);
    QCOMPARE(reset.count(), 1);

    ResultsListModel added(&race);
    UI::EventsListModelEx &events = *race.eventsModel;
    // Steps back from the last event until move returns null, which ends the loop. The direction
    // matters: the order in which events are added decides the order of the rows.
    for (EntityPtr<Event> event = events.getLast(); event; event = events.move(event, -1))
        added.addFromEvent(event);

    QCOMPARE(rebuilt.rowCount(), added.rowCount());
    // Two empty models would be equal as well, and the loop below would then compare nothing.
    QVERIFY(rebuilt.rowCount() >= 5);
    // Rows are compared with the operator of Result, which tells events apart by object. Both
    // models must therefore refer to the same events of the race's list.
    for (int i = 0; i < added.rowCount(); ++i)
        QVERIFY2(*rebuilt.resultAt(i) == *added.resultAt(i), qPrintable(QString::number(i)));

    // Built again without the reset signal: the rows arrive as one insertion.
    QSignalSpy inserted(&rebuilt, &ResultsListModel::rowsInserted);
    rebuilt.resetModel(false);
    QCOMPARE(inserted.count(), 1);
    // The count is compared with the other model again, to show that the second build neither
    // doubled nor lost rows.
    QCOMPARE(rebuilt.rowCount(), added.rowCount());
}

#include "tst_resultslistmodel.moc"
