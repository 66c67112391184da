// "Print PDF" by keys in the real window of an open race: on the rankings
// page F5 prints the ranking shown and F6 the results of the race, on the
// single-start page Ctrl+D and Ctrl+Shift+D; each asks the path in the
// shared file-path field (".pdf" added), the results after the report-type
// dialog, and tells the outcome in the info bar: done, or the error for a
// folder that is missing.

#include "openrace.h"
#include "timedrace.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// A single-start race with timed athletes, its window opened on a page.
struct TimedWindow
{
    TimedWindow() : open(QStringLiteral("SI_AS")) {}
    // The ranking computed, the athletes timed, the page opened by key.
    bool openPage(int key, const char *page)
    {
        if (!DravoTest::waitFor([&] { return open.race()->realTimeRankingModel->isRankingValid(); }))
            return false;
        UiTest::addTimedAthletes(open);
        window = std::make_unique<UiTest::WindowDriver>(open.fixture());
        if (!window->waitForPage("mainMenu"))
            return false;
        window->press(key);
        return window->waitForPage(page);
    }

    RaceTest::OpenRace open;
    QTemporaryDir dir;
    std::unique_ptr<UiTest::WindowDriver> window;
};

} // namespace

class TestPdfPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void rankingsPage();
    void singleStartPage();

private:
    // Asks through key and modifiers, types path into field and enters it;
    // answers the report-type dialog with F2 when it opens.
    static void print(UiTest::WindowDriver &window, int key, Qt::KeyboardModifiers modifiers, const char *field,
                      const QString &path);

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestPdfPages::print(UiTest::WindowDriver &window, int key, Qt::KeyboardModifiers modifiers, const char *field,
                         const QString &path)
{
    AppTest::BoxDriver &boxes = window.boxes();
    boxes.answerWhenOpen([&boxes](QQuickItem *box) { boxes.pressKeepingOpen(box, {Qt::Key_F2}); });
    window.press(key, modifiers);
    DRAVO_TRY_COMPARE(window.focusName(), QString::fromLatin1(field));
    window.window()->activeFocusItem()->setProperty("text", path);
    window.press(Qt::Key_Return);
}

void TestPdfPages::rankingsPage()
{
    TimedWindow timed;
    QVERIFY(timed.openPage(Qt::Key_F11, "resultsForm"));
    UiTest::WindowDriver &window = *timed.window;
    QVERIFY(window.waitForPageFocus("resultsForm"));
    RaceTest::OpenRace &open = timed.open;
    const QTemporaryDir &dir = timed.dir;
    QSignalSpy notices(&open.app().infoBarMessage(), &InfoBarMessage::showInfoMessage);

    print(window, Qt::Key_F5, Qt::NoModifier, "resultsPdfPathEntry", dir.filePath(QStringLiteral("ranking")));
    DRAVO_TRY_COMPARE(notices.size(), 1);
    // The notice says where the file went.
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("Print PDF file done: ") + dir.filePath(QStringLiteral("ranking.pdf")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ranking.pdf"))));
    DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("rankingList"));

    print(window, Qt::Key_F6, Qt::NoModifier, "resultsPdfPathEntry", dir.filePath(QStringLiteral("results.pdf")));
    DRAVO_TRY_COMPARE(notices.size(), 2);
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("Print PDF file done: ") + dir.filePath(QStringLiteral("results.pdf")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("results.pdf"))));

    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    print(window, Qt::Key_F5, Qt::NoModifier, "resultsPdfPathEntry", dir.filePath(QStringLiteral("missing/ranking")));
    DRAVO_TRY_COMPARE(notices.size(), 3);
    QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Error to print PDF file"));

    // Escape in the field drops the request; the page stays.
    window.press(Qt::Key_F5);
    DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("resultsPdfPathEntry"));
    window.press(Qt::Key_Escape);
    DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("rankingList"));
    QCOMPARE(window.currentPage()->objectName(), QStringLiteral("resultsForm"));
    QVERIFY2(window.boxes().qmlWarnings().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
}

void TestPdfPages::singleStartPage()
{
    TimedWindow timed;
    QVERIFY(timed.openPage(Qt::Key_F7, "prgSingleStart"));
    UiTest::WindowDriver &window = *timed.window;
    RaceTest::OpenRace &open = timed.open;
    const QTemporaryDir &dir = timed.dir;
    QSignalSpy notices(&open.app().infoBarMessage(), &InfoBarMessage::showInfoMessage);

    print(window, Qt::Key_D, Qt::ControlModifier, "singleStartPdfPathEntry", dir.filePath(QStringLiteral("ranking")));
    DRAVO_TRY_VERIFY(!notices.isEmpty());
    QVERIFY(notices.last().at(0).toString().startsWith(QStringLiteral("Print PDF file done: ")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ranking.pdf"))));

    const int before = notices.size();
    print(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, "singleStartPdfPathEntry",
          dir.filePath(QStringLiteral("results")));
    DRAVO_TRY_VERIFY(notices.size() > before);
    QVERIFY(notices.last().at(0).toString().startsWith(QStringLiteral("Print PDF file done: ")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("results.pdf"))));
    QVERIFY2(window.boxes().qmlWarnings().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
}

template struct DravoTest::Registration<TestPdfPages>;

#include "tst_pdfpages.moc"
