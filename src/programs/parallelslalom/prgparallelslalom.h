#pragma once
// Stand-in until the parallel-slalom program lands: the two lanes of its base,
// its worker as the intake reads it, and its own options that the race
// parameters set.

#include "programs/dualtimer/prgbasedual.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ParallelSlalomThread;

class PrgParallelSlalom : public PrgBaseDual
{
    Q_OBJECT
public:
    using PrgBaseDual::PrgBaseDual;

    int startMode = 0;
    int dragsterMode = 0;
    bool isStartLikeStop = false;
    // Null while not running.
    ParallelSlalomThread *worker = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
