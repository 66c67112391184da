#pragma once
// The version resource ":/VERSION": two lines, the release text ("1.24.0")
// and the build date as yyyy-MM-dd.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

// The first line of ":/VERSION"; empty when the resource cannot be read.
QString getVersionString();
// The second line (the build date, yyyy-MM-dd); empty when there is none.
QString getBuildDateString();

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
