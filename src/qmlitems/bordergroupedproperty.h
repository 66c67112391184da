#pragma once
// The border of a CircleItem as a grouped QML property (border.width,
// border.color). Nothing creates one in this configuration. GUI thread only.

#include "qmlitems/changedvalue.h"

#include <QColor>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BorderGroupedProperty : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit BorderGroupedProperty(QObject *parent = nullptr) : QObject(parent) {}

    int width() const { return m_width; }
    void setWidth(int width)
    {
        if (storeIfChanged(m_width, width))
            emit widthChanged();
    }
    QColor color() const { return m_color; }
    void setColor(const QColor &color)
    {
        if (storeIfChanged(m_color, color))
            emit colorChanged();
    }

signals:
    void widthChanged();
    void colorChanged();

private:
    int m_width = 0;
    QColor m_color;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
