/*
 * Draws the gauge from the stored properties in a fixed order: track, inner disc, text, then
 * progress arc, so the progress covers the track it shares a rectangle with. paint converts the
 * item's clockwise angles into the painter's, which grow counter-clockwise from three o'clock and
 * are counted in sixteenths of a degree. The setters only store and signal a real change, which
 * also stops a binding that writes the same value back.
 */
#include "qmlitems/radialbar.h"

#include "qmlitems/changedvalue.h"

#include <QPainter>

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qreal DEFAULT_SIDE = 200;
constexpr qreal BOTTOM_DEGREES = -90;
constexpr qreal FULL_TURN_DEGREES = -360;
// Already in sixteenths: -1440 is -90 degrees, the bottom of the circle, and -5760 is -360
// degrees, one full clockwise turn.
constexpr int FULL_DIAL_START = -1440;
constexpr int FULL_DIAL_SPAN = -5760;
constexpr int TEXT_PRECISION = 6;

// Degrees as the painter's sixteenths, cut toward zero.
int sixteenths(qreal degrees)
{
    return int(degrees * 16);
}

} // namespace

RadialBar::RadialBar(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setWidth(DEFAULT_SIDE);
    setHeight(DEFAULT_SIDE);
    setSmooth(true);
    setAntialiasing(true);
}

void RadialBar::paint(QPainter *painter)
{
    const qreal side = height() > width() ? width() : height();
    setWidth(side);
    setHeight(side);
    // Read after the resize above, so the arcs and the disc are laid out in a square.
    const QRectF bounds = boundingRect();

    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen = painter->pen();
    pen.setCapStyle(m_penStyle);

    // Negative angles run clockwise for the painter. With the defaults 40 and 280 the arc starts
    // at -130, 40 degrees past the bottom, and sweeps -280 to -410, which is 40 degrees short of
    // the bottom again.
    const qreal start = BOTTOM_DEGREES - m_startAngle;
    const qreal span = m_dialType == FullDial ? FULL_TURN_DEGREES : -m_spanAngle;
    // A pen is centred on its path, so the arc is pulled in by half the dial width to keep the
    // stroke inside the bounds. Integer division makes this 7 for a width of 15.
    const int half = m_dialWidth / 2;
    const QRectF arcRect = bounds.adjusted(half, half, -half, -half);

    if (m_foregroundColor.alpha() != 0) {
        painter->save();
        pen.setWidth(m_dialWidth);
        pen.setColor(m_foregroundColor);
        painter->setPen(pen);
        // NoDial matches neither branch and leaves the track out; the progress arc below is still
        // drawn, over the span angle.
        if (m_dialType == MinToMax)
            painter->drawArc(arcRect, sixteenths(start), sixteenths(span));
        else if (m_dialType == FullDial)
            painter->drawArc(arcRect, FULL_DIAL_START, FULL_DIAL_SPAN);
        painter->restore();
    }

    if (m_backgroundColor.alpha() != 0) {
        painter->save();
        painter->setBrush(QBrush(m_backgroundColor, Qt::SolidPattern));
        painter->setPen(m_backgroundColor);
        // Inset by about the whole dial width, 14 for a width of 15, so the disc fills the space
        // inside the ring.
        painter->drawEllipse(bounds.adjusted(2 * half, 2 * half, -2 * half, -2 * half));
        painter->restore();
    }

    if (m_textColor.alpha() != 0 && (m_showText || !m_suffixText.isEmpty())) {
        painter->save();
        painter->setFont(m_textFont);
        pen.setColor(m_textColor);
        painter->setPen(pen);
        // The value is rounded up, so 49.2 reads 50. Above six significant digits the 'g' format
        // switches to an exponent.
        const QString text =
            m_showText ? QString::number(std::ceil(m_value), 'g', TEXT_PRECISION) + m_suffixText : m_suffixText;
        painter->drawText(arcRect, Qt::AlignCenter, text);
        painter->restore();
    }

    if (m_progressColor.alpha() != 0) {
        painter->save();
        pen.setWidth(m_dialWidth);
        pen.setColor(m_progressColor);
        painter->setPen(pen);
        const qreal range = m_maxValue - m_minValue;
        // The value's share of the range scales the signed span: 50 in 0 to 100 with a span of
        // -280 gives -140 degrees, or -2240 sixteenths. The test for an empty range avoids a
        // division by zero.
        const qreal sweep = m_value == 0 || range == 0 ? 0 : (m_value - m_minValue) / range * span;
        painter->drawArc(arcRect, sixteenths(start), sixteenths(sweep));
        painter->restore();
    }
}

void RadialBar::setSize(qreal size)
{
    if (storeIfChanged(m_size, size))
        emit sizeChanged();
}

void RadialBar::setStartAngle(qreal angle)
{
    if (storeIfChanged(m_startAngle, angle))
        emit startAngleChanged();
}

void RadialBar::setSpanAngle(qreal angle)
{
    if (storeIfChanged(m_spanAngle, angle))
        emit spanAngleChanged();
}

void RadialBar::setMinValue(qreal value)
{
    if (storeIfChanged(m_minValue, value))
        emit minValueChanged();
}

void RadialBar::setMaxValue(qreal value)
{
    if (storeIfChanged(m_maxValue, value))
        emit maxValueChanged();
}

void RadialBar::setValue(qreal value)
{
    if (m_value == value)
        return;
    m_value = value;
    // update only schedules the painting, so handlers of valueChanged run before the new value is
    // drawn.
    update();
    emit valueChanged();
}

void RadialBar::setDialWidth(qreal width)
{
    if (qreal(m_dialWidth) == width)
        return;
    m_dialWidth = int(width);
    emit dialWidthChanged();
}

void RadialBar::setBackgroundColor(const QColor &color)
{
    if (storeIfChanged(m_backgroundColor, color))
        emit backgroundColorChanged();
}

void RadialBar::setForegroundColor(const QColor &color)
{
    if (storeIfChanged(m_foregroundColor, color))
        emit foregroundColorChanged();
}

void RadialBar::setProgressColor(const QColor &color)
{
    if (storeIfChanged(m_progressColor, color))
        emit progressColorChanged();
}

void RadialBar::setTextColor(const QColor &color)
{
    if (storeIfChanged(m_textColor, color))
        emit textColorChanged();
}

void RadialBar::setSuffixText(const QString &text)
{
    if (storeIfChanged(m_suffixText, text))
        emit suffixTextChanged();
}

void RadialBar::setShowText(bool show)
{
    if (storeIfChanged(m_showText, show))
        emit showTextChanged();
}

void RadialBar::setPenStyle(Qt::PenCapStyle style)
{
    if (storeIfChanged(m_penStyle, style))
        emit penStyleChanged();
}

void RadialBar::setDialType(DialType type)
{
    if (storeIfChanged(m_dialType, type))
        emit dialTypeChanged();
}

void RadialBar::setTextFont(const QFont &font)
{
    if (storeIfChanged(m_textFont, font))
        emit textFontChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
