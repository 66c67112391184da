// Timing programs timed end to end from their own page in the real main
// window, keys only, as a new operator would: a race of the program made
// from the race files, athletes entered, two of them timed by the keys the
// page names on its key bar, the ranking read from the rankings page and
// the boards' emulator picture looked at, and the page left by its key. The
// page's picture at 800 x 480 is left in <build folder>/screenshots, and its
// texts are checked for contrast.

#include "appfixture.h"
#include "operatorrace.h"
#include "programwindow.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stoplineconstants.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"

#include <QAbstractItemModel>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using UiTest::IMPULSE_STEP_TICKS;

namespace {

constexpr int WAIT_MS = 10000;
// The contrast every text of a timing page keeps (WCAG AA for normal text).
constexpr double LEAST_CONTRAST = 4.5;

QString contrastReport(const QVector<UiTest::TextContrast> &poor)
{
    QStringList lines;
    for (const UiTest::TextContrast &seen : poor)
        lines << QStringLiteral("%1 \"%2\" %3 on %4: %5")
                     .arg(seen.item, seen.text.left(30), seen.colour.name(), seen.background.name())
                     .arg(seen.ratio, 0, 'f', 2);
    return lines.join(QLatin1Char('\n'));
}

// A look of the finish line asked and not yet taken.
bool pendingFinishLineLook()
{
    QVariant value1;
    QVariant value2;
    namespace StopLine = Wenlo::Vek3::UI::StopLine;
    return Wenlo::Vek3::UI::Utils::findMessage(StopLine::STOP_QUEUE, StopLine::REFRESH, value1, value2, false);
}

} // namespace

class TestProgramWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void singleStart();
    void pcOnline();
    void dualTimer();
    void parallelSlalom();
    void parallelSlalomKeepsABibTypedAsThePageShows();
    void showJumping();
    void countdownDuration();
    void trainingLight();
    void vintageCars();
    void swimming();
    void aNewRaceTakesNoKeyAheadAndIsMarkedOpen();
    void simpleStopwatch();
    void countdown();
    void hippodrome();

private:
    // Once the entry of the field of that name runs, types text into it and
    // ends it with Enter, as an operator who watches the field does.
    bool enter(const char *field, const QString &text);
    // The same in the field that has the focus, once its entry runs.
    bool enterFocused(const QString &text);
    // Presses the key the page's key bar names for what (the text after
    // "<key>: "), as the operator who reads the bar does; the clock stays.
    void pressNamedKey(const QString &what);
    // The rows' athletes start in turn on the line named start and finish in
    // turn on the one named finish: bib 1 in 14 s, bib 2 in 15 s. The
    // program's own step after each impulse (a bib confirmed) is afterStart
    // and afterFinish.
    void startTwoThenFinishThem(const QString &start, const QString &finish,
                                const std::function<void()> &afterStart = {},
                                const std::function<void()> &afterFinish = {});
    // The PC-online passage on the line named line, 7 s after the one
    // before, given bib from the page: typed, then Enter.
    void passageWithBib(const QString &line, int bib);
    // Once the page's key bar offers it, the locked lines are unlocked.
    void unlockLines();
    // The page's picture and the contrast of its texts.
    void lookAtPage(const QString &name);
    // The ranking of run 1 names bibs in that order, and the boards' picture
    // is not empty, both from the menu.
    void rankingAndBoards(const QStringList &ranked, bool graphicBoards);
    // A race of the program with two athletes, its results held on the boards.
    void prepare(const QString &name, const QString &configuration, const QString &code);
    // The page left by key; bib 1 ranks before bib 2 and the text boards show.
    void leaveAndLookAtTheResults(Qt::Key key);
    void lookAtPageLeaveItAndTheResults(const QString &name, Qt::Key key);
    // The stopwatch page's trials of bibs 1 and 2, each its bib typed, the
    // start, the passages on the lines named passages, the finish on the
    // line named finish (bib 2 a second slower) and F1 and yes for the next.
    void timeTwoTrials(const QString &finish, const QStringList &passages, const QString &pageName);

    std::unique_ptr<UiTest::OperatorSession> m_session;
    std::unique_ptr<UiTest::ProgramWindow> m_program;
    UiTest::WindowDriver *m_window = nullptr;
    UiTest::OperatorRace *m_run = nullptr;
};

void TestProgramWindows::init()
{
    m_session = std::make_unique<UiTest::OperatorSession>();
    m_program = std::make_unique<UiTest::ProgramWindow>(*m_session);
    m_window = &m_session->window();
    m_run = &m_session->run();
}

void TestProgramWindows::cleanup()
{
    m_program.reset();
    m_session.reset();
}

bool TestProgramWindows::enter(const char *field, const QString &text)
{
    QQuickItem *item = m_window->item(field);
    if (!item || !DravoTest::waitFor([&] { return item->property("isEditActive").toBool() && item->hasActiveFocus(); },
                                     WAIT_MS))
        return false;
    // A digit that opened the entry is its first already.
    const QString shown = item->property("displayText").toString().trimmed();
    m_window->type(text.startsWith(shown) ? text.mid(shown.size()) : text);
    if (!DravoTest::waitFor([&] { return item->property("displayText").toString().trimmed() == text; }, WAIT_MS))
        return false;
    m_window->press(Qt::Key_Return);
    return true;
}

