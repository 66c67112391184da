#pragma once
// The text form of the race parameters that are lists of records: one compact
// JSON array, an object per record.
//
//   ReferenceData   {"key":[channel],"lowerGap":n,"time":n,"upperGap":n} per
//                   logical channel, ascending; values 64-bit
//   SemaInterval    {"color":n,"isFalseStartWindow":b,"key":[a,b],"sound":n,
//                   "time":n} per interval, ascending by a, then b; "time"
//                   reads as a 32-bit integer
//   TubesSequence   {"fromTube":n,"toTube":n} per step, in list order; each
//                   member reads through its text as a decimal integer
//
// An empty text keeps the list as it is; any other text replaces it (a text
// that is not a JSON array leaves it empty, an element that is not an object
// is skipped). A member that is not an integer reads as 0.
//
// Thread rules: none; they work on the caller's list.

#include "race/runningrace.h"
#include "race/semainterval.h"
#include "race/tubestep.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace StructuredListText {

QString write(const QMap<int, RunningRace::ReferenceData> &references);
void read(const QString &text, QMap<int, RunningRace::ReferenceData> &references);

QString write(const QMap<SemaIntervalKey, SemaInterval> &intervals);
void read(const QString &text, QMap<SemaIntervalKey, SemaInterval> &intervals);

QString write(const QVector<TubeStep> &steps);
void read(const QString &text, QVector<TubeStep> &steps);

} // namespace StructuredListText
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
