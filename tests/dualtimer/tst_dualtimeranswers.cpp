// What the head-to-head base and the dual-timer program answer without a
// worker, and the display values of a worker driven directly (no thread)
// over a race: bibs, laps, gaps, the base times' gaps and the saved values.

#include "testmain.h"

#include "openrace.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgbasedual.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

// Lets test columns carry events. It has to stand outside the namespaces and before the first use
// of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(EventPtr)

namespace {

// At 50 ticks to the millisecond, 75,000 ticks are 1,500 ms.
constexpr qint64 ONE_AND_A_HALF_SECONDS = 75000;

// A head-to-head program that answers only what the base answers, but for
// the starts of tracks 1 and 2 when given.
class BareDual : public PrgBaseDual
{
public:
    using PrgBaseDual::PrgBaseDual;
    // Empty, so that a program can be made and asked without a race to configure or a printer to
    // write to.
    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}
    EventPtr getStartEvent1() const override { return first; }
    EventPtr getStartEvent2() const override { return second; }
    EventPtr first;
    EventPtr second;
};

// The dual timer with its gaps switched by the test.
class GapProgram : public PrgDualTimer
{
public:
    using PrgDualTimer::PrgDualTimer;
    // One switch for all tracks, whichever number is asked for. A plain bool will do because the
    // worker's functions are called on the test's own thread.
    bool isShowGap(int) const override { return showGap; }
    bool showGap = false;
};

// Builds an event that stands in no race list. Mind the order of the numbers: row index, flag,
// ticks.
EventPtr start(qint64 rowIndex, qint64 flag, qint64 ticks)
{
    auto made = EventPtr::create();
    made->setRowIndex(rowIndex);
    made->setFlag(flag);
    made->setTicks(ticks);
    return made;
}

// The expected text is formatted with the race's own precision and seconds setting, so the gap
// tests do not depend on how the configuration sets them.
QString gapText(RunningRace &race, qint64 ticks)
{
    return DateTime::displayOptionalTime(ticks, race.timePrecision() | 0x8060, race.isOnlySeconds(), false, 0, false,
                                         nullptr);
}

// The default "absent" tells a key that was not saved from one saved with an empty text.
QString stored(RunningRace &race, const QString &key)
{
    return race.loadStringValue(race.getIdRace(), key, QStringLiteral("absent"));
}

} // namespace

// The race is opened once for the class, while program and worker are new for each test. The
// worker's functions are called directly, so its signals and values can be compared right after
// the call. As the race is shared, a test that changes its run or laps puts them back.
class TestDualTimerAnswers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void baseAnswersNothing();
    void earlierEventOfTheFirstCouple_data();
    void earlierEventOfTheFirstCouple();
    void trackColours();
    void bibTexts_data();
    void bibTexts();
    void lapTexts_data();
    void lapTexts();
    void gapsOnlyWhileShown();
    void aGapEmptiesThePartners();
    void gapsFromBaseTimes_data();
    void gapsFromBaseTimes();
    void savedValuesComeBackForARecalledRace();

private:
    RunningRace &race() { return *m_open->race(); }

    // Declared in the order of dependence: the worker holds a pointer to the program and the
    // program one to the race, so they have to be destroyed the other way round.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<GapProgram> m_program;
    std::unique_ptr<DualTimerThread> m_worker;
};

void TestDualTimerAnswers::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("DT_CY"));
}

void TestDualTimerAnswers::cleanupTestCase()
{
    m_open.reset();
}

void TestDualTimerAnswers::init()
{
    // Set before the worker is made, because its constructor reads saved values back when the race
    // is marked as recalled. Only the last test wants that.
    race().setIsNewRace(Vek3Enum::OLD_RACE);
    m_program = std::make_unique<GapProgram>(&race());
    m_worker = std::make_unique<DualTimerThread>(m_program.get(), nullptr);
}

void TestDualTimerAnswers::cleanup()
{
    m_worker.reset();
    m_program.reset();
    // The queue outlasts the test and has no worker to empty it here; the reload posted by
    // refreshData() would otherwise be found by a later test.
    while (Utils::takeMessage(3, 0)) {
    }
}

