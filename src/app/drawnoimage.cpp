// Draws the picture the image provider shows before the displayboard
// emulator has delivered one: a crossed-out picture frame, 200 by 200 pixels.
// Run at build time; the picture is ours, so nothing third-party is shipped.
//
//   dravo_draw_no_image <output.png>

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
    constexpr int side = 200;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor(0x2d, 0x33, 0x39));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor line(0xb8, 0xc0, 0xc8);

    // The frame of a picture.
    painter.setPen(QPen(line, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(36, 46, 128, 108), 10, 10);

    // A sun and two hills inside it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    painter.drawEllipse(QPointF(128, 80), 12, 12);
    QPainterPath hills;
    hills.moveTo(44, 146);
    hills.lineTo(84, 96);
    hills.lineTo(108, 124);
    hills.lineTo(124, 108);
    hills.lineTo(156, 146);
    hills.closeSubpath();
    painter.drawPath(hills);

    // Crossed out: there is no picture yet.
    painter.setPen(QPen(QColor(0xd1, 0x2f, 0x2f), 12, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(30, 170), QPointF(170, 30));
    painter.end();

    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