bool TestProgramWindows::enterFocused(const QString &text)
{
    QQuickItem *item = nullptr;
    const auto entryRuns = [&] {
        QQuickItem *focused = m_window->window()->activeFocusItem();
        // The field is the focus scope around the focused text.
        item = focused ? focused->parentItem() : nullptr;
        return item && item->property("isEditActive").toBool();
    };
    if (!DravoTest::waitFor(entryRuns, WAIT_MS))
        return false;
    // A digit that opened the entry is its first already; a value the
    // entry proposes is selected, and typing replaces it.
    const QString shown = item->property("displayText").toString().trimmed();
    const bool proposed = !shown.isEmpty() && item->property("selectedText").toString().trimmed() == shown;
    m_window->type(!proposed && text.startsWith(shown) ? text.mid(shown.size()) : text);
    if (!DravoTest::waitFor([&] { return item->property("displayText").toString().trimmed() == text; }, WAIT_MS))
        return false;
    m_window->press(Qt::Key_Return);
    return true;
}

void TestProgramWindows::pressNamedKey(const QString &what)
{
    const auto namedKey = [&what](const QString &hints) {
        const QRegularExpression named(
            QStringLiteral("(?:^|  )(\\S+): %1(?:  |$)").arg(QRegularExpression::escape(what)));
        const QRegularExpressionMatch found = named.match(hints);
        if (found.hasMatch())
            return found.captured(1);
        // A run of numbered inputs on Ctrl and a digit each: "Ctrl+1-Ctrl+0: lane 1-10".
        const QRegularExpression runs(QStringLiteral("Ctrl\\+(\\d)-Ctrl\\+\\d: (.*\\D)(\\d+)-(\\d+)(?:  |$)"));
        for (auto it = runs.globalMatch(hints); it.hasNext();) {
            const QRegularExpressionMatch run = it.next();
            const int first = run.captured(3).toInt();
            for (int number = first; number <= run.captured(4).toInt(); ++number) {
                if (run.captured(2) + QString::number(number) == what)
                    return QStringLiteral("Ctrl+%1").arg((run.captured(1).toInt() + number - first) % 10);
            }
        }
        return QString();
    };
    // The bar names the key once the page is back in the state that takes it.
    QString hints;
    QString key;
    (void)DravoTest::waitFor(
        [&] {
            hints = m_window->currentPage()->property("keyHints").toString();
            key = namedKey(hints);
            return !key.isEmpty();
        },
        WAIT_MS);
    QVERIFY2(!key.isEmpty(), qPrintable(QStringLiteral("no key for \"%1\" in: %2").arg(what, hints)));
    const QKeySequence sequence(key);
    QVERIFY2(sequence.count() == 1, qPrintable(key));
    const int combined = sequence[0];
    m_window->press(combined & ~int(Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & int(Qt::KeyboardModifierMask)));
}

void TestProgramWindows::startTwoThenFinishThem(const QString &start, const QString &finish,
                                                const std::function<void()> &afterStart,
                                                const std::function<void()> &afterFinish)
{
    QAbstractItemModel *events = m_run->model("EventsModel");
    for (int bib = 1; bib <= 2; ++bib) {
        m_run->passTime(IMPULSE_STEP_TICKS);
        pressNamedKey(start);
        if (afterStart)
            afterStart();
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::flaggedBibs(events, 0, 0x1).size(), bib, WAIT_MS);
    }
    for (int bib = 1; bib <= 2; ++bib) {
        m_run->passTime(IMPULSE_STEP_TICKS + (bib - 1) * UiTest::TICKS_PER_SECOND);
        pressNamedKey(finish);
        if (afterFinish)
            afterFinish();
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::flaggedBibs(events, 65535, 0x4).size(), bib, WAIT_MS);
    }
    QCOMPARE(UiTest::flaggedBibs(events, 65535, 0x4), (QStringList{"1", "2"}));
}

void TestProgramWindows::passageWithBib(const QString &line, int bib)
{
    const QSharedPointer<Wenlo::Vek3::UI::RunningRace> race = m_session->fixture().app().getRunningRace();
    QVERIFY(race && race->prgPcOnline && race->prgPcOnline->worker);
    const Wenlo::Vek3::UI::PcOnlineThread &worker = *race->prgPcOnline->worker;
    m_run->passTime(IMPULSE_STEP_TICKS);
    pressNamedKey(line);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.isPassagePending(), WAIT_MS);
    // The first digit opens the bib entry and is its first.
    const QString typed = QString::number(bib);
    m_window->type(typed);
    QQuickItem *field = m_window->item("txtBibNumber");
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(field->property("isEditActive").toBool()
                                      && field->property("displayText").toString().trimmed() == typed,
                                  WAIT_MS);
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!worker.isPassagePending(), WAIT_MS);
}

void TestProgramWindows::unlockLines()
{
    DRAVO_TRY_VERIFY(m_window->currentPage()->property("keyHints").toString().contains(QStringLiteral("Shift+F11")));
    m_window->press(Qt::Key_F11, Qt::ShiftModifier);
    DRAVO_TRY_VERIFY(!m_window->currentPage()->property("keyHints").toString().contains(QStringLiteral("Shift+F11")));
}

