#include "entitycolumns.h"

#include "entities/optionalmetatypes.h"
#include "orm/tableinfo.h"

#include <QMetaObject>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

template <class T>
bool isOptionalOf(int type)
{
    return type == qMetaTypeId<boost::optional<T>>();
}

bool isOptionalType(int type)
{
    return isOptionalOf<QString>(type) || isOptionalOf<qint64>(type) || isOptionalOf<double>(type)
           || isOptionalOf<QDateTime>(type) || isOptionalOf<bool>(type);
}

// An optional value as a cell: absent is null.
template <class T>
QVariant cellOf(const boost::optional<T> &optional)
{
    return optional ? QVariant::fromValue(*optional) : QVariant();
}

// A present text that is null would read as a null cell, that is as absent.
template <>
QVariant cellOf<QString>(const boost::optional<QString> &optional)
{
    return optional ? QVariant(optional->isNull() ? QString(QLatin1String("")) : *optional) : QVariant();
}

// A property value of type boost::optional<T> as a cell; false when the
// value is of another type.
template <class T>
bool optionalToCell(const QVariant &value, QVariant &cell)
{
    if (!isOptionalOf<T>(value.userType()))
        return false;
    cell = cellOf(value.value<boost::optional<T>>());
    return true;
}

// Reads an optional property of type boost::optional<T> as a cell without
// wrapping the optional in a QVariant, for the reason writeOptional gives.
// False when the property is of another type.
template <class T>
bool readOptional(int type, int propertyIndex, const QObject &entity, QVariant &cell)
{
    if (!isOptionalOf<T>(type))
        return false;
    boost::optional<T> optional;
    QVariant unused;
    int status = -1;
    void *argv[] = {&optional, &unused, &status};
    QMetaObject::metacall(const_cast<QObject *>(&entity), QMetaObject::ReadProperty, propertyIndex, argv);
    cell = cellOf(optional);
    return true;
}

template <class T>
bool cellToOptional(int type, const QVariant &cell, QVariant &value)
{
    if (!isOptionalOf<T>(type))
        return false;
    boost::optional<T> optional;
    if (!cell.isNull())
        optional = cell.value<T>();
    value = QVariant::fromValue(optional);
    return true;
}

QVariant toCell(const QVariant &value)
{
    QVariant cell;
    if (optionalToCell<QString>(value, cell) || optionalToCell<qint64>(value, cell)
        || optionalToCell<double>(value, cell) || optionalToCell<QDateTime>(value, cell)
        || optionalToCell<bool>(value, cell))
        return cell;
    return value;
}

// Writes a cell into an optional property of type boost::optional<T>
// without wrapping the optional in a QVariant: a QVariant of a registered
// type takes the type registry's lock to make and again to destroy, on
// every column of every row read. False when the property is of another type.
template <class T>
bool writeOptional(int type, int propertyIndex, QObject &entity, const QVariant &cell)
{
    if (!isOptionalOf<T>(type))
        return false;
    boost::optional<T> optional;
    if (!cell.isNull())
        optional = cell.value<T>();
    QVariant unused;
    int status = -1;
    int flags = 0;
    void *argv[] = {&optional, &unused, &status, &flags};
    QMetaObject::metacall(&entity, QMetaObject::WriteProperty, propertyIndex, argv);
    return true;
}

QVariant toOptional(int type, const QVariant &cell)
{
    QVariant value;
    const bool known = cellToOptional<QString>(type, cell, value) || cellToOptional<qint64>(type, cell, value)
                       || cellToOptional<double>(type, cell, value) || cellToOptional<QDateTime>(type, cell, value)
                       || cellToOptional<bool>(type, cell, value);
    Q_ASSERT(known);
    Q_UNUSED(known)
    return value;
}

// A cell as a value of the plain property type; a null cell gives the type's
// empty value.
QVariant toPlain(int type, const QVariant &cell)
{
    if (type == QMetaType::QVariant)
        return cell;
    if (cell.isNull())
        return QVariant(type, nullptr);
    QVariant value = cell;
    if (value.userType() != type)
        value.convert(type);
    return value;
}

} // namespace

