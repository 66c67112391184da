// The bib the next PC-online passage gets: the bib modes after a passage,
// the bib set and cleared (start mode's run follows it), the start light
// holding the bib, and the vintage-car choice from the tube windows and
// the car still on the stage. The worker is made paused and never set
// going: its members run on the test's thread.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"

#include "devices/sema.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using Wenlo::Vek3::UI::POEnum;
using EventPtr = PcOnlineThread::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;
// Stands for an empty optional, so that a missing bib fits into the int columns of the test data.
constexpr int NO_BIB = -1;

} // namespace

// One race and one worker serve all the tests. Before each of them init puts the configuration,
// the tube count and the bib back, but events a test has stored stay in the race.
class TestPcOnlineBibs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void bibMode_data();
    void bibMode();
    void clearingSendsZeroAndStartModeRunFollows();
    void startLightHoldsTheBib();
    void vintageCarTubes_data();
    void vintageCarTubes();
    void workerStartsWithTheStoredBib();

private:
    PrgPcOnline &program() { return *m_open->race()->prgPcOnline; }
    PcOnlineThread &worker() { return *program().worker; }
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    int shownBib() const;

    std::unique_ptr<RaceTest::OpenRace> m_open;
    // A plain object given to the program in place of the timing page.
    QObject m_form;
};

void TestPcOnlineBibs::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PC_BI"));
    // Bib 7 is the first row of the list, which is why the start-mode row of bibMode expects 7 as
    // the next athlete.
    for (int bib : {7, 8}) {
        auto item = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(bib));
        item->setRun(boost::optional<qint64>(1));
        QVERIFY(race().startingListModel->addElement(item));
    }
    program().init(&m_form);
    QVERIFY(program().worker);
    // The worker's thread must have come to rest before the tests call its members from their own
    // thread.
    DRAVO_TRY_VERIFY(worker().isWaiting());
}

void TestPcOnlineBibs::cleanupTestCase()
{
    // The threads are closed while the race they work on still exists.
    program().closeThreads();
    m_open.reset();
}

void TestPcOnlineBibs::init()
{
    program().setConfiguration(POEnum::ASSEGNAZIONE_PETTORALI);
    program().setTubesCount(0);
    worker().setBib(boost::none);
}

int TestPcOnlineBibs::shownBib() const
{
    // The cast is needed because the worker() helper is not const.
    const boost::optional<quint32> bib = const_cast<TestPcOnlineBibs *>(this)->worker().currentBib();
    return bib ? int(*bib) : NO_BIB;
}

void TestPcOnlineBibs::bibMode_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("next");

    const int assign = POEnum::ASSEGNAZIONE_PETTORALI;
    QTest::newRow("maintain") << assign << int(POEnum::BIB_MODE_MAINTAIN_BIB) << 12 << 12;
    QTest::newRow("increase") << assign << int(POEnum::BIB_MODE_INCREASE_BIB) << 12 << 13;
    // The last bib there is stays the bib.
    QTest::newRow("increase at the last bib") << assign << int(POEnum::BIB_MODE_INCREASE_BIB) << 59999 << 59999;
    QTest::newRow("decrease") << assign << int(POEnum::BIB_MODE_DECREASE_BIB) << 12 << 11;
    QTest::newRow("decrease at 1 clears") << assign << int(POEnum::BIB_MODE_DECREASE_BIB) << 1 << NO_BIB;
    // The same mode is used with bib assignment here and with start mode in the next row: here the
    // bib is simply cleared, there the starting list supplies bib 7.
    QTest::newRow("clear without look-up") << assign << int(POEnum::BIB_MODE_CLEAR_BIB) << 12 << NO_BIB;
    QTest::newRow("start mode takes the next athlete")
        << int(POEnum::START_MODE) << int(POEnum::BIB_MODE_CLEAR_BIB) << 12 << 7;
    QTest::newRow("start mode increases") << int(POEnum::START_MODE) << int(POEnum::BIB_MODE_INCREASE_BIB) << 12 << 13;
    // The configuration outweighs the mode in this row and the next: maintain would keep 12 and
    // increase would give 13, yet the bib is cleared.
    QTest::newRow("no bibs clears") << int(POEnum::NO_ASSEGNAZIONE_PETTORALI) << int(POEnum::BIB_MODE_MAINTAIN_BIB)
                                    << 12 << NO_BIB;
    QTest::newRow("vintage cars clear") << int(POEnum::AUTOSTORICHE) << int(POEnum::BIB_MODE_INCREASE_BIB) << 12
                                        << NO_BIB;
}

void TestPcOnlineBibs::bibMode()
{
    QFETCH(int, configuration);
    QFETCH(int, mode);
    QFETCH(int, bib);
    QFETCH(int, next);

    program().setConfiguration(POEnum::Configuration(configuration));
    // Start mode's next-to list is the starting list.
    if (configuration == POEnum::START_MODE)
        race().nextToModel->recreate();
    program().setBibMode(POEnum::BibMode(mode));
    worker().setBib(bib);
    // Created after setBib, so the one signal counted below comes from applyBibMode alone. No bib
    // is announced as an empty text, not as 0 or -1.
    QSignalSpy shown(&program(), &PrgPcOnline::bibNumberChanged);
    worker().applyBibMode();
    QCOMPARE(shownBib(), next);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), next == NO_BIB ? QString() : QString::number(next));
}

