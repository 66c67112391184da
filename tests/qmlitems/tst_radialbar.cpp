// What the radial bar paints, recorded from its painter: the track, the
// disc, the text and the progress arc in that order, each with its angles
// in sixteenths of a degree.

#include "testmain.h"

#include "recordingpainter.h"

#include "qmlitems/radialbar.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Wenlo::Vek3::UI::RadialBar;
using QmlItemsTest::PaintOp;
using QmlItemsTest::RecordingDevice;

namespace {

using Setup = std::function<void(RadialBar &)>;

// One expected drawing: an arc (start and span in sixteenths) with the pen
// colour and width, a disc, or a text.
struct Drawn
{
    // The kind decides which fields count in paints(): a path uses all but the text, an ellipse
    // its rect and colour, a text its string and colour.
    PaintOp::Kind kind;
    QRectF rect;
    int start = 0;
    int span = 0;
    QColor color;
    int penWidth = 0;
    QString text;
};

Drawn arc(const QRectF &rect, int start, int span, const QColor &color, int penWidth)
{
    return {PaintOp::Path, rect, start, span, color, penWidth, QString()};
}

Drawn disc(const QRectF &rect, const QColor &color)
{
    // The recorder keeps no brush, so the colour of a disc is checked through the pen it was drawn
    // with.
    return {PaintOp::Ellipse, rect, 0, 0, color, 0, QString()};
}

Drawn text(const QString &value)
{
    return {PaintOp::Text, QRectF(), 0, 0, Qt::black, 0, value};
}

// How the painter strokes an arc of those sixteenths.
QPainterPath arcPath(const QRectF &rect, int start, int span)
{
    // QPainterPath takes degrees, so -2080 sixteenths become -130. Dividing by 16.0 keeps the
    // fraction: -2204 gives -137.75. Without arcMoveTo() the path would begin with a line from the
    // origin to the arc.
    QPainterPath path;
    path.arcMoveTo(rect, start / 16.0);
    path.arcTo(rect, start / 16.0, span / 16.0);
    return path;
}

const QColor TRACK(80, 80, 80);
const QColor PROGRESS(135, 26, 5);
// For a bar of 200 by 200 and a pen of 15: half the pen in whole pixels is 7, and 200 - 2 * 7
// leaves 186.
const QRectF ARC_RECT(7, 7, 186, 186);

} // namespace

// Both types travel through QVariant between addColumn() and QFETCH, which needs them known as
// metatypes.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(QVector<Drawn>)

class TestRadialBar : public QObject
{
    Q_OBJECT

private slots:
    void laidOutWiderBecomesSquare();
    void paints_data();
    void paints();
    void settersAnnounceOnlyChanges();
};

void TestRadialBar::laidOutWiderBecomesSquare()
{
    RadialBar bar;
    bar.setWidth(300);
    bar.setHeight(200);
    RecordingDevice device(300, 200);
    QPainter painter(&device);
    // Painting is what makes the item square: both sides take the shorter one, 300 by 200 becoming
    // 200 by 200 and, below, 120 by 500 becoming 120 by 120.
    bar.paint(&painter);
    QCOMPARE(bar.width(), 200.0);
    QCOMPARE(bar.height(), 200.0);

    bar.setWidth(120);
    bar.setHeight(500);
    bar.paint(&painter);
    QCOMPARE(bar.width(), 120.0);
    QCOMPARE(bar.height(), 120.0);
}

