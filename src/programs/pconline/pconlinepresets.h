#pragma once
// The PC-online configuration codes: which configuration each code gives.

#include "entities/poenum.h"

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// "PC_ST" 0, "PC_BI" 1, the vintage-car codes ("PC_AS", "PC_A1", "AS_AS",
// "AS_A1") 2, "PC_SA" 3; none for any other code.
boost::optional<POEnum::Configuration> pcOnlineConfigurationOfCode(const QString &code);
// The vintage-car codes with a single tube.
bool isSingleTubeCode(const QString &code);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
