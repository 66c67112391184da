#include "orm/sqlitelibrary.h"

#include "orm/logwritebuffer.h"
#include "orm/ormlogging.h"

#include <sqlite3.h>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

bool tuneSqliteLibrary()
{
    static const bool tuned = [] {
        // With memory statistics on, every allocation of every connection
        // takes one process-wide mutex, and the timing lines' connections
        // queue on it. Nothing here reads the statistics.
        const int code = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        if (code != SQLITE_OK)
            qCDebug(lcOrm) << "SQLite was in use before its settings were made; it keeps its defaults";
        // Registering a file system starts SQLite: after the settings.
        installLogWriteBuffer();
        return code == SQLITE_OK;
    }();
    return tuned;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