void TestPcOnlineBibs::clearingSendsZeroAndStartModeRunFollows()
{
    program().setConfiguration(POEnum::START_MODE);
    // Bib 12 started in run 1: its next run is 2.
    QVERIFY(events().storeBasic(QVariant(), 12, 1, Vek3Enum::QSTART, 0, 100 * SECOND, 1));
    QSignalSpy runs(&program(), &PrgPcOnline::runChanged);
    // Setting the bib moves the race's run as well: with a start stored in run 1, bib 12 gets run
    // 2. The signal carries the run as text.
    worker().setBib(12);
    QCOMPARE(race().currentRun(), 2u);
    QCOMPARE(runs.takeLast().at(0).toString(), QStringLiteral("2"));

    // Bib 0 is no bib: cleared, and the run is 1 again, shown empty.
    worker().setBib(0);
    QCOMPARE(shownBib(), NO_BIB);
    QCOMPARE(race().currentRun(), 1u);
    QCOMPARE(runs.takeLast().at(0).toString(), QString());
}

// The bib is held only when three things meet: start mode, a running light sequence and a light
// that is not off. The first check has the light's two conditions but not start mode, the second
// has all three, and the third switches the light off again.
void TestPcOnlineBibs::startLightHoldsTheBib()
{
    Sema &light = *race().sema.load();
    const bool wasOff = light.isOff();
    const bool wasRunning = light.sequenceStatus();
    light.setSequenceStatus(true);
    light.setIsOff(false);
    QVERIFY(worker().shouldAdvance());
    program().setConfiguration(POEnum::START_MODE);
    QVERIFY(!worker().shouldAdvance());
    light.setIsOff(true);
    QVERIFY(worker().shouldAdvance());
    // The light belongs to the race shared by all the tests, so its former state is put back.
    light.setIsOff(wasOff);
    light.setSequenceStatus(wasRunning);
}

void TestPcOnlineBibs::vintageCarTubes_data()
{
    // lastChannel is the channel of car 21's stored passage and channel that of the impulse to be
    // matched. found is what findNextBib returns and bib what it chooses, so bib 0 occurs both
    // with no car found and with a passage that has no bib.
    QTest::addColumn<int>("tubes");
    QTest::addColumn<int>("lastChannel");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("bib");

    // Car 21 passed tube 2 of 3: the next impulse of tube 2 (channel 2) is
    // its; after the last tube no car is on the stage.
    QTest::newRow("car on the stage") << 3 << 2 << 2 << true << 21;
    QTest::newRow("car passed every tube") << 3 << 4 << 2 << false << 0;
    // A manual input is a passage without bib.
    QTest::newRow("manual input") << 3 << 2 << 3 << true << 0;
}

void TestPcOnlineBibs::vintageCarTubes()
{
    QFETCH(int, tubes);
    QFETCH(int, lastChannel);
    QFETCH(int, channel);
    QFETCH(bool, found);
    QFETCH(int, bib);

    program().setConfiguration(POEnum::AUTOSTORICHE);
    program().setTubesCount(tubes);
    // Static, so that it grows from row to row: the passages are stored at 1100 s, 1200 s and 1300
    // s. Earlier rows leave their events in the race, and the later time makes this row's passage
    // the newest one of car 21.
    static qint64 ticks = 1000 * SECOND;
    ticks += 100 * SECOND;
    QVERIFY(events().storeBasic(QVariant(), 21, 1, lastChannel, 0, ticks, 2));
    auto impulse = EventPtr::create();
    impulse->setLogicalChannel(channel);
    // The impulse comes 10 s after the stored passage, well before the 100 s step to the next row.
    impulse->setTicks(boost::optional<qint64>(ticks + 10 * SECOND));
    // Starts at 0, the value expected when no car is found, so that row holds even if findNextBib
    // leaves it alone.
    int chosen = 0;
    int run = 1;
    QCOMPARE(worker().findNextBib(chosen, run, impulse, boost::none), found);
    QCOMPARE(chosen, bib);
}

void TestPcOnlineBibs::workerStartsWithTheStoredBib()
{
    // The bib the race was left with, as a reopened race finds it.
    QVERIFY(race().saveValue(QStringLiteral("CurrentBibNumber"), QStringLiteral("17")));
    // The spy must exist before the worker, because the stored bib is announced while the
    // constructor runs.
    QSignalSpy shown(&program(), &PrgPcOnline::bibNumberChanged);
    {
        // A second worker beside the program's own, which stays in place. It ends with this block,
        // before the stored bib is changed for the next one.
        PcOnlineThread reopened(&program(), &m_form);
        QCOMPARE(reopened.currentBib(), boost::optional<quint32>(17u));
        QCOMPARE(shown.last().at(0).toString(), QStringLiteral("17"));
        QVERIFY(reopened.isPaused());
    }
    QVERIFY(race().saveValue(QStringLiteral("CurrentBibNumber"), QString()));
    PcOnlineThread fresh(&program(), &m_form);
    QCOMPARE(fresh.currentBib(), boost::optional<quint32>());
}

// The explicit instantiation makes the compiler emit the template's members for this class,
// although nothing else here uses them.
template struct DravoTest::Registration<TestPcOnlineBibs>;

#include "tst_pconlinebibs.moc"
