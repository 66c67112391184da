// The running displayboard of an open race as the operator's pages drive it:
// the board selection and its rows, the swimming presets, clear and
// re-enable, the rebuild from the programs' states, the stop results, the
// properties with their units and signals, and the meta-object surfaces.
#include "testmain.h"

#include "openrace.h"
#include "sharedrace.h"

#include "app/application.h"
#include "boards/devicedisplayboard.h"
#include "boards/emulatordisplayboardthread.h"
#include "boards/runningdisplayboard.h"
#include "entities/displayboard.h"
#include "links/serial.h"
#include "models/displayboardslistmodelex.h"
#include "models/netdocumentreader.h"
#include "race/runningrace.h"

#include <QMetaMethod>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

using StateSetup = std::function<void(Wenlo::Vek3::UI::RunningDisplayboard::ProgramStates &)>;
// Lets QVariant hold a StateSetup, which addColumn<StateSetup>() and QFETCH need. It has to stand
// at global scope and ahead of the first use as a column type.
Q_DECLARE_METATYPE(StateSetup)

namespace {

using Ids = QList<int>;

// How long the test's executor waits for the GUI thread before it gives up
// and lets a deadlocked close go on.
constexpr int EXECUTOR_PATIENCE_MS = 5000;

// Builds a selection of a chosen length from one id, so that the number of positions can be tested
// apart from the ids themselves.
Ids repeated(int count, int id)
{
    Ids ids;
    for (int i = 0; i < count; ++i)
        ids << id;
    return ids;
}

// What a recording layout was handed: board index, code, group.
struct Call
{
    int boardIndex;
    int code;
    int group;
    // QCOMPARE on two QList<Call> compares element by element through this operator. A field added
    // to Call must be added here too, or a difference in it would pass unnoticed.
    bool operator==(const Call &other) const
    {
        return boardIndex == other.boardIndex && code == other.code && group == other.group;
    }
};

// The layouts stay with the race after the test's recorder is gone: they
// share its record.
class Recorder
{
public:
    // Layout id on every board index of boardIndexes, recording what it gets.
    void install(RunningDisplayboard &board, int layoutId, const Ids &boardIndexes)
    {
        // The lambda captures this shared pointer by value and not the recorder itself, so a
        // command that arrives after the test has ended still finds a live record to write to.
        const std::shared_ptr<Record> record = m_record;
        // The function takes the place of whatever the layout id did before, so boards on this id
        // record their commands instead of drawing them. The empty QVariant is its whole answer.
        board.layoutTable().setLayoutFunction(layoutId, [record](DisplayboardCommand command, uint boardIndex) {
            QMutexLocker locker(&record->mutex);
            record->calls.append(Call{int(boardIndex), command.code, command.group});
            return QVariant();
        });
        // All the indexes get the same layout id and so write into one list. The boardIndex in
        // each Call tells them apart, and the list keeps the order in which the boards were
        // served.
        for (int index : boardIndexes)
            board.layoutTable().setActiveLayout(index, layoutId);
    }
    QList<Call> take()
    {
        QMutexLocker locker(&m_record->mutex);
        // The exchange hands out the calls and leaves an empty list in one step under the lock.
        // Each check therefore sees just the calls since the previous take().
        return std::exchange(m_record->calls, {});
    }

private:
    struct Record
    {
        // Guards calls, because a layout function may run on another thread than the test that
        // empties the list.
        QMutex mutex;
        QList<Call> calls;
    };
    std::shared_ptr<Record> m_record = std::make_shared<Record>();
};

// "group:code:bib:run:channel:mode" of each put command.
QStringList putCommands(const QSignalSpy &spy)
{
    QStringList commands;
    for (const QList<QVariant> &put : spy) {
        // The arguments are read by position, so the order here must stay that of the commandPut
        // signal. A stop of bib 12 in run 1 on channel 3 reads "0:128:12:1:3:0"; a command without
        // a bib gets "-" in the third field, which keeps it distinct from bib 0.
        commands << QStringLiteral("%1:%2:%3:%4:%5:%6")
                        .arg(put.at(0).toInt())
                        .arg(put.at(1).toInt())
                        .arg(put.at(2).isValid() ? put.at(2).toString() : QStringLiteral("-"))
                        .arg(put.at(3).toInt())
                        .arg(put.at(4).toInt())
                        .arg(put.at(5).toInt());
    }
    return commands;
}

// Starts at methodOffset(), so inherited methods are left out, and keeps the order of declaration.
// A method with a default argument is listed twice, first in full and then shortened, as
// "clear(bool,bool)" and "clear(bool)".
QStringList methodsOf(const QMetaObject &meta, QMetaMethod::MethodType type)
{
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == type)
            names << QString::fromLatin1(method.methodSignature());
    }
    return names;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end, after the class is complete. Qt Test
// runs the private slots in the order of their declaration, so moving a test also changes which
// race it runs on.
class TestRunningDisplayboard : public QObject
{
    Q_OBJECT

private:
    // Holds the race between tests. What one test sets on the board can still be there for the
    // next one of the same configuration, so tests set the values they depend on.
    BoardsTest::SharedRace m_races;

