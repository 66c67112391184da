#pragma once
// Where the ranking rotation stands: the rolling start, the next start a
// page rotation moves to and whether the last pass reached the ranking's
// end. The service thread moves it, the layouts count into it from the
// executors; one lock keeps the three values consistent.

#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RollingRankState
{
public:
    struct Values {
        // 0: no rolling layout is registered.
        int start = 0;
        int next = 0;
        bool endReached = false;
    };

    Values values() const;
    bool isActive() const { return values().start != 0; }
    void set(int start, int next, bool endReached);
    // A rolling layout is on the boards: the rotation starts at rank 1.
    void registerLayout();
    // Back to rank 1, only while a rotation runs.
    void restart();
    // A drawn entry moves the next page start on; a missing one ends the pass.
    void countEntry(bool drawn);
    void endPass();
    // One scroll step over a ranking of rows entries; false when no rotation
    // runs (the step leaves a stopped rotation stopped).
    bool scroll(int rows, int maxScroll, bool byPage);

private:
    mutable std::mutex m_mutex;
    Values m_values;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