void TestProgramWindows::lookAtPage(const QString &name)
{
    // The picture shows the page's title, once the notices have gone. The
    // set-up's confirmations, queued one after the other, would take seconds
    // to show out: the waiting ones are dropped and the one on show is put
    // away as the operator's click on the bar does.
    QObject *notices = m_window->window()->findChild<QObject *>(QStringLiteral("infoBar"));
    QObject *showing = notices ? notices->findChild<QObject *>(QStringLiteral("infoBarTimer")) : nullptr;
    if (notices)
        (void)DravoTest::waitFor(
            [&] {
                QVariant idle;
                QMetaObject::invokeMethod(notices, "isIdle", Q_RETURN_ARG(QVariant, idle));
                if (!idle.toBool() && showing && showing->property("running").toBool()) {
                    notices->setProperty("queue", QVariantList());
                    QMetaObject::invokeMethod(notices, "hideNotice");
                }
                return idle.toBool();
            },
            3 * WAIT_MS);
    m_program->picture(name + QStringLiteral("-800x480"));
    // The header names the open race after the page's title.
    QQuickItem *page = m_window->currentPage();
    const QString raceName = m_window->window()->property("openRaceName").toString();
    QQuickItem *title = page->findChild<QQuickItem *>(QStringLiteral("pageTitle"));
    QVERIFY(title && !raceName.isEmpty());
    QVERIFY2(title->property("text").toString().endsWith(QStringLiteral("|  ") + raceName),
             qPrintable(title->property("text").toString()));
    // The key bar shows whole at 800 x 480.
    QQuickItem *bar = nullptr;
    for (QQuickItem *item : page->findChildren<QQuickItem *>(QStringLiteral("keyHints")))
        bar = item->isVisible() ? item : bar;
    QVERIFY(bar);
    QVERIFY2(!bar->property("truncated").toBool(), qPrintable(bar->property("text").toString()));
    double lowest = 0;
    const QVector<UiTest::TextContrast> poor = m_program->poorContrasts(LEAST_CONTRAST, &lowest);
    qInfo().noquote() << QStringLiteral("contrast of %1: lowest %2").arg(name).arg(lowest, 0, 'f', 2);
    QVERIFY2(poor.isEmpty(), qPrintable(contrastReport(poor)));
}

void TestProgramWindows::rankingAndBoards(const QStringList &ranked, bool graphicBoards)
{
    const QStringList rows = m_program->rankingShown();
    QStringList bibs;
    for (const QString &row : rows)
        bibs << row.section(QLatin1Char('|'), 1, 1);
    QCOMPARE(bibs, ranked);
    QVERIFY(m_program->boardPixelsLit(graphicBoards) > 0);
}



void TestProgramWindows::prepare(const QString &name, const QString &configuration, const QString &code)
{
    m_run->createRace(name, configuration, code, true);
    m_program->enterAthletes(2);
    m_program->holdResultsOnBoards();
}

void TestProgramWindows::leaveAndLookAtTheResults(Qt::Key key)
{
    m_program->leaveTimingPage(key);
    rankingAndBoards({QStringLiteral("1"), QStringLiteral("2")}, false);
}

void TestProgramWindows::lookAtPageLeaveItAndTheResults(const QString &name, Qt::Key key)
{
    lookAtPage(name);
    leaveAndLookAtTheResults(key);
}

void TestProgramWindows::singleStart()
{
    prepare(QStringLiteral("Slalom"), QStringLiteral("Alpine"), QStringLiteral("SI_AS"));
    m_program->makeStartingList(2);
    m_program->openTimingPage("prgSingleStart");
    if (QTest::currentTestFailed())
        return;
    // A start times the starting list's next athlete and stays open for
    // edits until its edit time has passed; a finish waits in the
    // stop-number field until Enter takes its bib.
    QQuickItem *stopNumber = m_window->item("txtStopNumber");
    QVERIFY(stopNumber);
    startTwoThenFinishThem(
        QStringLiteral("start"), QStringLiteral("finish"), [&] { QVERIFY(m_run->waitForStartEdit()); },
        [&] {
            DRAVO_TRY_VERIFY_WITH_TIMEOUT(stopNumber->property("isEditActive").toBool(), WAIT_MS);
            m_window->press(Qt::Key_Return);
        });
    if (QTest::currentTestFailed())
        return;
    // The program lets the operator leave once the lines wait again.
    m_run->passTime(IMPULSE_STEP_TICKS);
    QVERIFY(m_run->waitForStartLine());
    QVERIFY(m_run->waitForFinishLine());
    // A change of the last finish heard from the events (the store's
    // confirmation comes that way, early or late) has the line at rest look
    // again: the boards keep that finish.
    const QSharedPointer<Wenlo::Vek3::UI::RunningRace> race = m_session->fixture().app().getRunningRace();
    Wenlo::Vek3::UI::RunningDisplayboard *board = race->displayboard.load();
    QVERIFY(board && race->eventsModel);
    QCOMPARE(board->shown.get().bib, boost::optional<int>(2));
    const QSharedPointer<Wenlo::Vek3::Entities::Event> last = race->eventsModel->findPrevious(
        QVariant(), 2, 1, Wenlo::Vek3::UI::Vek3Enum::QSTOP, {}, 0, 0);
    QVERIFY(last);
    // Twice: the first look is over once the line takes the second.
    for (int look = 0; look < 2; ++look)
        m_run->program()->eventChanged(*race, last, false);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!pendingFinishLineLook(), WAIT_MS);
    QCOMPARE(board->shown.get().bib, boost::optional<int>(2));
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-singlestart"), Qt::Key_Menu);
}

