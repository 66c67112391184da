// The raw-events journal on a full disk: each input is timed all the same,
// its row kept in memory and written once, in arrival order, as soon as the
// journal takes writes again (at the next input, on the retry timer, at a
// race's close, at quit), with the confirmation its event got meanwhile; the
// operator and the log are told once. The intake worker is driven directly
// on the test's thread, over a real race file and a journal whose disk
// fills up (a VFS).

#include "testmain.h"
#include "trywait.h"

#include "fulldiskvfs.h"
#include "boxdriver.h"
#include "intakefixture.h"

#include "app/application.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "app/infobarmessage.h"
#include "intake/raweventslistmodel.h"
#include "intake/eventgenerator.h"
#include "intake/unjournaledinputsfile.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;

namespace {

constexpr qint64 INPUT_GAP = 5 * DateTime::QSEC1;

enum class Retry { NextInput, Timer, RaceClosed, Quit };

} // namespace

Q_DECLARE_METATYPE(Retry)

class TestJournalRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void keptRowsAreWrittenOnceInArrivalOrder_data();
    void keptRowsAreWrittenOnceInArrivalOrder();
    void rowsStillRefusedAtQuitAreReadBackAtTheNextStart();
    void aRefusedConfirmationIsTriedAgain();
    void heldInputsAreTimedOnceTheirRowsAreWritten();
    void anInputTakenBeforeAnyIntakeIsKeptForTheFirst();

private:
    // A stop-line input, 5 s after the one before; its dispatched event.
    EventPtr press();
    IntakeTest::EventList journalRows() const;

    std::unique_ptr<IntakeFixture> m_fixture;
    std::unique_ptr<HandleEvents> m_intake;
    qint64 m_ticks = 0;
};

void TestJournalRefusals::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
    // Before the journal of any intake here opens.
    FullDiskVfs::install("RawEventsDB");
    m_fixture = std::make_unique<IntakeFixture>();
    m_fixture->createRace();
    m_ticks = DateTime::getDateTime() + 3600LL * DateTime::QSEC1;
}

void TestJournalRefusals::cleanupTestCase()
{
    m_fixture.reset();
}

void TestJournalRefusals::init()
{
    if (!m_fixture->race())
        QVERIFY(m_fixture->reopenRace());
    m_intake = std::make_unique<HandleEvents>();
    m_intake->process();
}

void TestJournalRefusals::cleanup()
{
    FullDiskVfs::setFull(false);
    m_intake.reset();
    IntakeTest::clearBuffersAndJournal();
    UnjournaledInputsFile::remove();
}

EventPtr TestJournalRefusals::press()
{
    m_ticks += INPUT_GAP;
    const int buffered = RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER);
    m_intake->eventInputReceived(IntakeTest::timingInput(Vek3Enum::QSTOP_LINE, m_ticks));
    const RawEventsListModel *stops = m_fixture->app().getRawEventsModel(RawEventsListModel::STOP_BUFFER);
    return stops->count() > buffered ? stops->eventAt(stops->count() - 1) : EventPtr();
}

IntakeTest::EventList TestJournalRefusals::journalRows() const
{
    return IntakeTest::rowsOf(IntakeFixture::journalRows(), m_fixture->idRace());
}

void TestJournalRefusals::keptRowsAreWrittenOnceInArrivalOrder_data()
{
    QTest::addColumn<Retry>("retry");

    QTest::newRow("at the next input") << Retry::NextInput;
    QTest::newRow("on the retry timer") << Retry::Timer;
    QTest::newRow("at the race's close") << Retry::RaceClosed;
    QTest::newRow("at quit") << Retry::Quit;
}

void TestJournalRefusals::keptRowsAreWrittenOnceInArrivalOrder()
{
    QFETCH(Retry, retry);
    QSignalSpy notices(&m_fixture->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);

    // A burst of refusals: logged and shown once, the inputs timed all the same.
    FullDiskVfs::setFull(true);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("The raw-events journal refuses writes"));
    const EventPtr first = press();
    const EventPtr second = press();
    QVERIFY(first && second);
    QCOMPARE(journalRows().size(), 0);
    QCOMPARE(notices.count(), 1);
    QVERIFY(notices.at(0).at(0).toString().startsWith(QStringLiteral("Timing inputs are not journaled")));

    // The first one's event is stored meanwhile: its row is written confirmed.
    m_intake->confirmEventById(first->getidEvent());
    FullDiskVfs::setFull(false);
    QStringList expected{first->getidEvent().toString(), second->getidEvent().toString()};
    switch (retry) {
    case Retry::NextInput: {
        const EventPtr third = press();
        QVERIFY(third);
        expected << third->getidEvent().toString();
        QCOMPARE(journalRows().size(), expected.size());
        break;
    }
    case Retry::Timer:
        DRAVO_TRY_COMPARE(journalRows().size(), expected.size());
        break;
    case Retry::RaceClosed:
        m_intake->onRaceIsClosed();
        break;
    case Retry::Quit:
        m_intake->quitHandler();
        break;
    }

    const IntakeTest::EventList rows = journalRows();
    QStringList written;
    for (const EventPtr &row : rows)
        written << row->getidEvent().toString();
    QCOMPARE(written, expected);
    QVERIFY(rows.at(0)->getFlag() & HandleEvents::CONFIRMED_FLAG);
    QCOMPARE(IntakeTest::confirmedCount(rows), 1);
    QCOMPARE(notices.count(), 1);
}

