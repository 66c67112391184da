#pragma once
// The single-start workers in least form: the start worker as the
// intake reads it: the start number and run the operator typed in its edit
// field (0: none), whether that number has been used, its mode (2 keeps the
// service worker from starting the starting list automatically) and the last
// athlete added to the current group.
//
// Thread rules: every member may be read and set from any thread.

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class StartThread
{
public:
    std::atomic<int> typedNumber{0};
    std::atomic<int> typedRun{0};
    std::atomic<bool> isTypedNumberUsed{false};
    std::atomic<int> mode{0};

    void addToCurrentGroup(int bib, int run)
    {
        lastGroupBib = bib;
        lastGroupRun = run;
    }
    std::atomic<int> lastGroupBib{0};
    std::atomic<int> lastGroupRun{0};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
