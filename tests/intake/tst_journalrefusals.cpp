// The raw-events journal on a full disk: each input is timed all the same,
// its row kept in memory and written once, in arrival order, as soon as the
// journal takes writes again (at the next input, on the retry timer, at a
// race's close, at quit), with the confirmation its event got meanwhile; the
// operator and the log are told once. The intake worker is driven directly
// on the test's thread, over a real race file and a journal whose disk
// fills up (a VFS).

#include "testmain.h"

#include "fulldiskvfs.h"
#include "intakefixture.h"

#include "app/application.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "app/infobarmessage.h"
#include "intake/raweventslistmodel.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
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
        QTRY_COMPARE(journalRows().size(), expected.size());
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

template struct DravoTest::Registration<TestJournalRefusals>;

#include "tst_journalrefusals.moc"
