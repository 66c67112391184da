/*
 * Plays the operator of a single-start race through key presses in the main window, and reads the
 * outcome back from list models and pages. OperatorSession owns the clock, the application
 * fixture, the window driver and the OperatorRace, which merely borrows the other three.
 * prepareRace chains the smaller steps in the order the application needs: race file, athletes,
 * starting list, lines, timing page, then the starts; finishAll builds on those starts. The steps
 * return nothing, and a failed QVERIFY leaves just the function it stands in, so callers ask
 * QTest::currentTestFailed() before going on. The stepped clock moves in passTime, which impulse
 * calls before its key.
 */
#include "operatorrace.h"

#include "appfixture.h"
#include "qmldriver.h"
#include "startlinefixture.h"
#include "windowdriver.h"

#include "app/application.h"
#include "programs/singlestart/prgsinglestart.h"
#include "intake/keycontrol.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/cyclichandlerex.h"
#include "race/steppedtickclock.h"
#include "trywait.h"

#include <QAbstractItemModel>
#include <QJSValue>
#include <QQuickItem>
#include <QSet>
#include <QtTest>

namespace UiTest {

namespace {

constexpr int WAIT_MS = 10000;
// The software timers count down once per tick of the cyclic handler.
constexpr qint64 TICKS_PER_TIMER_TICK = TICKS_PER_SECOND / 100;

// The pages a race is prepared on look alike in every case that prepares
// one: their pictures are taken once a run, not once a case.
void pictureOnce(WindowDriver &window, const QString &name)
{
    // Static, so the names outlast a test case and its OperatorSession. A second page under a name
    // already used gets no picture.
    static QSet<QString> taken;
    if (taken.contains(name))
        return;
    taken.insert(name);
    window.grab(name);
}

} // namespace

// A missing model gives an empty list, the same as a model without rows.
QStringList columnOf(QAbstractItemModel *model, const QByteArray &role)
{
    QStringList values;
    if (!model)
        return values;
    // key() looks up the number by the role's name. An unknown name gives -1 and still one entry
    // per row, so the size of the list does not prove that the role exists.
    const int roleNumber = model->roleNames().key(role, -1);
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->data(model->index(row, 0), roleNumber).toString();
    return values;
}

QStringList shownRows(QQuickItem *list)
{
    QVariant texts;
    if (!list || !QMetaObject::invokeMethod(list, "texts", Q_RETURN_ARG(QVariant, texts)))
        return {};
    // The QML function hands over its JavaScript array wrapped in a QJSValue; toVariant() turns it
    // into a list that converts to strings.
    return texts.value<QJSValue>().toVariant().toStringList();
}

QStringList rankingRowsShown(QQuickItem *resultsPage)
{
    QVariant rows;
    if (!resultsPage || !QMetaObject::invokeMethod(resultsPage, "shownRows", Q_RETURN_ARG(QVariant, rows)))
        return {};
    QStringList shown;
    // Sections count from 0 and the last is included: "1|2|Bravo Ben|28.00" becomes "1|2|Bravo
    // Ben".
    for (const QString &row : rows.value<QJSValue>().toVariant().toStringList())
        shown << row.section(QLatin1Char('|'), 0, 2);
    return shown;
}

// Reads three columns one after the other and joins them by row number, so the model must keep its
// rows unchanged during the call.
QStringList flaggedBibs(QAbstractItemModel *events, int channel, qint64 flag)
{
    QStringList bibs;
    if (!events)
        return bibs;
    const QStringList channels = columnOf(events, "LogicalChannel");
    const QStringList flags = columnOf(events, "Flag");
    const QStringList numbers = columnOf(events, "BibNumber");
    for (int row = 0; row < channels.size(); ++row) {
        // One shared bit is enough: a flag argument of 6 finds events that carry 2 or 4. A bib
        // appears once for every matching event, so it can come up twice.
        if (channels.at(row).toInt() == channel && (flags.at(row).toLongLong() & flag))
            bibs << numbers.at(row);
    }
    return bibs;
}

bool finishWaitsForItsBib(Wenlo::Vek3::UI::PrgSingleStart *program)
{
    // Step 2 alone is not enough: the key control must be waiting too. Without a program or its
    // stop thread the answer is false.
    return program && program->stopThread && program->stopThread->step() == 2
           && program->stopThread->keyControl().isWaitingForKey();
}

QString surnameOf(int bib)
{
    // The names ascend with the bib, so sorting by name and by bib gives the same order. A larger
    // MAX_PREPARED_ATHLETES needs more names here, as the entries left over would be null
    // pointers.
    static const char *const SURNAMES[MAX_PREPARED_ATHLETES] = {"Alpha", "Bravo", "Charlie", "Delta",
                                                                "Echo",  "Foxtrot", "Golf", "Hotel"};
    // Bib 1 reads index 0 (Alpha) and bib 8 index 7 (Hotel); 0 or 9 gives an empty string.
    return bib >= 1 && bib <= MAX_PREPARED_ATHLETES ? QString::fromLatin1(SURNAMES[bib - 1]) : QString();
}

// Keeps references, so the fixture, the window driver and the clock must outlive this object.
OperatorRace::OperatorRace(AppTest::AppFixture &fixture, WindowDriver &window,
                           Wenlo::Vek3::UI::SteppedTickClock &clock)
    : m_fixture(fixture)
    , m_window(window)
    , m_clock(clock)
{
}

// Null when the context object is absent or no item model; columnOf and flaggedBibs accept that.
QAbstractItemModel *OperatorRace::model(const char *name) const
{
    return qobject_cast<QAbstractItemModel *>(m_fixture.contextObject(name));
}

Wenlo::Vek3::UI::PrgSingleStart *OperatorRace::program() const
{
    return qobject_cast<Wenlo::Vek3::UI::PrgSingleStart *>(m_fixture.contextObject("prgPsegStart"));
}

void OperatorRace::openMenuEntry(int key, const char *page)
{
    // The key is pressed only after the menu has the focus. If that never comes, the step ends
    // here without pressing it.
    QVERIFY2(m_window.waitForPageFocus("mainMenu"), qPrintable(m_window.focusName()));
    m_window.press(key);
    QVERIFY2(m_window.waitForPage(page), page);
}

void OperatorRace::createRace(const QString &name, const QString &typed, const QString &configuration,
                              bool usualLines)
{
    openMenuEntry(Qt::Key_F1, "raceFilesForm");
    m_window.press(Qt::Key_F1);
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("newRaceNameEntry"));
    m_window.type(name);
    m_window.press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("configurationList"));
    m_window.type(typed);
    // Names that several configurations share: from the first of the list
    // down to the one wanted, as the operator who reads the list goes on.
    QQuickItem *list = m_window.item("configurationList");
    if (list->property("currentConfiguration").toString() != configuration)
        m_window.press(Qt::Key_Home);
    // The limit ends the search when the list lacks the configuration; the comparison after the
    // loop then fails and shows where the selection stopped.
    for (int step = 0; step < 200 && list->property("currentConfiguration").toString() != configuration; ++step)
        m_window.press(Qt::Key_Down);
    QCOMPARE(list->property("currentConfiguration").toString(), configuration);
    m_window.press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_fixture.app().isRaceExist(), WAIT_MS);
    // Every new race shows its lines: Enter gives those without a channel
    // their usual one, Escape leaves them so.
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("linesOffer"));
    m_window.press(usualLines ? Qt::Key_Return : Qt::Key_Escape);
    QVERIFY(m_window.waitForPage("mainMenu"));
}

