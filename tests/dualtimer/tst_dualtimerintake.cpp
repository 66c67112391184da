// The dual timer's loop on real impulses: the order in which it takes the
// start, stop and lap buffers, the track a passage goes to, the laps before
// the stop, the impulses it cannot use kept as skips, a drag that holds the
// takes back, and a burst of impulses each handled once.

#include "testmain.h"
#include "trywait.h"

#include "dualtimerrace.h"
#include "openrace.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualeventkind.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QPair>
#include <QQuickItem>
#include <QSet>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DualTimerTest;

namespace {

constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 STOP_CHANNEL = Vek3Enum::QSTOP;

struct Input
{
    int buffer;
    qint64 channel;
    int physical;
};

Input inputOf(const QString &kind)
{
    if (kind == QLatin1String("start"))
        return {RawEventsListModel::START_BUFFER, Vek3Enum::QSTART, START_INPUT};
    if (kind == QLatin1String("stop"))
        return {RawEventsListModel::STOP_BUFFER, STOP_CHANNEL, STOP_INPUT};
    if (kind == QLatin1String("up"))
        return {RawEventsListModel::LAP_BUFFER, Vek3Enum::QLAP2, UP_INPUT};
    return {RawEventsListModel::LAP_BUFFER, Vek3Enum::QLAP1, LAP_INPUT};
}

} // namespace

class TestDualTimerIntake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_shared.reset(); }
    void takingOrder_data();
    void takingOrder();
    void aPassageDuringADragIsTakenAfterIt();
    void aReloadPlacesTheIcons_data();
    void aReloadPlacesTheIcons();
    void trackOfAPassage_data();
    void trackOfAPassage();
    void lapsBeforeTheStop();
    void passageCount_data();
    void passageCount();
    void aBurstIsHandledOnce();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestDualTimerIntake::initTestCase()
{
    // Each race starts the intake once it is open (DualTimerRace).
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestDualTimerIntake::takingOrder_data()
{
    // Inputs as kind@ms ("-": without ticks, straight into its buffer);
    // tracks 1 and 2 wait to start, the passages of the stop line go to the
    // track waiting before the down line (2), those of the up line to the
    // one before the up line (1). A passage taken after the start finds no
    // icon waiting and is kept as a skip.
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("locked");
    const QString starts = QStringLiteral("1:24000001 1:44000001");
    const QString lateStop = starts + QStringLiteral(" -:8000");
    QTest::newRow("equal ticks: the stop first, the start stays") << "start@0 stop@0" << starts << "1/12/65535";
    QTest::newRow("the stop earlier") << "stop@0 start@10" << starts << "1/12/65535";
    QTest::newRow("the start earlier") << "start@0 stop@10" << lateStop << "";
    QTest::newRow("a start without ticks first") << "start@- stop@0" << lateStop << "";
    QTest::newRow("both without ticks: the stop first") << "start@- stop@-" << starts << "1/12/65535";
    QTest::newRow("an up-line passage before the held start") << "up@0 start@10" << starts << "0/11/2";
    QTest::newRow("the held start before an up-line passage") << "start@0 up@10" << lateStop << "";
    QTest::newRow("the lap line's channel 1 kept as a skip") << "lap@0 start@10" << "-:8000 " + starts << "";
}

void TestDualTimerIntake::takingOrder()
{
    QFETCH(QString, inputs);
    QFETCH(QString, stored);
    QFETCH(QString, locked);
    DualTimerRace race;
    QVERIFY(race.ready());
    race.setBibs({11, 12});
    QCOMPARE(race.items(DTEnum::BEFORE_UP), QStringLiteral("0"));
    QCOMPARE(race.items(DTEnum::BEFORE_DOWN), QStringLiteral("1"));
    QVERIFY(race.pause());

    // Through the event generator; impulses without ticks straight into
    // their buffers, which pass them on only in the radio test.
    const QStringList list = inputs.split(QLatin1Char(' '));
    const bool direct = inputs.contains(QLatin1String("@-"));
    Application &app = *applicationPointer;
    app.setIsInTestRadio(direct);
    qint64 at = 0;
    for (const QString &one : list) {
        const Input input = inputOf(one.section(QLatin1Char('@'), 0, 0));
        const QString time = one.section(QLatin1Char('@'), 1);
        const bool withTicks = time != QLatin1String("-");
        const qint64 step = withTicks ? (time.toLongLong() - at) * TICKS_PER_MS : 0;
        at = withTicks ? time.toLongLong() : at;
        if (direct) {
            race.advance(step);
            race.put(input.buffer, withTicks ? boost::optional<qint64>(race.now()) : boost::none, input.channel);
        } else {
            race.press(input.physical, step);
        }
    }
    QVERIFY(race.buffered(list.size()));
    race.resume();
    QVERIFY(race.settle());
    app.setIsInTestRadio(false);

    DRAVO_TRY_COMPARE(describe(race.stored()), stored);
    QCOMPARE(describePassages(race.locked()), locked);
    // Each input stored or skipped is settled in the journal; a passage
    // that waits is not.
    for (const EventPtr &event : race.stored())
        DRAVO_TRY_VERIFY(journalConfirmed(event));
    for (const EventPtr &event : race.locked())
        QVERIFY(direct || !journalConfirmed(event));
}

void TestDualTimerIntake::aPassageDuringADragIsTakenAfterIt()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    race.setBibs({11, 12});
    QVERIFY(QMetaObject::invokeMethod(race.page(), "isDraggingChanged", Q_ARG(bool, true)));
    DRAVO_TRY_VERIFY(race.worker().isDragging);
    race.press(STOP_INPUT);
    QVERIFY(race.buffered(1));
    // The take the passage asked for came and went; it still waits.
    QVERIFY(race.settle(1));
    QCOMPARE(RawEventsListModel::totalEventCount(), 1);
    QVERIFY(race.locked().isEmpty());

    QVERIFY(QMetaObject::invokeMethod(race.page(), "isDraggingChanged", Q_ARG(bool, false)));
    DRAVO_TRY_COMPARE(describePassages(race.locked()), QStringLiteral("1/12/65535"));
    QVERIFY(race.settle());
    QVERIFY(race.stored().isEmpty());
}

