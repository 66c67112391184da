// The dot-matrix emulator: the picture's geometry, the dot operations, when
// the picture is handed out, what the alpha emulator mode and a missing font
// leave alone, and the caps on its size. The last test saves a picture for
// a look (tests/boards/emulator.png in the build folder).

#include "testmain.h"

#include "boards/devicedisplayboard.h"
#include "boards/emulatordisplayboardthread.h"
#include "entities/vek3enum.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// The two colours a dot's centre pixel can have in these tests. Both differ from the (54, 54, 54)
// between dots, so sampling a wrong pixel fails the comparison.
const QRgb OFF = qRgb(64, 64, 64);
const QRgb ON = qRgb(255, 0, 0);

// Waits until the emulator has run everything asked of it so far.
void settle(DeviceDisplayboard &board)
{
    // Drawing calls are queued to the emulator's thread, so an empty call queued behind them
    // returns only once they have run. It must come from another thread than the emulator's, since
    // a blocking queued call to one's own thread deadlocks. Tests settle after drawing and before
    // reading a picture, a dot or a signal count.
    QMetaObject::invokeMethod(
        board.emulator(), [] {}, Qt::BlockingQueuedConnection);
}

// The centre pixel of a dot.
QRgb dotColour(const QImage &picture, int column, int row)
{
    // Dots repeat every 5 pixels and their squares start one pixel in, so dot (127, 31) is sampled
    // at (637, 157). The dot must lie inside the picture, as nothing here checks the range.
    return picture.pixel(2 + 5 * column, 2 + 5 * row);
}

// Sets an emulator value as reading the race parameters does (a race
// without a file stores nothing) and tells the emulator.
void setEmulatorValue(RunningRace &race, const char *name, int value)
{
    const ParameterKey *key = RaceParameterKeys::find(ParameterGroup::RunningRace, QLatin1String(name));
    // A failed check leaves only this helper; the calling test goes on with the old value.
    QVERIFY(key && key->set(race, value));
    // Only the two size values are announced. A changed type is not, so it has to show in the
    // drawing calls that follow.
    if (qstrcmp(name, "EmulatorDisplayboardColumns") == 0)
        emit race.emulatorDisplayboardColumnsChanged();
    else if (qstrcmp(name, "EmulatorDisplayboardRows") == 0)
        emit race.emulatorDisplayboardRowsChanged();
}

std::unique_ptr<RunningRace> graphicRace(int columns, int rows)
{
    auto race = std::make_unique<RunningRace>(nullptr, Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Race>(),
                                              false);
    // The values are set before a board exists, so the board starts with them and its first
    // picture already has the right size. Callers declare the race before the board, so that the
    // board is destroyed first.
    setEmulatorValue(*race, "EmulatorDisplayboardType", Vek3Enum::EMULATOR_DISP_TYPE_GRAPHIC);
    setEmulatorValue(*race, "EmulatorDisplayboardColumns", columns);
    setEmulatorValue(*race, "EmulatorDisplayboardRows", rows);
    return race;
}

constexpr uint LIGHT = EmulatorDisplayboardThread::INVERT; // a blank drawn inverted lights its cell

} // namespace

// Each test builds its own board, and a race where the settings matter, so no dots or settings
// carry over from one test to the next.
class TestEmulatorDisplayboard : public QObject
{
    Q_OBJECT

private slots:
    void pictureAndDots();
    void separatorsBetweenBoards();
    void handOutOnlyWhatChanged();
    void xorTwiceRestores();
    void holdBackAndLock();
    void alphaModeAndMissingFontsPaintNothing();
    void dotsAreKeyedByRowAndColumn();
    void sizeIsCappedToTheReachOfABoard();
    void pictureForALook();
};

void TestEmulatorDisplayboard::pictureAndDots()
{
    DeviceDisplayboard board(nullptr);
    QImage picture = board.emulator()->picture();
    // Without a race the picture is one board of 128 x 32 dots, at 5 pixels a dot.
    QCOMPARE(picture.size(), QSize(640, 160));
    QCOMPARE(picture.pixel(0, 0), qRgb(54, 54, 54));
    QCOMPARE(dotColour(picture, 0, 0), OFF);
    QCOMPARE(dotColour(picture, 127, 31), OFF);

    // The cell drawn here reaches the last column and row: it starts at (121, 22) and must light
    // dot (127, 31) but not column 120.
    board.drawText(13, 121, 22, QStringLiteral(" "), LIGHT, 1, false);
    settle(board);
    picture = board.emulator()->picture();
    QCOMPARE(picture.pixel(637, 157), ON); // dot (127, 31): its square starts at (636, 156)
    QCOMPARE(picture.pixel(635, 157), qRgb(54, 54, 54));
    QCOMPARE(dotColour(picture, 120, 31), OFF);
    QVERIFY(board.emulator()->isLit(121, 22));

    // The blank digit keeps its width and stays dark.
    board.drawText(13, 0, 0, QString::fromLatin1("\xff" "8"), 0, 4, false);
    // The literal above is in two pieces because a hex escape takes in every hex digit after it,
    // and the 8 would become part of it.
    settle(board);
    // Searches column by column for the leftmost lit dot. If nothing is lit the value stays -1,
    // which also fails the check below.
    int firstLit = -1;
    for (int column = 0; column < 40 && firstLit < 0; ++column) {
        for (int row = 0; row < 32; ++row) {
            if (board.emulator()->isLit(column, row)) {
                firstLit = column;
                break;
            }
        }
    }
    QVERIFY2(firstLit >= 3, qPrintable(QString::number(firstLit)));
}

