// A line of another maker's board protocol handed to the displayboard link,
// and the same bytes sent as a frame of our own. Holds for any input: the
// line leaves unchanged, once; the echo never carries more than the line
// held (two added blanks, or the emulator's 21-blank clear, aside) and names
// at most the sixteen emulator lines; the frame's echo never reads past it.

#include "fuzzsupport.h"

#include "boards/devicedisplayboard.h"

#include <QObject>

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

namespace {

struct Captured
{
    int frames = 0;
    QByteArray frame;
    int echoes = 0;
    int longestEcho = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static DeviceDisplayboard *board = new DeviceDisplayboard(nullptr);
    static Captured captured;
    static const bool connected = [] {
        QObject::connect(board, &DeviceDisplayboard::sendSocketData, [](const QByteArray &frame) {
            ++captured.frames;
            captured.frame = frame;
        });
        QObject::connect(board, &DeviceDisplayboard::displayboardDataInternal, [](int, int, const QString &text) {
            ++captured.echoes;
            captured.longestEcho = qMax(captured.longestEcho, text.size());
        });
        return true;
    }();
    Q_UNUSED(connected)

    const QByteArray line = DravoFuzz::bytes(data, size);
    captured = Captured();
    board->parseBoardInput(line.size(), line.constData());
    if (line.isEmpty()) {
        require(captured.frames == 0 && captured.echoes == 0, "an empty line sends nothing");
    } else {
        require(captured.frames == 1 && captured.frame == line, "the line leaves unchanged, once");
        require(captured.echoes <= 16, "at most the sixteen emulator lines");
        require(captured.longestEcho <= qMax(line.size() + 2, 21), "the echo holds no more than the line");
    }

    captured = Captured();
    QByteArray frame;
    board->sendData(frame, line.size(), line.constData(), true);
    require(captured.frames == 1 && captured.frame.size() == line.size() + 2, "the frame leaves with its trailer");
    require(captured.echoes <= 1, "one echo at most");
    require(captured.longestEcho <= line.size(), "the echo reads only the frame");
    return 0;
}
