// The intake on its own thread as the application runs it: inputs from the
// event generator through the journal into the buffers, consumed by a storing
// worker on another thread; the journal across a race's close and reopening;
// the GUI thread storing, confirming and suspending while the intake waits
// for it; a journal that cannot be opened. Time stands still on a stepped
// clock.

#include "testmain.h"
#include "trywait.h"

#include "intakefixture.h"
#include "storingworker.h"
#include "watchdog.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "devices/systemhw.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventList;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;
using IntakeTest::flagsOf;
using IntakeTest::idsOf;
using IntakeTest::rowsOf;

namespace {

constexpr int WAIT_MS = 30000;
// Past every default hold-off of a line or key.
constexpr qint64 STEP = 30000;
constexpr int SINGLE_START = 0;
const QString OTHER_RACE = QStringLiteral("0b7f3f5e-0000-4000-8000-00000000beef");

} // namespace

class TestIntakeThread : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thousandInputsOnFourChannelsAreStoredOnceInTickOrder();
    void inputsGivenWhileTheIntakeStartsAreKept();
    void inputsTakenBeforeThereIsAnIntakeAreJournaledAndTimedOnceItRuns();
    void inputsWhileARaceClosesOrOpensAreKeptForItsOpening();
    void inputWhileSuspendedIsTimedWhenTheOpenRaceResumes();
    void stopOnALockedStopLineWaitsUnlessFromTheKey();
    void closingKeepsUnconsumedRowsAndReopeningGivesThemBack();
    void aClearAskedWhileTheRaceClosesKeepsItsInputsForTheOpening();
    void guiThreadStoreConfirmsWhileTheIntakeWaitsForIt();
    void guiThreadSuspendsWhileTheIntakeWaitsForIt();
    void journalThatCannotBeOpenedIsReportedAndKept();

private:
    void press(int channel);
    void waitForBuffered(int total);

    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<IntakeFixture> m_fixture;
};

void TestIntakeThread::init()
{
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    m_fixture = std::make_unique<IntakeFixture>();
    m_fixture->createRace();
}

void TestIntakeThread::cleanup()
{
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
        RawEventsListModel::clearSafe(n);
    m_fixture.reset();
    m_clock.reset();
}

void TestIntakeThread::press(int channel)
{
    m_clock->advance(STEP);
    EventGenerator &generator = *m_fixture->app().eventGenerator();
    generator.generateEvent(channel, true);
    generator.generateEvent(channel, false);
}

void TestIntakeThread::waitForBuffered(int total)
{
    const auto buffered = [] {
        return RawEventsListModel::totalEventCount() + RawEventsListModel::totalLockedEventCount();
    };
    IntakeTest::waitFor([&] { return buffered() >= total; }, WAIT_MS);
    QCOMPARE(buffered(), total);
}

