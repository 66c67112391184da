#pragma once
// The one implementation of an interface that a layer above installs when
// its library loads, so that a lower layer can call what is built above it.
// Until one is installed (a test of the lower layer alone) the interface's
// own neutral implementation answers.
//
// Thread rules: install and installed may be called from any thread; an
// installed implementation stays for the whole run.

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class Interface>
class InstalledPart
{
public:
    // Returns the implementation it replaces.
    static Interface *install(Interface *part) { return slot().exchange(part); }

    static Interface &installed()
    {
        static Interface none;
        Interface *part = slot().load();
        return part ? *part : none;
    }

private:
    // Constant-initialised on first use, so an implementation installed by
    // another file's static initialiser is never lost.
    static std::atomic<Interface *> &slot()
    {
        static std::atomic<Interface *> part{nullptr};
        return part;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
