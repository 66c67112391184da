// The start clock's sequence file that the step editor imports
// (readSequenceFile). Holds for any input: a file read gives steps the
// editor can hold, and those steps written back as a file read again as the
// same steps.

#include "fuzzsupport.h"

#include "devices/sequencefile.h"
#include "entities/semaenum.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = DravoFuzz::bytes(data, size);
    const auto steps = readSequenceFile(input);
    if (!steps)
        return 0;
    QJsonArray array;
    for (const SequenceFileStep &step : *steps) {
        require(step.seconds >= -SEQUENCE_FILE_MAX_SECONDS && step.seconds <= SEQUENCE_FILE_MAX_SECONDS,
                "a step's time is one the editor holds", QString::number(step.seconds));
        require(step.color >= SemaEnum::NO_SEMA_COLOR && step.color <= SemaEnum::SEMA_COLOR_YELLOW_PIXEL,
                "a step's colour is the start light's", QString::number(step.color));
        require(step.sound >= SemaEnum::NO_SEMA_SOUND && step.sound <= SemaEnum::SEMA_SOUND_LONG_BOOP,
                "a step's tone is the start light's", QString::number(step.sound));
        array.append(sequenceStepObject(step));
    }
    const QByteArray written = QJsonDocument(QJsonObject{{QStringLiteral("Sequence"), array}}).toJson();
    const auto again = readSequenceFile(written);
    require(again && *again == *steps, "steps written back read as the same steps", QString::fromUtf8(written));
    return 0;
}
