#pragma once
// SQLite's process-wide settings, and the layer under its files
// (logwritebuffer.h). The settings only take hold before SQLite's first
// connection in the process, and SQLite's configuration must not run beside
// other SQLite calls: the process calls this first thing, before its threads.

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// True when the settings hold; false when SQLite was already in use and
// keeps its defaults. The layer is in place either way. Later calls only
// answer.
bool tuneSqliteLibrary();

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