EntityColumns::EntityColumns(const Orm::TableInfo &table, const QMetaObject &entityClass)
{
    add(table.key().name, false, entityClass);
    for (const Orm::ColumnInfo &column : table.columns())
        add(column.name, column.optional, entityClass);
}

void EntityColumns::add(const QString &name, bool optional, const QMetaObject &entityClass)
{
    Column column;
    const int index = entityClass.indexOfProperty(name.toLatin1().constData());
    if (index < 0) {
        m_mismatches.append(QStringLiteral("%1: no property").arg(name));
    } else {
        column.property = entityClass.property(index);
        column.valid = column.property.isValid();
        column.writable = column.property.isWritable();
        const int type = column.property.userType();
        column.type = type;
        if (isOptionalType(type))
            column.optionalType = type;
        if (optional != (column.optionalType != 0))
            m_mismatches.append(QStringLiteral("%1: %2 column, %3 property")
                                    .arg(name, optional ? QStringLiteral("optional") : QStringLiteral("plain"),
                                         QString::fromLatin1(column.property.typeName())));
    }
    m_columns.append(column);
}

// QMetaProperty::read and write without their look-up of the type by name:
// the property's own meta-call with the type resolved when the columns were
// paired. A property of an unknown type goes the general way.
QVariant EntityColumns::read(const Column &column, const QObject &entity)
{
    if (column.type == QMetaType::UnknownType || column.type == QMetaType::QVariant)
        return column.property.read(&entity);
    QVariant value(column.type, nullptr);
    int status = -1;
    void *argv[] = {value.data(), &value, &status};
    QMetaObject::metacall(const_cast<QObject *>(&entity), QMetaObject::ReadProperty, column.property.propertyIndex(),
                          argv);
    if (status == -1 && argv[0] != value.data())
        return QVariant(column.type, argv[0]);
    return value;
}

void EntityColumns::write(const Column &column, QObject &entity, QVariant value)
{
    if (column.type == QMetaType::UnknownType || !column.writable
        || (column.type != QMetaType::QVariant && value.userType() != column.type)) {
        column.property.write(&entity, value);
        return;
    }
    // A QVariant property takes the QVariant itself, as QMetaProperty::write
    // passes it.
    int status = -1;
    int flags = 0;
    void *argv[] = {column.type == QMetaType::QVariant ? static_cast<void *>(&value) : value.data(), &value, &status,
                    &flags};
    QMetaObject::metacall(&entity, QMetaObject::WriteProperty, column.property.propertyIndex(), argv);
}

QVariant EntityColumns::cell(const QObject &entity, int index) const
{
    const Column &column = m_columns.at(index);
    if (!column.valid)
        return QVariant();
    if (column.optionalType != 0) {
        const int type = column.optionalType;
        const int property = column.property.propertyIndex();
        QVariant cell;
        if (readOptional<QString>(type, property, entity, cell) || readOptional<qint64>(type, property, entity, cell)
            || readOptional<double>(type, property, entity, cell)
            || readOptional<QDateTime>(type, property, entity, cell)
            || readOptional<bool>(type, property, entity, cell))
            return cell;
    }
    return toCell(read(column, entity));
}

void EntityColumns::setCell(QObject &entity, int index, const QVariant &cell) const
{
    const Column &column = m_columns.at(index);
    if (!column.valid)
        return;
    if (column.optionalType != 0 && column.writable) {
        const int type = column.optionalType;
        const int property = column.property.propertyIndex();
        if (writeOptional<QString>(type, property, entity, cell) || writeOptional<qint64>(type, property, entity, cell)
            || writeOptional<double>(type, property, entity, cell)
            || writeOptional<QDateTime>(type, property, entity, cell)
            || writeOptional<bool>(type, property, entity, cell))
            return;
    }
    write(column, entity,
          column.optionalType != 0 ? toOptional(column.optionalType, cell) : toPlain(column.type, cell));
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