void TestDualTimerIntake::aReloadPlacesTheIcons_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("operator commands") << DualTimerThread::RELOAD;
    QTest::newRow("an annulment") << DualTimerThread::ANNULLED;
}

void TestDualTimerIntake::aReloadPlacesTheIcons()
{
    QFETCH(int, code);
    DualTimerRace race;
    QVERIFY(race.ready());
    race.worker().trackBib[0] = 11;
    race.worker().trackBib[1] = 12;
    Utils::postMessage(DualTimerThread::QUEUE, code);
    DRAVO_TRY_COMPARE(race.items(DTEnum::BEFORE_UP), QStringLiteral("0"));
    QCOMPARE(race.items(DTEnum::BEFORE_DOWN), QStringLiteral("1"));
}

void TestDualTimerIntake::trackOfAPassage_data()
{
    // Tracks 1 to 4 have bibs 11 to 14; a passage of the stop line.
    QTest::addColumn<QString>("beforeUp");
    QTest::addColumn<QString>("beforeDown");
    QTest::addColumn<QString>("afterDown");
    QTest::addColumn<QVariant>("aux");
    QTest::addColumn<qint64>("flag");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("stored");
    const qint64 requeued = DualTimerThread::REQUEUED_FLAG;
    QTest::newRow("Aux 2 finds track 3 before the down line")
        << "" << "1,2" << "" << QVariant(2) << qint64(0) << "2/13/65535" << "";
    QTest::newRow("Aux 2 finds track 3 after the down line")
        << "" << "1" << "2" << QVariant(2) << qint64(0) << "2/13/65535" << "";
    QTest::newRow("a re-queued Aux 2 finds track 3 before the up line")
        << "2" << "1" << "" << QVariant(2) << requeued << "2/13/65535" << "";
    QTest::newRow("Aux 2 not re-queued is not looked for before the up line")
        << "2" << "1" << "" << QVariant(2) << qint64(0) << "" << "2:8000";
    QTest::newRow("without Aux the first icon waiting") << "0" << "3,1" << "" << QVariant() << qint64(0)
                                                        << "3/14/65535" << "";
    QTest::newRow("without Aux and no icon waiting: kept as a skip")
        << "0" << "" << "1" << QVariant() << qint64(0) << "" << "-:8000";
}

void TestDualTimerIntake::trackOfAPassage()
{
    QFETCH(QString, beforeUp);
    QFETCH(QString, beforeDown);
    QFETCH(QString, afterDown);
    QFETCH(QVariant, aux);
    QFETCH(qint64, flag);
    QFETCH(QString, locked);
    QFETCH(QString, stored);
    DualTimerRace race;
    QVERIFY(race.ready());
    for (int i = 0; i < DualTimerThread::TRACKS; ++i)
        race.worker().trackBib[std::size_t(i)] = 11 + i;
    race.placeIcons(beforeUp, beforeDown, QString(), afterDown);

    race.put(RawEventsListModel::STOP_BUFFER, race.now(), STOP_CHANNEL,
             aux.isValid() ? boost::optional<qint64>(aux.toLongLong()) : boost::none, flag);
    QVERIFY(race.settle());
    DRAVO_TRY_COMPARE(describe(race.stored()), stored);
    QCOMPARE(describePassages(race.locked()), locked);
    for (const EventPtr &passage : race.locked())
        QCOMPARE(passage->getFlag() & DualTimerThread::REQUEUED_FLAG, qint64(0));
    // The icons stay where they were: moving them is the arrival's.
    QCOMPARE(race.items(DTEnum::BEFORE_DOWN), beforeDown);
    QCOMPARE(race.items(DTEnum::AFTER_DOWN), afterDown);
}

