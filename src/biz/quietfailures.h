#pragma once
// While one lives on a thread, the business services of that thread pass a
// failure on without logging it: their caller reports it itself, once for a
// burst of failures (a full disk fails every write until it has room again).
//
// Thread rules: each thread has its own; make and destroy one on the same
// thread. Scopes nest.

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class QuietFailures
{
public:
    // quiet false: the scope changes nothing (a caller's state carried to
    // another thread).
    explicit QuietFailures(bool quiet = true);
    ~QuietFailures();
    QuietFailures(const QuietFailures &) = delete;
    QuietFailures &operator=(const QuietFailures &) = delete;

    // Whether one lives on the calling thread.
    static bool active();

private:
    const bool m_outer;
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
