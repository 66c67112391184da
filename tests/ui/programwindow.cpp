/*
 * Supplies the steps that window tests of different timing programs share, on top of an
 * OperatorSession. ProgramWindow fills in athletes and starting lists, opens and leaves the timing
 * page, and reads back rankings, emulator boards and text contrasts. Steps that open a page from
 * the menu need the main menu in front; those that finish their visit return to it, so they can
 * follow one another. The free functions serve the dual timer's icon lists and turn an item into
 * an image, which boardPixelsLit uses to count bright pixels.
 */
#include "programwindow.h"

#include "appfixture.h"
#include "operatorrace.h"
#include "windowdriver.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"
#include "trywait.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QtTest>

namespace UiTest {

namespace {

constexpr int WAIT_MS = 10000;

// Pixels clearly brighter than the dark board and its unlit dots.
int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // The brightest channel decides, so a coloured dot counts like a white one: (200, 0,
            // 0) is lit although its average is below 70. A value of exactly 160 is not lit, and a
            // null image has no pixels and gives 0.
            if (qMax(colour.red(), qMax(colour.green(), colour.blue())) > 160)
                ++lit;
        }
    }
    return lit;
}

} // namespace

// One call is one tick for each of the four icon lists; a list that is not found is passed over.
void stepDualTimerIcons(WindowDriver &window)
{
    for (const char *name : {"listBeforeUp", "listAfterUp", "listBeforeDown", "listAfterDown"}) {
        if (QQuickItem *list = window.item(name))
            QMetaObject::invokeMethod(list, "tick");
    }
}

QImage rendered(QQuickItem *item)
{
    // The grab is asynchronous, and this pointer must live until the image has been read. It is
    // null without an item or when the grab cannot begin.
    const QSharedPointer<QQuickItemGrabResult> grab = item ? item->grabToImage() : nullptr;
    if (!grab)
        return QImage();
    // The spy is attached before the event loop runs again, so the signal cannot be missed. If it
    // does not come within the default wait, the result is a null image.
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    return ready.wait() ? grab->image() : QImage();
}

bool passDualTimerLine(WindowDriver &window, Wenlo::Vek3::UI::PrgDualTimer &program, int index)
{
    bool up = false;
    const bool heads = DravoTest::waitFor(
        [&] {
            // The up list is asked first and wins if the icon heads both. Each look that finds the
            // icon at neither head steps the countdown once, so the ticks follow the polling and
            // not the clock.
            if (program.listBeforeUp && program.listBeforeUp->indexOfItemIndex(index) == 0)
                up = true;
            else if (!(program.listBeforeDown && program.listBeforeDown->indexOfItemIndex(index) == 0)) {
                stepDualTimerIcons(window);
                return false;
            }
            return true;
        },
        WAIT_MS);
    // No key is pressed on a timeout. True at the end says that the key was pressed, not that the
    // impulse was processed.
    if (!heads)
        return false;
    if (up)
        window.press(Qt::Key_F11, Qt::ControlModifier);
    else
        window.press(Qt::Key_F12);
    return true;
}

// Keeps the session alone and asks it for the window and race drivers in each step, so this object
// stays usable after OperatorSession::restart() has replaced them.
ProgramWindow::ProgramWindow(OperatorSession &session)
    : m_session(session)
{
}

// Needs an open race without athletes, as the final check expects exactly count rows. Beyond bib 8
// surnameOf returns an empty name.
void ProgramWindow::enterAthletes(int count)
{
    OperatorRace &run = m_session.run();
    WindowDriver &window = m_session.window();
    run.openMenuEntry(Qt::Key_F2, "athletesForm");
    if (QTest::currentTestFailed())
        return;
    for (int bib = 1; bib <= count; ++bib) {
        run.addAthlete(surnameOf(bib));
        if (QTest::currentTestFailed())
            return;
    }
    DRAVO_TRY_COMPARE(columnOf(run.model("AthletesModel"), "BibNumber").size(), count);
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));
}

// The athletes must have been entered before. Only the number of rows is checked here, not which
// bibs they hold.
void ProgramWindow::makeStartingList(int count)
{
    OperatorRace &run = m_session.run();
    WindowDriver &window = m_session.window();
    run.openMenuEntry(Qt::Key_F3, "startingListForm");
    if (QTest::currentTestFailed())
        return;
    run.makeStartingList(count);
    if (QTest::currentTestFailed())
        return;
    DRAVO_TRY_COMPARE(columnOf(run.model("StartingListModel"), "BibNumber").size(), count);
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));
}

void ProgramWindow::openTimingPage(const char *page)
{
    m_session.run().openMenuEntry(Qt::Key_F7, page);
    if (QTest::currentTestFailed())
        return;
    // openMenuEntry waits for the page but not for its focus, which the keys that follow need.
    QVERIFY2(m_session.window().waitForPageFocus(page), qPrintable(m_session.window().focusName()));
}

void ProgramWindow::leaveTimingPage(int key)
{
    WindowDriver &window = m_session.window();
    window.press(key);
    QVERIFY2(window.waitForPage("mainMenu"), qPrintable(window.currentPage()->objectName()));
    // The next openMenuEntry starts from the menu's focus, so the step ends only when the menu has
    // it.
    QVERIFY(window.waitForPageFocus("mainMenu"));
}

