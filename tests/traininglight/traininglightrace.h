#pragma once
// A training-light race timed on the real road (TrainingRowsRace): the
// timing unit's start, lap and stop lines on channels 0, 1 and 65535.

#include "trainingrowsrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgTrainingLight;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace TrainingLightTest {

using TrainingRowsTest::EventPtr;
using TrainingRowsTest::SECOND;

class TrainingLightRace : public TrainingRowsTest::TrainingRowsRace
{
public:
    explicit TrainingLightRace(const QString &code = QStringLiteral("TL_TR"));

    Wenlo::Vek3::UI::PrgTrainingLight &program();
    // "bib/status" of the rows, "-" for no bib.
    QString rows();
};

} // namespace TrainingLightTest
