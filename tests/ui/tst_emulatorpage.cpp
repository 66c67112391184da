// The displayboard emulator's page, keys only: reached from the displayboards
// page, it shows one board of the emulator's picture with its number, steps
// from board to board, and follows what the emulator draws.
#include "openrace.h"
#include "windowdriver.h"

#include "boards/emulatordisplayboardthread.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QJSValue>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The item as it is rendered now; null when it cannot be grabbed.
QImage rendered(QQuickItem *item)
{
    const QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage();
    if (!grab)
        return QImage();
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    return ready.wait() ? grab->image() : QImage();
}

// Whether the board view shows the dot at that column and row of its board
// lit (the emulator's red).
bool showsLit(QQuickItem *view, int column, int row)
{
    const QImage image = rendered(view);
    if (image.isNull())
        return false;
    const qreal scale = view->width() / 640.0;
    const QColor dot = image.pixelColor(QPointF((2 + 5 * column) * scale, (2 + 5 * row) * scale).toPoint());
    return dot.red() > 200 && dot.green() < 60;
}

QString boardNumberText(UiTest::WindowDriver &window)
{
    return window.item("emulatorBoardNumber")->property("text").toString();
}

// A blank drawn inverted lights its 7 x 10 cell.
constexpr uint LIGHT = EmulatorDisplayboardThread::INVERT;
constexpr int GRAPHIC_BOARD = 13;
constexpr int SMALL_FONT = 1;

} // namespace

class TestEmulatorPage : public QObject
{
    Q_OBJECT

private slots:
    void showsOneBoardAtATime()
    {
        RaceTest::OpenRace open(QStringLiteral("SW_MA"));
        RunningRace &race = *open.race();
        RunningDisplayboard &board = *race.displayboard.load();
        race.setEmulatorDisplayboardType(Vek3Enum::EMULATOR_DISP_TYPE_GRAPHIC);
        race.setEmulatorDisplayboardColumns(2);

        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        window.press(Qt::Key_F10);
        QVERIFY(window.waitForPage("displayboardsForm"));
        window.press(Qt::Key_F5);
        QVERIFY(window.waitForPage("nixelEmulatorForm"));
        DRAVO_TRY_VERIFY(boardNumberText(window).startsWith(QStringLiteral("Board 1 of 2")));

        QQuickItem *view = window.item("emulatorBoard");
        QQuickItem *picture = window.item("emulatorPicture");
        QVERIFY(view && picture);
        QVERIFY(picture->property("source").toString().startsWith(QStringLiteral("image://images/")));
        // The picture holds both boards side by side; the view shows the first.
        DRAVO_TRY_COMPARE(picture->width(), 2 * view->width());
        QCOMPARE(picture->x(), 0.0);

        // A cell lit on the first board shows without a key.
        board.device().drawText(GRAPHIC_BOARD, 10, 10, QStringLiteral(" "), LIGHT, SMALL_FONT, false);
        DRAVO_TRY_VERIFY(showsLit(view, 12, 14));

        window.press(Qt::Key_Right);
        DRAVO_TRY_VERIFY(boardNumberText(window).startsWith(QStringLiteral("Board 2 of 2")));
        QCOMPARE(picture->x(), -view->width());
        QVERIFY(!showsLit(view, 80, 20));
        board.device().drawText(GRAPHIC_BOARD, 128 + 78, 18, QStringLiteral(" "), LIGHT, SMALL_FONT, false);
        DRAVO_TRY_VERIFY(showsLit(view, 80, 20));

        // The ends hold; the page keys step both ways.
        window.press(Qt::Key_PageDown);
        QVERIFY(boardNumberText(window).startsWith(QStringLiteral("Board 2 of 2")));
        window.press(Qt::Key_PageUp);
        DRAVO_TRY_VERIFY(boardNumberText(window).startsWith(QStringLiteral("Board 1 of 2")));
        QCOMPARE(picture->x(), 0.0);
        window.press(Qt::Key_Left);
        QVERIFY(boardNumberText(window).startsWith(QStringLiteral("Board 1 of 2")));
        window.press(Qt::Key_PageDown);
        DRAVO_TRY_VERIFY(boardNumberText(window).startsWith(QStringLiteral("Board 2 of 2")));

        // Fewer boards: the page falls back to the last one there is.
        race.setEmulatorDisplayboardColumns(1);
        DRAVO_TRY_VERIFY(boardNumberText(window).startsWith(QStringLiteral("Board 1 of 1")));
        DRAVO_TRY_COMPARE(picture->width(), view->width());

        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("displayboardsForm"));
        QVERIFY2(window.boxes().qmlWarningText().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
    }

    // The text boards' lines the page shows are those the board's frame
    // writer echoes as it sends them.
    void textLinesFollowTheFramesSent()
    {
        RaceTest::OpenRace open(QStringLiteral("SW_MA"));
        RunningDisplayboard &board = *open.race()->displayboard.load();
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        QObject *boardText = window.window()->property("boardText").value<QObject *>();
        QVERIFY(boardText);
        const auto line = [boardText](int address) {
            QVariant lines = boardText->property("lines");
            if (lines.userType() == qMetaTypeId<QJSValue>())
                lines = lines.value<QJSValue>().toVariant();
            const QStringList all = lines.toStringList();
            return address < all.size() ? all.at(address) : QString();
        };
        // Board 3, from column 5.
        board.device().writeText((3 << 8) | 5, "HELLO");
        DRAVO_TRY_COMPARE(line(3), QStringLiteral("     HELLO"));
        QVERIFY2(window.boxes().qmlWarningText().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
    }
};

template struct DravoTest::Registration<TestEmulatorPage>;

#include "tst_emulatorpage.moc"
