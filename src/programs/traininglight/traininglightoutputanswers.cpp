// What the serial link and the printer ask of the training light.

#include "links/serialprogram.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class TrainingLightSerialAnswers : public SerialProgram
{
public:
    char programLetter() const override { return 'A'; }
};

class TrainingLightPrintAnswers : public PrintProgram
{
public:
    QVector<ConfigSection> configSections() const override
    {
        return {ConfigSection::TrainingLightSettings, ConfigSection::SpeedBases, ConfigSection::Displayboard};
    }
};

const TrainingLightSerialAnswers trainingLightSerialAnswers;
const TrainingLightPrintAnswers trainingLightPrintAnswers;

const bool trainingLightOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::TRAINING_LIGHT, &trainingLightSerialAnswers);
    PrintProgram::install(RunningRace::TRAINING_LIGHT, &trainingLightPrintAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
