// The graphic writers of the displayboard link: text, times and clears go to
// the dot-matrix emulator; pictures go to the boards as bitmap frames.

#include "boards/boardformat.h"
#include "boards/devicedisplayboard.h"

#include "app/application.h"
#include "entities/wenloexception.h"
#include "race/datetime.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>

#include <cstring>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Limits of a board's drawing area. Coordinates above them wrap and sizes are cut to them; which
// limits apply depends on the board type and on the kind of drawing.
struct Reach
{
    uint width;
    uint height;
};

constexpr Reach LARGE{1152, 512};
constexpr Reach NARROW{864, 256};
constexpr Reach STANDARD{810, 384};

Reach textReach(int boardType)
{
    return boardType == 13 ? LARGE : boardType == 15 ? NARROW : STANDARD;
}

// Used for times as well as clears. Type 15 has no entry of its own here, so x 850 becomes 40,
// whereas textReach leaves it at 850.
Reach clearReach(int boardType)
{
    return boardType == 13 ? LARGE : STANDARD;
}

Reach imageReach(int boardType)
{
    return boardType == 1 ? STANDARD : LARGE;
}

// A coordinate above the reach wraps; one equal to it stays.
void wrap(uint &x, uint &y, const Reach &reach)
{
    // On a width of 1152, an x of 1200 becomes 48. Both axes wrap separately, so an x that is too
    // large does not move the drawing down.
    if (x > reach.width)
        x %= reach.width;
    if (y > reach.height)
        y %= reach.height;
}

void cut(uint &width, uint &height, const Reach &reach)
{
    // Each size is limited on its own; the position is not taken into account, so x plus width can
    // still exceed the reach.
    width = qMin(width, reach.width);
    height = qMin(height, reach.height);
}

bool isLedBoard(int boardType)
{
    return boardType == 13 || boardType == 15;
}

constexpr uint MAX_PAD = 9;
constexpr uint SIGN_FLAG = 0x8000;
constexpr uint SEPARATOR_BLANKS_FLAG = 0x40;
constexpr ushort BLANK = 0xFF;

// An ordinary space is not matched. placeSign depends on this difference: it skips these cells but
// may put a sign on a space.
bool isBlankOrColon(QChar c)
{
    return c.unicode() == BLANK || c == QLatin1Char(':');
}

// Places the sign of a fitted time in front of its first digit.
void placeSign(QString &text, const boost::optional<qint64> &time, uint flags, char sign)
{
    // A negative time counts as signed in any case, a positive one only with SIGN_FLAG, and zero
    // never does.
    const bool signedValue = time && (*time < 0 || (*time > 0 && (flags & SIGN_FLAG)));
    if (!signedValue && !sign)
        return;
    // The time's own sign replaces a plus or minus from the caller. Any other mark is kept and
    // stands in front of it.
    if (signedValue && (sign == '+' || sign == '-'))
        sign = 0;
    bool plusSlot = (flags & SIGN_FLAG) && sign;
    const int size = text.size();
    int n = 0;
    // Counts the leading empty cells, so that q below starts on the last one before the first
    // digit, or at 0 if there is none.
    while (n < size && (text.at(n) == QLatin1Char(' ') || isBlankOrColon(text.at(n))))
        ++n;
    int q = n > 0 ? n - 1 : 0;
    // Steps left past blanks and colons, and one cell further when two characters have to fit.
    // With "   12.3", a mark P, a positive time and SIGN_FLAG, q goes from 2 to 1 and the result
    // is " P+12.3".
    while (q > 0 && q < size) {
        if (isBlankOrColon(text.at(q))) {
            --q;
        } else if (plusSlot) {
            plusSlot = false;
            --q;
        } else {
            break;
        }
    }
    // A blank or colon under q becomes BLANK and the character moves to the next cell. A colon
    // directly behind the character is blanked too, so no separator is left between sign and
    // digits. With 0 only the cells are adjusted and q advances.
    const auto put = [&text, &q](char placed) {
        if (q < text.size() && isBlankOrColon(text.at(q))) {
            text[q] = QChar(BLANK);
            ++q;
        }
        if (q < text.size() && placed)
            text[q] = QLatin1Char(placed);
        ++q;
        if (q < text.size() && text.at(q) == QLatin1Char(':'))
            text[q] = QChar(BLANK);
    };
    if (sign)
        put(sign);
    if (flags & SIGN_FLAG)
        put(time ? (*time < 0 ? '-' : '+') : 0);
}

} // namespace

