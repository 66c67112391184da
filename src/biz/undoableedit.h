#pragma once
// One edit of a row's entity from a model's setData, stored at once: a value
// that write refuses changes nothing, and a store that throws writes the old
// value back, so memory never holds what the database refused.

#include "entities/entityptr.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QVariant>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// read(entity) gives the field's value as write takes it; write(entity,
// value) answers false for a value it refuses.
template <class E, class Service, class Read, class Write>
bool storeUndoable(QRecursiveMutex &mutex, const Entities::EntityPtr<E> &entity, Service &service, Read read,
                   Write write, const QVariant &value)
{
    if (!entity)
        return false;
    QMutexLocker locker(&mutex);
    const QVariant before = read(*entity);
    if (!write(*entity, value))
        return false;
    try {
        service.update(entity);
        return true;
    } catch (const std::exception &) {
        write(*entity, before);
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
