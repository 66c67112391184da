#pragma once
// Stand-in until the parallel-slalom program lands: the two lanes of its base.

#include "programs/dualtimer/prgbasedual.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgParallelSlalom : public PrgBaseDual
{
    Q_OBJECT
public:
    using PrgBaseDual::PrgBaseDual;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