void TestDualTimerIntake::lapsBeforeTheStop()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    race.race().setLapToBeStop(3);
    race.setBibs({11});
    race.press(START_INPUT);
    DRAVO_TRY_COMPARE(race.stored().size(), 1);
    QVERIFY(race.settle());
    // After its start track 1 waits before the down line, as the page's
    // icon timer puts it.
    race.program().setIconsOnTrack(0, false);
    QCOMPARE(race.items(DTEnum::BEFORE_DOWN), QStringLiteral("0"));

    // The lines alternate: each lap moves the icon before the other line.
    for (int passage = 1; passage <= 3; ++passage) {
        race.press(passage % 2 == 1 ? STOP_INPUT : UP_INPUT, 1000 * TICKS_PER_MS);
        DRAVO_TRY_COMPARE(race.stored().size(), 1 + passage);
        QVERIFY(race.settle());
        race.program().setIconsOnTrack(0, false);
    }
    QVERIFY(race.locked().isEmpty());
    QCOMPARE(describePassages(race.stored().mid(1)), QStringLiteral("1/11/1 1/11/2 1/11/65535"));
}

void TestDualTimerIntake::passageCount_data()
{
    QTest::addColumn<uint>("nextLap");
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<int>("counted");
    const int lap = int(PassageCount::Lap);
    const int arrival = int(PassageCount::Arrival);
    const int unusable = int(PassageCount::Unusable);
    QTest::newRow("lap 1 of 3") << 1u << 3u << lap;
    QTest::newRow("lap 3 of 3 is the arrival") << 3u << 3u << arrival;
    QTest::newRow("the highest lap number") << 0x77FFu << 3u << lap;
    QTest::newRow("0x7800 is no lap") << 0x7800u << 3u << arrival;
    QTest::newRow("past the last lap number") << uint(EventsListModelEx::LAP_PAST_LIMIT) << 3u << arrival;
    QTest::newRow("not running") << uint(EventsListModelEx::NOT_RUNNING) << 3u << arrival;
    QTest::newRow("no bib or run") << uint(EventsListModelEx::NO_BIB_OR_RUN) << 3u << arrival;
    QTest::newRow("0xF004 cannot be used") << 0xF004u << 3u << unusable;
}

void TestDualTimerIntake::passageCount()
{
    QFETCH(uint, nextLap);
    QFETCH(uint, lapToBeStop);
    QFETCH(int, counted);
    QCOMPARE(int(UI::passageCount(nextLap, lapToBeStop)), counted);
}

void TestDualTimerIntake::aBurstIsHandledOnce()
{
    DualTimerRace race;
    QVERIFY(race.ready());
    race.setBibs({11, 12});
    const int inputs[] = {START_INPUT, STOP_INPUT, UP_INPUT, LAP_INPUT, STOP_INPUT};
    constexpr int BURST = 50;
    QSet<qint64> pressed;
    for (int k = 0; k < BURST; ++k) {
        race.press(inputs[k % 5], 10 * TICKS_PER_MS);
        pressed << race.now();
    }
    // Each impulse once: a start that started both tracks is one row per
    // track, with the same ticks and another track bit.
    QHash<qint64, QList<qint64>> rowsByTicks;
    const auto handled = [&] {
        rowsByTicks.clear();
        for (const QVector<EventPtr> &events : {race.stored(), race.locked()}) {
            for (const EventPtr &event : events)
                rowsByTicks[event->getTicks_()] << (event->getFlag() & 0x60000000);
        }
        return rowsByTicks.size();
    };
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(handled(), pressed.size(), 20000);
    QVERIFY(race.settle());
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
    QCOMPARE(handled(), pressed.size());
    for (auto rows = rowsByTicks.cbegin(); rows != rowsByTicks.cend(); ++rows) {
        const QList<qint64> &bits = rows.value();
        QVERIFY2(bits.size() == 1 || (bits.size() == 2 && bits.at(0) != bits.at(1) && bits.at(0) && bits.at(1)),
                 qPrintable(QStringLiteral("ticks %1 handled %2 times").arg(rows.key()).arg(bits.size())));
    }
}

template struct DravoTest::Registration<TestDualTimerIntake>;

#include "tst_dualtimerintake.moc"