void DeviceDisplayboard::emitDrawText(int boardType, uint x, uint y, const QString &text, uint operation, uint font,
                                      bool isUnicode)
{
    wrap(x, y, textReach(boardType));
    emit drawText(boardType, int(x), int(y), text, operation, font, isUnicode);
}

void DeviceDisplayboard::drawGraphicText(int boardType, uint x, uint y, uint operation, uint font,
                                         const char *format, ...)
{
    va_list values;
    va_start(values, format);
    drawGraphicTextV(boardType, x, y, operation, font, format, values);
    va_end(values);
}

void DeviceDisplayboard::drawGraphicTextV(int boardType, uint x, uint y, uint operation, uint font,
                                          const char *format, va_list values)
{
    emitDrawText(boardType, x, y, BoardFormat::fill(format, values), operation, font, false);
}

void DeviceDisplayboard::drawGraphicTextInTextUnits(int boardType, uint x, uint y, uint operation, uint font,
                                                    const char *format, ...)
{
    // Only the LED types 13 and 15 are addressed in pixels here; for other types x and y pass
    // through unchanged.
    if (isLedBoard(boardType))
        textUnitsToPixels(x, y);
    va_list values;
    va_start(values, format);
    drawGraphicTextV(boardType, x, y, operation, font, format, values);
    va_end(values);
}

void DeviceDisplayboard::drawTextInTextUnits(int boardType, uint x, uint y, uint operation, uint font,
                                             const QByteArray &text)
{
    // Handing the text over as an argument of "%s" keeps percent signs in it from being read as
    // conversions.
    drawGraphicTextInTextUnits(boardType, x, y, operation, font, "%s", text.constData());
}

void DeviceDisplayboard::drawUnicodeTextInTextUnits(int boardType, uint x, uint y, uint operation, uint font,
                                                    const QString &text)
{
    if (isLedBoard(boardType))
        textUnitsToPixels(x, y);
    emitDrawText(boardType, x, y, text, operation, font, true);
}

// Formats the time into a byte buffer, marks empty leading cells with BLANK, fits the text to the
// width if one is given, and emits it. The sign goes to the formatter only without a width;
// otherwise placeSign adds it after fitting, when the digits have their final places.
void DeviceDisplayboard::drawTimeText(int boardType, uint x, uint y, uint operation, uint font, int width,
                                      uint flags, uint pad, const boost::optional<qint64> &time, char *previous,
                                      char sign, const boost::optional<bool> &onlySeconds)
{
    const bool secondsOnly = onlySecondsFor(onlySeconds);
    const bool proportional = font == 0 || font == 2 || font == 3 || font == 4 || font == 6;
    char buffer[32] = {};
    const uint start = qMin<uint>(DateTime::formatOptionalTime(time, buffer, 32, flags, secondsOnly, false,
                                                               width == 0 ? sign : char(0), proportional, previous),
                                  20);
    // The blanks overwrite the terminating zero, and the zero fill of the buffer then ends the
    // text. The time and its padding together must therefore leave at least one of the 32 bytes
    // zero.
    std::memset(buffer + start + std::strlen(buffer + start), ' ', qMin(pad, MAX_PAD));
    // The position test is needed because the shifted positions below can be negative. Only a
    // space is replaced, so a digit or separator in that cell survives.
    const auto blankDigit = [&buffer](int position) {
        if (position > 0 && buffer[position] == ' ')
            buffer[position] = char(BLANK);
    };
    if (flags & SEPARATOR_BLANKS_FLAG) {
        for (const int position : {2, 5, 8})
            blankDigit(position);
    } else if (secondsOnly) {
        buffer[0] = char(BLANK);
        buffer[1] = char(BLANK);
    } else {
        // Bits 8 to 11 of flags shift the cells to the left: k = 1 gives 1, 4 and 7, while k = 3
        // gives -1, 2 and 5, of which -1 is skipped.
        const int k = int((flags >> 8) & 0x0F);
        for (const int position : {2 - k, 5 - k, 8 - k})
            blankDigit(position);
    }
    // Latin-1 maps the byte 0xFF to the character of the same code, which is what isBlankOrColon
    // compares with.
    QString text = QString::fromLatin1(buffer + start);
    if (width != 0) {
        fitTextToWidth(boardType, text, width, font, true);
        placeSign(text, time, flags, sign);
    }
    const Reach reach = clearReach(boardType);
    wrap(x, y, reach);
    emit drawText(boardType, int(x), int(y), text, operation, font, false);
}

