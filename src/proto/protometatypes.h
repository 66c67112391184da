#pragma once

namespace Wenlo::Vek3::Proto {

// Registers the timing-unit inputs as signal argument types under their short
// names ("protoTimingd::EventInput" and the three other intake events), so
// queued connections can copy them. Call once at start-up, before any worker
// thread connects to them; calling it again does no harm. Thread safe.
void registerProtoMetaTypes();

} // namespace Wenlo::Vek3::Proto
