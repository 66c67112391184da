#pragma once
// Entity classes reached by their class name ("Race"), for tests that walk
// an entity's meta-object: make one, and wrap or unwrap EntityPtr and
// EntityList values for property access by name.

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class QObject;

namespace DalTest {

using ObjectPtr = QSharedPointer<QObject>;
using ObjectList = QVector<ObjectPtr>;

struct EntityKind
{
    ObjectPtr (*create)();
    QVariant (*pointer)(const ObjectPtr &entity);
    QVariant (*list)(const ObjectList &entities);
    ObjectPtr (*readPointer)(const QVariant &value);
    ObjectList (*readList)(const QVariant &value);
};

// The kind of "EntityPtr<Race>" / "EntityList<Race>" / "Race"; fails the
// test run for an unknown name.
const EntityKind &entityKind(const QString &typeName);

} // namespace DalTest
