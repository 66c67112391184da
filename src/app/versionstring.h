#pragma once
// The version resource ":/VERSION": two lines, the release text ("1.24.0")
// and the build date as yyyy-MM-dd; and the reading of one line of a text
// file, through which both are read.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

// The first line of ":/VERSION"; empty when the resource cannot be read.
QString getVersionString();
// The second line (the build date, yyyy-MM-dd); empty when there is none.
QString getBuildDateString();
// Line lineIndex (from 0) of the text file, without its line end; empty when
// the file cannot be opened or has fewer lines.
QString readLine(const QString &fileName, int lineIndex);

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
