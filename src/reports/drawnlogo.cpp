// Draws the logo in the header of the PDF reports: a grey stopwatch and the
// word DRAVO in stroked capitals, 94 pixels high (the height the page draws
// it at). Run at build time; the picture is ours and needs no font.
//
//   dravo_draw_logo <output.png>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    constexpr int height = 94;
    constexpr int top = 17;
    constexpr int bottom = 77;
    constexpr int letterWidth = 44;
    constexpr int advance = 58;
    QImage image(396, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey(0x8b, 0x8a, 0x8a);
    painter.setPen(QPen(grey, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    // The stopwatch: dial, crown and one hand.
    painter.drawEllipse(QPointF(40, 53), 29, 29);
    painter.drawLine(QPointF(40, 53), QPointF(54, 38));
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey);
    painter.drawRect(QRectF(33, 6, 14, 9));
    painter.setPen(QPen(grey, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    QPainterPath word;
    qreal x = 96;
    // D
    word.moveTo(x, top);
    word.lineTo(x + 16, top);
    word.cubicTo(x + letterWidth + 10, top, x + letterWidth + 10, bottom, x + 16, bottom);
    word.lineTo(x, bottom);
    word.closeSubpath();
    x += advance;
    // R
    const qreal middle = (top + bottom) / 2.0;
    word.moveTo(x, bottom);
    word.lineTo(x, top);
    word.lineTo(x + 24, top);
    word.cubicTo(x + letterWidth + 2, top, x + letterWidth + 2, middle, x + 24, middle);
    word.lineTo(x, middle);
    word.moveTo(x + 20, middle);
    word.lineTo(x + letterWidth, bottom);
    x += advance;
    // A
    word.moveTo(x, bottom);
    word.lineTo(x + letterWidth / 2.0, top);
    word.lineTo(x + letterWidth, bottom);
    word.moveTo(x + 9, bottom - 20);
    word.lineTo(x + letterWidth - 9, bottom - 20);
    x += advance;
    // V
    word.moveTo(x, top);
    word.lineTo(x + letterWidth / 2.0, bottom);
    word.lineTo(x + letterWidth, top);
    x += advance;
    // O
    word.addEllipse(QRectF(x, top, letterWidth, bottom - top));
    painter.drawPath(word);
    painter.end();

    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
