/*
 * Captures the readable properties by meta-object index and later writes back those that differ,
 * so restore needs an object of the class the values came from.
 */
#include "propertyvalues.h"

#include <QMetaProperty>
#include <QObject>

namespace BoardsTest {

PropertyValues::PropertyValues(const QObject &object)
{
    const QMetaObject &meta = *object.metaObject();
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (property.isReadable())
            m_values.append({i, property.read(&object)});
    }
}

bool PropertyValues::restore(QObject &object) const
{
    const QMetaObject &meta = *object.metaObject();
    // Stops at the first failure, with properties of lower index already put back.
    for (const auto &value : m_values) {
        const QMetaProperty property = meta.property(value.first);
        if (property.read(&object) == value.second)
            continue;
        if (!property.isWritable() || !property.write(&object, value.second))
            return false;
    }
    return true;
}

} // namespace BoardsTest
