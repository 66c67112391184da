#pragma once
// The process's file descriptors: every client connection takes one, every
// thread one for its wake-up (Qt ends the process when a thread cannot make
// it), every open file, log and pipe its own. At start the soft limit is
// raised to the hard one; the line servers size their client caps from it
// and keep RESERVE descriptors free for the rest of the process, and work
// that may start a thread asks first whether a descriptor is there.
//
// Thread rules: every function may be called from any thread; none blocks.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DescriptorLimit
{
public:
    // Kept free beside the clients of the line servers: threads, the race
    // file and its logs, the journal, fonts, a report.
    static constexpr int RESERVE = 32;
    // What a new thread of a pool needs: its wake-up descriptor, and one
    // spare for what it opens first.
    static constexpr int FOR_A_THREAD = 2;

    // Raises the soft limit to the hard one (once, at start); the soft
    // limit afterwards.
    static int raiseToHard();
    // The soft limit now.
    static int soft();
    // True when count more descriptors can be opened now. Each is opened and
    // closed at once, so the answer holds only as long as no other thread
    // takes descriptors meanwhile.
    static bool spare(int count);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
