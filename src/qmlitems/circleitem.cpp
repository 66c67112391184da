/*
 * Setters store and signal only a real difference. A new colour also raises the changed flag,
 * which stays up until checkToUpdate lowers it and asks for a repaint.
 */
#include "qmlitems/circleitem.h"

#include "qmlitems/changedvalue.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

CircleItem::CircleItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_border(new BorderGroupedProperty(this))
{
}

CircleItem::~CircleItem() = default;

void CircleItem::paint(QPainter *painter)
{
    Q_UNUSED(painter)
}

void CircleItem::setColor(const QColor &color)
{
    if (!storeIfChanged(m_color, color))
        return;
    emit colorChanged();
    m_isChanged = true;
    emit isChanged();
}

void CircleItem::setAntialiasing(bool antialiasing)
{
    if (storeIfChanged(m_antialiasing, antialiasing))
        emit antialiasingChanged();
}

void CircleItem::setIsChanged(bool changed)
{
    if (storeIfChanged(m_isChanged, changed))
        emit isChanged();
}

void CircleItem::checkToUpdate()
{
    if (!m_isChanged)
        return;
    // Lowered before the signal, so a handler that calls checkToUpdate again returns at once
    // instead of recursing.
    m_isChanged = false;
    emit isChanged();
    update();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
