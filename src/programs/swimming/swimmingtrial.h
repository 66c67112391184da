#pragma once
// The swimming worker's record of one run; the shared layers read it too, so
// it lives in the race layer.

#include "race/swimmingtrial.h"
