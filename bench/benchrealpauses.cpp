// Every benchmark times the product as the operator has it: the programs'
// own pauses keep their full length, though the test fixtures it opens
// races with would cut them.

#include "programpauses.h"

namespace {

const DravoTest::RealProgramPauses realPauses;

} // namespace
