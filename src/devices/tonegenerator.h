#pragma once
// Where a tone is played. SystemHw hands every tone to one generator on a
// thread of its own tone pool; the generator blocks that thread for the
// tone's length, as the device's sounder call does. The desktop default asks
// the terminal to beep; a test installs a generator that records.
//
// Thread rules: play runs on a tone-pool thread, several at once.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ToneGenerator
{
public:
    virtual ~ToneGenerator() = default;
    virtual void play(uint frequencyHz, uint durationMs) = 0;
};

// A PC has no tone generator of the device's kind: a terminal on standard
// error gets a bell, and the call lasts as long as the tone would.
class PlatformToneGenerator final : public ToneGenerator
{
public:
    void play(uint frequencyHz, uint durationMs) override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
