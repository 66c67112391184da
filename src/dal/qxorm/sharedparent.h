#pragma once
// Converts the rows of one fetch to entities so that the rows naming the same
// parent (by key) share one parent entity, converted once, instead of a copy
// per row. A listing of thousands of events or athletes of one race would
// otherwise convert that race thousands of times.
//
// The first row of each parent key is converted as usual and its parent
// entity kept; every later row of that key is converted without the parent,
// which is then set to the kept one. The entities carry the same values as a
// plain conversion gives; only their parent objects are one object. Use it
// where nothing edits a parent through one of its children.
//
//   SharedParent<Event, Events, Race, Races> race(&Events::m_idRace, &Event::getidRace, &Event::setidRace);
//   return race.toEntities(rows);
//
// Thread rules: one object per conversion, used by one thread.

#include "entityconversion.h"

#include "entities/entityptr.h"
#include "orm/keylist.h"
#include "orm/table.h"

#include <QHash>
#include <QString>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

template <class E, class O, class PE, class PO>
class SharedParent
{
public:
    using Getter = Entities::EntityPtr<PE> (E::*)() const;
    using Setter = void (E::*)(const Entities::EntityPtr<PE> &);

    SharedParent(std::shared_ptr<PO> O::*member, Getter get, Setter set)
        : m_member(member)
        , m_get(get)
        , m_set(set)
    {
    }

    // The row as an entity; the row is as it was when this returns.
    Entities::EntityPtr<E> toEntity(const std::shared_ptr<O> &row)
    {
        if (!row || !((*row).*m_member))
            return EntityConversion<E, O>::toEntity(row);
        const QString key = Orm::KeyList::text(Orm::Table<PO>::instance().keyOf(*((*row).*m_member)));
        const auto found = m_converted.constFind(key);
        if (found == m_converted.constEnd()) {
            Entities::EntityPtr<E> entity = EntityConversion<E, O>::toEntity(row);
            m_converted.insert(key, ((*entity).*m_get)());
            return entity;
        }
        const Entities::EntityPtr<PE> parent = *found;
        Entities::EntityPtr<E> entity;
        {
            const Detached detached(*row, m_member);
            entity = EntityConversion<E, O>::toEntity(row);
        }
        ((*entity).*m_set)(parent);
        return entity;
    }

    // Every row of a fetch's collection, in its order.
    template <class Rows> Entities::EntityList<E> toEntities(const Rows &rows)
    {
        Entities::EntityList<E> entities;
        entities.reserve(static_cast<int>(rows.size()));
        for (const auto &item : rows)
            entities.append(toEntity(item.second));
        return entities;
    }

private:
    // Takes the parent out of the row for its lifetime, also when the
    // conversion throws.
    class Detached
    {
    public:
        Detached(O &row, std::shared_ptr<PO> O::*member)
            : m_slot(row.*member)
            , m_parent(std::move(m_slot))
        {
            m_slot.reset();
        }
        ~Detached() { m_slot = std::move(m_parent); }
        Detached(const Detached &) = delete;
        Detached &operator=(const Detached &) = delete;

    private:
        std::shared_ptr<PO> &m_slot;
        std::shared_ptr<PO> m_parent;
    };

    std::shared_ptr<PO> O::*m_member;
    Getter m_get;
    Setter m_set;
    QHash<QString, Entities::EntityPtr<PE>> m_converted;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
