#pragma once
// The relations of one entity / table class pair, described once in the
// order the conversions treat them:
//
//   map.children(&Athlete::getStartingListRelays, &Athlete::setStartingListRelays,
//                &Athletes::m_list_of_StartingListRelays);
//   map.parent(&Athlete::getidRace, &Athlete::setidRace, &Athletes::m_idRace);
//
// A parent is converted through its own pair's conversion when it is set,
// and stored through the entity's setter (which emits its signal). Towards
// the table class a parent goes as a reference: its columns and its own
// parents, not its child lists. Writing a row reads only the parent's key,
// and a parent such as the open race can hold thousands of rows, so
// converting its lists would put a whole-race copy on every write. A child
// list is converted element by element, in order, into the table class's
// collection under each child's key (a null element is passed over, a
// repeated key keeps the first); into the entity it is set with the
// entity's signals blocked, so no list change signal is emitted.

#include "entitycolumns.h"
#include "entityconversion.h"

#include "orm/collection.h"
#include "orm/membervalue.h"
#include "orm/table.h"

#include <QSignalBlocker>

#include <functional>
#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

template <class E, class O>
class RelationMap
{
public:
    template <class PE, class PO>
    void parent(Entities::EntityPtr<PE> (E::*get)() const, void (E::*set)(const Entities::EntityPtr<PE> &),
                std::shared_ptr<PO> O::*member)
    {
        Relation relation;
        relation.toOrm = [get, member](const E &entity, O &row) {
            const Entities::EntityPtr<PE> parent = (entity.*get)();
            if (parent)
                row.*member = EntityConversion<PE, PO>::toOrmReference(parent);
        };
        relation.toOrmKey = [get, member](const E &entity, O &row) {
            const Entities::EntityPtr<PE> parent = (entity.*get)();
            if (!parent)
                return;
            auto reference = std::make_shared<PO>();
            Orm::Table<PO>::instance().setKey(*reference, EntityConversion<PE, PO>::columns().cell(*parent, 0));
            row.*member = std::move(reference);
        };
        relation.toEntity = [set, member](const O &row, E &entity) {
            const std::shared_ptr<PO> &parent = row.*member;
            if (parent)
                (entity.*set)(EntityConversion<PE, PO>::toEntity(parent));
        };
        m_relations.push_back(std::move(relation));
        ++m_parents;
    }

    template <class CE, class CO, class K>
    void children(Entities::EntityList<CE> (E::*get)() const, void (E::*set)(const Entities::EntityList<CE> &),
                  Orm::Collection<K, std::shared_ptr<CO>> O::*member)
    {
        Relation relation;
        relation.isChildList = true;
        relation.toOrm = [get, member](const E &entity, O &row) {
            const Entities::EntityList<CE> children = (entity.*get)();
            if (children.isEmpty())
                return;
            const Orm::Table<CO> &childTable = Orm::Table<CO>::instance();
            Orm::Collection<K, std::shared_ptr<CO>> &collection = row.*member;
            collection.reserve(children.size());
            for (const Entities::EntityPtr<CE> &child : children) {
                const std::shared_ptr<CO> converted = EntityConversion<CE, CO>::toOrm(child);
                if (converted)
                    collection.insert(Orm::MemberValue<K>::fromVariant(childTable.keyOf(*converted)), converted);
            }
        };
        relation.toEntity = [set, member](const O &row, E &entity) {
            const Orm::Collection<K, std::shared_ptr<CO>> &collection = row.*member;
            if (collection.isEmpty())
                return;
            Entities::EntityList<CE> children;
            children.reserve(collection.size());
            for (const auto &item : collection)
                children.append(EntityConversion<CE, CO>::toEntity(item.second));
            const QSignalBlocker blocker(&entity);
            (entity.*set)(children);
        };
        m_relations.push_back(std::move(relation));
        ++m_childLists;
    }

    void toOrm(const E &entity, O &row, bool withChildLists = true) const
    {
        for (const Relation &relation : m_relations) {
            if (withChildLists || !relation.isChildList)
                relation.toOrm(entity, row);
        }
    }

    // Each parent as a row holding its key only; no child lists.
    void keysToOrm(const E &entity, O &row) const
    {
        for (const Relation &relation : m_relations) {
            if (!relation.isChildList)
                relation.toOrmKey(entity, row);
        }
    }

    void toEntity(const O &row, E &entity) const
    {
        for (const Relation &relation : m_relations)
            relation.toEntity(row, entity);
    }

    int parentCount() const { return m_parents; }
    int childListCount() const { return m_childLists; }

private:
    struct Relation
    {
        std::function<void(const E &, O &)> toOrm;
        std::function<void(const E &, O &)> toOrmKey;
        std::function<void(const O &, E &)> toEntity;
        bool isChildList = false;
    };

    std::vector<Relation> m_relations;
    int m_parents = 0;
    int m_childLists = 0;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