// Types the surname alone; prepareRace checks afterwards that the bibs count up from 1. The wait
// for the table's focus at the end lets the next Insert follow at once.
void OperatorRace::addAthlete(const QString &surname)
{
    m_window.press(Qt::Key_Insert);
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("cellEditor"));
    m_window.type(surname);
    m_window.press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("tableList"));
}

void OperatorRace::makeStartingList(int athletes)
{
    m_window.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("autoFromEntry"));
    m_window.type(QStringLiteral("1"));
    m_window.press(Qt::Key_Tab);
    QCOMPARE(m_window.focusName(), QStringLiteral("autoToEntry"));
    m_window.type(QString::number(athletes));
    m_window.press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("tableList"));
}

void OperatorRace::assignLines()
{
    openMenuEntry(Qt::Key_F6, "raceParametersForm");
    DRAVO_TRY_COMPARE(m_window.focusName(), QStringLiteral("raceNameEntry"));
    // Five Tabs lead from the race name to the first line's field. If the page's tab order
    // changes, the check for "line1" below fails before any channel is altered.
    for (int field = 0; field < 5; ++field)
        m_window.press(Qt::Key_Tab);
    // Start, intermediate and finish line: the first, second and third
    // channel after "not assigned".
    for (int line = 1; line <= 3; ++line) {
        QCOMPARE(m_window.focusName(), QStringLiteral("line%1").arg(line));
        for (int step = 0; step < line; ++step)
            m_window.press(Qt::Key_Right);
        m_window.press(Qt::Key_Tab);
    }
    m_window.press(Qt::Key_F2);
    pictureOnce(m_window, QStringLiteral("raceparameters-800x480"));
    m_window.press(Qt::Key_Escape);
}

