#pragma once
// A paint device that records what a painter draws on it, in order: stroked
// paths (arcs) with their pen, ellipses, and text items with their pen
// colour. Enough to check what a painted item draws without reading pixels.

#include <QColor>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

namespace QmlItemsTest {

struct PaintOp
{
    enum Kind { Path, Ellipse, Text };
    Kind kind = Path;
    QPainterPath path;
    QRectF rect;
    QString text;
    QPen pen;
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(int width, int height);
    ~RecordingDevice() override;

    QPaintEngine *paintEngine() const override;
    const QVector<PaintOp> &ops() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width;
    int m_height;
    std::unique_ptr<QPaintEngine> m_engine;
};

} // namespace QmlItemsTest
