#pragma once
// A double-ended queue of bytes behind a recursive lock: the receive buffer
// of one serial port, or the bytes a reader is assembling. Input is appended
// at the back; a reader takes bytes from the front and may put bytes back
// there.
//
// Thread rules: every member may be called from any thread; each call holds
// the buffer's lock for its whole work, so a sequence of bytes appended or
// inserted in one call is never seen in part.

#include <QByteArray>
#include <QRecursiveMutex>

#include <deque>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialBuffer
{
public:
    SerialBuffer() = default;
    SerialBuffer(const SerialBuffer &) = delete;
    SerialBuffer &operator=(const SerialBuffer &) = delete;

    void append(char byte);
    // Appends bytes in order while the buffer holds fewer than maxSize;
    // returns how many were appended (the rest is dropped).
    int append(const char *data, int size, int maxSize);
    // Inserts before the byte at index (0 is the front); past the end it
    // appends.
    void insert(int index, char byte);
    // Puts the bytes at the front, ahead of the bytes already there, in
    // their own order.
    void prepend(const char *data, int size);
    // A copy of every byte, front first; a null array when the buffer is
    // empty. The bytes stay in the buffer (a QByteArray ends in a zero byte).
    QByteArray takeAll() const;
    // The last count bytes; a null array when the buffer holds fewer.
    QByteArray tail(int count) const;
    // Removes the front byte into byte; false when the buffer is empty.
    bool takeFirst(char &byte);
    void clear();
    int size() const;
    bool isEmpty() const;

private:
    mutable QRecursiveMutex m_mutex;
    std::deque<char> m_bytes;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
