#pragma once
// The automatic start sequences kept with their race in its race file, so
// that a reopened race has them again, in the order they were defined: the
// race parameter Dal_QxORM::AUTOSTART_SEQUENCES_PARAMETER, which only the
// race's own file holds (no settings file or peer takes it).
//
// Thread rules: on the calling thread's connection to the open race file.

#include "race/autostartsequence.h"

#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class AutostartSequenceStore
{
public:
    // The race's sequences; none (logged) when the file cannot be read.
    static QVector<AutostartSequence> load(RunningRace &race);
    // Stores sequence with race, then lists it in race's autostartSequences;
    // false (logged) when the race file refused it, which lists nothing.
    static bool add(RunningRace &race, const AutostartSequence &sequence);

    // The parameter's text of sequences, and back (a text that is no such
    // list gives none).
    static QString toText(const QVector<AutostartSequence> &sequences);
    static QVector<AutostartSequence> fromText(const QString &text);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
