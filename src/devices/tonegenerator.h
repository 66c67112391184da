#pragma once
// Where a tone is played. SystemHw hands every tone to one generator on a
// thread of its own tone pool; the generator blocks that thread for the
// tone's length, as the device's sounder call does. The desktop default asks
// the terminal to beep; a test installs a generator that records.
//
// Thread rules: play runs on a tone-pool thread, several at once; stop may
// be called from any thread.

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ToneGenerator
{
public:
    virtual ~ToneGenerator() = default;
    virtual void play(uint frequencyHz, uint durationMs) = 0;
    // Ends the tones under way and makes later ones return at once: the
    // SystemHw that plays them goes.
    virtual void stop() {}
};

// A PC has no tone generator of the device's kind: a terminal on standard
// error gets a bell, and the call lasts as long as the tone would.
class PlatformToneGenerator final : public ToneGenerator
{
public:
    void play(uint frequencyHz, uint durationMs) override;
    void stop() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_stopChanged;
    // Guarded by m_mutex.
    bool m_stopped = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
