#pragma once
// The steps a window test of any timing program takes around its own
// timing, keys only, in the real main window: the athletes, the timing page
// opened and left, the rankings page read, the boards' emulator picture
// looked at, the page's picture and the contrast of its texts.

#include "textcontrast.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgDualTimer;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace UiTest {

class OperatorSession;
class WindowDriver;

// The item's picture as the window draws it; null without one.
QImage rendered(QQuickItem *item);

// The dual timer page's icons count their blocked time down a tenth of a
// second, as the page's timer counts it every tenth of a second.
void stepDualTimerIcons(WindowDriver &window);

// Waits until track index's icon heads a before list of the dual timer's
// page and presses that list's line: the up line (the aux line, Ctrl+F11)
// or the down line, the stop line (F12). An icon that passed a line counts
// its blocked time down on the page before it goes back to a before list:
// the countdown is stepped meanwhile, as the page's timer steps it every
// tenth of a second (the test's clock has moved on past the blocked time).
bool passDualTimerLine(WindowDriver &window, Wenlo::Vek3::UI::PrgDualTimer &program, int index);

class ProgramWindow
{
public:
    explicit ProgramWindow(OperatorSession &session);

    // Athletes 1 to count (bib, surname of surnameOf) from the athletes page.
    void enterAthletes(int count);
    // The starting list of bibs 1 to count from the starting-list page.
    void makeStartingList(int count);
    // F7 from the menu; the page of that object name with the focus.
    void openTimingPage(const char *page);
    // Back to the main menu with key (Escape, or the Menu key), pressed once;
    // the page must go.
    void leaveTimingPage(int key);
    // "position|bib|name" of each row the rankings page shows for the run.
    QStringList rankingShown(int run = 1);
    // What the rankings model holds and does now, for a failure's message.
    QString rankingState();
    // From the displayboards page: the boards hold a result for a minute.
    void holdResultsOnBoards();
    // How many pixels of the boards' emulator view are lit, for the text
    // boards or the graphic ones.
    int boardPixelsLit(bool graphicBoards);
    // <build folder>/screenshots/<name>.png of the window.
    void picture(const QString &name);
    // The texts of the page on top below minimum contrast; lowest: the
    // lowest ratio seen.
    QVector<TextContrast> poorContrasts(double minimum, double *lowest);

private:
    OperatorSession &m_session;
};

} // namespace UiTest
