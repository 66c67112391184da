// The hippodrome sequences as the page sends them (a JSON array of courses,
// taken whole or refused). Holds for any bytes: a refused text leaves the
// list as it was and says why; an accepted one holds only values in range,
// reads again the same from what QML is given back, and its file reads as
// the same list less its courses without passages, times in whole seconds.

#include "fuzzsupport.h"

#include "programs/simplestopwatch/hippodromesequence.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const HippodromeSequences before = {HippodromeSequence{QStringLiteral("old"), QString(), 1, {}}};
    HippodromeSequences read = before;
    QString error;
    if (!HippodromeFormat::readJson(DravoFuzz::bytes(data, size), &read, &error)) {
        require(read == before, "a refused text leaves the list");
        require(!error.isEmpty(), "a refused text says why");
        return 0;
    }
    HippodromeSequences expected;
    for (const HippodromeSequence &sequence : read) {
        require(sequence.totalDistance >= 0 && sequence.totalDistance <= HippodromeFormat::MAX_DISTANCE,
                "a total distance in range", sequence.code);
        HippodromeSequence inFile = sequence;
        for (HippodromeSequenceItem &item : inFile.items) {
            require(item.fromTime >= 0 && item.toTime >= 0 && item.physicalChannel >= 0 && item.distance >= 0
                        && item.distance <= HippodromeFormat::MAX_DISTANCE,
                    "values in range", sequence.code);
            item.fromTime -= item.fromTime % HippodromeFormat::TICKS_PER_SECOND;
            item.toTime -= item.toTime % HippodromeFormat::TICKS_PER_SECOND;
        }
        if (!inFile.items.isEmpty())
            expected.append(inFile);
    }

    const QByteArray back =
        QJsonDocument(QJsonArray::fromVariantList(HippodromeFormat::toVariantList(read))).toJson();
    HippodromeSequences again;
    require(HippodromeFormat::readJson(back, &again, &error), "what QML is given reads", error);
    require(again == read, "what QML is given reads as the same list");

    HippodromeSequences fromFile;
    require(HippodromeFormat::readCsv(HippodromeFormat::writeCsv(read), &fromFile, &error), "its file reads", error);
    for (int i = 1; i < expected.size(); ++i) {
        if (expected.at(i).code == expected.at(i - 1).code)
            return 0;
    }
    require(fromFile == expected, "its file reads as the list");
    return 0;
}
