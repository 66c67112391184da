// A training race timed end to end: the page loaded (offscreen), its worker
// running on its thread, three runners started, lapped and stopped on the
// event generator's keys with the clock stepped; what is stored, how the
// rows move, what a partner of the serial hub reads on loopback, and what
// the printer and the boards get.

#include "testmain.h"
#include "trywait.h"

#include "crossthreadspy.h"
#include "hubclient.h"
#include "traininglightrace.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "entities/event.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "orm/database.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = TrainingLightThread::EventPtr;
using TrainingLightTest::SECOND;

class TestTrainingLightLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void threeRunnersStartedLappedAndStopped();
    void rowsAreFreeWhileAStopIsStored();
    void refusedStoreStaysInTheJournalAndTheRowsAreRebuilt();
    void pageKeysDeclareAndEdit();

private:
    void press(int second, int type) { m_race->press(second * SECOND, type); }
    QString rows() const { return m_race->rows(); }
    // The input's row in the journal is confirmed (the race's event carries
    // the input's id).
    static bool confirmedInJournal(const EventPtr &stored);
    EventPtr storedOn(qint64 channel, qint64 bib) { return m_race->storedOn(channel, bib); }
    PrgTrainingLight &program() { return m_race->program(); }
    EventsListModelEx &events() { return m_race->events(); }

    std::unique_ptr<TrainingLightTest::TrainingLightRace> m_race;
};

void TestTrainingLightLine::initTestCase()
{
    m_race = std::make_unique<TrainingLightTest::TrainingLightRace>();
    QVERIFY(m_race->page());
    QVERIFY(m_race->partner().isConnected());
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("1/1 -/1 -/1 -/1 -/1 -/1"));
}

void TestTrainingLightLine::cleanupTestCase()
{
    m_race.reset();
}

bool TestTrainingLightLine::confirmedInJournal(const EventPtr &stored)
{
    for (const EventPtr &row : Biz::RawEventsBiz().list(false)) {
        if (row->getidEvent().toString() == stored->getidEvent().toString())
            return row->getFlag() & RawEventsListModel::CONFIRMED_FLAG;
    }
    return false;
}