void TestDualTimerAnswers::baseAnswersNothing()
{
    // Made without a race, so the answers below have to come from the base class alone.
    BareDual bare;
    QVERIFY(!bare.isShowGap(2));
    QCOMPARE(bare.getTrackColorString(0), QString());
    QCOMPARE(bare.getTrackColorLetter(0), char(0));
    QCOMPARE(bare.getLeftTrackSide(), 0);
    QCOMPARE(bare.getLeftTrackSideDisplayboard(), 0);
    QVERIFY(!bare.getIsUsePhaseBracket());
    QCOMPARE(bare.getCurrentBaseRun(), 0);
    QVERIFY(!bare.getTrackBibNumber3() && !bare.getTrackBibNumber4());
    QVERIFY(!bare.getStartEvent3() && !bare.getLastEvent1() && !bare.getLastEvent4());
    QCOMPARE(bare.getBaseTime1() + bare.getBaseTime4(), 0);
    QCOMPARE(bare.getRun1() + bare.getRun2(), 0);
    QVERIFY(!bare.getPassage1() && !bare.getPassage4());
    QCOMPARE(bare.getOutTrackFlags() + bare.getIsDeletedA(), 0);
    QVERIFY(!bare.isTrackStarted1() && !bare.isTrackStarted4());
    QCOMPARE(bare.getStatus1() + bare.getStatus4(), 0);
    QCOMPARE(bare.getPreviousBaseRun() + bare.getBaseRun(), 0);
    QCOMPARE(bare.getBasePhaseName(), QString());
    QCOMPARE(bare.getPhaseName(42), QString());
    QVERIFY(!bare.getIsRankingByChallenges());
    // QML reaches them by name too, and refreshData posts a reload even with
    // no worker to take it.
    bool gap = true;
    QVERIFY(QMetaObject::invokeMethod(&bare, "isShowGap", Q_RETURN_ARG(bool, gap), Q_ARG(int, 1)));
    QVERIFY(!gap);
    QVERIFY(QMetaObject::invokeMethod(&bare, "refreshData"));
    QVariant first;
    QVariant second;
    // Message 13 on queue 3 is the reload that refreshData() posted; cleanup() empties the queue
    // afterwards.
    QVERIFY(Utils::findMessage(3, 13, first, second, false));
}

void TestDualTimerAnswers::earlierEventOfTheFirstCouple_data()
{
    QTest::addColumn<EventPtr>("first");
    QTest::addColumn<EventPtr>("second");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("flags");
    // Both stand in row 3 but blue has the smaller time, 4000 against 5000. The case that uses
    // them shows that the time does not break the tie: track 1 wins it.
    const EventPtr red = start(3, 0x20000001, 5000);
    const EventPtr blue = start(3, 0x40000001, 4000);
    QTest::newRow("none") << EventPtr() << EventPtr() << 0 << 0;
    QTest::newRow("only track 2") << EventPtr() << blue << 2 << 0x40000000;
    QTest::newRow("equal rows: track 1") << red << blue << 1 << 0x20000000;
    // Row 4 comes before row 7, so track 2 is the earlier one although its 900 ticks lie after
    // 100. Of its flag 0x40000001 just the track's bit is expected, 0x40000000.
    QTest::newRow("track 2 the earlier row, timed later") << start(7, 0x20000001, 100) << start(4, 0x40000001, 900)
                                                          << 2 << 0x40000000;
}

void TestDualTimerAnswers::earlierEventOfTheFirstCouple()
{
    QFETCH(EventPtr, first);
    QFETCH(EventPtr, second);
    QFETCH(int, earlier);
    QFETCH(int, flags);
    BareDual bare;
    bare.first = first;
    bare.second = second;
    const EventPtr expected = earlier == 1 ? first : earlier == 2 ? second : EventPtr();
    QCOMPARE(bare.getEarlierEvent(), expected);
    QCOMPARE(bare.getEarlierEventFlags(), flags);
}

