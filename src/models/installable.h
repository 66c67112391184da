#pragma once
// One implementation of an interface that a folder above installs when the
// library loads, so the folder below never names it. Until one is installed
// the interface's own neutral answers hold (a test of the lower folder alone).
//
// Thread rules: install at load time or in a test's set-up; installed from
// any thread.

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class Interface>
class Installable
{
public:
    // Returns the implementation it replaces (tests put theirs in and back).
    static Interface *install(Interface *part) { return s_installed.exchange(part); }
    // The installed implementation, or the interface's neutral one.
    static Interface &installed()
    {
        static Interface none;
        Interface *const part = s_installed.load();
        return part ? *part : none;
    }

private:
    // Constant-initialised, so an implementation installed by another file's
    // static initialiser is never overwritten.
    static inline std::atomic<Interface *> s_installed{nullptr};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