void TestRadialBar::paints_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QVector<Drawn>>("expected");

    // Qt counts angles from three o'clock, negative ones clockwise, so the bottom is -90 degrees.
    // The track starts 40 degrees past it at -130, which is -2080 sixteenths, and spans 360 - 80 =
    // 280 degrees, which is 4480. Half of that is 2240.
    QTest::newRow("defaults: 80 degrees open at the bottom, half of it done")
        << Setup([](RadialBar &) {})
        << QVector<Drawn>{arc(ARC_RECT, -2080, -4480, TRACK, 15), text(QStringLiteral("50")),
                          arc(ARC_RECT, -2080, -2240, PROGRESS, 15)};
    // Only the text is rounded up. The arc follows the value itself: 0.492 * 4480 = 2204.16, cut
    // to 2204.
    QTest::newRow("the value's ceiling and the suffix")
        << Setup([](RadialBar &bar) {
               bar.setValue(49.2);
               bar.setSuffixText(QStringLiteral("%"));
           })
        << QVector<Drawn>{arc(ARC_RECT, -2080, -4480, TRACK, 15), text(QStringLiteral("50%")),
                          arc(ARC_RECT, -2080, -2204, PROGRESS, 15)};
    // The arc keeps the precision that the text loses: 1234567 / 2000000 * 4480 is about 2765.4,
    // cut to 2765.
    QTest::newRow("six significant digits")
        << Setup([](RadialBar &bar) {
               bar.setMaxValue(2000000);
               bar.setValue(1234567);
           })
        << QVector<Drawn>{arc(ARC_RECT, -2080, -4480, TRACK, 15), text(QStringLiteral("1.23457e+06")),
                          arc(ARC_RECT, -2080, -2765, PROGRESS, 15)};
    QTest::newRow("the suffix alone without the number")
        << Setup([](RadialBar &bar) {
               bar.setShowText(false);
               bar.setSuffixText(QStringLiteral("km/h"));
           })
        << QVector<Drawn>{arc(ARC_RECT, -2080, -4480, TRACK, 15), text(QStringLiteral("km/h")),
                          arc(ARC_RECT, -2080, -2240, PROGRESS, 15)};
    QTest::newRow("no text without the number and a suffix")
        << Setup([](RadialBar &bar) { bar.setShowText(false); })
        << QVector<Drawn>{arc(ARC_RECT, -2080, -4480, TRACK, 15), arc(ARC_RECT, -2080, -2240, PROGRESS, 15)};
    // The track runs from -90 degrees (-1440) over 360 (5760). The start angle still moves the
    // progress arc: 10 degrees past the bottom is -100, or -1600, and a quarter of the circle is
    // 1440.
    QTest::newRow("full dial: the whole circle from the bottom, whatever the angles")
        << Setup([](RadialBar &bar) {
               bar.setDialType(RadialBar::FullDial);
               bar.setStartAngle(10);
               bar.setValue(25);
           })
        << QVector<Drawn>{arc(ARC_RECT, -1440, -5760, TRACK, 15), text(QStringLiteral("25")),
                          arc(ARC_RECT, -1600, -1440, PROGRESS, 15)};
    QTest::newRow("no dial: no track")
        << Setup([](RadialBar &bar) { bar.setDialType(RadialBar::NoDial); })
        << QVector<Drawn>{text(QStringLiteral("50")), arc(ARC_RECT, -2080, -2240, PROGRESS, 15)};
    // The arcs sit 7 pixels in and the disc another 7, so its side is 200 - 2 * 14 = 172.
    QTest::newRow("transparent layers are left out; the disc sits two half-widths in")
        << Setup([](RadialBar &bar) {
               bar.setForegroundColor(Qt::transparent);
               bar.setProgressColor(Qt::transparent);
               bar.setTextColor(Qt::transparent);
               bar.setBackgroundColor(Qt::white);
           })
        << QVector<Drawn>{disc(QRectF(14, 14, 172, 172), Qt::white)};
    // The real width 20.9 is kept as 20, so the inset is 10 and the side 200 - 2 * 10 = 180.
    QTest::newRow("a width of 20 puts the arcs 10 pixels in")
        << Setup([](RadialBar &bar) {
               bar.setDialWidth(20.9);
               bar.setTextColor(Qt::transparent);
           })
        << QVector<Drawn>{arc(QRectF(10, 10, 180, 180), -2080, -4480, TRACK, 20),
                          arc(QRectF(10, 10, 180, 180), -2080, -2240, PROGRESS, 20)};
}

void TestRadialBar::paints()
{
    QFETCH(Setup, setup);
    QFETCH(QVector<Drawn>, expected);

    RadialBar bar;
    setup(bar);
    RecordingDevice device(200, 200);
    QPainter painter(&device);
    bar.paint(&painter);
    painter.end();

    const QVector<PaintOp> &ops = device.ops();
    // A missing or extra layer fails here, before the loop; equal sizes also keep expected.at(i)
    // in range.
    QCOMPARE(ops.size(), expected.size());
    for (int i = 0; i < ops.size(); ++i) {
        const PaintOp &op = ops.at(i);
        const Drawn &want = expected.at(i);
        // Compared before the switch, so each case reads only fields that the recorder filled for
        // that kind.
        QCOMPARE(int(op.kind), int(want.kind));
        switch (want.kind) {
        case PaintOp::Path:
            // A recorded path carries no angles, so the expected path is rebuilt and compared
            // whole; the message gives the angles a failure would otherwise hide.
            QVERIFY2(op.path == arcPath(want.rect, want.start, want.span),
                     qPrintable(QStringLiteral("arc %1: not %2 for %3").arg(i).arg(want.start).arg(want.span)));
            QCOMPARE(op.pen.color(), want.color);
            QCOMPARE(op.pen.width(), want.penWidth);
            // A flat cap ends the stroke exactly at its angle; a round or square one would reach
            // half a pen width further.
            QCOMPARE(op.pen.capStyle(), Qt::FlatCap);
            break;
        case PaintOp::Ellipse:
            QCOMPARE(op.rect, want.rect);
            QCOMPARE(op.pen.color(), want.color);
            break;
        case PaintOp::Text:
            QCOMPARE(op.text, want.text);
            QCOMPARE(op.pen.color(), want.color);
            break;
        }
    }
}

void TestRadialBar::settersAnnounceOnlyChanges()
{
    RadialBar bar;
    QSignalSpy values(&bar, &RadialBar::valueChanged);
    QSignalSpy colours(&bar, &RadialBar::progressColorChanged);
    QSignalSpy widths(&bar, &RadialBar::dialWidthChanged);

    bar.setProgressColor(Qt::blue);
    bar.setProgressColor(Qt::blue);
    bar.setDialWidth(15.5);
    bar.setDialWidth(15);
    // A new bar already stands at 50, so this call is silent and 70 gives the one signal counted
    // below.
    bar.setValue(50);
    bar.setValue(70);

    QCOMPARE(colours.count(), 1);
    // 15.5 differs from 15 as a real and is stored as 15; 15 then changes nothing.
    QCOMPARE(widths.count(), 1);
    QCOMPARE(bar.getDialWidth(), 15);
    QCOMPARE(values.count(), 1);
    QCOMPARE(bar.getValue(), 70.0);
}

template struct DravoTest::Registration<TestRadialBar>;

#include "tst_radialbar.moc"
