#pragma once
// The automatic start sequences kept with their race in its race file, so
// that a reopened race has them again, in the order they were defined.
//
// Thread rules: on the calling thread's connection to the open race file.

#include "race/autostartsequence.h"

#include <QVariant>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class AutostartSequenceStore
{
public:
    // The race's sequences; none (logged) when the file cannot be read.
    static QVector<AutostartSequence> load(const QVariant &idRace);
    // Stores sequence with race, then lists it in race's autostartSequences;
    // false (logged) when the race file refused it, which lists nothing.
    static bool add(RunningRace &race, const AutostartSequence &sequence);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