void TestIntakeThread::thousandInputsOnFourChannelsAreStoredOnceInTickOrder()
{
    constexpr int INPUTS = 1000;
    m_fixture->startIntake();
    const int channels[] = {Vek3Enum::QSTART_LINE, Vek3Enum::QLAP_LINE, Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP_KEY};
    for (int i = 0; i < INPUTS; ++i)
        press(channels[i % 4]);
    waitForBuffered(INPUTS);
    // The buffers hold the last press before the intake has handled its
    // release, whose taken row goes only then: the journal is counted once
    // the intake has handled every input.
    QVERIFY(m_fixture->waitForIntake(WAIT_MS));

    QCOMPARE(RawEventsListModel::eventCount(0), INPUTS / 4);
    QCOMPARE(RawEventsListModel::eventCount(1), INPUTS / 2);
    QCOMPARE(RawEventsListModel::eventCount(2), INPUTS / 4);
    for (int n = 0; n < 3; ++n) {
        const RawEventsListModel &buffer = *m_fixture->app().getRawEventsModel(n);
        for (int row = 1; row < buffer.count(); ++row)
            QVERIFY2(buffer.eventAt(row - 1)->getTicks_() < buffer.eventAt(row)->getTicks_(), "buffer out of order");
    }
    const EventList rows = IntakeFixture::journalRows();
    QVERIFY2(rows.size() == INPUTS, qPrintable(IntakeTest::describeExtraRows(rows)));
    QCOMPARE(IntakeTest::unconfirmedCount(rows), INPUTS);

    IntakeTest::StoringWorker worker(m_fixture->race()->eventsModel);
    worker.start();
    QVERIFY(IntakeTest::waitFor([&] { return worker.storedCount() == INPUTS; }, WAIT_MS));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 0, WAIT_MS);
    worker.stop();

    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
    const EventList stored = IntakeFixture::storedEvents(m_fixture->idRace());
    QCOMPARE(stored.size(), INPUTS);
    QCOMPARE(idsOf(stored), idsOf(rows));
    // Taken earliest first across the buffers: stored in the order of the inputs.
    for (int i = 1; i < stored.size(); ++i)
        QVERIFY2(stored.at(i - 1)->getTicks_() < stored.at(i)->getTicks_(), "stored out of tick order");
}

// A restart of the intake in the middle of a burst: the inputs given before
// its thread runs wait for it.
void TestIntakeThread::inputsGivenWhileTheIntakeStartsAreKept()
{
    constexpr int INPUTS = 50;
    m_fixture->app().restartHandleEventsThread();
    for (int i = 0; i < INPUTS; ++i)
        press(Vek3Enum::QSTOP_LINE);
    waitForBuffered(INPUTS);
    // Only the presses are journaled: a release times nothing in the open race.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(IntakeFixture::journalRows().size(), INPUTS, WAIT_MS);
}

// No intake worker at all yet (the application starts its workers after its
// devices): each input that times is in the journal from the moment it is
// taken (a release times nothing in the open race and is not written), and
// the worker, once it runs, times each of them once.
void TestIntakeThread::inputsTakenBeforeThereIsAnIntakeAreJournaledAndTimedOnceItRuns()
{
    constexpr int INPUTS = 3;
    QVERIFY(!m_fixture->app().handleEventsThread());
    for (int i = 0; i < INPUTS; ++i)
        press(Vek3Enum::QSTOP_LINE);
    QCOMPARE(IntakeFixture::journalRows().size(), INPUTS);
    QCOMPARE(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), INPUTS);

    m_fixture->startIntake();
    waitForBuffered(INPUTS);
    IntakeTest::StoringWorker worker(m_fixture->race()->eventsModel);
    worker.start();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 0, WAIT_MS);
    worker.stop();
    QCOMPARE(IntakeFixture::storedEvents(m_fixture->idRace()).size(), INPUTS);
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
}

// An input while the race closes (its intake suspended, the race gone) and
// one while it opens again: both journaled, neither dropped, both timed once
// the race is open.
void TestIntakeThread::inputsWhileARaceClosesOrOpensAreKeptForItsOpening()
{
    m_fixture->startIntake();
    Application &app = m_fixture->app();
    QStringList pressedWith;
    const QMetaObject::Connection pressing = connect(&app, &Application::idRaceChanged, &app, [&] {
        QVERIFY(app.handleEventsThread()->isSuspended());
        pressedWith << (app.getRunningRace() ? QStringLiteral("race") : QStringLiteral("none"));
        press(Vek3Enum::QSTOP_LINE);
    });
    m_fixture->closeRace();
    // The intake has handled what it was given: the press and its release
    // wait in the journal.
    QMetaObject::invokeMethod(app.handleEventsThread(), [] {}, Qt::BlockingQueuedConnection);
    QCOMPARE(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 2);
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);

    QVERIFY(m_fixture->reopenRace());
    disconnect(pressing);
    QCOMPARE(pressedWith, (QStringList{"none", "race"}));
    waitForBuffered(2);
    IntakeTest::StoringWorker worker(m_fixture->race()->eventsModel);
    worker.start();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 0, WAIT_MS);
    worker.stop();
    QCOMPARE(IntakeFixture::storedEvents(m_fixture->idRace()).size(), 2);
}

