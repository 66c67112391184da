// The PC-online program's answers to the models.

#include "programs/pconline/prgpconline.h"

#include "programs/pconline/pconlinethread.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

int PrgPcOnline::vintageCarTubes() const
{
    return configuration() == POEnum::AUTOSTORICHE ? tubesCount.load() : 0;
}

bool PrgPcOnline::searchesBibZero() const
{
    return configuration() == POEnum::NO_ASSEGNAZIONE_PETTORALI || !sendOnlyEventsWithBibNumber;
}

void PrgPcOnline::reprintPassage(qint64 rowIndex)
{
    // Printed on the worker's thread, between its passages.
    if (worker)
        QMetaObject::invokeMethod(worker, "onReprintVintageCarPassage", Qt::QueuedConnection, Q_ARG(qint64, rowIndex));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
