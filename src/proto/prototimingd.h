#pragma once
// The timing-unit messages under the short name the intake uses, and the
// inputs that cross threads by value through queued signals. Include this
// header (not the generated one) wherever such a signal is declared, so every
// translation unit sees the same meta-type declaration.

#include "proto_timingd.pb.h"

#include <QMetaType>

namespace protoTimingd = wenlo::proto::timingd;

Q_DECLARE_METATYPE(protoTimingd::EventInput)
Q_DECLARE_METATYPE(protoTimingd::EventOstrel)
Q_DECLARE_METATYPE(protoTimingd::EventRadioSignalQuality)
Q_DECLARE_METATYPE(protoTimingd::EventBTConnect)
