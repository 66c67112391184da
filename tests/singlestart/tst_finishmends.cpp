// The finish line where a finish could be lost, counted twice or held up: a
// race file that refuses the store, a quit while a finish waits for the start
// line, the input given back with Alt+F3, a late radio input of the second
// bank, and clearing the flags of a declaration.

#include "testmain.h"
#include "trywait.h"

#include "logcapture.h"
#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "biz/raweventsbiz.h"
#include "entities/race.h"
#include "entities/sienum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "orm/database.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 START_TICKS = 1000000;
constexpr qint64 FINISH_TICKS = 1123456;
constexpr qint64 ANNULLED = 32;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 DNF = STOP_BIT | 256;
constexpr qint64 KEYB = 64;
constexpr qint64 OWNER = 131072;
constexpr qint64 VALID_FINISH_MASK = 0x408030;
constexpr int BIB_ENTRY = 1;
constexpr int RADIO_B_CHANNEL = 0x110;
constexpr int RADIO_CHANNEL = 5;
constexpr qint64 RADIO_SPEED = 4321;
constexpr qint64 TICKS_PER_SECOND = 50000;

// A finish input of the stop line, journaled as the intake does, into buffer 1.
EventPtr finishInput(StartLine &line, qint64 ticks, int physicalChannel = 3)
{
    return line.finishImpulse(ticks, physicalChannel, true);
}

EventPtr fromFile(const EventPtr &event)
{
    return event ? Biz::EventsBiz().getSingle(event->getidEvent(), false) : EventPtr();
}

EventPtr journalRow(const EventPtr &input)
{
    for (const EventPtr &row : Biz::RawEventsBiz().list(false)) {
        if (row->getidEvent().toString() == input->getidEvent().toString())
            return row;
    }
    return EventPtr();
}

// Valid finishes stored for those ticks.
int validFinishesAt(StartLine &line, qint64 ticks)
{
    int count = 0;
    for (const EventPtr &event : line.storedEvents()) {
        if (event->getLogicalChannel() == Vek3Enum::QSTOP && event->getTicks() == ticks
            && !(event->getFlag() & VALID_FINISH_MASK))
            ++count;
    }
    return count;
}

// Bib 1 started: the finish line expects it.
bool startBibOne(StartLine &line)
{
    if (!line.idle())
        return false;
    line.impulse(START_TICKS);
    return DravoTest::waitFor([&] { return line.program().stopThread->stopNumber == 1 && line.startOf(1, 1); }, 5000);
}


// Writers of the race file wait this long, then fail.
class ShortBusyTimeout
{
public:
    ShortBusyTimeout() : m_previous(Orm::Database::instance().busyTimeout())
    {
        Orm::Database::instance().setBusyTimeout(100);
    }
    ~ShortBusyTimeout() { Orm::Database::instance().setBusyTimeout(m_previous); }

private:
    const int m_previous;
};

// Another process holding the race file's write lock.
class RaceFileLock
{
public:
    explicit RaceFileLock(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~RaceFileLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    bool held = false;

private:
    static QString name() { return QStringLiteral("finish-mends-lock"); }
};

} // namespace

class TestFinishMends : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void refusedStoreLeavesTheInputUnconfirmedAndTellsTheOperator();
    void quitEndsTheWaitForTheStartLine();
    void altF3GivesTheInputBackOnce();
    void youngRadioInputKeepsItsPlace();
    void altF4ClearsFlagsButNotADeclaration();
    void rankingWaitsForABusyRaceFile();
};

void TestFinishMends::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishMends::refusedStoreLeavesTheInputUnconfirmedAndTellsTheOperator()
{
    ShortBusyTimeout busy;
    StartLine line;
    QVERIFY(startBibOne(line));
    EventPtr input;
    {
        RaceFileLock lock(Orm::Database::instance().databaseName());
        QVERIFY(lock.held);
        // One line names the store and the lock that refused it.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
        input = finishInput(line, FINISH_TICKS);
        DRAVO_TRY_VERIFY(
            line.messages().join(QLatin1Char('|')).contains(QStringLiteral("Timing events are not stored")));
        StopThread &stop = *line.program().stopThread;
        DRAVO_TRY_VERIFY(stop.step() == 0 && stop.isWaitingForMessage());
    }
    // Nothing stored, nothing confirmed: the journal keeps it for the next opening.
    QCOMPARE(validFinishesAt(line, FINISH_TICKS), 0);
    const EventPtr row = journalRow(input);
    QVERIFY(row);
    QCOMPARE(row->getFlag() & RawEventsListModel::CONFIRMED_FLAG, qint64(0));
    // The line goes on: the next finish is stored.
    const EventPtr next = finishInput(line, FINISH_TICKS + 10);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    DRAVO_TRY_COMPARE(validFinishesAt(line, FINISH_TICKS + 10), 1);
    DRAVO_TRY_VERIFY(journalRow(next)->getFlag() & RawEventsListModel::CONFIRMED_FLAG);
}

