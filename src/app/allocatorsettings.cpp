#include "app/allocatorsettings.h"

#include <QtGlobal>

#include <dlfcn.h>

#if __has_include(<mimalloc.h>)
#include <mimalloc.h>
#define DRAVO_KNOWS_MIMALLOC 1
#endif

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool AllocatorSettings::giveFreedMemoryBack()
{
#ifdef DRAVO_KNOWS_MIMALLOC
    // Looked up at run time: a build that links no mimalloc has none.
    using SetOption = void (*)(mi_option_t, long);
    const auto set = reinterpret_cast<SetOption>(::dlsym(RTLD_DEFAULT, "mi_option_set"));
    if (!set)
        return false;
    if (qEnvironmentVariableIsSet("MIMALLOC_DECOMMIT_DELAY") || qEnvironmentVariableIsSet("MIMALLOC_RESET_DELAY"))
        return false;
    set(mi_option_decommit_delay, 0);
    return true;
#else
    return false;
#endif
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