// The intake suspended while its race stays open (the last steps of an
// opening): the input waits in the journal and is timed, once, at the resume.
void TestIntakeThread::inputWhileSuspendedIsTimedWhenTheOpenRaceResumes()
{
    m_fixture->startIntake();
    HandleEvents &intake = *m_fixture->app().handleEventsThread();
    intake.suspend();
    press(Vek3Enum::QSTOP_LINE);
    QMetaObject::invokeMethod(&intake, [] {}, Qt::BlockingQueuedConnection);
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
    QCOMPARE(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 1);

    intake.resume();
    waitForBuffered(1);
    intake.suspend();
    intake.resume();
    press(Vek3Enum::QSTOP_KEY);
    waitForBuffered(2);
    IntakeTest::StoringWorker worker(m_fixture->race()->eventsModel);
    worker.start();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 0, WAIT_MS);
    worker.stop();
    QCOMPARE(IntakeFixture::storedEvents(m_fixture->idRace()).size(), 2);
}

void TestIntakeThread::stopOnALockedStopLineWaitsUnlessFromTheKey()
{
    RunningRace &race = *m_fixture->race();
    race.setProgramType(SINGLE_START);
    race.lineStatusStop.insert(Vek3Enum::QSTOP, true);
    m_fixture->app().systemHw()->setLineStatusStopLocked(true);
    m_fixture->startIntake();

    press(Vek3Enum::QSTOP_LINE);
    press(Vek3Enum::QSTOP_KEY);
    waitForBuffered(2);

    QCOMPARE(RawEventsListModel::eventCount(4), 1);
    QCOMPARE(m_fixture->app().getRawEventsModel(4)->eventAt(0)->getFlag(),
             HandleEvents::WAS_LOCKED_FLAG | HandleEvents::LOCKED_STOP_FLAG);
    QCOMPARE(RawEventsListModel::eventCount(1), 1);
    QCOMPARE(m_fixture->app().getRawEventsModel(1)->eventAt(0)->getFlag(), qlonglong(0));
    m_fixture->app().systemHw()->setLineStatusStopLocked(false);
}