void TestEmulatorDisplayboard::separatorsBetweenBoards()
{
    const auto race = graphicRace(2, 2);
    DeviceDisplayboard board(race.get());
    const QImage picture = board.emulator()->picture();
    QCOMPARE(picture.size(), QSize(1280, 320));
    const QRgb separator = qRgb(80, 80, 80);
    // The boards meet between pixels 639 and 640, and each gives its outermost pixel to the
    // separator, making it two pixels wide. Pixel 638 already has the ordinary shade between dots.
    QCOMPARE(picture.pixel(639, 40), separator);
    QCOMPARE(picture.pixel(640, 40), separator);
    QCOMPARE(picture.pixel(100, 159), separator);
    QCOMPARE(picture.pixel(100, 160), separator);
    QCOMPARE(picture.pixel(638, 40), qRgb(54, 54, 54));
}

void TestEmulatorDisplayboard::handOutOnlyWhatChanged()
{
    DeviceDisplayboard board(nullptr);
    QSignalSpy handedOut(&board, &DeviceDisplayboard::setEmulatorDisplayboardImage);
    board.drawText(13, 0, 0, QStringLiteral("A"), 0, 2, false);
    settle(board);
    QCOMPARE(handedOut.count(), 1);
    // Drawing the same text again changes no dot, so the count must stay at 1.
    board.drawText(13, 0, 0, QStringLiteral("A"), 0, 2, false);
    settle(board);
    QCOMPARE(handedOut.count(), 1);
    board.resetRect(0, 0, 128, 32, 0);
    settle(board);
    QCOMPARE(handedOut.count(), 2);
    QCOMPARE(handedOut.at(1).at(0).toString(), QString());
}

void TestEmulatorDisplayboard::xorTwiceRestores()
{
    DeviceDisplayboard board(nullptr);
    // The Z lies under the later text, so the XOR meets lit dots as well as dark ones.
    board.drawText(13, 3, 2, QStringLiteral("Z"), 0, 2, false);
    settle(board);
    const QImage before = board.emulator()->picture();
    board.drawText(13, 0, 0, QStringLiteral("AB"), EmulatorDisplayboardThread::XOR, 2, false);
    settle(board);
    // Without this check, an XOR that painted nothing would pass the final comparison.
    QVERIFY(board.emulator()->picture() != before);
    board.drawText(13, 0, 0, QStringLiteral("AB"), EmulatorDisplayboardThread::XOR, 2, false);
    settle(board);
    QCOMPARE(board.emulator()->picture(), before);
}

void TestEmulatorDisplayboard::holdBackAndLock()
{
    DeviceDisplayboard board(nullptr);
    QSignalSpy handedOut(&board, &DeviceDisplayboard::setEmulatorDisplayboardImage);
    board.drawText(13, 0, 0, QStringLiteral(" "), LIGHT | EmulatorDisplayboardThread::HOLD_BACK, 1, false);
    settle(board);
    QCOMPARE(handedOut.count(), 0);
    // Unlocking hands out what was held back, even though no lock came before it.
    board.lockEmulatorDisplayboardImage(false);
    settle(board);
    QCOMPARE(handedOut.count(), 1);

    board.lockEmulatorDisplayboardImage(true);
    board.drawText(13, 20, 0, QStringLiteral(" "), LIGHT, 1, false);
    // Both changes are made while locked and come out as a single hand-out on unlocking, so the
    // count goes from 1 to 2, not 3.
    board.resetRect(0, 0, 7, 10, 0);
    settle(board);
    QCOMPARE(handedOut.count(), 1);
    board.lockEmulatorDisplayboardImage(false);
    settle(board);
    QCOMPARE(handedOut.count(), 2);
    QVERIFY(board.emulator()->isLit(20, 0));
    QVERIFY(!board.emulator()->isLit(0, 0));
}

