// The rolling state the ranking layouts share with the ranking rotation,
// and the redraw counter of the time-to-beat refresh, on an open race.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "boards/runningdisplayboard.h"
#include "entities/displayboard.h"
#include "entities/vek3enum.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/netdocumentreader.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 S = 3000000000LL;
constexpr qint64 SECOND = 50000;

} // namespace

class TestRankingLayouts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rollingWindowCountsAndEnds_data();
    void rollingWindowCountsAndEnds();
    void unchangedStartIsNotRedrawn();
    void rollingPositionCountsFromTheRollingStart();
    void clearRestartsOnlyARunningPass();
    void timeToBeatRefreshLowersTheRedrawCounter();

private:
    RunningRace &race() { return *m_open->race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    // Bibs 1 to count finished one second apart, ranked.
    void rank(int count)
    {
        for (qint64 bib = 1; bib <= count; ++bib) {
            race().eventsModel->add(
                RaceTest::makeEvent(race(), bib, 1, Vek3Enum::QSTART, S, EventBits::START_BIT_FLAG));
            race().eventsModel->add(RaceTest::makeEvent(race(), bib, 1, Vek3Enum::QSTOP, S + (60 + bib) * SECOND,
                                                        EventBits::STOP_BIT_FLAG));
        }
        race().rankingModel->calcRanking(true);
    }
    void store(qint64 value)
    {
        Entities::EntityList<Entities::Displayboard> rows;
        auto row = Entities::EntityPtr<Entities::Displayboard>::create(NetDocumentReader::newKey());
        row->setRowIndex(0);
        row->setDisplayboardIndex(232);
        row->setData(value);
        rows.append(row);
        QVERIFY(race().displayboardModel->replaceBoards(rows));
    }
    QVariant call(int id, int code, int group = 1)
    {
        DisplayboardCommand command;
        command.code = code;
        command.group = group;
        command.displayboardType = 1;
        return board().layoutFunction(id)(command, 0);
    }
    void startAt(int start)
    {
        board().rollingRankIndex = start;
        board().rollingNextIndex = start;
        board().rollingEndReached = false;
    }
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestRankingLayouts::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    race().setProgramType(RunningRace::SINGLE_START);
}

void TestRankingLayouts::cleanup()
{
    m_open.reset();
}

void TestRankingLayouts::rollingWindowCountsAndEnds_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("start");
    QTest::addColumn<uint>("maxScroll");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("ended");
    // Ranks 1 and 2 drawn, rank 3 still there.
    QTest::newRow("64 from 1 of 3") << 3 << 64 << 1 << 0u << 3 << false;
    // Ranks 2 and 3 drawn; the end test at 4 finds nothing.
    QTest::newRow("64 from 2 of 3") << 3 << 64 << 2 << 0u << 4 << true;
    // Rank 6 is beyond the scroll limit: blanked, and the pass ends.
    QTest::newRow("68 limited to 5") << 8 << 68 << 1 << 5u << 3 << true;
    QTest::newRow("68 unlimited") << 8 << 68 << 1 << 0u << 4 << false;
}

void TestRankingLayouts::rollingWindowCountsAndEnds()
{
    QFETCH(int, entries);
    QFETCH(int, id);
    QFETCH(int, start);
    QFETCH(uint, maxScroll);
    QFETCH(int, next);
    QFETCH(bool, ended);
    rank(entries);
    board().maxScrollIndex = maxScroll;
    startAt(start);
    call(id, DisplayboardCommand::ROLL_RANKING);
    QCOMPARE(board().rollingNextIndex.load(), next);
    QCOMPARE(board().rollingEndReached.load(), ended);
}

void TestRankingLayouts::unchangedStartIsNotRedrawn()
{
    rank(3);
    startAt(1);
    call(64, DisplayboardCommand::ROLL_RANKING);
    QCOMPARE(board().rollingNextIndex.load(), 3);
    // The same start again: nothing drawn, nothing counted.
    call(64, DisplayboardCommand::ROLL_RANKING);
    QCOMPARE(board().rollingNextIndex.load(), 3);
    // A clear lets the next pass draw again.
    call(64, DisplayboardCommand::CLEAR);
    call(64, DisplayboardCommand::ROLL_RANKING);
    QCOMPARE(board().rollingNextIndex.load(), 3);
}

void TestRankingLayouts::rollingPositionCountsFromTheRollingStart()
{
    rank(7);
    store(3);
    QList<QByteArray> frames;
    const QMetaObject::Connection connection = QObject::connect(
        &board(), &DeviceDisplayboard::sendSocketData, [&frames](const QByteArray &frame) { frames << frame; });
    startAt(5);
    call(232, DisplayboardCommand::ROLL_RANKING);
    QObject::disconnect(connection);
    // Entry 7, the last one: drawn, and the pass ends there.
    QVERIFY(std::any_of(frames.cbegin(), frames.cend(),
                        [](const QByteArray &frame) { return frame.contains("7      7"); }));
    QCOMPARE(board().rollingNextIndex.load(), 5);
    QVERIFY(board().rollingEndReached.load());

    startAt(4);
    call(232, DisplayboardCommand::ROLL_RANKING);
    QCOMPARE(board().rollingNextIndex.load(), 5);
    QVERIFY(!board().rollingEndReached.load());
}

void TestRankingLayouts::clearRestartsOnlyARunningPass()
{
    startAt(0);
    call(64, DisplayboardCommand::CLEAR);
    QCOMPARE(board().rollingRankIndex.load(), 0);
    startAt(4);
    call(69, DisplayboardCommand::CLEAR_TWO_TRACKS);
    QCOMPARE(board().rollingRankIndex.load(), 1);
    QCOMPARE(board().rollingNextIndex.load(), 1);
    startAt(0);
    call(232, DisplayboardCommand::REGISTER_FEATURES, 0);
    QCOMPARE(board().rollingRankIndex.load(), 1);
}

void TestRankingLayouts::timeToBeatRefreshLowersTheRedrawCounter()
{
    const auto counter = [this] {
        QMutexLocker locker(&race().timeToBeatMutex);
        return race().timeToBeatRepeatCount;
    };
    {
        QMutexLocker locker(&race().timeToBeatMutex);
        race().timeToBeatRepeatCount = 2;
    }
    race().runningTimeFlags[0] = false;
    board().timeToBeatTick(0);
    QCOMPARE(counter(), 2);
    race().runningTimeFlags[0] = true;
    board().timeToBeatTick(0);
    QCOMPARE(counter(), 1);
    board().nextToBeatBigTick(0);
    board().nextToBeatBigTick(0);
    QCOMPARE(counter(), 0);
}

template struct DravoTest::Registration<TestRankingLayouts>;
#include "tst_rankinglayouts.moc"
