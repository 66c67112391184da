#pragma once
// An application with one race open on a fresh race file and a fresh
// raw-events journal, for the intake tests and the intake's child process.
// Every time a race opens, before the intake hears of it, its channels are
// mapped as a timing race maps them (start line and key to the start, lap
// line and key to lap 1, stop line and key to the stop, the aux line and key
// to aux) and the test's own setup runs. One at a time.

#include "appfixture.h"
#include "qmldriver.h"

#include "entities/entityptr.h"
#include "entities/event.h"
#include "proto/prototimingd.h"

#include <boost/optional.hpp>

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
class RunningRace;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace IntakeTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;
using EventList = Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Event>;

class IntakeFixture
{
public:
    // keepFiles: start from the race files, journal and settings an earlier
    // run left behind (a recovery); otherwise all are removed first.
    explicit IntakeFixture(bool keepFiles = false);
    ~IntakeFixture();
    IntakeFixture(const IntakeFixture &) = delete;
    IntakeFixture &operator=(const IntakeFixture &) = delete;

    Wenlo::Vek3::UI::Application &app();
    AppTest::AppFixture &appFixture() { return *m_fixture; }
    AppTest::QmlDriver &driver() { return *m_driver; }
    // Null while no race is open.
    Wenlo::Vek3::UI::RunningRace *race();

    // Runs on the GUI thread each time a race opens, after the channel map.
    void setOnRaceOpen(std::function<void(Wenlo::Vek3::UI::RunningRace &)> setup) { m_onRaceOpen = std::move(setup); }

    // A new race file with one race, opened; its path and race id are kept.
    void createRace();
    // Opens the race of that file (an earlier run's, or this one's).
    bool openRace(const QString &raceFile, const QString &idRace);
    bool reopenRace() { return openRace(m_raceFile, m_idRace); }
    void closeRace();
    const QString &raceFile() const { return m_raceFile; }
    const QString &idRace() const { return m_idRace; }

    // The Application's intake worker on its thread.
    void startIntake();
    // Waits until the intake worker has handled everything given to it so
    // far (it handles its queue in order); false after the time-out.
    bool waitForIntake(int timeoutMs);

    // The journal's rows, read through a store of the calling thread.
    static EventList journalRows();
    static QString journalPath();
    static void removeJournal();
    // Rows of the race stored in the race database (this thread's connection).
    static EventList storedEvents(const QString &idRace);

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<AppTest::QmlDriver> m_driver;
    std::function<void(Wenlo::Vek3::UI::RunningRace &)> m_onRaceOpen;
    QString m_raceFile;
    QString m_idRace;
};

// Journal rows with the confirmed bit, and without.
int confirmedCount(const EventList &rows);
int unconfirmedCount(const EventList &rows);
// The rows of one race; their ids; their flags by id.
EventList rowsOf(const EventList &rows, const QString &idRace);
QSet<QString> idsOf(const EventList &events);
QMap<QString, qlonglong> flagsOf(const EventList &rows);
// Whether the journal row of the input a stored event came from is
// confirmed; none when the journal holds no row of its id.
boost::optional<bool> journalConfirmed(const EventPtr &stored);

// A journal row as the intake writes it, with a new id: the stop of idRace
// at ticks on that physical channel.
EventPtr journalRow(const QString &idRace, int physical, qlonglong flag, qint64 ticks);
// The journal's rows whose events wait in no buffer, one a line: id, flags,
// physical channel, ticks (what a count of rows found beyond the inputs).
QString describeExtraRows(const EventList &rows);
// Empties the six buffers and the journal, so nothing of one test comes back
// in the next (a race's opening replays its rows).
void clearBuffersAndJournal();

// Runs the calling thread's event loop until done answers true (true) or
// the time is up (false). Unlike QTest's waits it answers a worker's blocking
// call at once, as the application's event loop does.
bool waitFor(const std::function<bool()> &done, int timeoutMs);

// A timing-unit input as the timing unit sends it; by default a press of the
// event generator (no device event id).
protoTimingd::EventInput timingInput(int type, qint64 ticks, int edge = protoTimingd::EDGE_FALLING,
                                     quint32 eventId = 0x7FFFFFFF);

// The tones asked of the hardware, from any thread, in order (Hz).
class BeepRecorder
{
public:
    explicit BeepRecorder(Wenlo::Vek3::UI::Application &app);
    ~BeepRecorder();
    QVector<int> tones() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QVector<int> m_tones;
    QMetaObject::Connection m_connection;
};

} // namespace IntakeTest
