/*
 * Turns character codes into one-bit glyphs for the dot-matrix boards. A lookup picks one of a
 * fixed set of fonts; a code then becomes a glyph index through the font's ranges, and the index
 * is the key of the glyph cache. On a miss the index is turned back into a code, drawn with Qt in
 * white on black and packed into bits. Ranges must be ascending and must not overlap, as both
 * conversions walk them in order.
 */
#include "boards/boardfonts.h"

#include "app/appfonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// This code is never drawn as a character; render gives it an unlit cell.
constexpr ushort BLANK_DIGIT = 0xFF;

const QString SANS = packagedSansFamily();
const QString MONO = QStringLiteral("DejaVu Sans Mono");

// Each pair is a first code and a count, so {32, 97} covers 32 to 128 and {160, 96} covers 160 to
// 255. Changing a count shifts the glyph index of every later range.
const QVector<BoardFont::Range> LATIN_128 = {{32, 97}, {160, 96}};
const QVector<BoardFont::Range> LATIN = {{32, 95}, {160, 96}};
const QVector<BoardFont::Range> LATIN_WITH_128 = {{32, 95}, {128, 1}, {160, 96}};
const QVector<BoardFont::Range> UNICODE_LARGE = {{32, 560}, {880, 400}, {1536, 256}, {8352, 48}, {12032, 512},
                                                 {19968, 20992}};
const QVector<BoardFont::Range> UNICODE_NARROW = {{32, 224}, {880, 400}, {1536, 256}, {8352, 48}, {12032, 512},
                                                  {19968, 20992}};

// The face at the largest pixel size whose line fits height rows.
QFont faceFor(const QString &family, int height)
{
    // Antialiasing is off and hinting is full because a dot is either lit or dark; grey edges
    // would be cut unevenly by the threshold in render.
    QFont face(family);
    face.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    face.setHintingPreference(QFont::PreferFullHinting);
    // Pixel size and line height differ, so the size is stepped down from height until ascent and
    // descent fit. Size 4 is taken unmeasured when nothing larger fits.
    for (int size = height; size > 4; --size) {
        face.setPixelSize(size);
        if (QFontMetrics(face).height() <= height)
            return face;
    }
    face.setPixelSize(4);
    return face;
}

} // namespace

BoardFont::BoardFont(int height, int fixedWidth, QVector<Range> ranges, QString family)
    : m_height(height)
    , m_fixedWidth(fixedWidth)
    , m_ranges(std::move(ranges))
    , m_family(std::move(family))
{
    if (!m_ranges.isEmpty()) {
        m_firstCode = m_ranges.first().start;
        // LATIN gives 32 as first code, 160 + 96 - 1 = 255 as last code and 95 + 96 = 191 glyphs.
        m_lastCode = ushort(m_ranges.last().start + m_ranges.last().count - 1);
    }
    for (const Range &range : m_ranges)
        m_glyphCount += range.count;
}

ushort BoardFont::glyphIndex(ushort code) const
{
    ushort before = 0;
    for (const Range &range : m_ranges) {
        // Summed as uint so that a range ending at the top of the 16-bit codes cannot wrap. In
        // LATIN, code 65 gives index 33 and code 160 gives 95; code 127 lies in the gap and gives
        // 95 + 127 - 160 = 62, the glyph of code 94.
        if (uint(range.start) + range.count > code)
            return ushort(before + code - range.start);
        before = ushort(before + range.count);
    }
    return 0;
}

// The inverse of glyphIndex for codes inside a range: in LATIN, index 95 is past the first 95
// codes and becomes 160 + 0. An index past all ranges falls back to the first code.
ushort BoardFont::codeOf(ushort index) const
{
    for (const Range &range : m_ranges) {
        if (index < range.count)
            return ushort(range.start + index);
        index = ushort(index - range.count);
    }
    return m_firstCode;
}

const BoardFont::Glyph &BoardFont::glyphForByte(uchar code) const
{
    // Tests the outer bounds only; a code in a gap between ranges passes and is settled by
    // glyphIndex.
    const bool covered = !m_ranges.isEmpty() && code >= m_firstCode && code <= m_lastCode;
    return glyph(covered ? glyphIndex(code) : 0);
}

