#pragma once
// What the boards ask of the training programs (training light and vintage
// cars training): both show their laps as training lines.

#include "boards/boardprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TrainingBoardProgram : public BoardProgram
{
public:
    bool trains() const override { return true; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
