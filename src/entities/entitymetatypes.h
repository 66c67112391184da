#pragma once

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Makes every EntityPtr<E> and EntityList<E> known to QMetaType by its alias name
// ("EntityPtr<Event>", "EntityList<Ranking>") and registers the optional column
// types. Runs when the library loads; calling it again does no harm.
void registerEntityMetaTypes();

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
