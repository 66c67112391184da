#include "orm/sqlitelibrary.h"

#include "orm/logwritebuffer.h"
#include "orm/ormlogging.h"

#include <sqlite3.h>

#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

void tuneSqliteLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // With memory statistics on, every allocation of every connection
        // takes one process-wide mutex, and the timing lines' connections
        // queue on it. Nothing here reads the statistics.
        const int code = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        if (code != SQLITE_OK)
            qCDebug(lcOrm) << "SQLite was in use before its settings were made; it keeps its defaults";
        // Registering a file system starts SQLite: after the settings.
        installLogWriteBuffer();
    });
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
