#pragma once
// One request of a serial partner as the receive worker read it, for the
// send worker to answer: an event query (DC1), a status query (SYN), a group
// query (SUB) or a break (NAK). A request fills exactly one part, with
// isPending set; the send worker clears isPending when it takes the part and
// sets isCancelled when a break cancels it.
//
// SerialRequestQueue is the receive worker's requestQueue: bounded, so a
// partner that floods requests cannot grow it without end.
//
// Thread rules: the receive worker pushes, the send worker takes and walks
// the queue; every member holds the queue's recursive lock, and withLock
// holds it for the whole visit (a visitor must not write to a port).

#include "entities/serialenum.h"
#include "links/serialport.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <boost/optional.hpp>

#include <deque>
#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SerialRequest
{
    // The hub client whose input asked it (SerialClientInputs' key); 0 for
    // the other ports and the hub's own requests.
    quint64 client = 0;

    struct EventQuery
    {
        bool isCancelled = false;
        bool isPending = false;
        char kind = 0;
        char letter = 0;
        int number = 0;
        int bib = 0;
        boost::optional<int> group; // 0-based
        int logicalChannel = 0;
        int run = 0;
        int replyPort = 0;
        int target = SerialEnum::SER_NONE;
    };
    struct StatusQuery
    {
        bool isCancelled = false;
        bool isPending = false;
        char kind = 0;
        int number = 0;
        char code[5] = {0, 0, 0, 0, 0};
        int replyPort = 0;
        int target = SerialEnum::SER_NONE;
    };
    struct Break
    {
        bool isCancelled = false;
        bool isPending = false;
        char kind = 0;
        char letter = 0;
        unsigned value = 0; // the request number to cancel
    };
    struct GroupQuery
    {
        bool isCancelled = false;
        bool isPending = false;
        char kind = 0;
        int number = 0;
        int replyPort = 0;
        int target = SerialEnum::SER_NONE;
    };

    EventQuery eventQuery;
    StatusQuery statusQuery;
    Break breakRequest;
    GroupQuery groupQuery;
};

using SerialRequestPtr = std::shared_ptr<SerialRequest>;

class SerialRequestQueue
{
public:
    // Requests waiting at most; a push past it is refused.
    static constexpr int LIMIT = 256;

    // False when the queue is full.
    bool push(SerialRequestPtr request);
    // Every request in order; the queue is empty afterwards.
    std::vector<SerialRequestPtr> takeAll();
    // The front request; null when empty.
    SerialRequestPtr takeFirst();
    int size() const;

    template <class Visit>
    auto withLock(Visit &&visit) -> decltype(visit(std::declval<const std::deque<SerialRequestPtr> &>()))
    {
        QMutexLocker locker(&m_mutex);
        return visit(static_cast<const std::deque<SerialRequestPtr> &>(m_requests));
    }

private:
    mutable QRecursiveMutex m_mutex;
    std::deque<SerialRequestPtr> m_requests;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
