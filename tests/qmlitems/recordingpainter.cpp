/*
 * Turns painter calls into a list of PaintOp records instead of pixels. The device owns one engine
 * and hands it to QPainter through paintEngine(); the engine's draw overrides append to its list,
 * which ops() exposes by reference. The pen arrives separately, in updateState(), and is copied
 * into the record of each later drawing. Neither begin() nor end() clears the list, so a second
 * painter on the same device adds to it.
 */
#include "recordingpainter.h"

namespace QmlItemsTest {

namespace {

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
    }

    void drawPath(const QPainterPath &path) override
    {
        PaintOp op;
        op.kind = PaintOp::Path;
        op.path = path;
        op.pen = m_pen;
        ops.append(op);
    }

    void drawEllipse(const QRectF &rect) override
    {
        PaintOp op;
        op.kind = PaintOp::Ellipse;
        op.rect = rect;
        op.pen = m_pen;
        ops.append(op);
    }

    void drawTextItem(const QPointF &, const QTextItem &textItem) override
    {
        PaintOp op;
        op.kind = PaintOp::Text;
        op.text = textItem.text();
        op.pen = m_pen;
        ops.append(op);
    }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    QVector<PaintOp> ops;

private:
    QPen m_pen;
};

} // namespace

RecordingDevice::RecordingDevice(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_engine(new RecordingEngine)
{
}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine *RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

const QVector<PaintOp> &RecordingDevice::ops() const
{
    // The cast holds because the constructor alone sets m_engine, and sets it to a
    // RecordingEngine.
    return static_cast<RecordingEngine *>(m_engine.get())->ops;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt expects this metric as the ratio times devicePixelRatioFScale(), so a ratio of 1 is
        // the scale itself.
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace QmlItemsTest
