#pragma once
// The cyclic handler the Application runs; it adds nothing to CyclicHandler.

#include "race/cyclichandler.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx : public CyclicHandler
{
    Q_OBJECT
public:
    using CyclicHandler::CyclicHandler;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
