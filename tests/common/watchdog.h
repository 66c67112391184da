#pragma once
// Ends the test process when a scope does not end in time, so a deadlock
// shows as a failure that names what hung instead of a test run that never
// returns.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace DravoTest {

class Watchdog
{
public:
    Watchdog(std::chrono::seconds limit, std::string what)
        : m_what(std::move(what))
        , m_thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_condition.wait_for(lock, limit, [this] { return m_done; })) {
                std::fprintf(stderr, "FAIL! watchdog: %s did not end within %lld s (deadlock)\n", m_what.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_condition.notify_all();
        m_thread.join();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace DravoTest