void TestEmulatorDisplayboard::alphaModeAndMissingFontsPaintNothing()
{
    const auto race = graphicRace(1, 1);
    DeviceDisplayboard board(race.get());
    board.drawText(13, 0, 0, QStringLiteral(" "), LIGHT, 1, false);
    settle(board);
    QVERIFY(board.emulator()->isLit(0, 0));
    const QImage lit = board.emulator()->picture();

    // Were either of these two calls to paint, it would light dots from column 40 or 60 and the
    // picture would differ from the saved one.
    board.drawText(13, 40, 0, QStringLiteral(" "), LIGHT, 3, true);
    board.drawText(7, 60, 0, QStringLiteral(" "), LIGHT, 1, false);
    settle(board);
    QCOMPARE(board.emulator()->picture(), lit);

    setEmulatorValue(*race, "EmulatorDisplayboardType", Vek3Enum::EMULATOR_DISP_TYPE_ALPHA);
    board.drawText(13, 20, 0, QStringLiteral(" "), LIGHT, 1, false);
    // Alpha mode stops text from being painted, but clearing still works: dot (0, 0), lit earlier,
    // goes dark.
    board.resetRect(0, 0, 7, 10, 0);
    settle(board);
    QVERIFY(!board.emulator()->isLit(20, 0));
    QVERIFY(!board.emulator()->isLit(0, 0));
    QCOMPARE(dotColour(board.emulator()->picture(), 0, 0), OFF);
}

// Keyed by row x 512 + column, dots (600, 0) and (88, 1) of a type-13 board
// would be one.
void TestEmulatorDisplayboard::dotsAreKeyedByRowAndColumn()
{
    DeviceDisplayboard board(nullptr);
    board.drawText(13, 600, 0, QStringLiteral(" "), LIGHT, 1, false);
    settle(board);
    // Column 600 lies far outside the 128 columns of the default picture, yet its dot is still
    // remembered as lit.
    QVERIFY(board.emulator()->isLit(600, 0));
    QVERIFY(!board.emulator()->isLit(88, 1));
}

void TestEmulatorDisplayboard::sizeIsCappedToTheReachOfABoard()
{
    const auto race = graphicRace(9, 16);
    DeviceDisplayboard board(race.get());
    // Nine columns by sixteen rows is the largest size accepted, 5760 x 2560 pixels.
    QCOMPARE(board.emulator()->picture().size(), QSize(9 * 640, 16 * 160));

    // The warning has to be announced before the change that causes it. Ten columns leave the
    // picture at nine.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The board emulator holds"));
    setEmulatorValue(*race, "EmulatorDisplayboardColumns", 10);
    settle(board);
    QCOMPARE(board.emulator()->picture().size(), QSize(9 * 640, 16 * 160));
    // A size within the cap is taken up again after a refused one, and the rows keep their
    // sixteen.
    setEmulatorValue(*race, "EmulatorDisplayboardColumns", 1);
    settle(board);
    QCOMPARE(board.emulator()->picture().size(), QSize(640, 16 * 160));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("The board emulator holds"));
    setEmulatorValue(*race, "EmulatorDisplayboardRows", 17);
    settle(board);
    QCOMPARE(board.emulator()->picture().size(), QSize(640, 16 * 160));
}

void TestEmulatorDisplayboard::pictureForALook()
{
    const auto race = graphicRace(2, 1);
    DeviceDisplayboard board(race.get());
    board.drawGraphicText(13, 0, 0, 0, 2, "Dravo %d", 2026);
    board.drawTimeText(13, 0, 16, 0, 4, 0, 0, 0, qint64(83) * 50000 + 4500, nullptr, 0, true);
    board.drawGraphicText(13, 128, 0, 0, 1, "%s", "fixed 1");
    board.drawGraphicText(13, 128, 11, 0, 5, "%s", "Five");
    board.drawGraphicText(13, 200, 0, 0, 3, "%s", "Big");
    board.drawUnicodeTextInTextUnits(13, 270, 0, 0, 7, QStringLiteral("\u00c5ngstr\u00f6m"));
    board.clearRect(13, 204, 10, 10, 4, 0);
    settle(board);
    const QImage picture = board.emulator()->picture();
    int lit = 0;
    // Covers both boards side by side, 2 x 128 columns by 32 rows.
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 256; ++column)
            lit += board.emulator()->isLit(column, row);
    }
    // A loose lower limit out of 8192 dots: it catches a nearly blank picture without tying the
    // test to exact glyph shapes.
    QVERIFY2(lit > 200, qPrintable(QString::number(lit)));
    const QString folder = qEnvironmentVariable("DRAVO_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/tests/boards");
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(folder);
    QVERIFY(picture.save(folder + QStringLiteral("/emulator.png")));
}

#include "tst_emulatordisplayboard.moc"

// This explicit instantiation is the only place in the file that hands the test class to the
// runner.
template struct DravoTest::Registration<TestEmulatorDisplayboard>;
