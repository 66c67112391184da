/*
 * Reads and raises the process's descriptor limit through the rlimit calls, and tests for free
 * descriptors by opening some.
 */
#include "app/descriptorlimit.h"

#include <QtGlobal>

#include <climits>

#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

int clamped(rlim_t value)
{
    // RLIM_INFINITY and values too large for an int both become INT_MAX.
    return value == RLIM_INFINITY || value > rlim_t(INT_MAX) ? INT_MAX : int(value);
}

} // namespace

int DescriptorLimit::raiseToHard()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return soft();
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Read back from the system, so a refused raise yields the limit really in force.
    return soft();
}

int DescriptorLimit::soft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return clamped(limit.rlim_cur);
}

bool DescriptorLimit::spare(int count)
{
    int opened[RESERVE + FOR_A_THREAD];
    // Held to the array's size, 32 + 2 = 34: a larger count is tested as 34, a negative one as 0.
    count = qBound(0, count, int(sizeof opened / sizeof opened[0]));
    int made = 0;
    while (made < count) {
        const int descriptor = ::eventfd(0, EFD_CLOEXEC);
        if (descriptor < 0)
            break;
        opened[made++] = descriptor;
    }
    // Closes what was opened even when the test stopped early.
    for (int i = 0; i < made; ++i)
        ::close(opened[i]);
    return made == count;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
