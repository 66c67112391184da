#pragma once
// SQLite's process-wide settings, and the layer under its files
// (logwritebuffer.h). The settings only take hold before SQLite's first
// connection in the process, so the process calls this first thing; the
// connection registry calls it again before each connection it opens.

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// True when the settings hold; false when SQLite was already in use and
// keeps its defaults. The layer is in place either way. Safe to call again,
// from any thread.
bool tuneSqliteLibrary();

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
