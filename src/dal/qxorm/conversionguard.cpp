#include "conversionguard.h"

#include <algorithm>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

// The objects being converted on this thread, outermost first; a graph is
// shallow, so a vector beats a set.
std::vector<const void *> &inProgress()
{
    thread_local std::vector<const void *> objects;
    return objects;
}

} // namespace

ConversionGuard::ConversionGuard(const void *object)
    : m_object(object)
{
    std::vector<const void *> &objects = inProgress();
    m_nested = std::find(objects.begin(), objects.end(), object) != objects.end();
    if (!m_nested)
        objects.push_back(object);
}

ConversionGuard::~ConversionGuard()
{
    if (m_nested)
        return;
    std::vector<const void *> &objects = inProgress();
    objects.erase(std::find(objects.begin(), objects.end(), m_object));
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
