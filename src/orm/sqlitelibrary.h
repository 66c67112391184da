#pragma once
// SQLite's process-wide settings, and the layer under its files
// (logwritebuffer.h). The settings only take hold before SQLite's first
// connection in the process, and SQLite's configuration must not run beside
// other SQLite calls: the process calls this first thing, before its threads.

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// When SQLite was already in use it keeps its defaults (a debug line says
// so); the layer is in place either way. Later calls do nothing.
void tuneSqliteLibrary();

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
