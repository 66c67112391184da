#pragma once
// A single-start race made and timed through the real main window the way an
// operator does it, keys only: a new race file, athletes, a starting list,
// the lines' channels, the timing page and the event generator's impulses on
// a stepped clock.

#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QByteArray;
class QQuickItem;

namespace AppTest {
class AppFixture;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgSingleStart;
class SteppedTickClock;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace UiTest {

class WindowDriver;

constexpr qint64 TICKS_PER_SECOND = 50000;
// Between two impulses: past the lines' hold-off and the start's edit time
// (6 s).
constexpr qint64 IMPULSE_STEP_TICKS = 7 * TICKS_PER_SECOND;

// The values of one role in every row of a list model.
QStringList columnOf(QAbstractItemModel *model, const QByteArray &role);
// The row texts that a short list of the timing page shows.
QStringList shownRows(QQuickItem *list);
// Position, bib and name of each row the results page shows ("1|2|Bravo Ben").
QStringList rankingRowsShown(QQuickItem *resultsPage);
// The bibs of the events of the open race on channel that carry flag, in
// the order stored.
QStringList flaggedBibs(QAbstractItemModel *events, int channel, qint64 flag);
// Whether a finish waits in its bib entry for the operator's key.
bool finishWaitsForItsBib(Wenlo::Vek3::UI::PrgSingleStart *program);

// The surname prepareRace gives the athlete of that bib (1 to 8).
QString surnameOf(int bib);
constexpr int MAX_PREPARED_ATHLETES = 8;

// Each step fails the running test (QVERIFY) when the window does not follow;
// the caller checks QTest::currentTestFailed() before going on.
class OperatorRace
{
public:
    // The clock must be the one the application reads (installed before it).
    OperatorRace(AppTest::AppFixture &fixture, WindowDriver &window, Wenlo::Vek3::UI::SteppedTickClock &clock);

    // A list model the QML sees under that context name.
    QAbstractItemModel *model(const char *name) const;
    Wenlo::Vek3::UI::PrgSingleStart *program() const;

    void openMenuEntry(int key, const char *page);
    // Makes a race from the window: the configuration found by typing its name.
    // The lines it shows then are given their usual channels (Enter) with
    // usualLines, else left as they are (Escape).
    void createRace(const QString &name, const QString &typed = QStringLiteral("Alpine"),
                    const QString &configuration = QStringLiteral("SI_AS"), bool usualLines = false);
    void addAthlete(const QString &surname);
    // The starting list of bibs 1 to athletes.
    void makeStartingList(int athletes = 3);
    // The start, intermediate and finish lines on the first three channels.
    void assignLines();
    void openTimingPage();
    // A new race with athletes (bibs from 1, surnameOf), their starting list
    // and its lines, the timing page open; with starts, each athlete started
    // 7 s after the one before.
    void prepareRace(bool withStarts = true, int athletes = 3);
    // A finish of each started athlete, in bib order, each 14 s after the one
    // before, its bib confirmed with Enter; afterEach runs once each finish
    // is stored.
    void finishAll(int athletes, const std::function<void(int)> &afterEach = {});

    // Time passes: the clock moves on, and the software timers (the start
    // line's edit window among them) count the same time down at once
    // instead of in real 10 ms ticks.
    void passTime(qint64 ticks);
    // An impulse of the event generator's key, 7 s after the one before.
    void impulse(int key);
    // Until the start line waits for its next impulse (its edit time over):
    // the program lets the operator leave only then.
    bool waitForStartLine();
    // Until the start line holds its newest start open for edits, its edit
    // time on the software timer, or waits for its next impulse: time passed
    // from then on counts against the edit time (passed before, the edit
    // time would run out in real time).
    bool waitForStartEdit();
    // The finish line back at its first step, waiting, no entry open.
    bool waitForFinishLine();
    // The start, finish and lap lines all at rest with nothing left in their
    // queues: leaving the timing page holds the lines, so a look a line still
    // owes (the finish line's showing of an athlete started, with his running
    // time) would wait until the page is back.
    bool waitForLinesSettled();

private:
    AppTest::AppFixture &m_fixture;
    WindowDriver &m_window;
    Wenlo::Vek3::UI::SteppedTickClock &m_clock;
};

// The application as main starts it (its workers running), its window and
// an operator's race on a stepped clock the application reads, for one test
// case: made on a clean data folder, gone in order, the folder cleaned.
class OperatorSession
{
public:
    OperatorSession();
    ~OperatorSession();
    OperatorSession(const OperatorSession &) = delete;
    OperatorSession &operator=(const OperatorSession &) = delete;

    // A new application on the same data folder and settings, as after a
    // restart; the clock stays.
    void restart();

    AppTest::AppFixture &fixture() { return *m_fixture; }
    WindowDriver &window() { return *m_window; }
    OperatorRace &run() { return *m_run; }

private:
    void start(bool keepsData);
    void stop();

    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<WindowDriver> m_window;
    std::unique_ptr<OperatorRace> m_run;
};

} // namespace UiTest
