#pragma once
// A tone generator that records each tone (frequency, duration) and, while
// held, keeps every play call waiting until it is let go, as a real tone
// would keep its thread. Standard mutex and condition, which the thread
// sanitizer follows into the wait.

#include "devices/tonegenerator.h"

#include <QPair>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace DevicesTest {

class RecordingToneGenerator final : public Wenlo::Vek3::UI::ToneGenerator
{
public:
    using Tone = QPair<uint, uint>;

    void play(uint frequencyHz, uint durationMs) override
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_tones.append({frequencyHz, durationMs});
        ++m_playing;
        m_changed.notify_all();
        m_changed.wait(locker, [this] { return !m_held; });
        --m_playing;
        m_changed.notify_all();
    }

    void hold()
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_held = true;
    }
    void release()
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Waits up to timeoutMs until count tones are playing at once.
    bool waitForPlaying(int count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return m_changed.wait_for(locker, std::chrono::milliseconds(timeoutMs),
                                  [this, count] { return m_playing >= count; });
    }
    // Waits up to timeoutMs until count tones have been asked for.
    bool waitForTones(int count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return m_changed.wait_for(locker, std::chrono::milliseconds(timeoutMs),
                                  [this, count] { return m_tones.size() >= count; });
    }
    QVector<Tone> tones() const
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        return m_tones;
    }
    int playing() const
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        return m_playing;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QVector<Tone> m_tones;
    int m_playing = 0;
    bool m_held = false;
};

} // namespace DevicesTest