void TestTrainingLightLine::threeRunnersStartedLappedAndStopped()
{
    DravoTest::CrossThreadSpy ranks(static_cast<TrainingRowsWorker *>(program().worker),
                                    &TrainingRowsWorker::stopRankChanged);
    press(0, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("1/136 -/1 -/1 -/1 -/1 -/1"));
    press(2, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("2/136 1/136 -/1 -/1 -/1 -/1"));
    // Past the start window the started runner moves down and row 0 takes
    // the next athlete; each key is pressed once the rows have settled.
    m_race->at(20 * SECOND);
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("3/1 2/8 1/136 -/1 -/1 -/1"));
    press(20, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("3/136 2/8 1/136 -/1 -/1 -/1"));
    m_race->at(30 * SECOND);
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("4/1 3/8 2/8 1/136 -/1 -/1"));

    // The lap goes to the earliest start on course; its mark ends after the
    // lap window.
    press(30, EventGenerator::EVT_GEN_TYPE_LAP_LINE);
    DRAVO_TRY_COMPARE(rows().section(QLatin1Char(' '), 3, 3), QStringLiteral("1/16"));
    m_race->at(40 * SECOND);
    DRAVO_TRY_COMPARE(rows().section(QLatin1Char(' '), 3, 3), QStringLiteral("1/8"));
    press(40, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_COMPARE(rows().section(QLatin1Char(' '), 3, 3), QStringLiteral("1/96"));

    // The rows move before the list shows the stored rows.
    DRAVO_TRY_VERIFY(storedOn(Vek3Enum::QSTART, 1) && storedOn(Vek3Enum::QSTOP, 1));
    const EventPtr start = storedOn(Vek3Enum::QSTART, 1);
    const EventPtr stop = storedOn(Vek3Enum::QSTOP, 1);
    QCOMPARE(start->getFlag() & (START_BIT_FLAG | LAP_BIT_FLAG | STOP_BIT_FLAG), START_BIT_FLAG);
    QCOMPARE(stop->getFlag() & (START_BIT_FLAG | LAP_BIT_FLAG | STOP_BIT_FLAG), STOP_BIT_FLAG);
    const EventPtr lap = storedOn(1, 1);
    QVERIFY(lap);
    QCOMPARE(lap->getFlag() & (START_BIT_FLAG | LAP_BIT_FLAG | STOP_BIT_FLAG), LAP_BIT_FLAG);
    QCOMPARE(*stop->getTicks() - *start->getTicks(), 40 * SECOND);
    for (const EventPtr &stored : {start, lap, stop})
        DRAVO_TRY_VERIFY(confirmedInJournal(stored));
    // A partner of the hub hears the three starts, then runner 1's lap and
    // its finish, each with its time record after it (the finish 40.00 s).
    const auto heard = [this] { return DravoTest::hubEventRecords(m_race->partner().records().join("\n") + "\n"); };
    const QStringList expected{QStringLiteral("00001:0"), QStringLiteral("00002:0"), QStringLiteral("00003:0"),
                               QStringLiteral("00001:0"), QStringLiteral("00001:1"), QStringLiteral("00001:0"),
                               QStringLiteral("00001:1")};
    QVERIFY2(m_race->partner().waitForRecords([&](const QList<QByteArray> &) { return heard().size() >= expected.size(); }),
             qPrintable(heard().join(QLatin1Char(' '))));
    QVERIFY2(heard() == expected, qPrintable(heard().join(QLatin1Char(' '))));
    QVERIFY2(m_race->partner().records().last().contains("4000"), m_race->partner().records().join('|').constData());
    DRAVO_TRY_VERIFY(!ranks.isEmpty());
    DRAVO_TRY_COMPARE(ranks.last().at(1).toString(), QStringLiteral("1"));
    QCOMPARE(ranks.last().at(0).toInt(), 3);
    const QString board = m_race->recorder().boardCommands().join(QLatin1Char(' '));
    QVERIFY2(board.contains(QStringLiteral("512:")), qPrintable(board));
    QVERIFY2(board.contains(QStringLiteral("513:")), qPrintable(board));
    QVERIFY2(board.contains(QStringLiteral("128:1")), qPrintable(board));

    // The finished row is cleared once its stop window ends.
    m_race->at(75 * SECOND);
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("4/1 3/8 2/8 -/1 -/1 -/1"));

    // F6 on the page while runners are on course: refused, nothing moves.
    const bool forerunner = m_race->open().race()->isForerunnerEnabled();
    QVERIFY(QMetaObject::invokeMethod(m_race->page(), "focusRow", Q_ARG(QVariant, 0)));
    QTest::keyClick(m_race->open().app().getMainWindow(), Qt::Key_F6);
    DRAVO_TRY_VERIFY2(m_race->recorder().messages().contains(QStringLiteral("Athletes still running!")),
                 qPrintable(m_race->recorder().messages().join(QLatin1Char('|'))));
    QCOMPARE(m_race->open().race()->isForerunnerEnabled(), forerunner);
    QCOMPARE(rows(), QStringLiteral("4/1 3/8 2/8 -/1 -/1 -/1"));
}

void TestTrainingLightLine::rowsAreFreeWhileAStopIsStored()
{
    // The store waits for this thread; the page's canMove and move take the
    // rows' mutex here meanwhile.
    std::atomic<int> stores{0};
    std::atomic<int> blocked{0};
    events().setAppendObserver(this, [&](int, const EventPtr &) {
        ++stores;
        if (!program().rowsMutex.tryLock(2000)) {
            ++blocked;
            return;
        }
        program().rowsMutex.unlock();
    });
    press(85, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("4/1 3/8 2/96 -/1 -/1 -/1"));
    // The rows move before the list shows the stored stop.
    DRAVO_TRY_VERIFY(stores > 0);
    events().setAppendObserver(this, {});
    QCOMPARE(int(blocked), 0);
}