void TestProgramWindows::pcOnline()
{
    prepare(QStringLiteral("Online"), QStringLiteral("With bib"), QStringLiteral("PC_BI"));
    m_program->openTimingPage("prgPcOnline");
    if (QTest::currentTestFailed())
        return;
    // Each passage is given its bib: both start, then both finish, bib 2 a
    // second slower. The rankings page lists the finishes as the results
    // report does, since the PC ranks the race.
    for (const QString &line : {QStringLiteral("start"), QStringLiteral("finish")}) {
        for (int bib = 1; bib <= 2; ++bib) {
            if (line == QLatin1String("finish") && bib == 2)
                m_run->passTime(UiTest::TICKS_PER_SECOND);
            passageWithBib(line, bib);
            if (QTest::currentTestFailed())
                return;
        }
    }
    QAbstractItemModel *events = m_run->model("EventsModel");
    DRAVO_TRY_COMPARE(UiTest::flaggedBibs(events, 65535, 0x4), (QStringList{"1", "2"}));
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-pconline"), Qt::Key_Escape);
}

void TestProgramWindows::dualTimer()
{
    prepare(QStringLiteral("Couples"), QStringLiteral("Skating"), QStringLiteral("DT_SK"));
    m_program->openTimingPage("prgDualTimer");
    if (QTest::currentTestFailed())
        return;
    // The couple's bibs typed as soon as each field shows as an entry, the
    // worker maybe still starting: what is typed there is kept.
    for (int track = 1; track <= 2; ++track) {
        QQuickItem *field = m_window->item(qPrintable(QStringLiteral("txtBibNumber%1").arg(track)));
        QVERIFY(field);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), WAIT_MS);
        QVERIFY(enterFocused(QString::number(track)));
    }
    const QSharedPointer<Wenlo::Vek3::UI::RunningRace> race = m_session->fixture().app().getRunningRace();
    QVERIFY(race && race->prgDualTimer && race->prgDualTimer->worker());
    Wenlo::Vek3::UI::PrgDualTimer &program = *race->prgDualTimer;
    const Wenlo::Vek3::UI::DualTimerThread &worker = *program.worker();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(worker.getBibNumber2(), QStringLiteral("2"), WAIT_MS);
    QCOMPARE(worker.getBibNumber1(), QStringLiteral("1"));
    // One start for both; the second track crosses the up line, the first
    // the down line: three laps and the arrival, track 2 a second behind
    // at the arrival.
    QAbstractItemModel *events = m_run->model("EventsModel");
    m_run->passTime(IMPULSE_STEP_TICKS);
    pressNamedKey(QStringLiteral("start"));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::flaggedBibs(events, 0, 0x1).size(), 2, WAIT_MS);
    // The icons count their blocked time down from the start before they
    // head a list: stepped as the page's timer steps it (the test's clock
    // has moved on past it).
    const auto secondHeadsUpList = [&] {
        if (program.listBeforeUp && program.listBeforeUp->indexOfItemIndex(1) == 0)
            return true;
        UiTest::stepDualTimerIcons(*m_window);
        return false;
    };
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(secondHeadsUpList(), WAIT_MS);
    QVERIFY(m_window->currentPage()->property("keyHints").toString().contains(QStringLiteral("Ctrl+F11: up line")));
    for (int passage = 1; passage <= 4; ++passage) {
        for (int track = 0; track < 2; ++track) {
            const int before = UiTest::columnOf(events, "BibNumber").size();
            m_run->passTime(passage == 4 && track == 1 ? UiTest::TICKS_PER_SECOND : IMPULSE_STEP_TICKS);
            QVERIFY(UiTest::passDualTimerLine(*m_window, program, track));
            DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::columnOf(events, "BibNumber").size(), before + 1, WAIT_MS);
        }
    }
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::flaggedBibs(events, 65535, 0x4), (QStringList{"1", "2"}), WAIT_MS);
    // F7 confirms the run: the couple's result.
    m_window->press(Qt::Key_F7);
    QVERIFY(m_window->boxes().waitForOpenBox());
    m_window->boxes().press(Qt::Key_F2);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.getBibNumber1().isEmpty() && worker.getBibNumber2().isEmpty(), WAIT_MS);
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-dualtimer"), Qt::Key_Escape);
}

