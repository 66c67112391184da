#pragma once
// The types every layer passes entities in. The meta-objects name property types
// by these aliases ("EntityPtr<Configuration>", "EntityList<Athlete>"), and queued
// or blocking invocations name them the same way; entitymetatypes.cpp makes every
// one of them known to QMetaType under that name when the library loads.

#include <QSharedPointer>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

template <class E>
using EntityPtr = QSharedPointer<E>;

template <class E>
using EntityList = QVector<EntityPtr<E>>;

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
