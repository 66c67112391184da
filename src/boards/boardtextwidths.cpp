// The character widths of the board fonts and the fitting of a text to a
// width, with the text-unit grid of the graphic layouts.

#include "boards/devicedisplayboard.h"

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using WidthRow = std::array<quint8, 32>;
using WidthTable = std::array<WidthRow, 7>; // codes 32-255

// Board types 13 and 15 share their widths; codes 128-252 are all wide.
constexpr int WIDE_FROM = 128;
// Codes 253 to 255 lie above this bound and take the separate last width of their font.
constexpr int WIDE_TO = 252;

// Only the rows for codes 32 to 127 are filled; the other four are zero-initialized and
// ledTableWidth does not read them.
constexpr WidthTable FONT2_LED = {{
    {10, 4, 8, 10, 8, 15, 12, 4, 5, 5, 7, 10, 4, 10, 4, 6, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 4, 4, 9, 9, 9, 10},
    {15, 12, 11, 12, 11, 10, 10, 12, 11, 4, 10, 12, 10, 14, 11, 12, 10, 13, 12, 11, 12, 11, 12, 17, 12, 12, 10, 4, 6,
     4, 10, 11},
    {5, 9, 10, 9, 10, 9, 8, 7, 10, 4, 6, 9, 4, 14, 10, 10, 7, 7, 7, 9, 7, 10, 10, 14, 11, 8, 10, 5, 4, 5, 9, 18},
}};
constexpr int FONT2_LED_WIDE = 18;
constexpr int FONT2_LED_LAST = 4;

// All seven rows are filled here, so tableWidth can look up any code from 32 to 255 directly.
constexpr WidthTable FONT2_OTHER = {{
    {7, 3, 6, 7, 6, 9, 9, 3, 4, 4, 6, 7, 3, 4, 3, 5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 7, 8, 7, 8},
    {11, 8, 8, 8, 8, 7, 7, 9, 8, 3, 7, 8, 7, 10, 8, 9, 8, 9, 9, 8, 9, 8, 10, 10, 8, 9, 8, 4, 5, 4, 7, 8},
    {4, 7, 7, 7, 7, 7, 6, 7, 7, 3, 4, 7, 3, 11, 7, 7, 7, 7, 6, 7, 5, 7, 8, 12, 7, 8, 6, 5, 2, 5, 8, 9},
    {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5, 4, 4, 7, 6, 6, 11, 13, 7, 7, 7, 7, 7, 8, 8, 7, 6, 8, 8, 7, 7, 7},
    {4, 7, 7, 7, 7, 5, 5, 8, 4, 8, 11, 12, 3, 7, 7, 8, 8, 5, 9, 4, 13, 7, 4, 13, 3, 3, 6, 6, 5, 8, 14, 5},
    {12, 7, 4, 11, 9, 5, 11, 4, 11, 7, 5, 5, 4, 3, 3, 9, 11, 7, 8, 7, 8, 7, 6, 7, 7, 7, 7, 7, 5, 7, 4, 6},
    {6, 6, 9, 8, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5, 7, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
}};

constexpr WidthTable FONT3_LED = {{
    {20, 6, 14, 20, 15, 29, 25, 6, 8, 8, 14, 20, 6, 20, 6, 11, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 6, 6, 19, 19,
     19, 19},
    {26, 26, 22, 23, 22, 20, 18, 25, 21, 6, 18, 23, 19, 26, 21, 25, 21, 25, 23, 21, 20, 21, 25, 34, 25, 24, 22, 10, 11,
     10, 18, 21},
    {10, 18, 19, 18, 19, 18, 13, 14, 17, 6, 9, 18, 6, 28, 18, 20, 14, 14, 13, 17, 13, 18, 20, 28, 20, 15, 17, 11, 5,
     11, 20, 20},
}};
constexpr int FONT3_LED_WIDE = 20;
constexpr int FONT3_LED_LAST = 6;

constexpr WidthTable FONT3_OTHER = {{
    {15, 5, 11, 15, 11, 22, 18, 5, 6, 6, 9, 15, 5, 15, 5, 5, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 5, 5, 14, 14, 14,
     13},
    {21, 16, 17, 16, 17, 15, 14, 18, 16, 5, 13, 17, 14, 20, 16, 19, 16, 19, 16, 14, 15, 16, 19, 20, 17, 17, 16, 9, 5,
     9, 14, 15},
    {5, 12, 11, 11, 11, 10, 10, 11, 11, 4, 10, 12, 10, 14, 11, 12, 10, 12, 11, 9, 12, 11, 12, 14, 10, 10, 10, 10, 5,
     10, 9, 15},
    {15, 11, 10, 12, 12, 12, 12, 15, 10, 10, 10, 6, 6, 5, 15, 12, 15, 16, 15, 12, 12, 12, 11, 11, 10, 16, 14, 15, 10,
     12, 14, 15},
    {12, 6, 12, 11, 11, 15, 7, 7, 15, 5, 9, 15, 15, 16, 9, 9, 16, 16, 6, 15, 6, 17, 11, 5, 16, 4, 4, 8, 8, 6, 11, 18},
    {7, 14, 9, 5, 15, 9, 7, 14, 5, 14, 12, 8, 5, 5, 4, 5, 12, 16, 16, 10, 16, 12, 14, 7, 12, 15, 15, 15, 15, 15, 15,
     15},
    {6, 10, 5, 13, 13, 13, 13, 14, 14, 14, 14, 14, 14, 10, 15, 14, 15, 12, 15, 15, 15, 15, 12, 15, 15, 15, 15, 15, 15,
     6, 15, 5},
}};

bool isLedBoard(int boardType)
{
    return boardType == 13 || boardType == 15;
}

// The code must lie in 32 to 255, because operator[] checks no bounds. 'A' is 65, so 33 gives row
// 1, column 1, which is 12 in FONT2_LED.
int tableWidth(const WidthTable &table, int code)
{
    return table[std::size_t((code - 32) / 32)][std::size_t((code - 32) % 32)];
}

// In font 2, code 252 gives 18 and code 253 gives 4. The test for the lower range must come first,
// since codes below 128 would also pass the upper one.
int ledTableWidth(const WidthTable &table, int wide, int last, int code)
{
    if (code < WIDE_FROM)
        return tableWidth(table, code);
    return code <= WIDE_TO ? wide : last;
}

// Fonts 4 and 6 on types 13 and 15: digits, signs and separators.
int ledDigitWidth(int code)
{
    switch (code) {
    case ',':
    case '.':
    case ':':
    case ';':
    case 0xFD:
    case 0xFE:
    case 0xFF:
        return 10;
    case '/':
        return 17;
    // Whatever is not a separator, letters and the blank included, counts as wide as a digit.
    default:
        return 18;
    }
}

} // namespace