void TestProgramWindows::parallelSlalom()
{
    prepare(QStringLiteral("Parallel"), QStringLiteral("Snow"), QStringLiteral("PS_SN"));
    m_program->openTimingPage("prgParallelSlalom");
    if (QTest::currentTestFailed())
        return;
    QAbstractItemModel *events = m_run->model("EventsModel");
    // A new race asks for its run first, then each track's bib.
    QVERIFY(enterFocused(QStringLiteral("1")));
    // The pair's second bib makes the chronometer ready: the starts wait for
    // its notice (the impulses before it are asked about as acquired before).
    QSignalSpy notices(&m_session->fixture().app().infoBarMessage(), &Wenlo::Vek3::UI::InfoBarMessage::showInfoMessage);
    for (int track = 1; track <= 2; ++track) {
        QQuickItem *field = m_window->item(qPrintable(QStringLiteral("txtBibNumber%1").arg(track)));
        QVERIFY(field);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), WAIT_MS);
        QVERIFY(enterFocused(QString::number(track)));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(field->property("displayText").toString().trimmed(), QString::number(track),
                                       WAIT_MS);
    }
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(std::any_of(notices.cbegin(), notices.cend(),
                                              [](const QList<QVariant> &notice) {
                                                  return notice.first().toString()
                                                      == QStringLiteral("Chronometer ready");
                                              }),
                                  WAIT_MS);
    // Both start on the lines the key bar names by the tracks' colours;
    // track 1 finishes first, track 2 a second later.
    const QString first = m_window->item("colour1")->property("text").toString();
    const QString second = m_window->item("colour2")->property("text").toString();
    m_run->passTime(IMPULSE_STEP_TICKS);
    pressNamedKey(QStringLiteral("start %1").arg(first));
    pressNamedKey(QStringLiteral("start %1").arg(second));
    DRAVO_TRY_COMPARE(UiTest::columnOf(events, "BibNumber").size(), 2);
    m_run->passTime(IMPULSE_STEP_TICKS);
    pressNamedKey(QStringLiteral("finish %1").arg(first));
    m_run->passTime(UiTest::TICKS_PER_SECOND);
    pressNamedKey(QStringLiteral("finish %1").arg(second));
    DRAVO_TRY_COMPARE(UiTest::columnOf(events, "BibNumber").size(), 4);
    DRAVO_TRY_COMPARE(m_window->item("status1")->property("text").toString(), QStringLiteral("Arrived"));
    DRAVO_TRY_COMPARE(m_window->item("status2")->property("text").toString(), QStringLiteral("Arrived"));
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-parallelslalom"), Qt::Key_Escape);
}

void TestProgramWindows::parallelSlalomKeepsABibTypedAsThePageShows()
{
    prepare(QStringLiteral("Parallel"), QStringLiteral("Snow"), QStringLiteral("PS_SN"));
    m_program->openTimingPage("prgParallelSlalom");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(enterFocused(QStringLiteral("1")));
    m_program->leaveTimingPage(Qt::Key_Escape);
    // Shown again, the page has the worker reload the pair: a bib typed the
    // moment track 1's field shows as an entry stays there.
    m_window->press(Qt::Key_F7);
    QQuickItem *field = nullptr;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT((field = m_window->item("txtBibNumber1")) && field->hasActiveFocus()
                                      && field->property("isEditActive").toBool(),
                                  WAIT_MS);
    m_window->type(QStringLiteral("1"));
    const QSharedPointer<Wenlo::Vek3::UI::RunningRace> race = m_session->fixture().app().getRunningRace();
    QVERIFY(race && race->prgParallelSlalom);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(race->prgParallelSlalom->workerCatchUp().isCaughtUp(), WAIT_MS);
    QCoreApplication::processEvents();
    QCOMPARE(field->property("displayText").toString().trimmed(), QStringLiteral("1"));
}

void TestProgramWindows::showJumping()
{
    prepare(QStringLiteral("Jumping"), QStringLiteral("Show"), QStringLiteral("SJ_SJ"));
    m_program->openTimingPage("prgShowJumping");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *page = m_window->currentPage();
    for (int rider = 1; rider <= 2; ++rider) {
        // The rider's bib, then the call (F4 when the page has not called him).
        m_window->press(Qt::Key_0 + rider);
        QVERIFY(enter("txtBibNumber", QString::number(rider)));
        DRAVO_TRY_VERIFY(page->property("uiStatus").toInt() == 0);
        if (page->property("status").toInt() == 0)
            m_window->press(Qt::Key_F4);
        DRAVO_TRY_COMPARE(page->property("status").toInt(), 2);
        m_run->impulse(Qt::Key_F11);
        DRAVO_TRY_COMPARE(page->property("status").toInt(), 8);
        // Each impulse locks the lines (break after event): Shift+F11 frees them.
        unlockLines();
        m_run->impulse(Qt::Key_F10);
        DRAVO_TRY_COMPARE(page->property("status").toInt(), 10);
        if (rider == 1) {
            // The next rider's bib typed during the round waits for him;
            // the round stays the rider's on course.
            m_window->press(Qt::Key_2);
            QVERIFY(enter("txtBibNumber", QStringLiteral("2")));
            // Asked, and kept: the round stays rider 1's.
            QVERIFY(m_window->boxes().waitForOpenBox());
            m_program->picture(QStringLiteral("showjumping-substitution-box"));
            m_window->boxes().press(Qt::Key_Escape);
            DRAVO_TRY_VERIFY(!m_window->boxes().openBox());
            QCOMPARE(UiTest::columnOf(m_run->model("EventsModel"), "BibNumber"), (QStringList{"1", "1"}));
            DRAVO_TRY_COMPARE(m_window->item("txtBibNumber")->property("text").toString(), QStringLiteral("1"));
        }
        // B: the fault of 4 points the settings give at first.
        QVERIFY(page->property("keyHints").toString().contains(QStringLiteral("faults +0/+4/+0")));
        m_window->press(Qt::Key_B);
        unlockLines();
        m_run->passTime(rider * UiTest::TICKS_PER_SECOND);
        m_run->impulse(Qt::Key_F12);
        DRAVO_TRY_COMPARE(page->property("status").toInt(), 13);
        // The round has its time, the fault, its rank and its memo row.
        DRAVO_TRY_COMPARE(m_window->item("rank")->property("text").toString(), QString::number(rider));
        DRAVO_TRY_COMPARE(m_window->item("penalty")->property("text").toString().toDouble(), 4.0);
        DRAVO_TRY_COMPARE(m_window->item("trialList")->property("count").toInt(), rider);
        if (rider == 2)
            lookAtPage(QStringLiteral("program-showjumping"));
        m_window->press(Qt::Key_F4);
        DRAVO_TRY_VERIFY(page->property("status").toInt() != 13);
        unlockLines();
    }
    leaveAndLookAtTheResults(Qt::Key_Escape);
}

