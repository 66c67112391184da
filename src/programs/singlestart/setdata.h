#pragma once
// What a code-0 message of the start and stop queues (and a code-7 message of
// the stop queue) carries in its first value, as a QSharedPointer: a bib, a
// second value and a run, each empty until set.
//
// Thread rules: filled before it is posted, only read after.

#include <QMetaType>
#include <QSharedPointer>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SetData
{
    boost::optional<qint32> bibNumber;
    boost::optional<qint32> value;
    boost::optional<qint32> run;
};

using SetDataPtr = QSharedPointer<SetData>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::SetDataPtr)
