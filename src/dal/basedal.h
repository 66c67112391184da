#pragma once
// The generic data-access interface every entity store implements, whether it
// sits on the race database (the ORM template in dal/qxorm/) or on a file of
// its own (raw events, race files, settings files). Each per-entity interface
// takes it as a virtual base, so an object holds one such sub-object however
// many interfaces lead to it.
//
// Keep the nine virtual operations in this order: the slot order is part of
// the interface. Implementations report every failure by throwing
// Exceptions::WenloDataException<E>; a store that cannot support an
// operation answers it with an empty pointer, an empty list or no effect.

#include "entities/entityptr.h"

#include <QSharedPointer>
#include <QVariant>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

template <class E, class L = QVector<QSharedPointer<E>>, class Key = QVariant>
class BaseDal
{
public:
    using Entity = E;
    using List = L;
    using KeyType = Key;

    virtual ~BaseDal() = default;

    virtual QSharedPointer<E> getSingle(const Key &key, bool withRelations) = 0;
    // Pages count from 1: page p holds pageSize rows after skipping (p - 1) * pageSize.
    virtual L list(int page, int pageSize, bool withRelations) = 0;
    virtual L list(bool withRelations) = 0;
    virtual QSharedPointer<E> add(QSharedPointer<E> entity) = 0;
    virtual void update(L &entities) = 0;
    virtual QSharedPointer<E> update(QSharedPointer<E> entity) = 0;
    virtual QSharedPointer<E> remove(QSharedPointer<E> entity) = 0;
    virtual void clear() = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
