#pragma once
// The 22 entity classes as the data layer and QML expect them: for each, its columns
// in meta-object order as "name:type". The key column comes first; every optional
// column ("boost::optional<T>") is followed in the meta-object by its companion
// "<name>_" of the plain type, which the tests derive rather than list. The
// functions make entities of the class and wrap them as EntityPtr / EntityList
// values for property writes by name.

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QObject;

struct EntityClass {
    const char *name;
    QStringList columns;
    QSharedPointer<QObject> (*create)();
    QVariant (*pointerTo)(const QSharedPointer<QObject> &entity);
    QVariant (*listOf)(const QVector<QSharedPointer<QObject>> &entities);
};

const QVector<EntityClass> &entityClasses();
const EntityClass &entityClass(const QString &name);

// For a _data() function: the column "className" (QString), one row per class.
void addEntityClassRows();
