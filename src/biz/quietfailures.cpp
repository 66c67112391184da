/*
 * Keeps a quiet flag per thread that nested guards can switch on but not off; each destructor
 * restores the value its constructor found.
 */
#include "biz/quietfailures.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

namespace {

thread_local bool quietOnThisThread = false;

} // namespace

QuietFailures::QuietFailures(bool quiet)
    : m_outer(quietOnThisThread)
{
    quietOnThisThread = m_outer || quiet;
}

QuietFailures::~QuietFailures()
{
    quietOnThisThread = m_outer;
}

bool QuietFailures::active()
{
    return quietOnThisThread;
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
