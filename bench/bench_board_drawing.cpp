// The displayboard drawing, per call, each beside one QPainter text draw at a
// fixed size into a picture of the same size, measured in the same run:
// - EmulatorDisplayboardThread::onDrawText of an 8-character time in the
//   32-row digit font, XOR so that every dot changes each call, and again
//   with the same text and operation 0 (nothing changes: map look-ups only);
// - DeviceDisplayboard::tab_g_unicode of a 16-row line 256 dots wide, which
//   searches its font size from 6 px up and sends a bitmap frame.
//
// Run: build/bench/bench_board_drawing

#include "boards/devicedisplayboard.h"
#include "boards/emulatordisplayboardthread.h"

#include "benchtiming.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using Wenlo::Vek3::UI::DeviceDisplayboard;
using Wenlo::Vek3::UI::EmulatorDisplayboardThread;

namespace {

constexpr int CALLS = 2000;

double painterBaseline(int width, int height, int pixelSize, const QString &text)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setPixelSize(pixelSize);
    face.setStyleStrategy(QFont::NoAntialias);
    return BenchTiming::msPerCall(CALLS, [&] {
        QPainter painter(&picture);
        painter.setFont(face);
        painter.setPen(Qt::white);
        painter.drawText(0, pixelSize, text);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    DeviceDisplayboard board(nullptr);
    EmulatorDisplayboardThread *emulator = board.emulator();
    const QString time = QStringLiteral("12:34.56");

    emulator->onDrawText(13, 0, 0, time, 0, 4, false); // renders the glyphs once
    const double xorDraw = BenchTiming::msPerCall(CALLS, [&] {
        emulator->onDrawText(13, 0, 0, time, EmulatorDisplayboardThread::XOR, 4, false);
    });
    const double sameDraw = BenchTiming::msPerCall(CALLS, [&] { emulator->onDrawText(13, 0, 0, time, 0, 4, false); });
    const double drawBaseline = painterBaseline(640, 32, 32, time);

    const QString line = QStringLiteral("Ångström 12:34.56");
    const double unicode = BenchTiming::msPerCall(CALLS, [&] { board.tab_g_unicode(13, 0, 0, 0, 2, line, false, 256); });
    const double unicodeBaseline = painterBaseline(256, 16, 16, line);

    std::printf("onDrawText, 8 characters, font 4, XOR:      %8.4f ms/call\n", xorDraw);
    std::printf("onDrawText, same text again (no change):    %8.4f ms/call\n", sameDraw);
    std::printf("  baseline QPainter::drawText 32 px:        %8.4f ms/call\n", drawBaseline);
    std::printf("tab_g_unicode, 16 rows, 256 wide:           %8.4f ms/call\n", unicode);
    std::printf("  baseline QPainter::drawText 16 px:        %8.4f ms/call\n", unicodeBaseline);
    return 0;
}