void OperatorRace::openTimingPage()
{
    openMenuEntry(Qt::Key_F7, "prgSingleStart");
}

void OperatorRace::prepareRace(bool withStarts, int athletes)
{
    // The upper limit is the number of surnames that surnameOf knows.
    QVERIFY(athletes >= 1 && athletes <= MAX_PREPARED_ATHLETES);
    createRace(QStringLiteral("Slalom"));
    if (QTest::currentTestFailed())
        return;

    openMenuEntry(Qt::Key_F2, "athletesForm");
    QStringList bibs;
    QStringList surnames;
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        bibs << QString::number(athlete);
        surnames << surnameOf(athlete);
        addAthlete(surnames.last());
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(columnOf(model("AthletesModel"), "BibNumber"), bibs);
    QCOMPARE(columnOf(model("AthletesModel"), "Surname"), surnames);
    pictureOnce(m_window, QStringLiteral("athletes-800x480"));
    m_window.press(Qt::Key_Escape);

    openMenuEntry(Qt::Key_F3, "startingListForm");
    makeStartingList(athletes);
    if (QTest::currentTestFailed())
        return;
    DRAVO_TRY_COMPARE(columnOf(model("StartingListModel"), "BibNumber"), bibs);
    pictureOnce(m_window, QStringLiteral("startinglist-800x480"));
    m_window.press(Qt::Key_Escape);

    assignLines();
    if (QTest::currentTestFailed())
        return;

    openTimingPage();
    // The timing page stays open here with no impulse given and no time passed.
    if (!withStarts)
        return;
    QQuickItem *events = m_window.item("eventsList");
    QVERIFY(events);
    // Each start impulse times the next athlete of the starting list.
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        impulse(Qt::Key_F10);
        // Waits for the row of this start, so the second impulse must bring the list to two rows.
        // The check after it expects the newest start in the last row.
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(shownRows(events).size(), athlete, WAIT_MS);
        QVERIFY2(shownRows(events).last().startsWith(QStringLiteral("%1  Start  ").arg(athlete)),
                 qPrintable(shownRows(events).join(QLatin1Char('|'))));
        // The next impulse lets 7 s pass, more than the 6 s edit time. The start must have reached
        // its edit step before that, or those seconds would not count against it.
        QVERIFY(waitForStartEdit());
    }
    QCOMPARE(columnOf(model("EventsModel"), "BibNumber"), bibs);
}

void OperatorRace::finishAll(int athletes, const std::function<void(int)> &afterEach)
{
    // Each finish waits in the stop-number field until the operator takes it.
    // Starts 7 s apart, finishes 14 s apart: the net times grow with the bib.
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        // These 7 s and the 7 s inside impulse make the 14 s between finishes. With three starts
        // at 7, 14 and 21 s the finishes come at 35, 49 and 63 s, which gives net times of 28, 35
        // and 42 s.
        passTime(IMPULSE_STEP_TICKS);
        impulse(Qt::Key_F12);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_window.item("txtStopNumber")->property("isEditActive").toBool(), WAIT_MS);
        m_window.press(Qt::Key_Return);
        // The events hold one start per athlete plus the finishes so far: with three athletes 4,
        // 5, then 6. Any other event stored before, such as an intermediate time, would upset the
        // count.
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(columnOf(model("EventsModel"), "BibNumber").size(), athletes + athlete, WAIT_MS);
        if (afterEach)
            afterEach(athlete);
        if (QTest::currentTestFailed())
            return;
    }
}

