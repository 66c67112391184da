// A race closed while the intake is in the middle of an input: the close
// waits for the input to end, the input is kept in the journal and given
// back when the race opens again, and the intake takes inputs again after
// the close. The input is held in the middle by a write lock on the journal
// that the GUI thread lets go while the close waits.

#include "testmain.h"

#include "intakefixture.h"
#include "watchdog.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "race/steppedtickclock.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::IntakeFixture;
using IntakeTest::rowsOf;

namespace {

constexpr int WAIT_MS = 30000;
constexpr qint64 STEP = 30000;
const QString LOCK_CONNECTION = QStringLiteral("journal write lock");

int buffered()
{
    return RawEventsListModel::totalEventCount() + RawEventsListModel::totalLockedEventCount();
}

} // namespace

class TestClosingDuringInput : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void inputUnderWayIsKeptAndTheIntakeResumes();
};

void TestClosingDuringInput::cleanup()
{
    IntakeTest::clearBuffersAndJournal();
    QSqlDatabase::removeDatabase(LOCK_CONNECTION);
}

void TestClosingDuringInput::inputUnderWayIsKeptAndTheIntakeResumes()
{
    SteppedTickClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    IntakeFixture fixture;
    fixture.createRace();
    fixture.startIntake();
    Application &app = fixture.app();
    const QString idRace = fixture.idRace();
    EventGenerator &generator = *app.eventGenerator();
    const auto press = [&](int channel) {
        clock.advance(STEP);
        generator.generateEvent(channel, true);
        generator.generateEvent(channel, false);
    };
    // One input journaled: the journal exists and the intake has its connection.
    press(Vek3Enum::QSTOP_LINE);
    QVERIFY(IntakeTest::waitFor([] { return buffered() == 1; }, WAIT_MS));
    RawEventsListModel::clearSafe(1);

    {
        QSqlDatabase journal = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LOCK_CONNECTION);
        journal.setDatabaseName(IntakeFixture::journalPath());
        QVERIFY(journal.open());
        QSqlQuery lock(journal);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        DravoTest::Watchdog watchdog(std::chrono::seconds(20), "a close during an input");
        press(Vek3Enum::QSTART_LINE);
        QVERIFY(IntakeTest::waitFor([&] { return app.handleEventsThread()->isInputUnderWay(); }, WAIT_MS));
        // The close waits for the input, processing events: the lock goes then.
        bool released = false;
        QTimer::singleShot(100, &app, [&] { released = lock.exec(QStringLiteral("COMMIT")); });
        fixture.closeRace();
        QVERIFY(released);
        QVERIFY(!fixture.race());
        QVERIFY(!app.handleEventsThread()->isInputUnderWay());
        QVERIFY(!app.handleEventsThread()->isSuspended());
        journal.close();
    }
    const IntakeTest::EventList rows = rowsOf(IntakeFixture::journalRows(), idRace);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(IntakeTest::unconfirmedCount(rows), 2);

    // Given back at the next opening, and the intake takes the next input.
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
        RawEventsListModel::clearSafe(n);
    QVERIFY(fixture.reopenRace());
    QVERIFY(IntakeTest::waitFor([] { return buffered() == 2; }, WAIT_MS));
    QCOMPARE(RawEventsListModel::eventCount(0), 1);
    press(Vek3Enum::QSTART_LINE);
    QVERIFY(IntakeTest::waitFor([] { return buffered() == 3; }, WAIT_MS));
    QCOMPARE(RawEventsListModel::eventCount(0), 2);
}

template struct DravoTest::Registration<TestClosingDuringInput>;

#include "tst_closingduringinput.moc"
