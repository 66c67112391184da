#pragma once
// The automatic start sequences of a race in its race file (table
// AutostartSequences), in the order the race defined them.
//
// Thread rules: each call runs on the calling thread's connection; a failure
// throws Orm::SqlError.

#include "ormtables/autostartsequences.h"

#include <QVariant>

#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class AutostartSequencesDal
{
public:
    static std::vector<AutostartSequences> listOfRace(const QVariant &idRace);
    // Appends row to its race's sequences; row receives its key.
    static void add(AutostartSequences &row);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
