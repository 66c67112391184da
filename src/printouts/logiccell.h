#pragma once
// The logic cell of the line and key tables: the logical channel a line or
// key carries, in nine characters ending in "|".
//
// Thread rules: as the printer's line output; takes the printer mutex per piece.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer;

// One piece with the normal line feed: the cell of logicalChannel, then
// lineEnd. A vintage-car race names manuals ("M") and tubes ("T") by number.
void printLogicCell(Printer &printer, uint logicalChannel, bool vintageCars, const char *lineEnd = "");

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
