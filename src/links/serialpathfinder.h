#pragma once
// The serial link's receive worker on the "SerialPathFinder thread". For
// now its loop only waits: reading the partners' input comes with the serial link.

#include "app/loopworker.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialPathFinder : public LoopWorker
{
    Q_OBJECT
public:
    using LoopWorker::LoopWorker;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
