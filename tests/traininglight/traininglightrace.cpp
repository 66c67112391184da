/*
 * Describes the training-light program to the shared training-rows race: its page, how to reach
 * its program object and how its lines map to channels. The base class calls back into that
 * description when it opens or reopens the race.
 */
#include "traininglightrace.h"

#include "entities/vek3enum.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace TrainingLightTest {

namespace {

TrainingRowsTest::TrainingRowsRace::Program trainingLight()
{
    TrainingRowsTest::TrainingRowsRace::Program program;
    program.page = "import QtQuick 2.15\nimport \"qrc:/prgs/PrgTrainingLight\"\nPrgTrainingLight {}\n";
    program.of = [](RunningRace &race) -> PrgTrainingRows * { return race.prgTrainingLight; };
    program.mapLines = [](RunningRace &race) {
        race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
        race.physic2logic.insert(Vek3Enum::QLAP_LINE, 1);
        race.physic2logic.insert(Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP);
    };
    return program;
}

} // namespace

TrainingLightRace::TrainingLightRace(const QString &code)
    : TrainingRowsRace(code, trainingLight())
{
}

PrgTrainingLight &TrainingLightRace::program()
{
    return *race().prgTrainingLight;
}

QString TrainingLightRace::rows()
{
    // False keeps the trailing rows without a bib, so empty rows show as "-" up to the last one.
    return rowsOf(program().worker, false);
}

} // namespace TrainingLightTest
