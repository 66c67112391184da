#pragma once
// Every entity carries one row of a race-database table and follows one pattern:
// - the meta-object lists `Key` (read-only, get_Key), the key column, then the other
//   columns, parent references (EntityPtr) and child lists (EntityList) in a fixed
//   order that QML and the data layer rely on; its only methods are the change
//   signals, one per property but `Key` and the companions, so signal 0 is the key
//   column's;
// - a nullable column is a boost::optional, followed by its plain-typed companion
//   `<Column>_`, which reads the type's default while the column is absent and
//   shares the column's signal;
// - every setter follows ChangeRule (changerule.h); nothing else checks values;
// - an entity neither loads nor keeps up its relations: they hold what was put there.
// Threads: an entity has no lock. It belongs to the thread that made it, its setters
// emit synchronously on the calling thread, and code that hands one to another
// thread (by EntityPtr) arranges who may change it.

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Marker base of every entity class, for templates that take entities only.
class BaseEntity
{
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
