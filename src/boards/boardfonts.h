#pragma once
// The bitmap fonts of the dot-matrix emulator, one per board type, font
// number and script. Each maps a character code to a glyph through its code
// ranges; the glyphs are ours, rendered once, on first use, from the packaged
// DejaVu faces at the font's height (and fixed width, where it has one).
//
// Thread rules: any thread; a font renders a glyph under its own mutex and
// never changes a glyph once made.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardFont
{
public:
    struct Range
    {
        ushort start;
        ushort count;
    };
    // Its rows from the top, each in bytesPerRow bytes, the leftmost dot in
    // the most significant bit of the first byte.
    struct Glyph
    {
        int width = 0;
        int bytesPerRow = 0;
        QByteArray rows;

        bool bit(int row, int column) const
        {
            return uchar(rows.at(row * bytesPerRow + column / 8)) & (0x80 >> (column % 8));
        }
    };

    // fixedWidth 0: proportional.
    BoardFont(int height, int fixedWidth, QVector<Range> ranges, QString family);

    int height() const { return m_height; }
    ushort firstCode() const { return m_firstCode; }
    ushort lastCode() const { return m_lastCode; }
    // The first range that ends above code gives the index, counted in
    // unsigned 16 bits: a code in a gap takes a glyph of an earlier range.
    ushort glyphIndex(ushort code) const;
    // The glyph of code b as the emulator draws it: glyph 0 outside the
    // font's codes.
    const Glyph &glyphForByte(uchar code) const;
    const Glyph &glyph(ushort index) const;

    // The font of a board type, number and script; null when there is none.
    static const BoardFont *find(int boardType, uint font, bool isUnicode);

private:
    ushort codeOf(ushort index) const;
    Glyph render(ushort code) const;

    const int m_height;
    const int m_fixedWidth;
    const QVector<Range> m_ranges;
    const QString m_family;
    ushort m_firstCode = 0;
    ushort m_lastCode = 0;
    int m_glyphCount = 0;
    mutable QMutex m_mutex;
    mutable QHash<ushort, Glyph> m_glyphs;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
