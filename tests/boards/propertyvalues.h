#pragma once
// The values of an object's Q_PROPERTYs, taken once and written back later:
// how a shared race puts back what a test set on the race or its board.

#include <QList>
#include <QVariant>

class QObject;

namespace BoardsTest {

class PropertyValues
{
public:
    explicit PropertyValues(const QObject &object);

    // Writes back each writable property that moved since the values were
    // taken; false when a read-only one moved or a write was refused.
    bool restore(QObject &object) const;

private:
    QList<QPair<int, QVariant>> m_values;
};

} // namespace BoardsTest