void TestFinishMends::quitEndsTheWaitForTheStartLine()
{
    StartLine line;
    QVERIFY(startBibOne(line));
    // The start line edits: the finish waits for it.
    line.start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
    finishInput(line, FINISH_TICKS);
    DRAVO_TRY_VERIFY(line.program().stopThread->waitingForStartEdit);
    DravoTest::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=true"));
    line.program().closeThreads();
    QCOMPARE(line.program().stopThread, nullptr);
    QCOMPARE(line.program().startThread, nullptr);
    QCOMPARE(line.program().lapThread, nullptr);
    // Ended at once: no wait of a second or more was logged.
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("thread->wait")), 0);
    // The finish stays stored.
    QCOMPARE(validFinishesAt(line, FINISH_TICKS), 1);
}

void TestFinishMends::altF3GivesTheInputBackOnce()
{
    StartLine line;
    QVERIFY(startBibOne(line));
    // A radio input: its channel and speed come back with it.
    auto input = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    input->setTicks(boost::optional<qint64>(FINISH_TICKS));
    input->setLogicalChannel(Vek3Enum::QSTOP);
    input->setPhysicalChannel(RADIO_CHANNEL);
    input->setRadioSpeed(boost::optional<qint64>(RADIO_SPEED));
    input->setidRace(Entities::EntityPtr<Entities::Race>::create(line.open().race().getIdRace()));
    QVERIFY(Biz::RawEventsBiz().add(input));
    RawEventsListModel::putEventSafe(RawEventsListModel::STOP_BUFFER, input);
    DRAVO_TRY_VERIFY(line.storedAt(FINISH_TICKS));
    const EventPtr original = line.storedAt(FINISH_TICKS);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_F3, Qt::AltModifier));
    DRAVO_TRY_VERIFY(fromFile(original)->getFlag() & ANNULLED);
    DRAVO_TRY_VERIFY(line.storedAt(FINISH_TICKS) != original);
    const EventPtr again = fromFile(line.storedAt(FINISH_TICKS));
    QCOMPARE(int(again->getPhysicalChannel()), RADIO_CHANNEL);
    QCOMPARE(again->getRadioSpeed(), boost::optional<qint64>(RADIO_SPEED));
    // The input comes back as a new finish; the operator confirms it.
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    DRAVO_TRY_COMPARE(validFinishesAt(line, FINISH_TICKS), 1);
    QVERIFY(fromFile(original)->getFlag() & ANNULLED);
    QCOMPARE(int(fromFile(original)->getBibNumber()), 1);
    // Accepted: no finish of that input waits any more.
    DRAVO_TRY_VERIFY(line.program().stopThread->step() != 2 && !RawEventsListModel::hasEvents(1));
    QCOMPARE(validFinishesAt(line, FINISH_TICKS), 1);
}