void OperatorRace::passTime(qint64 ticks)
{
    // The ticks run on the handler's thread, as its own ones do, and the
    // clock moves between them as it does under the handler's timer: a
    // periodic event (the boards' running time) comes due only when time
    // passes after it was armed.
    Wenlo::Vek3::UI::CyclicHandlerEx *handler = m_fixture.app().cyclicHandler();
    QVERIFY(handler);
    // An impulse step of 350000 ticks makes 700 timer ticks of 500. A remainder moves the clock
    // first without a handler call: 1250 ticks give 250 at once, then two timer ticks.
    const qint64 timerTicks = ticks / TICKS_PER_TIMER_TICK;
    m_clock.advance(ticks - timerTicks * TICKS_PER_TIMER_TICK);
    Wenlo::Vek3::UI::SteppedTickClock &clock = m_clock;
    // The call blocks until the loop has run on the handler's thread, so the captured reference
    // stays valid and the time has fully passed on return. That thread must be running its event
    // loop, and passTime must not be called from it, or the call would never return.
    QVERIFY(QMetaObject::invokeMethod(
        handler,
        [handler, timerTicks, &clock] {
            for (qint64 tick = 0; tick < timerTicks; ++tick) {
                clock.advance(TICKS_PER_TIMER_TICK);
                handler->handleCyclicEvents();
            }
        },
        Qt::BlockingQueuedConnection));
}

// Time passes before the press, so the first impulse also has 7 s before it. Nothing is awaited
// afterwards; the caller waits for the effect.
void OperatorRace::impulse(int key)
{
    passTime(IMPULSE_STEP_TICKS);
    m_window.press(key);
}

bool OperatorRace::waitForStartLine()
{
    Wenlo::Vek3::UI::PrgSingleStart *prg = program();
    return prg && prg->startThread && DravoTest::waitFor(
        [prg] { return prg->startThread->step() == 0 && prg->startThread->isWaitingForMessage(); }, WAIT_MS);
}

// The resting state counts as well, because the edit may already be over when the thread is looked
// at. It also holds before an impulse is taken up, so prepareRace waits for the start's row first.
bool OperatorRace::waitForStartEdit()
{
    // The step of a start held open for edits.
    constexpr int START_EDIT_STEP = 15;
    Wenlo::Vek3::UI::PrgSingleStart *prg = program();
    return prg && prg->startThread && DravoTest::waitFor(
        [prg] {
            const Wenlo::Vek3::UI::StartThread &start = *prg->startThread;
            return start.step() == START_EDIT_STEP || (start.step() == 0 && start.isWaitingForMessage());
        },
        WAIT_MS);
}

namespace {

// The key entry is asked for separately, since step 0 and the wait for a message do not by
// themselves rule out an open entry.
bool finishLineIdle(const Wenlo::Vek3::UI::StopThread &stop)
{
    return stop.step() == 0 && stop.isWaitingForMessage() && !stop.isKeyEntryWaiting();
}

} // namespace

bool OperatorRace::waitForFinishLine()
{
    Wenlo::Vek3::UI::PrgSingleStart *prg = program();
    return prg && prg->stopThread && DravoTest::waitFor([prg] { return finishLineIdle(*prg->stopThread); }, WAIT_MS);
}

bool OperatorRace::waitForLinesSettled()
{
    Wenlo::Vek3::UI::PrgSingleStart *prg = program();
    return prg && SingleStartTest::linesSettled(m_fixture.app(), *prg, WAIT_MS);
}

// The clock exists before the application that reads it, and starts at a fixed date and hour so
// that its times do not depend on the day of the run. The folder is emptied before the application
// starts on it.
OperatorSession::OperatorSession()
    : m_clock(std::make_unique<Wenlo::Vek3::UI::SteppedTickClock>(QDateTime(QDate(2026, 1, 10), QTime(10, 0))))
{
    AppTest::clearDataFolder();
    start(false);
}

OperatorSession::~OperatorSession()
{
    // The application goes first, as it reads the clock and uses the data folder.
    stop();
    m_clock.reset();
    AppTest::clearDataFolder();
}

// Replaces the fixture, window driver and race driver, so references taken from fixture(),
// window() or run() before are no longer valid and must be fetched again.
void OperatorSession::restart()
{
    stop();
    start(true);
}

void OperatorSession::start(bool keepsData)
{
    m_fixture = std::make_unique<AppTest::AppFixture>(keepsData);
    m_fixture->init();
    // The cyclic scheduler and the intake, as main starts them.
    m_fixture->app().startWorkers();
    m_window = std::make_unique<WindowDriver>(*m_fixture);
    m_run = std::make_unique<OperatorRace>(*m_fixture, *m_window, *m_clock);
}

void OperatorSession::stop()
{
    // The reverse of the order in start: the race driver refers to the window driver and the
    // fixture, and the window driver is built on the fixture.
    m_run.reset();
    m_window.reset();
    m_fixture.reset();
}

} // namespace UiTest
