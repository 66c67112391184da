/*
 * Keeps bytes in a deque, where each method takes the lock before it touches them. Only the block
 * append has a size limit; the other ways in grow the buffer unchecked. The reading methods copy
 * and leave the bytes in place, while takeFirst and clear remove them.
 */
#include "links/serialbuffer.h"

#include <QMutexLocker>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void SerialBuffer::append(char byte)
{
    QMutexLocker locker(&m_mutex);
    m_bytes.push_back(byte);
}

int SerialBuffer::append(const char *data, int size, int maxSize)
{
    QMutexLocker locker(&m_mutex);
    // Room is zero, not negative, once the unbounded methods have filled past maxSize. With
    // maxSize 10 and 8 bytes held, a block of 5 gives room 2: two bytes go in and 2 is returned.
    const int room = std::max(0, maxSize - int(m_bytes.size()));
    const int taken = std::min(std::max(size, 0), room);
    m_bytes.insert(m_bytes.end(), data, data + taken);
    return taken;
}

void SerialBuffer::insert(int index, char byte)
{
    QMutexLocker locker(&m_mutex);
    // A negative index counts as the front.
    const auto at = std::min<std::size_t>(std::size_t(std::max(index, 0)), m_bytes.size());
    m_bytes.insert(m_bytes.begin() + std::ptrdiff_t(at), byte);
}

void SerialBuffer::prepend(const char *data, int size)
{
    if (size <= 0)
        return;
    QMutexLocker locker(&m_mutex);
    m_bytes.insert(m_bytes.begin(), data, data + size);
}

QByteArray SerialBuffer::takeAll() const
{
    QMutexLocker locker(&m_mutex);
    if (m_bytes.empty())
        return QByteArray();
    QByteArray copy(int(m_bytes.size()), Qt::Uninitialized);
    std::copy(m_bytes.cbegin(), m_bytes.cend(), copy.begin());
    return copy;
}

QByteArray SerialBuffer::tail(int count) const
{
    QMutexLocker locker(&m_mutex);
    if (count < 0 || std::size_t(count) > m_bytes.size())
        return QByteArray();
    QByteArray copy(count, Qt::Uninitialized);
    std::copy(m_bytes.cend() - count, m_bytes.cend(), copy.begin());
    return copy;
}

// Test and removal share one lock, so two readers never get the same byte. On false, byte keeps
// its old value.
bool SerialBuffer::takeFirst(char &byte)
{
    QMutexLocker locker(&m_mutex);
    if (m_bytes.empty())
        return false;
    byte = m_bytes.front();
    m_bytes.pop_front();
    return true;
}

void SerialBuffer::clear()
{
    QMutexLocker locker(&m_mutex);
    m_bytes.clear();
}

int SerialBuffer::size() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_bytes.size());
}

bool SerialBuffer::isEmpty() const
{
    QMutexLocker locker(&m_mutex);
    return m_bytes.empty();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