void TestFinishMends::youngRadioInputKeepsItsPlace()
{
    const qint64 now = 40 * TICKS_PER_SECOND;
    SteppedTickClock clock(now);
    StartLine line;
    line.open().app().setVersionType(Vek3Enum::SORVIK_VERSION);
    line.program().setDelayRadioBEvent(TICKS_PER_SECOND);
    QVERIFY(startBibOne(line));
    // The finish line follows bib 1's running time on the boards.
    DRAVO_TRY_VERIFY(line.open().race().runningTimeStarted && line.open().race().runningTimeQueued);
    std::atomic<int> announced{0};
    const QMetaObject::Connection counting =
        connect(&line.open().app(), &Application::eventReceived, this, [&] { ++announced; }, Qt::DirectConnection);
    DravoTest::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false\ndravo.singlestart.debug=true"));
    const EventPtr radio = finishInput(line, now, RADIO_B_CHANNEL + 2);
    finishInput(line, now + 100);
    // Each arrival offered the radio input, which stayed first: the input
    // behind it waits with it. Never out of the buffer, never announced again.
    DRAVO_TRY_VERIFY(log.count(QtDebugMsg, QStringLiteral("StopThread holds radio input")) >= 2);
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 2);
    const RawEventsListModel &buffer = *line.open().app().getRawEventsModel(RawEventsListModel::STOP_BUFFER);
    QCOMPARE(buffer.eventAt(0)->getidEvent().toString(), radio->getidEvent().toString());
    QCOMPARE(announced.load(), 2);
    QCOMPARE(validFinishesAt(line, now), 0);
    QCOMPARE(validFinishesAt(line, now + 100), 0);
    disconnect(counting);
    // Its delay passed: the line offers it again by itself, and first.
    clock.advance(TICKS_PER_SECOND);
    DRAVO_TRY_VERIFY(line.storedAt(now));
    // Taken old enough, it ended the running time the line had started.
    QVERIFY(!line.open().race().runningTimeStarted);
    QVERIFY(!line.open().race().runningTimeQueued);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    DRAVO_TRY_COMPARE(validFinishesAt(line, now), 1);
    QCOMPARE(validFinishesAt(line, now + 100), 0);
    DRAVO_TRY_VERIFY(line.storedAt(now + 100));
    QVERIFY(line.type("txtStopNumber", QStringLiteral("2"), Qt::Key_Return));
    DRAVO_TRY_COMPARE(validFinishesAt(line, now + 100), 1);
}

void TestFinishMends::altF4ClearsFlagsButNotADeclaration()
{
    StartLine line;
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    const EventPtr finish =
        line.events().storeBasic(QVariant(), 2, 1, Vek3Enum::QSTOP, 3, FINISH_TICKS, STOP_BIT | KEYB);
    QVERIFY(finish);
    stop.setEditStatus(SIEnum::STOP_EDIT_ACTIVE);
    Utils::postMessage(2, BIB_ENTRY);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("2"), Qt::Key_F4, Qt::AltModifier));
    // Written to the race file.
    DRAVO_TRY_COMPARE(fromFile(finish)->getFlag() & ~OWNER, qint64(0));

    // A did-not-finish declared at the keyboard keeps its flags.
    stop.setEditStatus(SIEnum::STOP_EDIT_ACTIVE);
    Utils::postMessage(2, BIB_ENTRY);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("3"), Qt::Key_F3));
    DRAVO_TRY_VERIFY(line.events().findPrevious(QVariant(), 3, 1, Vek3Enum::QSTOP, EventPtr(), 0, ANNULLED));
    const EventPtr dnf = line.events().findPrevious(QVariant(), 3, 1, Vek3Enum::QSTOP, EventPtr(), 0, ANNULLED);
    QCOMPARE(dnf->getFlag() & ~OWNER, DNF);
    stop.setEditStatus(SIEnum::STOP_EDIT_ACTIVE);
    Utils::postMessage(2, BIB_ENTRY);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("3"), Qt::Key_F4, Qt::AltModifier));
    DRAVO_TRY_VERIFY(line.messages().contains(QStringLiteral("Can't edit DNF event")));
    QCOMPARE(fromFile(dnf)->getFlag() & ~OWNER, DNF);
}

void TestFinishMends::rankingWaitsForABusyRaceFile()
{
    ShortBusyTimeout busy;
    StartLine line;
    QVERIFY(startBibOne(line));
    finishInput(line, FINISH_TICKS);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    DRAVO_TRY_COMPARE(validFinishesAt(line, FINISH_TICKS), 1);
    RankingsListModelEx &rankings = *line.open().race().realTimeRankingModel;
    DRAVO_TRY_COMPARE(rankings.getRank(1, 1), 1);
    // The next-to list has let the finished athlete go: its clear, run on
    // this thread while the test waits, would meet the lock below.
    DRAVO_TRY_COMPARE(line.open().race().nextToModel->rowCount(), 0);
    DravoTest::LogCapture log;
    {
        RaceFileLock lock(Orm::Database::instance().databaseName());
        QVERIFY(lock.held);
        rankings.redoRanking(false, false);
        // Busy beyond the timeout at least once: calculated again, not dropped.
        DRAVO_TRY_VERIFY(log.count(QtInfoMsg, QStringLiteral("the ranking is calculated again")) >= 1);
        QVERIFY(!rankings.isRankingValid());
    }
    DRAVO_TRY_VERIFY(rankings.isRankingValid());
    QCOMPARE(rankings.getRank(1, 1), 1);
}

template struct DravoTest::Registration<TestFinishMends>;

#include "tst_finishmends.moc"