void DeviceDisplayboard::drawGraphicTextFields(int boardType, uint x, uint y, uint operation, uint font, int width,
                                               uint flags, uint pad, const boost::optional<qint64> &time,
                                               char *previous, char sign, const boost::optional<bool> &onlySeconds)
{
    if (isLedBoard(boardType))
        textUnitsToPixels(x, y);
    drawTimeText(boardType, x, y, operation, font, width, flags, pad, time, previous, sign, onlySeconds);
}

void DeviceDisplayboard::clearRect(int boardType, uint x, uint y, uint width, uint height, uint operation)
{
    const Reach reach = clearReach(boardType);
    wrap(x, y, reach);
    cut(width, height, reach);
    emit resetRect(int(x), int(y), int(width), int(height), operation);
}

void DeviceDisplayboard::clearRectInTextUnits(int boardType, uint x, uint y, uint width, uint height,
                                              uint operation)
{
    if (isLedBoard(boardType)) {
        // This has to be read before the conversion below, which changes y in place.
        const bool onThirdSubRow = y % 24 == 16;
        textUnitsToPixels(x, y);
        textUnitsToPixels(width, height);
        // The row rule would reach one dot into the row below.
        if (onThirdSubRow && height == 11)
            height = 10;
    }
    clearRect(boardType, x, y, width, height, operation);
}

// Renders text with a Qt font into a one-bit picture and sends it through tab_image. The row
// height follows from board type and font, and the font size is then searched to fill that height.
void DeviceDisplayboard::tab_g_unicode(int boardType, uint x, uint y, uint operation, uint font, const QString &text,
                                       bool fullHeight, uint width)
{
    try {
        int height = 0;
        if (boardType == 0 || boardType == 15) {
            height = 16;
        } else if (boardType == 1 || boardType == 13) {
            const bool large = boardType == 13;
            if (font == 1)
                height = large ? 10 : 8;
            else if (font == 2 || font == 5)
                height = large ? 16 : 12;
            else if (font == 3)
                height = large ? 32 : 24;
        }
        // Board types and fonts without a height above end here, as does a zero width, before any
        // picture is created.
        if (height == 0 || width == 0)
            return;
        int margin = 0;
        if (font == 1) {
            fullHeight = false;
            margin = 1;
        }
        QFont face(QStringLiteral("arialuni"));
        face.setStyleStrategy(QFont::NoAntialias);
        int pixelSize = 6;
        constexpr int LARGEST = 256;
        // Takes the smallest pixel size whose line height, or ascent when not at full height,
        // reaches the target. For font 1 on board 13 that is an ascent of at least 11. If none
        // fits, the last size tried, 255, stays set.
        for (; pixelSize < LARGEST; ++pixelSize) {
            face.setPixelSize(pixelSize);
            const QFontMetrics metrics(face);
            if ((fullHeight ? metrics.height() : metrics.ascent()) >= height + margin)
                break;
        }
        const QFontMetrics metrics(face);
        const Application *application = applicationPointer.data();
        const bool rightToLeft = application && application->currentLanguage() == QLatin1String("ar");
        QString elided = metrics.elidedText(text, rightToLeft ? Qt::ElideLeft : Qt::ElideRight, int(width));
        // The ellipsis character at the end is replaced by a plain full stop. Text cut on the left
        // for Arabic has its ellipsis in front and keeps it.
        if (elided.size() > 1 && elided.endsWith(QChar(0x2026)))
            elided[elided.size() - 1] = QLatin1Char('.');

        QImage canvas(int(width), height, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            QPainter painter(&canvas);
            painter.setFont(face);
            painter.setPen(Qt::white);
            // Without full height the baseline sits on the picture's last
            // row (above the margin): the leading over the capitals is cut.
            const int top = (fullHeight ? 0 : height - metrics.ascent()) - margin;
            // With height 10, margin 1 and an ascent of 11, top is -2 and the baseline lies at 9.
            // The part above the picture is clipped.
            painter.drawText(QRect(0, top, int(width), metrics.height()), Qt::AlignLeft | Qt::AlignTop, elided);
        }
        QImage picture(int(width), height, QImage::Format_Mono);
        picture.fill(0);
        for (int row = 0; row < height; ++row) {
            const QRgb *pixels = reinterpret_cast<const QRgb *>(canvas.constScanLine(row));
            for (int column = 0; column < int(width); ++column) {
                // Turns the white-on-black drawing into index 1 for lit dots, the value tab_image
                // tests in mono pictures.
                if (qGray(pixels[column]) > 127)
                    picture.setPixel(column, row, 1);
            }
        }
        // Only the width the text really covers is sent, at most the given width, so short text
        // does not blank the area to its right. An empty text gives 0, and tab_image then sends
        // nothing.
        const uint drawn = uint(qBound(0, metrics.boundingRect(elided).width(), int(width)));
        tab_image(boardType, x, y, drawn, uint(height), operation, picture);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::DeviceDisplayboard::tab_g_unicode", __FILE__,
                                           __LINE__);
    }
}

