// The hippodrome sequences file (HippodromeSequences.csv, read whole or
// refused). Holds for any bytes: a refused file leaves the list as it was
// and says why; an accepted one holds only values in range and no more
// passages than the cap, and written back it reads as the same list, whose
// writing is the same bytes again.

#include "fuzzsupport.h"

#include "programs/simplestopwatch/hippodromesequence.h"

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const HippodromeSequences before = {HippodromeSequence{QStringLiteral("old"), QString(), 1, {}}};
    HippodromeSequences read = before;
    QString error;
    if (!HippodromeFormat::readCsv(DravoFuzz::bytes(data, size), &read, &error)) {
        require(read == before, "a refused file leaves the list");
        require(!error.isEmpty(), "a refused file says why");
        return 0;
    }
    int items = 0;
    for (const HippodromeSequence &sequence : read) {
        require(!sequence.items.isEmpty(), "a course read has passages", sequence.code);
        require(sequence.totalDistance >= 0 && sequence.totalDistance <= HippodromeFormat::MAX_DISTANCE,
                "a total distance in range", sequence.code);
        for (const HippodromeSequenceItem &item : sequence.items) {
            require(item.fromTime >= 0 && item.toTime >= 0 && item.distance >= 0 && item.physicalChannel >= 0,
                    "no negative value", sequence.code);
            require(item.fromTime % HippodromeFormat::TICKS_PER_SECOND == 0
                        && item.toTime % HippodromeFormat::TICKS_PER_SECOND == 0,
                    "whole seconds", sequence.code);
            require(item.distance <= HippodromeFormat::MAX_DISTANCE, "a distance in range", sequence.code);
        }
        items += sequence.items.size();
    }
    require(items <= HippodromeFormat::MAX_ITEMS, "no more passages than the cap");

    const QByteArray written = HippodromeFormat::writeCsv(read);
    HippodromeSequences again;
    require(HippodromeFormat::readCsv(written, &again, &error), "a written file reads", error);
    require(again == read, "a written file reads as the same list");
    require(HippodromeFormat::writeCsv(again) == written, "writing is stable");
    return 0;
}
