#pragma once
// The layouts of the list exports: each writes the rows of its form's list
// into the sheet of a running export (SheetExport), with its header row,
// its row order and its columns.

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SheetExport;
struct ListHeaderCell;

namespace ListExports {

void writeAthletes(SheetExport &course, const QVariantList &header);
void writeStartingList(SheetExport &course, const QVector<ListHeaderCell> &header);
void writeEditEvents(SheetExport &course);
void writePcOnline(SheetExport &course);
void writePrintoutLimits(SheetExport &course);
void writeSimpleStopwatch(SheetExport &course);

// "m:ss" without its leading zeros and colon: 0:05 is "5", 0:00 "0".
QString gapText(const QDateTime &gap);

} // namespace ListExports
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