QStringList ProgramWindow::rankingShown(int run)
{
    WindowDriver &window = m_session.window();
    m_session.run().openMenuEntry(Qt::Key_F11, "resultsForm");
    QQuickItem *page = window.currentPage();
    // openMenuEntry cannot report a failure by a return value, so the page itself is checked
    // before it is read.
    if (!page || page->objectName() != QLatin1String("resultsForm"))
        return {};
    // The page is taken to open on run 1: run 1 needs no key, run 3 two Rights.
    for (int step = 1; step < run; ++step)
        window.press(Qt::Key_Right);
    // The page ranks again as it opens; the rows come once that is done.
    (void)DravoTest::waitFor([&] { return !rankingRowsShown(page).isEmpty(); }, WAIT_MS);
    const QStringList rows = rankingRowsShown(page);
    // An empty list does not fail the test here; the model's state is logged and the caller judges
    // the result.
    if (rows.isEmpty())
        qInfo().noquote() << "No rows on the rankings page:" << rankingState();
    picture(QStringLiteral("rankings-") + page->property("raceName").toString().toLower());
    window.press(Qt::Key_Escape);
    (void)window.waitForPage("mainMenu");
    return rows;
}

QString ProgramWindow::rankingState()
{
    const QSharedPointer<Wenlo::Vek3::UI::RunningRace> race = m_session.fixture().app().getRunningRace();
    Wenlo::Vek3::UI::RankingsListModelEx *rankings = race ? race->rankingModel : nullptr;
    if (!rankings)
        return QStringLiteral("no rankings model");
    // A calculation holds its lock from its start to its stored set.
    const bool calculating = !rankings->calculationMutex().tryLock();
    // A successful tryLock has taken the lock, so it is given back at once or the next calculation
    // would block. If it failed, another holder has the lock and it must not be released here.
    if (!calculating)
        rankings->calculationMutex().unlock();
    // The values are read one after the other, so they can differ from each other while a
    // calculation runs. An events count of -1 stands for a missing events model.
    return QStringLiteral("valid %1, run %2, rows shown %3, rows stored %4, calculation under way %5, "
                          "reload waiting %6, events %7")
        .arg(rankings->isRankingValid())
        .arg(rankings->rankRun())
        .arg(rankings->rowCount())
        .arg(rankings->loadRankingList().size())
        .arg(calculating)
        .arg(rankings->requestWaits())
        .arg(race->eventsModel ? race->eventsModel->count(false) : -1);
}

void ProgramWindow::holdResultsOnBoards()
{
    WindowDriver &window = m_session.window();
    m_session.run().openMenuEntry(Qt::Key_F10, "displayboardsForm");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *row = window.item("stopPauseChoice");
    QVERIFY(row);
    // Focus is set directly, so the Right presses act on this row whatever the tab order. Twenty
    // presses reach the last value from any other as long as the row has at most 21 values and
    // does not wrap round.
    row->forceActiveFocus();
    // The longest hold is the last value.
    for (int step = 0; step < 20; ++step)
        window.press(Qt::Key_Right);
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));
}

int ProgramWindow::boardPixelsLit(bool graphicBoards)
{
    WindowDriver &window = m_session.window();
    const QSharedPointer<Wenlo::Vek3::UI::RunningRace> race = m_session.fixture().app().getRunningRace();
    if (!race)
        return 0;
    m_session.run().openMenuEntry(Qt::Key_F10, "displayboardsForm");
    // The board type is set on the race before F5 opens the emulator, and the same argument
    // chooses the item that is looked at.
    race->setEmulatorDisplayboardType(graphicBoards ? Wenlo::Vek3::UI::Vek3Enum::EMULATOR_DISP_TYPE_GRAPHIC
                                                    : Wenlo::Vek3::UI::Vek3Enum::EMULATOR_DISP_TYPE_ALPHA);
    window.press(Qt::Key_F5);
    if (!window.waitForPage("nixelEmulatorForm"))
        return 0;
    QQuickItem *view = window.item(graphicBoards ? "emulatorBoard" : "emulatorText");
    // Each look renders the view anew and overwrites the count, so the first picture with a lit
    // pixel ends the wait and gives the result. A view that stays dark gives 0 after the timeout.
    int lit = 0;
    (void)DravoTest::waitFor([&] { return (lit = litPixels(rendered(view))) > 0; }, WAIT_MS);
    picture(QStringLiteral("emulator-%1-%2")
                .arg(graphicBoards ? QStringLiteral("graphic") : QStringLiteral("text"),
                     window.currentPage()->property("raceName").toString().toLower()));
    // Two pages are open, the emulator above the displayboards page. The second Escape follows
    // only after the wait for the lower page.
    window.press(Qt::Key_Escape);
    (void)window.waitForPage("displayboardsForm");
    window.press(Qt::Key_Escape);
    (void)window.waitForPage("mainMenu");
    return lit;
}

void ProgramWindow::picture(const QString &name)
{
    m_session.window().grab(name);
}

QVector<TextContrast> ProgramWindow::poorContrasts(double minimum, double *lowest)
{
    WindowDriver &window = m_session.window();
    const QColor windowColour = window.window()->color();
    QVector<TextContrast> poor;
    // The highest contrast ratio there is, black on white, so any text can lower it. A page
    // without texts reports 21.
    double least = 21.0;
    for (const TextContrast &seen : textContrasts(window.currentPage(), windowColour)) {
        least = qMin(least, seen.ratio);
        // A ratio equal to the minimum passes: with 4.5 asked for, 4.5 is accepted and 4.4 is
        // listed.
        if (seen.ratio < minimum)
            poor.append(seen);
    }
    if (lowest)
        *lowest = least;
    return poor;
}

} // namespace UiTest