    void open(const QString &configuration)
    {
        // use() names the configuration and open() takes none, so the order is fixed. Each test
        // calls this before it touches race(), board() or rows().
        m_races.use(configuration);
        QVERIFY(m_races.open().race());
    }
    RunningRace &race() { return m_races.race(); }
    // The pointer is loaded again at each call, so board() follows the race that is open now. A
    // reference kept from it is good for as long as that race.
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    DisplayboardsListModelEx &rows() { return *race().displayboardModel; }
    // "RowIndex:DisplayboardIndex:Data" of the race's board rows.
    QStringList storedRows()
    {
        // Rows come as text and sorted as text, so the order in the model does not matter. Text
        // order is not number order: "10:116:-" comes before "1:116:-", because '0' sorts before
        // ':'. Expected lists that reach index 10 must be sorted the same way.
        QStringList shown;
        for (int row = 0; row < rows().rowCount(); ++row) {
            const auto entry = rows().get(row);
            shown << QStringLiteral("%1:%2:%3")
                         .arg(entry->getRowIndex())
                         .arg(entry->getDisplayboardIndex())
                         .arg(entry->getData() ? QString::number(*entry->getData()) : QStringLiteral("-"));
        }
        shown.sort();
        return shown;
    }
    Ids activeIds()
    {
        // Reads each slot of the table, with -1 where no layout is active. The result has
        // LAYOUT_SLOTS entries, so a layout left over in a higher slot shows up as well.
        Ids ids;
        for (int index = 0; index < RunningDisplayboard::LAYOUT_SLOTS; ++index)
            ids << board().layoutTable().activeLayoutId(index);
        return ids;
    }
    static Ids padded(Ids ids)
    {
        // Brings a short selection to the length activeIds() returns. Ids{47} becomes 47 followed
        // by -1 in each remaining slot, which also asserts that the other boards have no layout.
        while (ids.size() < RunningDisplayboard::LAYOUT_SLOTS)
            ids << -1;
        return ids;
    }
    int boardSerialSpeed() { return int(m_races.open().app().serial()->getSerialSpeed(SerialEnum::SER_PCB)); }

private slots:
    // Qt Test calls cleanup() after each data row, not just after each test, and cleanupTestCase()
    // once at the end.
    void cleanup() { m_races.release(); }
    void cleanupTestCase() { m_races.close(); }

    // The tests come grouped by configuration, so that those of one share its
    // race: the single start, the dual timer, the other programs, swimming
    // and the single start again; last the one that stores the race's
    // parameters.
    void selectionGivesRowsAndLayouts_data()
    {
        QTest::addColumn<Ids>("ids");
        QTest::addColumn<QVariant>("dataBase");
        QTest::addColumn<QVariant>("dataStep");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("44 47 47") << Ids{44, 47, 47} << QVariant() << QVariant()
                                  << QStringList{"0:44:-", "1:47:-", "2:47:-"};
        // The -1 stores no row but still uses up its position: 47 lands on index 2 and not on 1.
        QTest::newRow("-1 keeps its position") << Ids{44, -1, 47} << QVariant() << QVariant()
                                               << QStringList{"0:44:-", "2:47:-"};
        // Each row's data is the base plus its position times the step: 1 + 0 * 1 = 1, 1 + 1 * 1 =
        // 2 and 1 + 2 * 1 = 3.
        QTest::newRow("data base 1 step 1") << Ids{44, 47, 47} << QVariant(1) << QVariant(1)
                                            << QStringList{"0:44:1", "1:47:2", "2:47:3"};
        // A missing step counts as 0, so both rows get the base of 4.
        QTest::newRow("a base without a step") << Ids{44, 47} << QVariant(4) << QVariant()
                                               << QStringList{"0:44:4", "1:47:4"};
        QTest::newRow("a step without a base gives none") << Ids{44, 47} << QVariant() << QVariant(1)
                                                          << QStringList{"0:44:-", "1:47:-"};
    }
    void selectionGivesRowsAndLayouts()
    {
        QFETCH(Ids, ids);
        QFETCH(QVariant, dataBase);
        QFETCH(QVariant, dataStep);
        QFETCH(QStringList, expected);
        open(QStringLiteral("SI_AS"));
        // An invalid QVariant in the table stands for an argument that is not given, which is
        // different from giving 0.
        const auto optional = [](const QVariant &value) {
            return value.isValid() ? boost::optional<qint64>(value.toLongLong()) : boost::none;
        };
        QVERIFY(board().setVisualizations(ids, true, optional(dataBase), optional(dataStep)));
        QCOMPARE(storedRows(), expected);
        QCOMPARE(activeIds(), padded(ids));
        // Without replace the rows stay and the layouts are read from them again.
        std::array<int, RunningDisplayboard::LAYOUT_SLOTS> none;
        // Empties the active layouts first. If they are back after the next call, they can only
        // have come from the stored rows, since the list 1, 2 passed with replace off must leave
        // no trace.
        none.fill(-1);
        board().layoutTable().replaceActiveLayouts(none);
        QVERIFY(board().setVisualizations(Ids{1, 2}, false));
        QCOMPARE(storedRows(), expected);
        QCOMPARE(activeIds(), padded(ids));
    }

    void selectionsThatCannotBeShownAreRefused_data()
    {
        QTest::addColumn<Ids>("ids");
        QTest::addColumn<QString>("warning");
        // Uses id 44, which the other tests select without trouble, so the number of positions is
        // the only reason left for the refusal.
        QTest::newRow("17 positions") << repeated(17, 44) << QStringLiteral("17 positions refused");
        QTest::newRow("id 400") << Ids{44, 400} << QStringLiteral("no layout 400");
        // Of the negative ids -1 is allowed as an empty position; -2 is refused like any other
        // unknown layout.
        QTest::newRow("id -2") << Ids{-2} << QStringLiteral("no layout -2");
    }
    void selectionsThatCannotBeShownAreRefused()
    {
        QFETCH(Ids, ids);
        QFETCH(QString, warning);
        open(QStringLiteral("SI_AS"));
        // A valid selection goes first, so the checks at the end can show that a refused one
        // changes neither the rows nor the active layouts. In the second row even the valid 44
        // ahead of the 400 must not be taken over.
        QVERIFY(board().setVisualizations(Ids{47}, true));
        // The warning has to be announced before the call that logs it.
        DravoTest::expectMessage(QtWarningMsg, warning);
        QVERIFY(!board().setVisualizations(ids, true));
        QCOMPARE(storedRows(), QStringList{"0:47:-"});
        QCOMPARE(activeIds(), padded(Ids{47}));
    }