void TestTrainingLightLine::refusedStoreStaysInTheJournalAndTheRowsAreRebuilt()
{
    // Another program locks the race file's events.
    const auto exec = [](const QString &sql) {
        const QString name = QStringLiteral("training-light-race-file");
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(Wenlo::Vek3::Orm::Database::instance().databaseName());
            done = db.open() && QSqlQuery(db).exec(sql);
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    };
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuseEvents BEFORE INSERT ON Events "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("could not handle the input"));
    m_race->recorder().clear();
    const auto unconfirmed = [] {
        int count = 0;
        for (const EventPtr &row : Biz::RawEventsBiz().list(false))
            count += (row->getFlag() & RawEventsListModel::CONFIRMED_FLAG) ? 0 : 1;
        return count;
    };
    // Every input so far was handled and confirmed.
    DRAVO_TRY_COMPARE(unconfirmed(), 0);
    const int before = events().rowCount();
    press(90, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_VERIFY2(m_race->recorder().messages().contains(QStringLiteral("Timing input not handled: kept for replay")),
                 qPrintable(m_race->recorder().messages().join(QLatin1Char('|'))));
    QVERIFY(exec(QStringLiteral("DROP TRIGGER refuseEvents")));
    // Rebuilt from the race: nobody was started, row 0 still waits.
    DRAVO_TRY_COMPARE(rows(), QStringLiteral("4/1 3/8 2/96 -/1 -/1 -/1"));
    QCOMPARE(events().rowCount(), before);
    // The input stays in the journal for the next opening.
    DRAVO_TRY_COMPARE(unconfirmed(), 1);
}

// The page's keys on the race left by the tests before: runner 3 running in
// row 1 and 4 waiting in row 0.
void TestTrainingLightLine::pageKeysDeclareAndEdit()
{
    DRAVO_TRY_VERIFY2(rows().startsWith(QStringLiteral("4/1 3/8 ")), qPrintable(rows()));
    // F on runner 3's row: the page holds the DNF selection while the worker
    // stores the did-not-finish, and is back to default once it ended.
    QList<int> states;
    connect(&program(), &PrgTrainingLight::currentUIStatusChanged, this,
            [this, &states] { states << program().currentUiStatus.load(); });
    QQuickWindow *window = m_race->open().app().getMainWindow();
    QVERIFY(QMetaObject::invokeMethod(m_race->page(), "focusRow", Q_ARG(QVariant, 1)));
    QTest::keyClick(window, Qt::Key_F);
    DRAVO_TRY_VERIFY(storedOn(Vek3Enum::QSTOP, 3));
    QCOMPARE(storedOn(Vek3Enum::QSTOP, 3)->getFlag() & (STOP_BIT_FLAG | NA_FLAG), STOP_BIT_FLAG | NA_FLAG);
    DRAVO_TRY_VERIFY(!rows().contains(QStringLiteral(" 3/")));
    DRAVO_TRY_COMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_DEFAULT));
    QVERIFY(states.contains(int(TLEnum::STATUS_SELECT_DNF)));

    // B on row 0 hands its bib field to the worker's entry: 9 typed and
    // Enter give row 0 bib 9, and the row takes the keys again.
    QVERIFY(QMetaObject::invokeMethod(m_race->page(), "focusRow", Q_ARG(QVariant, 0)));
    QTest::keyClick(window, Qt::Key_B);
    DRAVO_TRY_COMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_EDIT_BIB_NUMBER));
    DRAVO_TRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->parentItem()
                && window->activeFocusItem()->parentItem()->property("isEditActive").toBool());
    QCOMPARE(window->activeFocusItem()->parentItem()->objectName(), QStringLiteral("rowBib0"));
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_9);
    QTest::keyClick(window, Qt::Key_Return);
    DRAVO_TRY_VERIFY2(rows().startsWith(QStringLiteral("9/1 ")), qPrintable(rows()));
    DRAVO_TRY_COMPARE(program().currentUiStatus.load(), int(TLEnum::STATUS_DEFAULT));
    DRAVO_TRY_COMPARE(window->activeFocusItem()->objectName(), QStringLiteral("trainingLightRow0"));
}

template struct DravoTest::Registration<TestTrainingLightLine>;

#include "tst_traininglightline.moc"
