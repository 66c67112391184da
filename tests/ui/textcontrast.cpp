/*
 * Walks an item tree depth first and records, for each shown text, its drawn colour, the colour
 * behind it and their contrast ratio. The background is found first, because both the blended text
 * colour and the ratio depend on it. That search tests a single point, the text's centre, and
 * climbs from the text through its ancestors until a filled rectangle turns up. Results gather in
 * the vector passed down the recursion; nothing is kept between calls.
 */
#include "textcontrast.h"

#include <QQuickItem>
#include <QtMath>

namespace UiTest {

namespace {

double channelLuminance(double value)
{
    // Undoes the sRGB gamma of a channel in 0..1: linear near black, a power curve above. 0.5
    // gives about 0.214, 1.0 stays 1.0.
    return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channelLuminance(colour.redF()) + 0.7152 * channelLuminance(colour.greenF())
        + 0.0722 * channelLuminance(colour.blueF());
}

bool isTextItem(const QQuickItem *item)
{
    const char *name = item->metaObject()->className();
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")
        || qstrcmp(name, "QQuickText") == 0;
}

bool isFilledRectangle(const QQuickItem *item)
{
    if (!item->inherits("QQuickRectangle") || !item->isVisible())
        return false;
    const QColor colour = item->property("color").value<QColor>();
    // From half alpha up a fill counts as opaque and its colour is used unblended; a fainter one
    // is passed over and the search goes on behind it.
    return colour.alphaF() >= 0.5 && item->opacity() > 0.5;
}

// Whether item covers the scene point.
bool covers(const QQuickItem *item, const QPointF &scenePoint)
{
    const QPointF local = item->mapFromScene(scenePoint);
    // The right and bottom edges are exclusive, so a point on the border between two adjoining
    // rectangles belongs to one of them.
    return local.x() >= 0 && local.y() >= 0 && local.x() < item->width() && local.y() < item->height();
}

// The topmost filled rectangle under the point among parent's children
// stacked below child (and their descendants), or parent itself.
const QQuickItem *rectangleBelow(const QQuickItem *parent, const QQuickItem *child, const QPointF &point)
{
    const QList<QQuickItem *> children = parent->childItems();
    const QQuickItem *found = nullptr;
    // Later siblings paint over earlier ones at equal z, so the last match wins, and the loop
    // stops at child because what follows lies above it.
    for (const QQuickItem *sibling : children) {
        if (sibling == child)
            break;
        if (!sibling->isVisible())
            continue;
        if (isFilledRectangle(sibling) && covers(sibling, point))
            found = sibling;
    }
    if (found)
        return found;
    return isFilledRectangle(parent) && covers(parent, point) ? parent : nullptr;
}

QColor backgroundOf(const QQuickItem *item, const QColor &windowColour)
{
    const QPointF point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // A control's own background (a Label's) lies beneath its text.
    if (const QQuickItem *own = item->property("background").value<QQuickItem *>()) {
        if (isFilledRectangle(own))
            return own->property("color").value<QColor>();
    }
    const QQuickItem *child = item;
    // child trails one level behind parent: it is the branch just left, which tells rectangleBelow
    // where to stop.
    for (const QQuickItem *parent = item->parentItem(); parent; child = parent, parent = parent->parentItem()) {
        if (const QQuickItem *below = rectangleBelow(parent, child, point))
            return below->property("color").value<QColor>();
    }
    return windowColour;
}

double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1.0;
    // Qt Quick opacity applies to the whole subtree, hence the product: 0.5 inside 0.5 draws at
    // 0.25.
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

QColor blended(const QColor &over, const QColor &under, double opacity)
{
    const auto mix = [opacity](double top, double bottom) { return bottom + (top - bottom) * opacity; };
    return QColor::fromRgbF(mix(over.redF(), under.redF()), mix(over.greenF(), under.greenF()),
                            mix(over.blueF(), under.blueF()));
}

void collect(QQuickItem *item, const QColor &windowColour, QVector<TextContrast> &out)
{
    // Returning here skips the item's children as well.
    if (!item->isVisible() || item->opacity() <= 0.01 || item->width() <= 0 || item->height() <= 0)
        return;
    if (isTextItem(item)) {
        const QString text = item->property("text").toString().trimmed();
        if (!text.isEmpty()) {
            TextContrast seen;
            seen.text = text;
            // An unnamed text takes the nearest named ancestor's name; it stays empty when there
            // is none.
            for (const QQuickItem *named = item; named && seen.item.isEmpty(); named = named->parentItem())
                seen.item = named->objectName();
            seen.background = backgroundOf(item, windowColour);
            seen.colour = blended(item->property("color").value<QColor>(), seen.background, effectiveOpacity(item));
            seen.ratio = contrastRatio(seen.colour, seen.background);
            out.append(seen);
        }
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, windowColour, out);
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The 0.05 terms keep black from dividing by zero and bound the ratio: equal colours give 1,
    // white on black 1.05 / 0.05 = 21.
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QVector<TextContrast> textContrasts(QQuickItem *root, const QColor &windowColour)
{
    QVector<TextContrast> out;
    if (root)
        collect(root, windowColour, out);
    return out;
}

} // namespace UiTest
