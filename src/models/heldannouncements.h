#pragma once
// What the partners (peers, the Bluetooth side) hear of the events model's
// own writes inside a transaction: kept while it runs, sent in write order
// once it has committed, dropped when it was rolled back, so that no partner
// hears of a change the race file does not hold.
//
// Thread rules: a hold belongs to the thread that opened it; keep answers
// false on any other thread, whose announcements then pass at once. A hold
// opened inside another one of the same thread leaves the decision to the
// outer one. One thread holds at a time (the events model writes on its own
// thread): a hold opened while another thread holds keeps nothing.

#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class HeldAnnouncements
{
public:
    // The holds of the events model's writes.
    static HeldAnnouncements &ofEventWrites()
    {
        static HeldAnnouncements held;
        return held;
    }

    // Whether a hold of the calling thread is open.
    bool isHolding() const { return m_thread.load() == QThread::currentThread(); }
    // Keeps announce for the end of the hold; false (nothing kept) when the
    // calling thread holds nothing.
    bool keep(std::function<void()> announce)
    {
        if (!isHolding())
            return false;
        m_kept.push_back(std::move(announce));
        return true;
    }

    class Hold
    {
    public:
        explicit Hold(HeldAnnouncements &held)
            : m_held(held)
            , m_outer(take(held))
        {
        }
        // What was not released is dropped.
        ~Hold() { end(); }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

        // Sends what was kept, in order, and ends the hold.
        void release()
        {
            const std::vector<std::function<void()>> kept = end();
            for (const auto &announce : kept)
                announce();
        }

    private:
        static bool take(HeldAnnouncements &held)
        {
            QThread *free = nullptr;
            return held.m_thread.compare_exchange_strong(free, QThread::currentThread());
        }

        std::vector<std::function<void()>> end()
        {
            if (!m_outer || m_held.m_thread.load() != QThread::currentThread())
                return {};
            std::vector<std::function<void()>> kept;
            kept.swap(m_held.m_kept);
            m_held.m_thread.store(nullptr);
            return kept;
        }

        HeldAnnouncements &m_held;
        const bool m_outer;
    };

private:
    std::atomic<QThread *> m_thread{nullptr};
    // Touched by the holding thread only.
    std::vector<std::function<void()>> m_kept;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