void TestIntakeThread::closingKeepsUnconsumedRowsAndReopeningGivesThemBack()
{
    const EventPtr waiting = IntakeTest::journalRow(OTHER_RACE, Vek3Enum::QSTOP_LINE, 1, 1000);
    {
        Biz::RawEventsBiz store;
        store.add(waiting);
        store.add(IntakeTest::journalRow(OTHER_RACE, Vek3Enum::QSTOP_LINE, 1 | HandleEvents::CONFIRMED_FLAG, 2000));
    }
    // Another race's waiting input is kept for that race; consumed rows go,
    // whatever their race.
    const QMap<QString, qlonglong> otherRace{{waiting->getidEvent().toString(), 1}};
    m_fixture->startIntake();
    const QString idRace = m_fixture->idRace();

    // Two inputs consumed, three left waiting.
    {
        IntakeTest::StoringWorker worker(m_fixture->race()->eventsModel);
        worker.start();
        press(Vek3Enum::QSTOP_LINE);
        press(Vek3Enum::QSTART_LINE);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(IntakeTest::confirmedCount(rowsOf(IntakeFixture::journalRows(), idRace)), 2,
                                  WAIT_MS);
        worker.stop();
    }
    press(Vek3Enum::QSTART_LINE);
    press(Vek3Enum::QLAP_LINE);
    press(Vek3Enum::QSTOP_KEY);
    waitForBuffered(3);

    // The close deletes the consumed rows only: the waiting inputs stay.
    m_fixture->closeRace();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(rowsOf(IntakeFixture::journalRows(), idRace).size(), 3, WAIT_MS);
    QCOMPARE(IntakeTest::unconfirmedCount(rowsOf(IntakeFixture::journalRows(), idRace)), 3);
    QCOMPARE(flagsOf(rowsOf(IntakeFixture::journalRows(), OTHER_RACE)), otherRace);

    // Reopened while they still wait in the buffers: not put twice. The
    // intake handles its work in order, so the next input shows the replay done.
    QVERIFY(m_fixture->reopenRace());
    press(Vek3Enum::QSTOP_KEY);
    waitForBuffered(4);
    QCOMPARE(RawEventsListModel::totalEventCount(), 4);

    // Reopened after the buffers were emptied: given back, quietly.
    m_fixture->closeRace();
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
        RawEventsListModel::clearSafe(n);
    IntakeTest::BeepRecorder beeps(m_fixture->app());
    QVERIFY(m_fixture->reopenRace());
    waitForBuffered(4);
    QCOMPARE(beeps.tones(), QVector<int>{});

    IntakeTest::StoringWorker worker(m_fixture->race()->eventsModel);
    worker.start();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(IntakeTest::unconfirmedCount(rowsOf(IntakeFixture::journalRows(), idRace)), 0,
                              WAIT_MS);
    worker.stop();
    const EventList stored = IntakeFixture::storedEvents(idRace);
    QCOMPARE(stored.size(), 6);
    QCOMPARE(idsOf(stored).size(), 6);
    QVERIFY(idsOf(stored).contains(idsOf(rowsOf(IntakeFixture::journalRows(), idRace))));
    QCOMPARE(flagsOf(rowsOf(IntakeFixture::journalRows(), OTHER_RACE)), otherRace);
}

// A worker that leaves as its race closes may ask for the buffers to be
// cleared (the parallel slalom's question about a new pair, answered by the
// close): what waits there is not consumed, and comes back at the opening.
void TestIntakeThread::aClearAskedWhileTheRaceClosesKeepsItsInputsForTheOpening()
{
    m_fixture->startIntake();
    const QString idRace = m_fixture->idRace();
    press(Vek3Enum::QSTOP_LINE);
    press(Vek3Enum::QSTART_LINE);
    waitForBuffered(2);
    Application &app = m_fixture->app();
    const QMetaObject::Connection leaving = connect(&app, &Application::isRaceClosingChanged, this, [&app] {
        if (app.isRaceClosing())
            RawEventsListModel::clearAllEvents();
    });
    m_fixture->closeRace();
    disconnect(leaving);
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);

    QVERIFY(m_fixture->reopenRace());
    waitForBuffered(2);
    const EventList rows = rowsOf(IntakeFixture::journalRows(), idRace);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(IntakeTest::unconfirmedCount(rows), 2);
}

void TestIntakeThread::guiThreadStoreConfirmsWhileTheIntakeWaitsForIt()
{
    m_fixture->startIntake();
    EventsListModelEx &events = *m_fixture->race()->eventsModel;
    auto stored = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    stored->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
    stored->setLogicalChannel(Vek3Enum::QSTOP);
    stored->setTicks(boost::optional<qint64>(1000));
    bool confirmed = false;
    // Runs on the GUI thread while the intake waits inside its put.
    QObject::connect(m_fixture->app().getRawEventsModel(1), &QAbstractItemModel::rowsAboutToBeInserted,
                     &events, [&] {
                         if (confirmed)
                             return;
                         confirmed = true;
                         events.confirmEvent(events.storeEvent(3, stored, 1, 4));
                     });

    DravoTest::Watchdog watchdog(std::chrono::seconds(20), "a GUI-thread store during a put");
    press(Vek3Enum::QSTOP_LINE);
    press(Vek3Enum::QSTOP_KEY);
    waitForBuffered(2);
    QVERIFY(confirmed);
}

