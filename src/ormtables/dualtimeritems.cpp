/*
 * Implements the row class for dual timer items: plain accessors, the names used in the database
 * and the registration that connects them. The class enters itself in the object factory during
 * static initialisation, and registerTable later binds each name to its member. The stored numbers
 * and the arrival mark are independent, as no accessor derives one from another. The race is
 * reached through a shared pointer that can be returned as held or fetched through Orm::lazyFetch.
 */
#include "dualtimeritems.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The string spells out the full namespace path of the class. It is plain text that the compiler
// does not check, so renaming the class or a namespace means changing it by hand.
const bool enteredInFactory = Orm::Factory::instance().add<DualTimerItems>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::DualTimerItems"));
} // namespace

// Adds nothing to the in-class initialisers, which give zeros, false, an invalid key and a null
// race.
DualTimerItems::DualTimerItems() = default;

DualTimerItems::DualTimerItems(const QVariant &id)
    : m_idDualTimerItem(id)
{
}

// Copies the key as well, so a copy stands for the same row until it is given another key.
DualTimerItems::DualTimerItems(const DualTimerItems &other) = default;
DualTimerItems &DualTimerItems::operator=(const DualTimerItems &other) = default;
DualTimerItems::~DualTimerItems() = default;

QVariant DualTimerItems::getidDualTimerItem() const
{
    return m_idDualTimerItem;
}

void DualTimerItems::setidDualTimerItem(const QVariant &value)
{
    m_idDualTimerItem = value;
}

long long DualTimerItems::getQueueIndex() const
{
    return m_QueueIndex;
}

// Changes this item alone; other items in the queue are not renumbered.
void DualTimerItems::setQueueIndex(const long long &value)
{
    m_QueueIndex = value;
}

long long DualTimerItems::getRowIndex() const
{
    return m_RowIndex;
}

void DualTimerItems::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long DualTimerItems::getItemIndex() const
{
    return m_ItemIndex;
}

void DualTimerItems::setItemIndex(const long long &value)
{
    m_ItemIndex = value;
}

long long DualTimerItems::getStartTimerValue() const
{
    return m_StartTimerValue;
}

// Leaves m_TimerValue as it is. With both at 100, setting the start value to 40 still makes
// getTimerValue return 100.
void DualTimerItems::setStartTimerValue(const long long &value)
{
    m_StartTimerValue = value;
}

long long DualTimerItems::getTimerValue() const
{
    return m_TimerValue;
}

void DualTimerItems::setTimerValue(const long long &value)
{
    m_TimerValue = value;
}

bool DualTimerItems::getIsArrived() const
{
    return m_IsArrived;
}

// Stores the mark only; the timer values stay as they were, so a caller recording an arrival sets
// them separately.
void DualTimerItems::setIsArrived(const bool &value)
{
    m_IsArrived = value;
}

// Returns what is held now, which is null if no race was set or loaded; nothing is fetched.
std::shared_ptr<Races> DualTimerItems::getidRace() const
{
    return m_idRace;
}

// Not const, because it passes this object and its race member on to be filled. The database and
// error pointers are forwarded unchecked by this method.
std::shared_ptr<Races> DualTimerItems::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &DualTimerItems::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

// Takes a share in the race, which then lives at least as long as this item holds it. A null
// pointer drops the link.
void DualTimerItems::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString DualTimerItems::table_name()
{
    return QStringLiteral("DualTimerItems");
}

QString DualTimerItems::column_idDualTimerItem()
{
    return QStringLiteral("idDualTimerItem");
}

QString DualTimerItems::column_QueueIndex()
{
    return QStringLiteral("QueueIndex");
}

QString DualTimerItems::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString DualTimerItems::column_ItemIndex()
{
    return QStringLiteral("ItemIndex");
}

QString DualTimerItems::column_StartTimerValue()
{
    return QStringLiteral("StartTimerValue");
}

QString DualTimerItems::column_TimerValue()
{
    return QStringLiteral("TimerValue");
}

QString DualTimerItems::column_IsArrived()
{
    return QStringLiteral("IsArrived");
}

QString DualTimerItems::relation_idRace()
{
    return QStringLiteral("idRace");
}

// The header lists its members in this same order, so a new column belongs at the same place in
// both.
void DualTimerItems::registerTable(Orm::Table<DualTimerItems> &table)
{
    table.setName(table_name());
    table.id(column_idDualTimerItem(), &DualTimerItems::m_idDualTimerItem);
    table.data(column_QueueIndex(), &DualTimerItems::m_QueueIndex);
    table.data(column_RowIndex(), &DualTimerItems::m_RowIndex);
    table.data(column_ItemIndex(), &DualTimerItems::m_ItemIndex);
    table.data(column_StartTimerValue(), &DualTimerItems::m_StartTimerValue);
    table.data(column_TimerValue(), &DualTimerItems::m_TimerValue);
    table.data(column_IsArrived(), &DualTimerItems::m_IsArrived);
    // The race is bound as a relation and not with data(), since the member is a pointer to
    // another mapped object and not a column value.
    table.relationManyToOne(relation_idRace(), &DualTimerItems::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const DualTimerItems &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

// Items must be read back in the order they were written, as a QDataStream is sequential.
QDataStream &operator>>(QDataStream &stream, DualTimerItems &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::DualTimerItems>;
// The templates are instantiated here, where races.h is included and the type behind the race
// pointer is complete.
template class Orm::TableOperations<Dal_QxORM::DualTimerItems>;

} // namespace Vek3
} // namespace Wenlo
