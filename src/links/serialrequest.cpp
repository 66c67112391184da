/*
 * Appends requests at the back and removes them from the front, or all at once, so they leave in
 * the order they came.
 */
#include "links/serialrequest.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool SerialRequestQueue::push(SerialRequestPtr request)
{
    QMutexLocker locker(&m_mutex);
    if (int(m_requests.size()) >= LIMIT)
        return false;
    m_requests.push_back(std::move(request));
    return true;
}

std::vector<SerialRequestPtr> SerialRequestQueue::takeAll()
{
    QMutexLocker locker(&m_mutex);
    std::vector<SerialRequestPtr> taken(std::make_move_iterator(m_requests.begin()),
                                        std::make_move_iterator(m_requests.end()));
    // Moving the pointers out leaves null entries behind that still count towards the limit, so
    // they are cleared under the same lock, before another push can get in.
    m_requests.clear();
    return taken;
}

SerialRequestPtr SerialRequestQueue::takeFirst()
{
    QMutexLocker locker(&m_mutex);
    if (m_requests.empty())
        return nullptr;
    SerialRequestPtr first = std::move(m_requests.front());
    m_requests.pop_front();
    return first;
}

int SerialRequestQueue::size() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_requests.size());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
