#pragma once
// A tone generator that records each tone (frequency, duration) and, while
// held, keeps every play call waiting until it is let go, as a real tone
// would keep its thread.

#include "devices/tonegenerator.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPair>
#include <QVector>
#include <QWaitCondition>

namespace DevicesTest {

class RecordingToneGenerator final : public Wenlo::Vek3::UI::ToneGenerator
{
public:
    using Tone = QPair<uint, uint>;

    void play(uint frequencyHz, uint durationMs) override
    {
        QMutexLocker locker(&m_mutex);
        m_tones.append({frequencyHz, durationMs});
        ++m_playing;
        m_changed.wakeAll();
        while (m_held)
            m_changed.wait(&m_mutex);
        --m_playing;
        m_changed.wakeAll();
    }

    void hold()
    {
        QMutexLocker locker(&m_mutex);
        m_held = true;
    }
    void release()
    {
        QMutexLocker locker(&m_mutex);
        m_held = false;
        m_changed.wakeAll();
    }
    // Waits up to timeoutMs until count tones are playing at once.
    bool waitForPlaying(int count, unsigned long timeoutMs = 5000)
    {
        QMutexLocker locker(&m_mutex);
        QDeadlineTimer deadline(timeoutMs);
        while (m_playing < count) {
            if (!m_changed.wait(&m_mutex, deadline))
                return m_playing >= count;
        }
        return true;
    }
    // Waits up to timeoutMs until count tones have been asked for.
    bool waitForTones(int count, unsigned long timeoutMs = 5000)
    {
        QMutexLocker locker(&m_mutex);
        QDeadlineTimer deadline(timeoutMs);
        while (m_tones.size() < count) {
            if (!m_changed.wait(&m_mutex, deadline))
                return m_tones.size() >= count;
        }
        return true;
    }
    QVector<Tone> tones() const
    {
        QMutexLocker locker(&m_mutex);
        return m_tones;
    }
    int playing() const
    {
        QMutexLocker locker(&m_mutex);
        return m_playing;
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QVector<Tone> m_tones;
    int m_playing = 0;
    bool m_held = false;
};

} // namespace DevicesTest
