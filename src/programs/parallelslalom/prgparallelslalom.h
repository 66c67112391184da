#pragma once
// Stand-in until the parallel-slalom program lands: the two lanes of its base
// and a running-time refresh that only announces itself.

#include "programs/dualtimer/prgbasedual.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgParallelSlalom : public PrgBaseDual
{
    Q_OBJECT
public:
    using PrgBaseDual::PrgBaseDual;

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