void TestProgramWindows::countdownDuration()
{
    prepare(QStringLiteral("Countdown"), QStringLiteral("Countdown"), QStringLiteral("SS_CO"));
    m_program->openTimingPage("prgCountdown");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *page = m_window->currentPage();
    // The duration: its mask shows minutes, seconds and thousandths, and the
    // bar says so; 0 0 1 0 0 0 typed from the left is 10 s.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(page->property("keyHints").toString().contains(QStringLiteral("F1: duration")),
                                  WAIT_MS);
    m_window->press(Qt::Key_F1);
    QQuickItem *time = m_window->item("txtTime");
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(time->property("isEditActive").toBool(), WAIT_MS);
    QVERIFY(page->property("keyHints").toString().startsWith(QStringLiteral("Duration: minutes:seconds.thousandths")));
    // The preset minute shows in the mask's places.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(time->property("displayText").toString(), QStringLiteral("01:00.000"), WAIT_MS);
    m_window->type(QStringLiteral("001000"));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(time->property("displayText").toString(), QStringLiteral("00:10.000"), WAIT_MS);
    m_program->picture(QStringLiteral("countdown-duration-entry"));
    // A digit typed on at once is no part of the duration: it opens the bib
    // entry at rest, as its first digit.
    m_window->press(Qt::Key_Return);
    m_window->type(QStringLiteral("5"));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!time->property("isEditActive").toBool(), WAIT_MS);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(time->property("displayText").toString().trimmed(), QStringLiteral("-10.00"),
                                   WAIT_MS);
    QVERIFY(enterFocused(QStringLiteral("5")));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_window->item("txtBibNumber")->property("displayText").toString().trimmed(),
                                   QStringLiteral("5"), WAIT_MS);
    // Timing the trials by keys is left to the other programs' runs here:
    // the bib entry's type-ahead makes it unreliable under load.
    lookAtPage(QStringLiteral("program-countdown"));
    m_program->leaveTimingPage(Qt::Key_Escape);
}

void TestProgramWindows::trainingLight()
{
    prepare(QStringLiteral("Training"), QStringLiteral("Training light"), QStringLiteral("TL_TR"));
    m_program->openTimingPage("prgTrainingLight");
    if (QTest::currentTestFailed())
        return;
    startTwoThenFinishThem(QStringLiteral("start"), QStringLiteral("finish"));
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-traininglight"), Qt::Key_Escape);
}

void TestProgramWindows::vintageCars()
{
    prepare(QStringLiteral("Vintage"), QStringLiteral("Vintage cars Training"), QStringLiteral("VT_TR"));
    // One trial, tube 0 to tube 1, from the program menu's tubes sequence.
    m_run->openMenuEntry(Qt::Key_F12, "menuVintageCarsTraining");
    if (QTest::currentTestFailed())
        return;
    m_window->press(Qt::Key_F7);
    QVERIFY(m_window->waitForPage("tubesSequence"));
    // Insert proposes 0 to 1: Enter takes each field.
    m_window->press(Qt::Key_Insert);
    for (int field = 0; field < 3; ++field)
        m_window->press(Qt::Key_Return);
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("menuVintageCarsTraining"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    m_program->openTimingPage("prgVintageCarsTraining");
    if (QTest::currentTestFailed())
        return;
    startTwoThenFinishThem(QStringLiteral("start, tube 0"), QStringLiteral("finish, tube 1"));
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-vintagecars"), Qt::Key_Escape);
}

void TestProgramWindows::swimming()
{
    prepare(QStringLiteral("Pool"), QStringLiteral("Automatic 1"), QStringLiteral("SW_A1"));
    // The program asks its session menu as the page opens and waits for the
    // answer: closed as it is (lane n holds bib n).
    QStringList menus;
    bool answering = false;
    QTimer answer;
    answer.setInterval(100);
    connect(&answer, &QTimer::timeout, this, [&] {
        QQuickItem *menu = m_window->boxes().openBox();
        if (answering || !menu || !menu->isVisible() || menu->property("isClosing").toBool())
            return;
        answering = true;
        menus << menu->property("headerText").toString();
        m_window->press(Qt::Key_F3);
        answering = false;
    });
    answer.start();
    m_program->openTimingPage("prgSwimmingPage");
    answer.stop();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(menus, QStringList{QStringLiteral("Session configuration")});
    QAbstractItemModel *events = m_run->model("EventsModel");
    // Each lane shows its swimmer; one start for the heat. The lanes' rows
    // are made (and made again) as the page's lane list fills.
    const auto laneText = [&](int lane) {
        const QQuickItem *row = m_window->item(qPrintable(QStringLiteral("laneAthlete%1").arg(lane)));
        return row ? row->property("text").toString().toLower() : QString();
    };
    for (int lane = 1; lane <= 2; ++lane)
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(laneText(lane),
                                       QStringLiteral("%1  %2").arg(lane).arg(UiTest::surnameOf(lane)).toLower(),
                                       WAIT_MS);
    m_run->passTime(IMPULSE_STEP_TICKS);
    pressNamedKey(QStringLiteral("start"));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(UiTest::flaggedBibs(events, 0, 0x1).contains(QStringLiteral("2")), WAIT_MS);
    // A touch before the lanes' rearm time after the start is no arrival:
    // lane 1 touches after 30 s, lane 2 a second later.
    for (int lane = 1; lane <= 2; ++lane) {
        m_run->passTime((lane == 1 ? 30 : 1) * UiTest::TICKS_PER_SECOND);
        pressNamedKey(QStringLiteral("lane %1").arg(lane));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::columnOf(events, "LogicalChannel").count(QStringLiteral("65535")), lane,
                                       WAIT_MS);
    }
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-swimming"), Qt::Key_Menu);
}

