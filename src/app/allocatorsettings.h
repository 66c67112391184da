#pragma once
// The allocator's process-wide settings. mimalloc hands the memory of a
// freed span back to the system a delay after it was freed; with that delay
// the process went on holding tens of megabytes it had freed after storing a
// received list of 50,000 athletes (bench_link_abuse), and with none the
// timing road costs no more (bench_race_replay). Set here, a freed span goes
// back at once. A delay given in the environment (MIMALLOC_DECOMMIT_DELAY, or
// its older name MIMALLOC_RESET_DELAY) stands, and a build without mimalloc
// changes nothing.
//
// Thread rules: once at start, before the threads (prepareProcessWideSettings).

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AllocatorSettings
{
public:
    // True when mimalloc serves the process and the setting was made.
    static bool giveFreedMemoryBack();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