// A quit while the disk is still full: what the journal refuses goes to the
// second journal, which the next start reads back and writes once, and then
// removes; the race's opening times those inputs again.
void TestJournalRefusals::rowsStillRefusedAtQuitAreReadBackAtTheNextStart()
{
    FullDiskVfs::setFull(true);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("The raw-events journal refuses writes"));
    const EventPtr first = press();
    const EventPtr second = press();
    QVERIFY(first && second);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("2 timing inputs the journal refused are kept in"));
    m_intake->quitHandler();
    m_intake.reset();
    QCOMPARE(journalRows().size(), 0);
    QVERIFY(QFile::exists(UnjournaledInputsFile::path()));

    FullDiskVfs::setFull(false);
    RawEventsListModel::clearSafe(RawEventsListModel::STOP_BUFFER);
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("2 timing inputs the journal refused before the last quit"));
    m_intake = std::make_unique<HandleEvents>();
    m_intake->process();
    QStringList written;
    for (const EventPtr &row : journalRows())
        written << row->getidEvent().toString();
    QCOMPARE(written, (QStringList{first->getidEvent().toString(), second->getidEvent().toString()}));
    QVERIFY(!QFile::exists(UnjournaledInputsFile::path()));
    // Unconfirmed: the race's opening gives them back to be timed.
    m_intake->onRaceIsOpen();
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 2);
}

void TestJournalRefusals::aRefusedConfirmationIsTriedAgain()
{
    const EventPtr stored = press();
    QVERIFY(stored);
    QCOMPARE(journalRows().size(), 1);
    FullDiskVfs::setFull(true);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("The raw-events journal refuses writes"));
    m_intake->confirmEventById(stored->getidEvent());
    QCOMPARE(IntakeTest::confirmedCount(journalRows()), 0);
    FullDiskVfs::setFull(false);
    DRAVO_TRY_COMPARE(IntakeTest::confirmedCount(journalRows()), 1);
}

// An input that comes while the race is held (a close or an opening under
// way) waits for its journal row before it is timed: once the full disk
// takes the row, the open race times it, not only its next opening.
void TestJournalRefusals::heldInputsAreTimedOnceTheirRowsAreWritten()
{
    m_intake->suspend();
    FullDiskVfs::setFull(true);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("The raw-events journal refuses writes"));
    QVERIFY(!press());
    m_intake->resume();
    QCoreApplication::processEvents();
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 0);
    FullDiskVfs::setFull(false);
    DRAVO_TRY_COMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 1);
    QCOMPARE(journalRows().size(), 1);
}

// Without an intake worker nothing would journal an input the journal
// refused as it was taken: it is kept for the next worker, which writes it
// and times it in the open race.
void TestJournalRefusals::anInputTakenBeforeAnyIntakeIsKeptForTheFirst()
{
    m_intake.reset();
    QVERIFY(!m_fixture->app().handleEventsThread());
    FullDiskVfs::setFull(true);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("refuses a timing input before the intake runs"));
    m_fixture->app().eventGenerator()->generateEvent(Vek3Enum::QSTOP_LINE, true);
    QCOMPARE(journalRows().size(), 0);

    // The operator's quit asks first while it waits; No keeps Dravo open.
    {
        AppTest::BoxDriver boxes(m_fixture->appFixture());
        boxes.answerWhenOpen([&boxes](QQuickItem *) { boxes.press(Qt::Key_F3); });
        QVERIFY(!m_fixture->app().mayQuit());
    }

    FullDiskVfs::setFull(false);
    m_intake = std::make_unique<HandleEvents>();
    m_intake->process();
    QCOMPARE(journalRows().size(), 1);
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 1);
}

template struct DravoTest::Registration<TestJournalRefusals>;

#include "tst_journalrefusals.moc"