void TestProgramWindows::aNewRaceTakesNoKeyAheadAndIsMarkedOpen()
{
    m_run->openMenuEntry(Qt::Key_F1, "raceFilesForm");
    m_window->press(Qt::Key_F1);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("newRaceNameEntry"));
    m_window->type(QStringLiteral("Ahead"));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("configurationList"));
    m_window->type(QStringLiteral("Alpine"));
    m_window->press(Qt::Key_Return);
    // F2 (close race on the race files) typed at once: the lines step of
    // every new race takes it, and the race stays open.
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_session->fixture().app().isRaceExist(), WAIT_MS);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("linesOffer"));
    QTest::qWait(300);
    QVERIFY(m_session->fixture().app().isRaceExist());
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    // The race files mark the open race.
    m_run->openMenuEntry(Qt::Key_F1, "raceFilesForm");
    QQuickItem *page = m_window->currentPage();
    // The rows are the list's delegates: items under the page, not its
    // QObject children.
    const std::function<bool(QQuickItem *)> marked = [&marked](QQuickItem *item) {
        if (item->isVisible() && item->property("text").toString() == QLatin1String("OPEN"))
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), marked);
    };
    DRAVO_TRY_VERIFY(marked(page));
    m_program->picture(QStringLiteral("racefiles-800x480"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    // The race parameters' fields, combo boxes and check boxes in the dark
    // style, their texts legible.
    m_run->openMenuEntry(Qt::Key_F6, "raceParametersForm");
    double lowest = 0;
    const QVector<UiTest::TextContrast> poorFields = m_program->poorContrasts(LEAST_CONTRAST, &lowest);
    qInfo().noquote() << QStringLiteral("contrast of raceparameters: lowest %1").arg(lowest, 0, 'f', 2);
    QVERIFY2(poorFields.isEmpty(), qPrintable(contrastReport(poorFields)));
    m_program->picture(QStringLiteral("raceparameters-dark-800x480"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    // The main menu says that its entries go on past F10.
    QQuickItem *more = m_window->item("moreEntries");
    QVERIFY(more && more->isVisible());
    m_program->picture(QStringLiteral("mainmenu-800x480"));
    QVERIFY(m_program->poorContrasts(LEAST_CONTRAST, nullptr).isEmpty());
}

void TestProgramWindows::timeTwoTrials(const QString &finish, const QStringList &passages, const QString &pageName)
{
    QQuickItem *page = m_window->currentPage();
    QAbstractItemModel *events = m_run->model("EventsModel");
    for (int bib = 1; bib <= 2; ++bib) {
        // The first digit at rest opens the bib entry and is its first.
        if (bib == 1) {
            DRAVO_TRY_VERIFY_WITH_TIMEOUT(
                page->property("keyHints").toString().startsWith(QStringLiteral("0-9 Enter: bib")), WAIT_MS);
            m_window->type(QString::number(bib));
        }
        QVERIFY2(enterFocused(QString::number(bib)), qPrintable(QStringLiteral("bib %1").arg(bib)));
        m_run->passTime(IMPULSE_STEP_TICKS);
        pressNamedKey(QStringLiteral("start"));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(page->property("status").toInt(), 1, WAIT_MS);
        // The passages 20 s apart, the finish after 40 s (bib 2: 41 s).
        for (int passage = 0; passage < passages.size(); ++passage) {
            m_run->passTime(20 * UiTest::TICKS_PER_SECOND);
            pressNamedKey(passages.at(passage));
            DRAVO_TRY_COMPARE_WITH_TIMEOUT(
                UiTest::columnOf(events, "LogicalChannel").count(QString::number(passage + 1)), bib, WAIT_MS);
        }
        m_run->passTime((39 + bib - 20 * passages.size()) * UiTest::TICKS_PER_SECOND);
        pressNamedKey(finish);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(page->property("status").toInt() > 1, WAIT_MS);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::flaggedBibs(events, 65535, 0x4).size(), bib, WAIT_MS);
        if (bib == 2)
            lookAtPage(pageName);
        m_window->press(Qt::Key_F1);
        QVERIFY(m_window->boxes().waitForOpenBox());
        m_window->boxes().press(Qt::Key_F2);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(page->property("status").toInt(), 0, WAIT_MS);
    }
    QCOMPARE(UiTest::flaggedBibs(events, 65535, 0x4), (QStringList{"1", "2"}));
}

void TestProgramWindows::simpleStopwatch()
{
    prepare(QStringLiteral("Track"), QStringLiteral("Athletics with Bib Numbers"), QStringLiteral("SS_AB"));
    m_program->openTimingPage("prgSimpleStopwatch");
    if (QTest::currentTestFailed())
        return;
    timeTwoTrials(QStringLiteral("finish"), {}, QStringLiteral("program-simplestopwatch"));
    if (QTest::currentTestFailed())
        return;
    leaveAndLookAtTheResults(Qt::Key_Escape);
}

void TestProgramWindows::countdown()
{
    prepare(QStringLiteral("Countdown"), QStringLiteral("Countdown"), QStringLiteral("SS_CO"));
    m_program->openTimingPage("prgCountdown");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *page = m_window->currentPage();
    QAbstractItemModel *events = m_run->model("EventsModel");
    // A duration of 10 s.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(page->property("keyHints").toString().contains(QStringLiteral("F1: duration")),
                                  WAIT_MS);
    m_window->press(Qt::Key_F1);
    QQuickItem *time = m_window->item("txtTime");
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(time->property("isEditActive").toBool(), WAIT_MS);
    m_window->type(QStringLiteral("001000"));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(time->property("displayText").toString(), QStringLiteral("00:10.000"), WAIT_MS);
    m_window->press(Qt::Key_Return);
    // Two trials of 10 s: bib 1 stops after 3 s, bib 2 after 4 s; F1 and
    // yes give the next trial. Each bib is typed as soon as the bar offers
    // it: its first digit opens the entry.
    for (int bib = 1; bib <= 2; ++bib) {
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(
            page->property("keyHints").toString().startsWith(QStringLiteral("0-9 Enter: bib")), WAIT_MS);
        m_window->type(QString::number(bib));
        QVERIFY(enterFocused(QString::number(bib)));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_window->item("txtBibNumber")->property("displayText").toString().trimmed(),
                                       QString::number(bib), WAIT_MS);
        m_run->passTime(IMPULSE_STEP_TICKS);
        pressNamedKey(QStringLiteral("start"));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(page->property("status").toInt(), 1, WAIT_MS);
        m_run->passTime((2 + bib) * UiTest::TICKS_PER_SECOND);
        pressNamedKey(QStringLiteral("finish"));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(page->property("status").toInt(), 2, WAIT_MS);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(UiTest::flaggedBibs(events, 65535, 0x4).size(), bib, WAIT_MS);
        if (bib == 2)
            break;
        m_window->press(Qt::Key_F1);
        QVERIFY(m_window->boxes().waitForOpenBox());
        m_window->boxes().press(Qt::Key_F2);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(page->property("status").toInt(), 0, WAIT_MS);
    }
    lookAtPageLeaveItAndTheResults(QStringLiteral("program-countdown-timed"), Qt::Key_Escape);
}

