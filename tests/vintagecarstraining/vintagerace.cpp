/*
 * Configures the shared training-rows race for the vintage-car program. The constructor passes the
 * base class two pieces: a Program holding the page, the accessor and the line mapping, and a
 * function that sets stages, references and precision. Afterwards program() and rows() read back
 * from the same RunningRace.
 */
#include "vintagerace.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
#include "race/runningrace.h"

#include <QVariantList>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace VintageTest {

namespace {

TrainingRowsTest::TrainingRowsRace::Program vintageCars()
{
    TrainingRowsTest::TrainingRowsRace::Program program;
    program.page = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgVintageCarsTraining\"\nPrgVintageCarsTraining {}\n";
    // Reads the pointer from the race at each call, so nothing is captured while the Program is
    // being built.
    program.of = [](RunningRace &race) -> PrgTrainingRows * { return race.prgVintageCarsTraining; };
    program.mapLines = [](RunningRace &race) {
        race.physic2logic.insert(Vek3Enum::QSTART_LINE, 2);
        race.physic2logic.insert(Vek3Enum::QLAP_LINE, 4);
        race.physic2logic.insert(Vek3Enum::QSTOP_LINE, 6);
    };
    return program;
}

void stagesAndReferences(RunningRace &race)
{
    race.prgVintageCarsTraining->setListTubesSequence(
        {QVariantList{1, 2, 20 * SECOND}, QVariantList{2, 3, 30 * SECOND}});
    // Keyed by stage number, not tube: stage 2 runs from tube 2 to 3 and gets 30 * SECOND,
    // matching the sequence above. Change both together.
    for (const auto &reference : {std::make_pair(1, 20), std::make_pair(2, 30)}) {
        RunningRace::ReferenceData data;
        data.Time = reference.second * SECOND;
        race.referenceData.insert(reference.first, data);
    }
    // Deviations counted in seconds and kept to the hundredth (the intake
    // keeps hundredths), so an average of 2.345 reaches the row.
    race.setPrecisionReferenceTime(Vek3Enum::POINT_PRECISION_UNIT);
    race.setPointPrecision(Vek3Enum::POINT_PRECISION_CEN);
}

} // namespace

VintageRace::VintageRace(const QString &code)
    : TrainingRowsRace(code, vintageCars(), stagesAndReferences)
{
}

// Dereferences the pointer unchecked, so the race must already hold its program; rows() depends on
// this too.
PrgVintageCarsTraining &VintageRace::program()
{
    return *race().prgVintageCarsTraining;
}

QString VintageRace::rows()
{
    return rowsOf(program().worker, true);
}

} // namespace VintageTest
