#include "reports/listheader.h"

#include <QJSValue>
#include <QQuickItem>

#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Items declared in QML are children of their item both as items and as
// objects, but items made by a view or a repeater only as items: both
// trees are searched.
QObject *findDescendant(QObject *parent, const QString &name)
{
    QList<QObject *> children = parent->children();
    if (auto *item = qobject_cast<QQuickItem *>(parent)) {
        for (QQuickItem *child : item->childItems()) {
            if (!children.contains(child))
                children.append(child);
        }
    }
    for (QObject *child : children) {
        if (child && child->objectName() == name)
            return child;
    }
    for (QObject *child : children) {
        if (!child)
            continue;
        if (QObject *found = findDescendant(child, name))
            return found;
    }
    return nullptr;
}

QVariantList columnsOf(const QObject &list)
{
    QVariant columns = list.property("columns");
    if (columns.userType() == qMetaTypeId<QJSValue>())
        columns = columns.value<QJSValue>().toVariant();
    return columns.toList();
}

} // namespace

QVector<ListHeaderCell> listHeaderCells(QObject *form, const QString &listObjectName)
{
    QObject *list = form ? findDescendant(form, listObjectName) : nullptr;
    if (!list)
        throw std::runtime_error("the form has no such list");
    QVector<ListHeaderCell> cells;
    for (const QVariant &column : columnsOf(*list)) {
        if (column.isNull() || !column.isValid())
            continue;
        const QVariantMap entry = column.toMap();
        ListHeaderCell cell;
        cell.text = entry.value(QStringLiteral("title")).toString();
        cell.fieldName = entry.value(QStringLiteral("role"));
        cells.append(cell);
    }
    if (cells.isEmpty())
        throw std::runtime_error("the list has no header");
    return cells;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