int DeviceDisplayboard::boardCharacterWidth(int boardType, uint font, ushort character)
{
    const bool led = isLedBoard(boardType);
    // Fonts 2 and 3 have no widths below the blank or outside Latin-1: such
    // a character is as wide as the blank, or as the '?' it becomes.
    int code = character;
    // This clamp keeps the index inside the tables. 0x20AC becomes '?', code 63, which is the last
    // column of row 0. The other fonts use the code unchanged.
    if (font == 2 || font == 3)
        code = character < 32 ? ' ' : character > 0xFF ? '?' : character;
    switch (font) {
    case 1:
        return led ? 7 : 6;
    case 2:
        return led ? ledTableWidth(FONT2_LED, FONT2_LED_WIDE, FONT2_LED_LAST, code) : tableWidth(FONT2_OTHER, code);
    case 3:
        return led ? ledTableWidth(FONT3_LED, FONT3_LED_WIDE, FONT3_LED_LAST, code) : tableWidth(FONT3_OTHER, code);
    case 4:
    case 6: {
        if (led)
            return ledDigitWidth(code);
        // Comma and semicolon take the full digit width here, unlike on the LED boards.
        const bool narrow = code == '.' || code == ':' || code == 0xFF;
        if (font == 4)
            return narrow ? 7 : 15;
        return narrow ? 5 : 13;
    }
    // Fonts without widths report 0, which would let any text fit, so fitTextToWidth sorts them
    // out before it measures.
    default:
        return 0;
    }
}

// Both text and width are changed in place: text is cut to what fits, and width comes back in the
// scaled units for type 13. The result is the number of UTF-16 units kept.
int DeviceDisplayboard::fitTextToWidth(int boardType, QString &text, int &width, uint font, bool keepRight)
{
    // For these fonts neither text nor width is touched, so the width stays unscaled even on type
    // 13.
    if (font == 0 || font == 5 || font > 6)
        return text.size();
    // Multiplying before dividing keeps the precision: 45 becomes 64, and 100 becomes 142 with the
    // fraction dropped. Passing the same variable in again would scale it twice.
    if (boardType == 13)
        width = width * 128 / 90;
    const int count = text.size();
    int sum = 0;
    int kept = 0;
    while (kept < count) {
        // With keepRight the sum runs from the last character backwards, so the end of the text
        // survives the cut.
        const int at = keepRight ? count - 1 - kept : kept;
        sum += boardCharacterWidth(boardType, font, text.at(at).unicode());
        // A sum equal to the width still fits. Font 1 on a board that is not LED, with width 20,
        // sums 6, 12, 18, 24 and keeps three characters. With a width of zero or less nothing is
        // kept.
        if (sum > width)
            break;
        ++kept;
    }
    if (kept < count)
        text = keepRight ? text.right(kept) : text.left(kept);
    return kept;
}

void DeviceDisplayboard::textUnitsToPixels(uint &x, uint &y)
{
    // Columns are stretched from 90 to 128, the same ratio that fitTextToWidth uses for type 13.
    x = x * 128 / 90;
    const uint row = y / 24;
    uint sub = y % 24;
    // A row of 24 units becomes 32 pixels. The offsets 8 and 16 would give 10.67 and 21.33 and are
    // rounded up; other offsets are added unscaled. So y = 40 is row 1, offset 16, and becomes 32
    // + 22 = 54.
    switch (sub) {
    case 8:
        sub = 11;
        break;
    case 12:
        sub = 16;
        break;
    case 16:
        sub = 22;
        break;
    default:
        break;
    }
    y = row * 32 + sub;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