void TestProgramWindows::hippodrome()
{
    prepare(QStringLiteral("Derby"), QStringLiteral("Hippodromes"), QStringLiteral("SS_IP"));
    // A course from the program menu's sequences page: a passage on the
    // intermediate line, then the finish line.
    m_run->openMenuEntry(Qt::Key_F12, "menuSimpleStopwatch");
    if (QTest::currentTestFailed())
        return;
    m_window->press(Qt::Key_F8);
    QVERIFY(m_window->waitForPage("hippodromeSequence"));
    const auto replace = [&](const QString &text) {
        m_window->press(Qt::Key_A, Qt::ControlModifier);
        m_window->type(text);
    };
    m_window->press(Qt::Key_F1);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_window->focusName(), QStringLiteral("codeField"), WAIT_MS);
    replace(QStringLiteral("D1"));
    m_window->press(Qt::Key_Tab);
    replace(QStringLiteral("Mile"));
    m_window->press(Qt::Key_Tab);
    replace(QStringLiteral("1600"));
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_window->focusName(), QStringLiteral("channelField"), WAIT_MS);
    replace(QStringLiteral("2"));
    m_window->press(Qt::Key_F2);
    replace(QStringLiteral("3"));
    m_window->press(Qt::Key_F4);
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("menuSimpleStopwatch"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    m_program->openTimingPage("prgSimpleStopwatch");
    if (QTest::currentTestFailed())
        return;
    // The finish holds the horse's time (the watch pauses on it).
    timeTwoTrials(QStringLiteral("finish, passage 2"), {QStringLiteral("passage 1")},
                  QStringLiteral("program-hippodrome"));
    if (QTest::currentTestFailed())
        return;
    leaveAndLookAtTheResults(Qt::Key_Escape);
}

template struct DravoTest::Registration<TestProgramWindows>;

#include "tst_programwindows.moc"
