#pragma once
// The programs' groups of race parameters: each program's folder adds its
// own rows (with race/raceparameterkeyrows.h); the race's table takes them
// after the devices' groups, in the order addProgramParameterKeys gives.

#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct ParameterKey;

void addSingleStartParameterKeys(QVector<ParameterKey> &keys);
void addDualTimerParameterKeys(QVector<ParameterKey> &keys);
void addParallelSlalomParameterKeys(QVector<ParameterKey> &keys);
void addPcOnlineParameterKeys(QVector<ParameterKey> &keys);
void addShowJumpingParameterKeys(QVector<ParameterKey> &keys);
void addSimpleStopwatchParameterKeys(QVector<ParameterKey> &keys);
void addSwimmingParameterKeys(QVector<ParameterKey> &keys);
void addTrainingLightParameterKeys(QVector<ParameterKey> &keys);
void addVintageCarsTrainingParameterKeys(QVector<ParameterKey> &keys);

// Every program's group, in the table's order.
void addProgramParameterKeys(QVector<ParameterKey> &keys);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
