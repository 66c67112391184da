#include "protometatypes.h"

#include "prototimingd.h"

namespace Wenlo::Vek3::Proto {

void registerProtoMetaTypes()
{
    // The names must match the signal signatures spelled with the alias.
    qRegisterMetaType<protoTimingd::EventInput>("protoTimingd::EventInput");
    qRegisterMetaType<protoTimingd::EventOstrel>("protoTimingd::EventOstrel");
    qRegisterMetaType<protoTimingd::EventRadioSignalQuality>("protoTimingd::EventRadioSignalQuality");
    qRegisterMetaType<protoTimingd::EventBTConnect>("protoTimingd::EventBTConnect");
}

} // namespace Wenlo::Vek3::Proto
