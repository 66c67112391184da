#pragma once
// The one implementation of an intake's interface that a layer above installs
// when the library loads, as the race's parts are installed: the intake asks
// the outputs through it without including them. Without one (a test of the
// intake alone) the interface's own neutral answers stand.
//
// Thread rules: install and installed from any thread; the slot is atomic and
// constant-initialised, so an install from another file's static initialiser
// is never overwritten.

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class Part>
class InstalledPart
{
public:
    // Returns the part it replaces (tests put theirs in and back).
    static Part *install(Part *part) { return s_installed.exchange(part); }
    // The installed part, or the neutral one.
    static Part &installed()
    {
        static Part none;
        Part *part = s_installed.load(std::memory_order_acquire);
        return part ? *part : none;
    }

private:
    static inline std::atomic<Part *> s_installed{nullptr};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
