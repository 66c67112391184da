#pragma once
// A circle item with a colour and a border, declared for QML but created
// nowhere in this configuration; it paints nothing. A colour change marks it
// changed; checkToUpdate repaints a changed item once. GUI thread only.

#include "qmlitems/bordergroupedproperty.h"

#include <QColor>
#include <QQuickPaintedItem>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CircleItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool antialiasing READ antialiasing WRITE setAntialiasing NOTIFY antialiasingChanged)
    Q_PROPERTY(bool isChanged READ getIsChanged WRITE setIsChanged NOTIFY isChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::BorderGroupedProperty *border READ border CONSTANT)

public:
    explicit CircleItem(QQuickItem *parent = nullptr);
    ~CircleItem() override;

    void paint(QPainter *painter) override;

    QColor color() const { return m_color; }
    // Also marks the item changed (isChanged after colorChanged).
    void setColor(const QColor &color);
    bool antialiasing() const { return m_antialiasing; }
    void setAntialiasing(bool antialiasing);
    bool getIsChanged() const { return m_isChanged; }
    void setIsChanged(bool changed);
    BorderGroupedProperty *border() const { return m_border; }

    // A changed item is marked unchanged and repainted.
    Q_INVOKABLE void checkToUpdate();

signals:
    void colorChanged();
    void antialiasingChanged();
    void isChanged();

private:
    QColor m_color;
    bool m_antialiasing = false;
    bool m_isChanged = false;
    BorderGroupedProperty *m_border;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