    // Rows an older file or a peer stored with an id outside the table or an
    // index no board has are skipped when the race opens.
    void storedRowsOutsideTheTableAreSkipped()
    {
        open(QStringLiteral("SI_AS"));
        Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Displayboard> stored;
        // Fills an entity directly and gives it a new key, so the list can hold values that
        // setVisualizations() would refuse.
        const auto add = [&stored](qint64 index, qint64 layoutId) {
            auto row = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Displayboard>::create(NetDocumentReader::newKey());
            row->setRowIndex(index);
            row->setDisplayboardIndex(layoutId);
            stored.append(row);
        };
        // One row with a bad layout id, one with a bad board index and one that is good. The good
        // one comes last, which shows that the loop goes on after a row it skips.
        add(0, 400);
        add(20, 47);
        add(3, 44);
        QVERIFY(rows().replaceBoards(stored));

        // What the race does when it opens.
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("board index 0 layout 400"));
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("board index 20 layout 47"));
        // The result is 3 for the three stored rows, although two of them are skipped and just one
        // layout becomes active.
        QCOMPARE(board().recreateBdispFunctions(), 3);
        QCOMPARE(activeIds(), padded(Ids{-1, -1, -1, 44}));
        QCOMPARE(board().layoutIds().size(), int(AvailableDisplayboards::LAYOUT_COUNT));
        // A command reaches the one board left and nothing throws.
        Recorder recorder;
        // Slot 3 already has layout 44 from the stored row. The recorder swaps the layout's
        // function, so the command that follows shows up as a Call with board index 3, code 37 and
        // group 0.
        recorder.install(board(), 44, Ids{3});
        board().putCommand(0, DisplayboardCommand::SHOW_BIB, boost::optional<int>(7), 1, 65531, 0);
        QCOMPARE(recorder.take(), (QList<Call>{{3, 37, 0}}));
    }

    void holdAndTickUnits()
    {
        open(QStringLiteral("SI_AS"));
        RunningDisplayboard &b = board();
        // These are the values the board has before the test sets anything, in the units of the
        // properties.
        QCOMPARE(b.property("stopPause").toUInt(), 9u);
        QCOMPARE(b.property("pauseScroll").toUInt(), 3u);
        QCOMPARE(b.property("tickDelay").toLongLong(), qlonglong(100));
        QVERIFY(b.setProperty("stopPause", 5u));
        QCOMPARE(b.property("stopPause").toUInt(), 5u);
        // The member holds a hundred times the property: 5 set by the operator is stored as 500.
        // Code that reads the member directly must not take it for the property's value.
        QCOMPARE(b.stopPause.load(), 500u);
        QVERIFY(b.setProperty("tickDelay", 20));
        QCOMPARE(b.property("tickDelay").toLongLong(), qlonglong(20));
        // The same holds for the tick: 20 as a property is 1000 in the member, and reading the
        // property converts it back to 20.
        QCOMPARE(b.tickDelay.load(), qint64(1000));
        // The hold of a result queued from the board's own values.
        b.showStopResult(12, 1, 3);
        // The queued command carries the member's 500 and not the property's 5, so pauseTime is in
        // the unit of the member.
        QCOMPARE(b.currentCommand(0).pauseTime, boost::optional<uint>(500u));
    }

    // The notifications column counts the signals of two writes of the same value. 1 means that
    // the first write changed something and the second was recognised as no change, so the value
    // in a row must differ from what the board holds when the row starts.
    void propertiesNotifyTheirChanges_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("notifications");
        // Times and the serial speed store without a signal.
        QTest::newRow("stopPause") << QByteArray("stopPause") << QVariant(4u) << 0;
        QTest::newRow("lapPause") << QByteArray("lapPause") << QVariant(4u) << 0;
        QTest::newRow("tickDelay") << QByteArray("tickDelay") << QVariant(qlonglong(40)) << 0;
        QTest::newRow("pauseScroll") << QByteArray("pauseScroll") << QVariant(4u) << 0;
        QTest::newRow("serialSpeed") << QByteArray("serialSpeed") << QVariant(9600) << 0;
        for (const char *name : {"isNationVisible", "isTimeWithoutPoint", "stopAfterFirstArrival", "showLap",
                                 "isShowLapRank", "isRankingTimeInGap", "isRotatingRankByPage", "spotOnOff",
                                 "isRunningTimeWithDecimal", "isCleared", "isShowUnicodeText",
                                 "isShowUnicodeTextAccent", "isUnicodeTextDefaultDisplayboardFont"})
            QTest::newRow(name) << QByteArray(name) << QVariant(true) << 1;
        QTest::newRow("maxScrollIndex") << QByteArray("maxScrollIndex") << QVariant(5u) << 1;
        QTest::newRow("visualizationMode") << QByteArray("visualizationMode") << QVariant(4u) << 1;
        QTest::newRow("netPort") << QByteArray("netPort") << QVariant(21000) << 1;
    }
    void propertiesNotifyTheirChanges()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        QFETCH(int, notifications);
        open(QStringLiteral("SI_AS"));
        const QMetaObject &meta = RunningDisplayboard::staticMetaObject;
        const QMetaProperty property = meta.property(meta.indexOfProperty(name.constData()));
        // Properties that are expected to stay silent must still declare a notify signal, since
        // the spy needs one to attach to.
        QVERIFY(property.isValid() && property.hasNotifySignal());
        QSignalSpy notified(&board(), property.notifySignal());
        QVERIFY(board().setProperty(name.constData(), value));
        // Comparing as numbers lets one check serve bool, unsigned and enum properties alike; true
        // counts as 1.
        QCOMPARE(board().property(name.constData()).toLongLong(), value.toLongLong());
        QVERIFY(board().setProperty(name.constData(), value));
        QCOMPARE(notified.count(), notifications);
    }

    void spotAndLedParametersFrames()
    {
        open(QStringLiteral("SI_AS"));
        // Watches the bytes handed over for the sockets, so no connected board is needed to check
        // a frame.
        QSignalSpy sent(&board().device(), &DeviceDisplayboard::sendSocketData);
        board().writeSpotOnOff(true);
        board().writeSpotOnOff(true);
        board().writeSpotOnOff(false);
        // Three writes give two frames: the second true changes nothing and sends nothing.
        QCOMPARE(sent.count(), 2);
        // The frame is ESC, a space, then P01 for on or P00 for off. The space also ends the hex
        // escape in the literal, which would otherwise take in hex digits that follow it.
        QCOMPARE(sent.at(0).at(0).toByteArray(), QByteArray("\x1B P01"));
        QCOMPARE(sent.at(1).at(0).toByteArray(), QByteArray("\x1B P00"));
        // Clears the spot frames so that index 0 is the next frame sent.
        sent.clear();
        // Row 16 and column 5 are out of reach: both become 0.
        QVERIFY(QMetaObject::invokeMethod(&board().device(), "tab_led_autocfg_setparams", Q_ARG(uint, 16),
                                          Q_ARG(uint, 5), Q_ARG(uint, 1)));
        QCOMPARE(sent.count(), 1);
        // The field is two digits for the row, one for the column and one for the last argument:
        // 00, 0 and 1.
        QVERIFY(sent.at(0).at(0).toByteArray().contains("0001"));
        QVERIFY(QMetaObject::invokeMethod(&board().device(), "tab_led_autocfg_setparams", Q_ARG(uint, 7),
                                          Q_ARG(uint, 3), Q_ARG(uint, 2)));
        // Row 7 becomes 07 and column 3 stays 3. The final digit is 0 for a third argument of 2.
        QVERIFY(sent.at(1).at(0).toByteArray().contains("0730"));
        QVERIFY(QMetaObject::invokeMethod(&board(), "refreshEthernetConnections"));
    }

    void clearCodes_data()
    {
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<bool>("noName");
        QTest::addColumn<int>("code");
        QTest::newRow("single start") << "SI_AS" << false << 64;
        QTest::newRow("single start, no name") << "SI_AS" << true << 68;
        // The dual timer keeps its own code 65 even when no name is asked for, where the single
        // start changes from 64 to 68.
        QTest::newRow("dual timer, no name") << "DT_CY" << true << 65;
    }
    void clearCodes()
    {
        QFETCH(QString, configuration);
        QFETCH(bool, noName);
        QFETCH(int, code);
        open(configuration);
        Recorder recorder;
        // Only board 1 has the recording layout, so the two expected calls are one for each group
        // and not one for each board.
        recorder.install(board(), 44, Ids{1});
        // Without setCleared the boards blank and still take commands.
        board().clear(false, noName);
        QCOMPARE(recorder.take(), (QList<Call>{{1, code, 0}, {1, code, 1}}));
        // The blanking codes were sent, yet the state is unchanged: only clear(true) makes the
        // board refuse later commands.
        QVERIFY(!board().isDisplayboardCleared());
    }

    void clearBlanksBothGroupsUntilReenabled()
    {
        open(QStringLiteral("DT_CY"));
        QCOMPARE(race().programType(), int(RunningRace::DUAL_TIMER));
        Recorder recorder;
        // Two boards with a gap between them show the order of the calls: all boards for group 0
        // first, then all boards for group 1.
        recorder.install(board(), 44, Ids{0, 2});
        QSignalSpy cleared(&board(), &FunctionDisplayboard::isClearedChanged);

        board().clear(true);
        QVERIFY(board().isDisplayboardCleared());
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(recorder.take(), (QList<Call>{{0, 65, 0}, {2, 65, 0}, {0, 65, 1}, {2, 65, 1}}));
        // The clearing command also becomes the current command of group 1, not just of group 0.
        QCOMPARE(board().currentCommand(1).code, int(DisplayboardCommand::CLEAR_TWO_TRACKS));

        // Cleared: commands are refused, a second clear and a refresh do nothing.
        board().putCommand(0, DisplayboardCommand::SHOW_BIB, boost::optional<int>(7), 1, 65531, 0);
        // None of these three calls may reach a layout or signal a change. reenable(true) is the
        // refresh, and it does not leave the cleared state.
        board().clear(true);
        board().reenable(true);
        QVERIFY(recorder.take().isEmpty());
        QCOMPARE(cleared.count(), 1);

        // Refresh off and resend off: the cleared state ends without sending a command again.
        board().reenable(false, false);
        QVERIFY(!board().isDisplayboardCleared());
        QCOMPARE(cleared.count(), 2);
        // Not cleared: leaving the cleared state does nothing.
        board().reenable(false, false);
        QCOMPARE(cleared.count(), 2);
        board().putCommand(0, DisplayboardCommand::SHOW_BIB, boost::optional<int>(7), 1, 65531, 0);
        // The record was last emptied before the board was enabled again. Finding just these two
        // calls therefore also shows that reenable(false, false) sent nothing to the boards
        // itself.
        QCOMPARE(recorder.take(), (QList<Call>{{0, 37, 0}, {2, 37, 0}}));
    }

    void reenableRebuildsFromTheProgram_data()
    {
        using P = RunningDisplayboard;
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<StateSetup>("state");
        QTest::addColumn<QStringList>("expected");

        // Builds a setup for one stopwatch state. Both lambdas capture by value, because they run
        // long after this data function has returned. The fixed 9 is the bib that appears in the
        // expected commands.
        const auto stopwatch = [](int state, int mode, boost::optional<int> channel) {
            return StateSetup([=](P::ProgramStates &s) {
                s.stopwatchItem = [=] { return P::StopwatchItem{state, 9, mode, channel}; };
            });
        };
        // Grouped by configuration, the dual timer first and the single start
        // and swimming last, as the tests before and after run on them.
        QTest::newRow("dual timer tracks")
            << "DT_CY" << StateSetup([](P::ProgramStates &s) {
                   // The program is asked once for each track and the answer goes to the group of
                   // the same number: track 0 with bib 3 to group 0, track 1 with bib 4 to group
                   // 1.
                   s.trackRunner = [](int track) {
                       P::TrackRunner runner;
                       runner.bib = track == 0 ? 3 : 4;
                       runner.run = 1;
                       return boost::optional<P::TrackRunner>(runner);
                   };
               })
            << QStringList{"0:512:3:1:65531:0", "1:512:4:1:65531:0"};
        // While waiting, both groups get code 37 for bib 9; once running, group 0 changes to 512
        // and group 1 keeps 37.
        QTest::newRow("stopwatch waiting") << "SS_CY" << stopwatch(0, 0, boost::none)
                                           << QStringList{"0:37:9:1:65531:0", "1:37:9:1:65531:0"};
        QTest::newRow("stopwatch running") << "SS_CY" << stopwatch(1, 0, boost::none)
                                           << QStringList{"0:512:9:1:65531:0", "1:37:9:1:65531:0"};
        // In mode 1 the stop goes to group 0 with its own channel 3, while group 1 gets 512. In
        // mode 0 the preset of the configuration decides what group 0 gets.
        QTest::newRow("stopwatch stopped, mode 1") << "SS_CY" << stopwatch(2, 1, 3)
                                                   << QStringList{"0:128:9:1:3:0", "1:512:9:1:65531:0"};
        // The cycling preset stops the boards at the first arrival.
        QTest::newRow("stopwatch stopped, mode 0") << "SS_CY" << stopwatch(2, 0, 3)
                                                   << QStringList{"0:128:9:1:65535:0", "1:512:9:1:65531:0"};
        // A state that has nothing to show must put no command at all, even though bib and channel
        // are there.
        QTest::newRow("stopwatch state 4") << "SS_CY" << stopwatch(4, 0, 3) << QStringList();
        // The relay preset lets them run on.
        QTest::newRow("stopwatch stopped, mode 0, boards run on")
            << "SS_RE" << stopwatch(2, 0, 3) << QStringList{"0:512:9:1:65531:0", "1:512:9:1:65531:0"};
        QTest::newRow("show jumping on course")
            << "SJ_SJ" << StateSetup([](P::ProgramStates &s) {
                   // State 2 leads to code 37 and state 11, in the next row, to 512. In both cases
                   // group 0 gets the same command twice and group 1 gets none.
                   s.showJumpingState = [] { return P::ShowJumpingState{2, 14, false}; };
               })
            << QStringList{"0:37:14:1:65531:0", "0:37:14:1:65531:0"};
        QTest::newRow("show jumping running")
            << "SJ_SJ" << StateSetup([](P::ProgramStates &s) {
                   s.showJumpingState = [] { return P::ShowJumpingState{11, 14, false}; };
               })
            << QStringList{"0:512:14:1:65531:0", "0:512:14:1:65531:0"};
        // The setup changes nothing here, so the row checks the command put from the states as the
        // race left them.
        QTest::newRow("pc online") << "PC_ST" << StateSetup([](auto &) {})
                                   << QStringList{"0:512:1:1:65531:0"};
        QTest::newRow("single start, no bib") << "SI_AS" << StateSetup([](auto &) {})
                                              << QStringList();
        QTest::newRow("single start, bib without a stop")
            << "SI_AS" << StateSetup([](P::ProgramStates &s) {
                   // With a bib but no stop both groups get code 37; without a bib, as in the row
                   // before, there is no command.
                   s.stopWorkerBib = [] { return P::StopWorkerBib{5, 1}; };
               })
            << QStringList{"0:37:5:1:65531:0", "1:37:5:1:65531:0"};
        QTest::newRow("swimming heat ended")
            << "SW_MA" << StateSetup([](P::ProgramStates &s) {
                   // Flag 1 puts two commands for each group, code 68 and then 37. The bib stays 0
                   // because the heat names none.
                   s.swimmingHeat = [] {
                       P::SwimmingHeat heat;
                       heat.flags = 1;
                       return boost::optional<P::SwimmingHeat>(heat);
                   };
               })
            << QStringList{"0:68:0:1:65531:0", "0:37:0:1:65531:0", "1:68:0:1:65531:0", "1:37:0:1:65531:0"};
        QTest::newRow("swimming results shown")
            << "SW_MA" << StateSetup([](P::ProgramStates &s) {
                   // Flag 8 takes the bib from headerBib. Both groups get 128 with bib 2, and
                   // group 1 gets 130 after it.
                   s.swimmingHeat = [] {
                       P::SwimmingHeat heat;
                       heat.flags = 8;
                       heat.headerBib = 2;
                       return boost::optional<P::SwimmingHeat>(heat);
                   };
               })
            << QStringList{"0:128:2:1:65535:0", "1:128:2:1:65535:0", "1:130:2:1:65535:0"};
    }
    void reenableRebuildsFromTheProgram()
    {
        QFETCH(QString, configuration);
        QFETCH(StateSetup, state);
        QFETCH(QStringList, expected);
        open(configuration);
        // Mode and run are set for each row, since a race shared between rows could still have
        // those of an earlier test, and the run is part of the expected text.
        race().setDisplayMode(Vek3Enum::SHOW_MANCHE);
        race().setCurrentRun(1);
        // The program's answers are replaced before reenable() asks for them. clear(true) is
        // needed as well, because enabling a board that is not cleared does nothing.
        state(board().programStates);
        board().clear(true);
        // The spy starts after clear(), so the list can only hold commands put from here on.
        QSignalSpy put(&board(), &RunningDisplayboard::commandPut);
        board().reenable(false, true);
        QCOMPARE(putCommands(put), expected);
    }

    void presetsReplaceTheSelection()
    {
        open(QStringLiteral("SW_MA"));
        board().presetSwimming4NixelForLane();
        QCOMPARE(storedRows().size(), 11);
        board().presetSwimming1NixelForRank();
        QStringList rank;
        // The list covers indexes 1 to 10 and leaves out 0. Finding exactly these ten rows after a
        // preset of eleven shows that the old rows are removed and not merged.
        for (int index = 1; index <= 10; ++index)
            rank << QStringLiteral("%1:116:-").arg(index);
        // Sorted as text to match storedRows(), which puts index 10 ahead of index 1.
        rank.sort();
        QCOMPARE(storedRows(), rank);
        QCOMPARE(board().layoutTable().activeLayoutId(0), -1);
        QCOMPARE(board().layoutTable().activeLayoutId(10), 116);

        // A shorter preset after a longer one: slots 4 and up must be empty again, which padded()
        // checks.
        board().presetSwimming1CrandelLEDSmallForLane();
        QCOMPARE(storedRows(), (QStringList{"0:161:-", "1:162:-", "2:162:-", "3:162:-"}));
        QCOMPARE(activeIds(), padded(Ids{161, 162, 162, 162}));
    }

    // Every preset invokable reaches its list through QML's call path.
    void everyPresetSelectsItsList()
    {
        open(QStringLiteral("SW_MA"));
        const QMetaObject &meta = RunningDisplayboard::staticMetaObject;
        int presets = 0;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            // The presets are found by the start of their names, so a new one is tested without
            // being listed here.
            const QByteArray name = meta.method(i).name();
            if (!name.startsWith("presetSwimming"))
                continue;
            ++presets;
            // The expected list is looked up by the same name that is invoked next. This shows
            // that the invokable and its list belong together, not that the ids in the list are
            // right.
            const Ids ids = RunningDisplayboard::presetLayouts(QString::fromLatin1(name));
            QVERIFY2(!ids.isEmpty() && ids.size() <= RunningDisplayboard::LAYOUT_SLOTS, name.constData());
            QVERIFY(QMetaObject::invokeMethod(&board(), name.constData()));
            QVERIFY2(activeIds() == padded(ids), name.constData());
        }
        // Guards against a loop that finds too few: a preset that loses its invokable mark would
        // otherwise just drop out of the test. Adding one means raising this number and the one in
        // metaObjectSurfaces().
        QCOMPARE(presets, 31);
    }

    void familiesChooseTheBoardsSerialSpeed_data()
    {
        QTest::addColumn<int>("layoutId");
        QTest::addColumn<int>("speed");
        // The speed follows from the family the layout belongs to: 2400 for layout 308 and 9600
        // for 222.
        QTest::newRow("ALGE") << 308 << 2400;
        QTest::newRow("OSM6") << 222 << 9600;
    }
    void familiesChooseTheBoardsSerialSpeed()
    {
        QFETCH(int, layoutId);
        QFETCH(int, speed);
        open(QStringLiteral("SW_MA"));
        // Starts from 19200, which neither family uses, so a matching speed afterwards can only
        // come from the selection.
        m_races.open().app().serial()->setSerialSpeed(SerialEnum::SER_PCB, SerialEnum::SER_SPEED_19200);
        // One layout of the family is enough to set the speed, even with layout 44 next to it on
        // board 0.
        QVERIFY(board().setVisualizations(Ids{44, layoutId}, true));
        QCOMPARE(boardSerialSpeed(), speed);
        QCOMPARE(board().readSerialSpeed(), SerialEnum::SerialSpeedType(speed));
        // Without a reset the speed stays.
        m_races.open().app().serial()->setSerialSpeed(SerialEnum::SER_PCB, SerialEnum::SER_SPEED_19200);
        board().checkSelectedDisplayboards(false);
        QCOMPARE(boardSerialSpeed(), 19200);
        // Presets take the same path as a selection by hand: the speed changes from 19200 to 2400
        // with no further call.
        board().presetSwimmingAlgeForRank();
        QCOMPARE(boardSerialSpeed(), 2400);
    }

    void stopResults_data()
    {
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<int>("run");
        QTest::addColumn<int>("displayMode");
        QTest::addColumn<bool>("showLap");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("swimming: the event as it came") << "SW_MA" << 1 << 0 << false
                                                        << QStringList{"0:128:12:1:3:0"};
        // Outside swimming the channel 3 of the event is replaced by 65535; the row above it keeps
        // the 3.
        QTest::newRow("single start") << "SI_AS" << 1 << 0 << false << QStringList{"0:128:12:1:65535:0"};
        // With laps on, the result goes out three times in modes 0, 2 and 0, so the lap view sits
        // between two plain ones.
        QTest::newRow("single start with laps") << "SI_AS" << 1 << 0 << true
                                                << QStringList{"0:128:12:1:65535:0", "0:128:12:1:65535:2",
                                                               "0:128:12:1:65535:0"};
        // In the second run with display mode 1 the sequence is 1, 0, 1: it begins and ends with
        // mode 1 and has the plain result in between.
        QTest::newRow("second run, total") << "SI_AS" << 2 << 1 << false
                                           << QStringList{"0:128:12:2:65535:1", "0:128:12:2:65535:0",
                                                          "0:128:12:2:65535:1"};
    }
    void stopResults()
    {
        QFETCH(QString, configuration);
        QFETCH(int, run);
        QFETCH(int, displayMode);
        QFETCH(bool, showLap);
        QFETCH(QStringList, expected);
        open(configuration);
        // All inputs that choose the sequence are written for each row, because the rows of one
        // configuration can share a race and would take over the previous row's settings.
        race().setDisplayMode(Vek3Enum::DisplayMode(displayMode));
        race().setBestTimeOfRuns(0);
        board().writeShowLap(showLap);
        QSignalSpy put(&board(), &RunningDisplayboard::commandPut);
        board().showStopResult(12, run, 3);
        QCOMPARE(putCommands(put), expected);
    }

    // Every value the operator sets comes back with the race.
    void parametersSurviveReopening()
    {
        open(QStringLiteral("SI_AS"));
        const QList<QPair<const char *, QVariant>> values{
            {"stopPause", 5u},           {"lapPause", 7u},          {"isNationVisible", true},
            {"isTimeWithoutPoint", true}, {"stopAfterFirstArrival", true}, {"showLap", true},
            {"isShowLapRank", true},      {"tickDelay", 20},        {"maxScrollIndex", 6u},
            {"pauseScroll", 4u},          {"visualizationMode", 16u}, {"isRankingTimeInGap", true},
            {"isRotatingRankByPage", true}, {"isRunningTimeWithDecimal", true}, {"netPort", 21001},
            {"isShowUnicodeText", true},  {"isShowUnicodeTextAccent", true},
            {"isUnicodeTextDefaultDisplayboardFont", true}};
        // Goes through the property names as the pages do, so the conversion from the operator's
        // units is part of what is saved and read back.
        for (const auto &value : values)
            QVERIFY(board().setProperty(value.first, value.second));
        race().saveDisplayboardParameters();

        // A second race on the same stored race reads the parameters afresh. Checking the first
        // board would only show the values still in its memory.
        RunningRace reopened(nullptr, race().race(), false);
        reopened.init(QString(), false);
        RunningDisplayboard &again = *reopened.displayboard.load();
        // Compared as text because the types differ: tickDelay is given here as an int but is read
        // back as a 64-bit number.
        for (const auto &value : values)
            QVERIFY2(again.property(value.first).toString() == value.second.toString(), value.first);
        // The threads end before the race is closed. The reference to the board is not used after
        // this point.
        reopened.closeThreads();
        reopened.closeRace();
    }

    // An executor holding a group may be waiting for the GUI thread (a
    // layout asking a model that lives there): closing the race waits for
    // that group serving the thread's events, or neither would go on.
    void closingServesAnExecutorWaitingForTheGuiThread()
    {
        open(QStringLiteral("SI_AS"));
        // The test works on a race of its own, so the shared one is not closed under the tests
        // that come after it.
        RunningRace closing(nullptr, race().race(), false);
        closing.init(QString(), false);
        RunningDisplayboard &closingBoard = *closing.displayboard.load();
        QSemaphore held;
        // Shared: an answer that comes after the executor gave up finds it.
        const auto answered = std::make_shared<QSemaphore>();
        // A plain bool is enough: the executor writes it before it ends, and it is read only after
        // join().
        bool served = false;
        std::thread executor([&] {
            // Held until the lambda returns, so the group stays locked for the whole wait further
            // down.
            QMutexLocker group(&closingBoard.commandGroup(1).mutex);
            held.release();
            // A queued call runs only when the thread of the application object handles its
            // events. That thread is inside closeThreads() by then, so the answer comes only if
            // the close keeps serving events while it waits.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answered] { answered->release(); }, Qt::QueuedConnection);
            // On a timeout this gives false and the group is released, so a close that serves no
            // events ends as a failed test and not as a hang.
            served = answered->tryAcquire(1, EXECUTOR_PATIENCE_MS);
        });
        // Waits until the executor has the group locked. Without it the close might run first and
        // find the group free, and the test would show nothing.
        held.acquire();
        closing.closeThreads();
        executor.join();
        QVERIFY2(served, "the close kept the GUI thread waiting for the group its executor held");
        // The board can still be read between closeThreads() and closeRace(), and it has to be
        // locked by then.
        QVERIFY(closingBoard.isLocked);
        closing.closeRace();
    }

    void metaObjectSurfaces()
    {
        const QMetaObject &running = RunningDisplayboard::staticMetaObject;
        QCOMPARE(running.className(), "Wenlo::Vek3::UI::RunningDisplayboard");
        // Matches the check against FunctionDisplayboard further down. Both can hold because a
        // class without its own Q_OBJECT shares the meta-object of its base.
        QCOMPARE(running.superClass(), &AvailableDisplayboards::staticMetaObject);
        // Just the first twenty signals are compared, so others, such as commandPut, may follow
        // them without breaking the test.
        QCOMPARE(methodsOf(running, QMetaMethod::Signal).mid(0, 20),
                 (QStringList{"serialSpeedChanged()", "stopPauseChanged()", "lapPauseChanged()",
                              "nationVisibleChanged()", "timeWithoutPointChanged()", "blockAfterFirstArrivalChanged()",
                              "showLapOnDisplayboardChanged()", "showLapRankChanged()", "tickDelayChanged()",
                              "maxScrollChanged()", "pauseScrollChanged()", "visualizationModeChanged()",
                              "isRankingTimeInGapChanged()", "isRotatingRankByPageChanged()", "spotOnOffChanged()",
                              "isRunningTimeWithDecimalChanged()", "netPortChanged()", "isShowUnicodeTextChanged()",
                              "isShowUnicodeTextAccentChanged()", "isUnicodeTextDefaultDisplayboardFontChanged()"}));
        QStringList invokables = methodsOf(running, QMetaMethod::Method);
        // Nine methods, then the 31 presets, then two more. The indexes below follow from this:
        // the presets take 9 to 39, with 9 + 31 - 1 = 39 as the last, and the rest starts at 40.
        QCOMPARE(invokables.size(), 9 + 31 + 2);
        QCOMPARE(invokables.mid(0, 9),
                 (QStringList{"reenable(bool,bool)", "reenable(bool)", "checkSelectedDisplayboards(bool)", "hasAlge()",
                              "hasOSM6()", "clear(bool,bool)", "clear(bool)", "recreateBdispFunctions()",
                              "autoConfig()"}));
        QCOMPARE(invokables.at(9), QStringLiteral("presetSwimming4NixelForLane()"));
        QCOMPARE(invokables.at(39), QStringLiteral("presetSwimming1CrandelLEDMediumForRankFixed()"));
        QCOMPARE(invokables.mid(40), (QStringList{"isDisplayboardLocked()", "isDisplayboardCleared()"}));
        const QMetaMethod reenable = running.method(running.indexOfMethod("reenable(bool,bool)"));
        // Parameter names are part of the surface too, and both arguments are bool, so a swap in
        // the declaration would leave the signature the same and show only here.
        QCOMPARE(reenable.parameterNames(), (QList<QByteArray>{"refresh", "resendLastCommand"}));
        const QMetaMethod clear = running.method(running.indexOfMethod("clear(bool,bool)"));
        QCOMPARE(clear.parameterNames(), (QList<QByteArray>{"setCleared", "isClearNoName"}));

        QStringList properties;
        for (int i = running.propertyOffset(); i < running.propertyCount(); ++i)
            properties << QString::fromLatin1(running.property(i).name());
        // Compares names and order, so renaming, adding or moving a property fails here. Pages
        // bind to the names as text, which the C++ compiler does not check.
        QCOMPARE(properties,
                 (QStringList{"serialSpeed", "stopPause", "lapPause", "isNationVisible", "isTimeWithoutPoint",
                              "stopAfterFirstArrival", "showLap", "isShowLapRank", "tickDelay", "maxScrollIndex",
                              "pauseScroll", "visualizationMode", "isRankingTimeInGap", "isRotatingRankByPage",
                              "spotOnOff", "isRunningTimeWithDecimal", "netPort", "isCleared", "isLocked",
                              "isShowUnicodeText", "isShowUnicodeTextAccent", "isUnicodeTextDefaultDisplayboardFont"}));
        // Pages may read the lock but not set it; the other state, isCleared, can be written, as
        // the notification test does.
        QVERIFY(!running.property(running.indexOfProperty("isLocked")).isWritable());
        QVERIFY(running.property(running.indexOfProperty("serialSpeed")).isEnumType());

        const QMetaObject &device = DeviceDisplayboard::staticMetaObject;
        QCOMPARE(methodsOf(device, QMetaMethod::Signal),
                 (QStringList{"sendSocketData(QByteArray)", "displayboardData(int,int,QString)",
                              "displayboardDataInternal(int,int,QString)", "lockEmulatorDisplayboardImage(bool)",
                              "drawText(int,int,int,QString,uint,uint,bool)", "resetRect(int,int,int,int,uint)",
                              "setEmulatorDisplayboardImage(QString)"}));
        // A single invokable is expected here, the one the LED parameter test calls by name.
        QCOMPARE(methodsOf(device, QMetaMethod::Method), QStringList{"tab_led_autocfg_setparams(uint,uint,uint)"});
        const QMetaObject &function = FunctionDisplayboard::staticMetaObject;
        QCOMPARE(methodsOf(function, QMetaMethod::Signal),
                 (QStringList{"isClearedChanged()", "isDisplayboardLockedChanged()"}));
        QCOMPARE(methodsOf(function, QMetaMethod::Method), QStringList{"refreshEthernetConnections()"});
        // The frame writer is a member the pages reach as "device", not a base.
        QCOMPARE(function.superClass(), &QObject::staticMetaObject);
        QVERIFY(function.property(function.indexOfProperty("device")).isConstant());
        // The layouts' level adds nothing to the meta-object.
        QCOMPARE(running.superClass(), &FunctionDisplayboard::staticMetaObject);
        const QMetaObject &emulator = EmulatorDisplayboardThread::staticMetaObject;
        QCOMPARE(methodsOf(emulator, QMetaMethod::Signal), (QStringList{"quit()", "finished()"}));
        // Slots are listed apart from invokables. The argument lists of the last three are the
        // same as those of the device's drawText, resetRect and lockEmulatorDisplayboardImage
        // signals, so a change on one side has to be made on the other.
        QCOMPARE(methodsOf(emulator, QMetaMethod::Slot),
                 (QStringList{"process()", "quitHandler()", "recreateImage()",
                              "onDrawText(int,int,int,QString,uint,uint,bool)", "onResetRect(int,int,int,int,uint)",
                              "onLockEmulatorDisplayboardImage(bool)"}));
    }
};

// The explicit instantiation creates the members of Registration for this class. Nothing else in
// the code names it, so without this line the class would compile but not be registered.
template struct DravoTest::Registration<TestRunningDisplayboard>;

#include "tst_runningdisplayboard.moc"
