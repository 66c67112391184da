#pragma once
// Format words and tick values of the time formatter's examples, shared by
// the race tests.

#include "entities/vek3enum.h"

namespace TimeExamples {

using Wenlo::Vek3::UI::Vek3Enum;

constexpr uint RUNNING = Vek3Enum::QFMT_RUNNING;
constexpr uint CRONO = Vek3Enum::QFMT_CRONO;
constexpr uint GAP = Vek3Enum::QFMT_GAP;
constexpr uint CEN = Vek3Enum::TIME_PRECISION_CEN;
constexpr uint MIL = Vek3Enum::TIME_PRECISION_MIL;
// The chronometer at full width, cut to whole seconds: "HH:MM:SS".
constexpr uint CRONO_WHOLE_SECONDS = Vek3Enum::QFMT_CRONO_RIGHT_OVERWRITE | Vek3Enum::TIME_PRECISION_SEC;

// 1 h 2 min 3.4567 s.
constexpr qint64 ONE_HOUR_TWO = 186172835;

} // namespace TimeExamples