const BoardFont::Glyph &BoardFont::glyph(ushort index) const
{
    // Also catches the wrapped index that glyphIndex gives for a code below the first range.
    if (int(index) >= m_glyphCount)
        index = 0;
    // Held while rendering too, so two threads asking for the same new glyph do not both make it.
    QMutexLocker locker(&m_mutex);
    auto found = m_glyphs.constFind(index);
    if (found == m_glyphs.constEnd())
        found = m_glyphs.insert(index, render(codeOf(index)));
    return *found;
}

BoardFont::Glyph BoardFont::render(ushort code) const
{
    const QFont face = faceFor(m_family, m_height);
    const QFontMetrics metrics(face);
    // The blank digit stays dark, as wide as a separator.
    const bool blankDigit = code == BLANK_DIGIT;
    const QString character = blankDigit ? QStringLiteral(":") : QString(QChar(code));
    Glyph glyph;
    glyph.width = m_fixedWidth > 0 ? m_fixedWidth : qMax(1, metrics.horizontalAdvance(character));
    // Rounded up to whole bytes: a width of 14 takes 2 bytes a row, a width of 7 takes 1.
    glyph.bytesPerRow = (glyph.width + 7) / 8;
    glyph.rows = QByteArray(glyph.bytesPerRow * m_height, '\0');
    if (blankDigit)
        return glyph;
    QImage canvas(glyph.width, m_height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.setFont(face);
        painter.setPen(Qt::white);
        // Centres the character in a fixed cell; one wider than the cell gets a negative left and
        // loses dots on both sides.
        const int left = m_fixedWidth > 0 ? (m_fixedWidth - metrics.horizontalAdvance(character)) / 2 : 0;
        const int top = (m_height - metrics.height()) / 2;
        // drawText takes the baseline, not the top edge, hence the added ascent.
        painter.drawText(left, top + metrics.ascent(), character);
    }
    for (int row = 0; row < m_height; ++row) {
        const QRgb *pixels = reinterpret_cast<const QRgb *>(canvas.constScanLine(row));
        for (int column = 0; column < glyph.width; ++column) {
            // Packs the dots as Glyph::bit reads them: column 9 sets mask 0x40 in the row's second
            // byte. Both must change together.
            if (qGray(pixels[column]) > 127)
                glyph.rows[row * glyph.bytesPerRow + column / 8] =
                    char(uchar(glyph.rows.at(row * glyph.bytesPerRow + column / 8)) | (0x80 >> (column % 8)));
        }
    }
    return glyph;
}

const BoardFont *BoardFont::find(int boardType, uint font, bool isUnicode)
{
    // All of these are built at the first call and live until the program ends, so callers may
    // keep the pointer. Building one is cheap, as glyphs are rendered only when asked for.
    static const BoardFont fixed10(10, 7, LATIN_128, MONO);
    static const BoardFont sans16(16, 0, LATIN_128, SANS);
    static const BoardFont sans32(32, 0, LATIN_WITH_128, SANS);
    static const BoardFont digits32(32, 0, LATIN, SANS);
    static const BoardFont fixed16(16, 14, LATIN_128, MONO);
    static const BoardFont plain32(32, 0, LATIN, SANS);
    static const BoardFont unicode16(16, 0, UNICODE_LARGE, SANS);
    static const BoardFont unicode32(32, 0, UNICODE_LARGE, SANS);
    static const BoardFont narrow16(16, 0, LATIN_128, SANS);
    static const BoardFont narrowUnicode16(16, 0, UNICODE_NARROW, SANS);

    // Board type 15 has one font per script and ignores the font number; type 13 answers null for
    // a number not listed below.
    if (boardType == 15)
        return isUnicode ? &narrowUnicode16 : &narrow16;
    if (boardType != 13)
        return nullptr;
    if (isUnicode) {
        switch (font) {
        case 1:
        case 2:
        case 7:
            return &unicode16;
        case 6:
        case 8:
            return &unicode32;
        default:
            return nullptr;
        }
    }
    switch (font) {
    case 1:
        return &fixed10;
    case 2:
        return &sans16;
    case 3:
        return &sans32;
    case 4:
        return &digits32;
    case 5:
        return &fixed16;
    case 6:
        return &plain32;
    default:
        return nullptr;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