// Builds one frame: a header with position, operation and size, followed by the dots column by
// column from left to right. Sizes are cut before the header is written, so that header and data
// agree.
void DeviceDisplayboard::tab_image(int boardType, uint x, uint y, uint width, uint height, uint operation,
                                   const QImage &picture)
{
    try {
        if (width == 0 || height == 0)
            return;
        const Reach reach = imageReach(boardType);
        wrap(x, y, reach);
        cut(width, height, reach);
        const bool mono = picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
        // Dots outside the picture count as dark, so the requested size may exceed the picture's.
        // Mono pictures are read by index, others by a grey value above 127.
        const auto lit = [&picture, mono](int column, int row) {
            if (column >= picture.width() || row >= picture.height())
                return false;
            return mono ? picture.pixelIndex(column, row) == 1 : qGray(picture.pixel(column, row)) > 127;
        };
        // Low byte first: 300, which is 0x012C, is sent as 2C 01.
        const auto append16 = [](QByteArray &frame, uint value) {
            frame.append(char(value & 0xFF));
            frame.append(char((value >> 8) & 0xFF));
        };
        QByteArray frame;
        frame.append(ESC).append(char(0x40)).append('I');
        append16(frame, x);
        append16(frame, y);
        frame.append(char(operation)).append(char(0));
        append16(frame, width);
        append16(frame, height);
        // Rounded up to whole bytes: a height of 10 or 16 takes two bytes per column, a height of
        // 8 one.
        const int bytesPerColumn = int((height + 7) / 8);
        frame.reserve(frame.size() + int(width) * bytesPerColumn + 2);
        for (int column = 0; column < int(width); ++column) {
            for (int j = 0; j < bytesPerColumn; ++j) {
                uchar byte = 0;
                for (int n = 0; n < 8; ++n) {
                    const int row = 8 * j + n;
                    // The lowest bit is the upper dot, so row 9 is bit 1 of the second byte. The
                    // height test keeps the filler bits of the last byte at 0 even where the
                    // picture has more rows.
                    if (row < int(height) && lit(column, row))
                        byte |= uchar(1u << n);
                }
                frame.append(char(byte));
            }
        }
        sendData(frame, 0, nullptr, true);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::DeviceDisplayboard::tab_image", __FILE__,
                                           __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
