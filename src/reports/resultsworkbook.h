#pragma once
// The results workbook of the open race: "Times" (every result row ranked
// over all runs), "Runs" (a block per run) and "Athletes" (a block per
// athlete), each row with rank, bib, names, penalty or missed gate, time,
// gap and, while a climate probe is in use, the climate values of its
// finish. Vintage-car races rank by penalty and show penalty gaps; the
// others rank by run time and show time gaps.
//
// The rows come from a results model of the export's own, rebuilt from the
// race's events: the race's live model and its views are never touched.
// The file is written beside the target and replaces it only when whole.
//
// Thread rules: the GUI thread only (it reads the models there and
// processes its events between rows).

class QString;

namespace Wenlo {
namespace Vek3 {
namespace UI {

// False, after logging why, without an open race, when the race closes
// during the export, or when the file cannot be written or replaced.
bool writeResultsWorkbook(const QString &path);

// The formula of a time cell: the time text, trimmed, with its ',' and '.'
// shown as the spreadsheet's own decimal separator.
QString timeFormula(const QString &text);
// The formula's result as the file stores it, for readers that do not
// recalculate: worked out with the decimal point of the file's own formula
// language.
QString timeFormulaResult(const QString &text);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