void TestIntakeThread::guiThreadSuspendsWhileTheIntakeWaitsForIt()
{
    m_fixture->startIntake();
    Application &app = m_fixture->app();
    int suspensions = 0;
    QObject::connect(app.getRawEventsModel(1), &QAbstractItemModel::rowsAboutToBeInserted, &app, [&] {
        if (suspensions++ > 0)
            return;
        app.suspendThreads();
        app.resumeThreads();
    });

    DravoTest::Watchdog watchdog(std::chrono::seconds(20), "a suspension during an input");
    press(Vek3Enum::QSTOP_LINE);
    waitForBuffered(1);
    QCOMPARE(suspensions, 1);
    // While suspended an input is not timed: it waits in the journal until
    // the resume. The intake is idle now, so the GUI thread may wait for it
    // to have handled the input.
    app.suspendThreads();
    press(Vek3Enum::QSTOP_KEY);
    QMetaObject::invokeMethod(app.handleEventsThread(), [] {}, Qt::BlockingQueuedConnection);
    // The first press waits in its buffer, the second in the journal.
    QCOMPARE(RawEventsListModel::eventCount(1), 1);
    QCOMPARE(IntakeTest::unconfirmedCount(IntakeFixture::journalRows()), 2);
    app.resumeThreads();
    waitForBuffered(2);
    press(Vek3Enum::QSTOP_LINE);
    waitForBuffered(3);
    QCOMPARE(RawEventsListModel::eventCount(1), 3);
}

void TestIntakeThread::journalThatCannotBeOpenedIsReportedAndKept()
{
    const QString idRace = m_fixture->idRace();
    const QString path = IntakeFixture::journalPath();
    {
        Biz::RawEventsBiz store;
        store.add(IntakeTest::journalRow(idRace, Vek3Enum::QSTOP_LINE, 1 | HandleEvents::CONFIRMED_FLAG, 1000));
        store.add(IntakeTest::journalRow(OTHER_RACE, Vek3Enum::QSTOP_LINE, 1, 1000));
    }
    // The log of the write-ahead journal cannot be made: SQLite cannot open
    // the file, which is neither damaged nor another program's.
    const QString blocker = path + QStringLiteral("-wal");
    QVERIFY(QDir().mkdir(blocker));
    QSignalSpy notices(&m_fixture->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("raw-events journal cannot be opened")));
    m_fixture->startIntake();

    press(Vek3Enum::QSTOP_LINE);
    waitForBuffered(1);
    QCOMPARE(notices.count(), 1);
    QVERIFY(notices.at(0).at(0).toString().startsWith(QStringLiteral("Timing inputs are not journaled")));

    QVERIFY(QDir().rmdir(blocker));
    press(Vek3Enum::QSTOP_KEY);
    waitForBuffered(2);
    // Both earlier rows are still there, and the input after the repair is
    // journaled (the journal may write it after the input was buffered).
    // The input taken without a journal may be written too, when its
    // confirmation comes after the repair.
    int afterRepair = 0;
    int lineRows = 0;
    EventList rows;
    const auto count = [&] {
        rows = IntakeFixture::journalRows();
        afterRepair = 0;
        lineRows = 0;
        for (const auto &row : rowsOf(rows, idRace)) {
            if (int(row->getPhysicalChannel()) == Vek3Enum::QSTOP_KEY)
                ++afterRepair;
            else if (int(row->getPhysicalChannel()) == Vek3Enum::QSTOP_LINE)
                ++lineRows;
        }
        return afterRepair;
    };
    DRAVO_TRY_COMPARE(count(), 1);
    QCOMPARE(rowsOf(rows, OTHER_RACE).size(), 1);
    QVERIFY2(lineRows == 1 || lineRows == 2, qPrintable(QString::number(lineRows)));
}

template struct DravoTest::Registration<TestIntakeThread>;

#include "tst_intakethread.moc"