// Colours are held by track index as text. Setting the same map twice may signal once only, which
// keeps the page from refreshing for nothing.
void TestDualTimerAnswers::trackColours()
{
    PrgDualTimer program;
    QSignalSpy changed(&program, &PrgDualTimer::trackColorChanged);
    program.setTrackColor(QVariantMap{{QStringLiteral("0"), 3}});
    program.setTrackColor(QVariantMap{{QStringLiteral("0"), 3}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(program.getTrackColorString(0), QStringLiteral("WHITE"));
    QCOMPARE(program.getTrackColorHeaderString(0), QStringLiteral("W"));
    QCOMPARE(program.getTrackColorLetter(0), 'W');
    QCOMPARE(program.getTrackColorString(1), QString());
    QCOMPARE(program.getTrackColorHeaderString(1), QString());
    // A track without a colour gives a blank here, where the bare base class gives a zero
    // character.
    QCOMPARE(program.getTrackColorLetter(1), ' ');
    // The boards read the same letter.
    QCOMPARE(program.trackLetterOf(0), QLatin1Char('W'));
    // A track asked for its colour code is added, reading 0.
    QCOMPARE(program.getColorOfItem(2), 0);
    QVERIFY(program.getTrackColor().contains(QStringLiteral("2")));
    QCOMPARE(program.getColorOfItem(0), 3);
}

// An invalid variant stands for no value. 64999 is the number that marks a track without a bib, so
// it must not appear as text.
void TestDualTimerAnswers::bibTexts_data()
{
    QTest::addColumn<QVariant>("bib");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QVariant() << QString();
    QTest::newRow("0") << QVariant(0) << QString();
    QTest::newRow("no bib") << QVariant(64999) << QString();
    QTest::newRow("42") << QVariant(42) << QStringLiteral("42");
}

// Checks two ways to the same bib: the text sent to the page by showBibNumber() and the one read
// back through getBibNumber3(). Track 3 is index 2 of trackBib.
void TestDualTimerAnswers::bibTexts()
{
    QFETCH(QVariant, bib);
    QFETCH(QString, text);
    QSignalSpy third(m_worker.get(), &DualTimerThread::bibNumber3Changed);
    m_worker->showBibNumber(3, bib.isValid() ? boost::optional<int>(bib.toInt()) : boost::none);
    QCOMPARE(third.count(), 1);
    QCOMPARE(third.at(0).at(0).toString(), text);
    // The program's bib text of a track: empty for none.
    if (bib.isValid())
        m_worker->trackBib[2] = bib.toInt();
    // The two ways differ for bib 0: the signal carries an empty text, while the getter reads "0".
    // With no bib given, trackBib keeps the value of a new worker, which has to read as empty.
    QCOMPARE(m_worker->getBibNumber3(), bib.isValid() && bib.toInt() != 64999 ? bib.toString() : QString());
}

void TestDualTimerAnswers::lapTexts_data()
{
    QTest::addColumn<QVariant>("channel");
    QTest::addColumn<qint64>("flag");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QVariant() << qint64(0) << QString();
    QTest::newRow("the start") << QVariant(0) << qint64(0) << QString();
    QTest::newRow("lap 3") << QVariant(3) << qint64(0) << QStringLiteral("3");
    // The channel of a STOP, 65535, is no lap number, so the race's laps to the stop are shown in
    // its place; the test sets them to 7.
    QTest::newRow("the stop shows the laps to it") << QVariant(65535) << qint64(0) << QStringLiteral("7");
    // The lap is hidden although channel 3 alone would show "3".
    QTest::newRow("disqualified") << QVariant(3) << qint64(Vek3Enum::QSQ) << QString();
}

void TestDualTimerAnswers::lapTexts()
{
    QFETCH(QVariant, channel);
    QFETCH(qint64, flag);
    QFETCH(QString, text);
    const uint laps = race().lapToBeStop();
    race().setLapToBeStop(7);
    QSignalSpy second(m_worker.get(), &DualTimerThread::lap2Changed);
    EventPtr last;
    if (channel.isValid()) {
        last = EventPtr::create();
        last->setLogicalChannel(channel.toLongLong());
        last->setFlag(flag);
    }
    m_worker->showLapOfEvent(2, last);
    // Put back before the comparisons, since a failed one leaves the function at once and the
    // other tests would go on with 7 laps.
    race().setLapToBeStop(laps);
    QCOMPARE(second.count(), 1);
    QCOMPARE(second.at(0).at(0).toString(), text);
}

void TestDualTimerAnswers::gapsOnlyWhileShown()
{
    QSignalSpy gap(m_worker.get(), &DualTimerThread::gap2Changed);
    m_program->showGap = true;
    m_worker->showGap(2, ONE_AND_A_HALF_SECONDS);
    const QString shown = gapText(race(), ONE_AND_A_HALF_SECONDS);
    // Makes sure the expected text really holds the gap, so the next comparison cannot pass on two
    // empty texts.
    QVERIFY(shown.contains(QStringLiteral("1.5")));
    // showGap() counts tracks from 1, gapTextOf() from 0: track 2 is index 1.
    QCOMPARE(m_worker->gapTextOf(1), shown);
    m_program->showGap = false;
    // 4.5 seconds would give another text, so the unchanged one below shows that the call had no
    // effect while gaps are off.
    m_worker->showGap(2, 3 * ONE_AND_A_HALF_SECONDS);
    QCOMPARE(gap.count(), 1);
    QCOMPARE(m_worker->gapTextOf(1), shown);
}

// Of tracks 1 and 2 just one shows a gap at a time. The signals of track 1 tell the course: one
// for its own gap, none for the empty gap of track 2, and a second with an empty text when track 2
// gets a real one.
void TestDualTimerAnswers::aGapEmptiesThePartners()
{
    m_program->showGap = true;
    QSignalSpy firstGap(m_worker.get(), &DualTimerThread::gap1Changed);
    m_worker->showGap(1, ONE_AND_A_HALF_SECONDS);
    QCOMPARE(firstGap.count(), 1);
    // An empty gap on track 2 leaves track 1's alone.
    m_worker->showGap(2, boost::none);
    QCOMPARE(firstGap.count(), 1);
    QVERIFY(!m_worker->gapTextOf(0).isEmpty());
    m_worker->showGap(2, ONE_AND_A_HALF_SECONDS);
    QCOMPARE(firstGap.count(), 2);
    QCOMPARE(firstGap.at(1).at(0).toString(), QString());
    QCOMPARE(m_worker->gapTextOf(0), QString());
    QVERIFY(!m_worker->gapTextOf(1).isEmpty());
}

void TestDualTimerAnswers::gapsFromBaseTimes_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("outFlags");
    QTest::addColumn<int>("gapSignals");
    QTest::newRow("run 1 shows nothing") << 1 << 0 << 0;
    // Two signals: the gap on track 2 and the emptying of track 1.
    QTest::newRow("run 2: track 2 behind by 1.5 s") << 2 << 0 << 2;
    // The bit 0x20000000 of track 1 is enough to hold back the gaps of both tracks.
    QTest::newRow("run 2 with a bib out of an earlier run") << 2 << 0x20000000 << 0;
}

void TestDualTimerAnswers::gapsFromBaseTimes()
{
    QFETCH(int, run);
    QFETCH(int, outFlags);
    QFETCH(int, gapSignals);
    const uint before = race().currentRun();
    race().restoreCurrentRun(uint(run));
    m_program->showGap = true;
    m_worker->outFlagsA = outFlags;
    m_worker->setTrackState(0, EventPtr(), EventPtr(), 0, boost::none);
    // The fourth argument is the base time: 0 for track 1 and 75,000 ticks for track 2, which puts
    // track 2 behind by the difference of 1.5 seconds.
    m_worker->setTrackState(1, EventPtr(), EventPtr(), ONE_AND_A_HALF_SECONDS, boost::none);
    // The spies are made after the track states are set, so they count what
    // showGapsFromBaseTimes() sends and nothing from the preparation.
    QSignalSpy first(m_worker.get(), &DualTimerThread::gap1Changed);
    QSignalSpy second(m_worker.get(), &DualTimerThread::gap2Changed);
    m_worker->showGapsFromBaseTimes();
    race().restoreCurrentRun(before);
    QCOMPARE(first.count() + second.count(), gapSignals);
    if (gapSignals != 0) {
        QCOMPARE(second.at(0).at(0).toString(), gapText(race(), ONE_AND_A_HALF_SECONDS));
        QCOMPARE(first.at(0).at(0).toString(), QString());
    }
}

// One worker saves, a second one made for a recalled race reads back. Run 3 and the bibs have to
// travel through the race's stored values, as the two workers share nothing else but the program
// and its race.
void TestDualTimerAnswers::savedValuesComeBackForARecalledRace()
{
    const uint before = race().currentRun();
    race().restoreCurrentRun(3);
    m_worker->trackBib[0] = 12;
    m_worker->trackBib[1] = 34;
    m_worker->lastBibNumber = 25;
    m_worker->saveBibNumbers();
    QCOMPARE(stored(race(), QStringLiteral("CurrentBibNumber1")), QStringLiteral("12"));
    // A track without a bib is saved too, with the number 64999, and comes back as such.
    QCOMPARE(stored(race(), QStringLiteral("CurrentBibNumber3")), QStringLiteral("64999"));
    QCOMPARE(stored(race(), QStringLiteral("lastBibNumber")), QStringLiteral("25"));
    QCOMPARE(stored(race(), QStringLiteral("CurrentRun")), QStringLiteral("3"));
    // Without a worker the lists show the stored bibs.
    QCOMPARE(m_program->getItemBibText(1), QStringLiteral("34"));

    // Moves the run away from the saved 3, so that the 3 found later must have come from the
    // stored value.
    race().restoreCurrentRun(1);
    race().setIsNewRace(Vek3Enum::RECALLED_RACE);
    QSignalSpy runChanged(&race(), &RunningRace::currentRunChanged);
    DualTimerThread recalled(m_program.get(), nullptr);
    // The constructor has done its reading by now. Taking the mark off before the comparisons
    // keeps a failed one from leaving the shared race marked as recalled.
    race().setIsNewRace(Vek3Enum::OLD_RACE);
    QCOMPARE(recalled.trackBib[0].load(), 12);
    QCOMPARE(recalled.trackBib[1].load(), 34);
    QCOMPARE(recalled.trackBib[2].load(), 64999);
    QCOMPARE(recalled.lastBibNumber.load(), 25);
    QCOMPARE(race().currentRun(), 3u);
    // The run has to come back without a signal, unlike a change of run made by the user.
    QCOMPARE(runChanged.count(), 0);
    race().restoreCurrentRun(before);
}

template struct DravoTest::Registration<TestDualTimerAnswers>;

#include "tst_dualtimeranswers.moc"
