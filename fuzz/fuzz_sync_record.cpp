// The stored synchronisation record (SynchronizationJson::restore), read at
// start-up after an unclean stop. Holds for any text: a refused text leaves
// the record as it was; a restored record has an origin of the enumeration,
// and its text written again restores to the same record.

#include "fuzzsupport.h"

#include "app/synchronizationjson.h"
#include "entities/synchronizatione.h"
#include "entities/vek3enum.h"

#include <QMetaEnum>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::Entities::Synchronizatione;
using Wenlo::Vek3::UI::SynchronizationJson;
using Wenlo::Vek3::UI::Vek3Enum;
using DravoFuzz::require;

namespace {

bool sameRecord(const Synchronizatione &a, const Synchronizatione &b)
{
    return a.getOrigin() == b.getOrigin() && a.getTimestamp() == b.getTimestamp() && a.getOffset() == b.getOffset()
        && a.getSourceOrigin() == b.getSourceOrigin();
}

void fillSentinel(Synchronizatione &record)
{
    record.setOrigin(5);
    record.setTimestamp(-77);
    record.setOffset(boost::optional<qint64>(123));
    record.setSourceOrigin(boost::none);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = DravoFuzz::text(data, size);
    Synchronizatione sentinel;
    fillSentinel(sentinel);
    Synchronizatione record;
    fillSentinel(record);
    if (!SynchronizationJson::restore(text, record)) {
        require(sameRecord(record, sentinel), "a refused record leaves the record as it was");
        return 0;
    }
    require(QMetaEnum::fromType<Vek3Enum::SynchronizationOrigin>().valueToKey(static_cast<int>(record.getOrigin())) != nullptr,
            "a restored origin is one of the enumeration");
    const QString written = SynchronizationJson::toText(record);
    Synchronizatione again;
    require(SynchronizationJson::restore(written, again), "a written record restores", written);
    require(sameRecord(again, record), "a written record restores to itself", written);
    return 0;
}
