#pragma once
// A vintage-car race timed on the real road (TrainingRowsRace): tubes 1, 2
// and 3 on the start, lap and stop lines (channels 2, 4 and 6), the stages
// 1-2 and 2-3 with references of 20 s and 30 s, deviations counted in
// seconds and kept to the hundredth, and a partner on the serial hub.

#include "trainingrowsrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgVintageCarsTraining;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace VintageTest {

using TrainingRowsTest::EventPtr;
using TrainingRowsTest::SECOND;

class VintageRace : public TrainingRowsTest::TrainingRowsRace
{
public:
    explicit VintageRace(const QString &code = QStringLiteral("VT_RA"));

    Wenlo::Vek3::UI::PrgVintageCarsTraining &program();
    // "bib/status" of the rows up to the last with a car, "-" for none.
    QString rows();
};

} // namespace VintageTest
