#pragma once
// The fixed texts of the spreadsheets, translated in the spreadsheet
// object's context ("Wenlo::Vek3::UI::Excel") with their disambiguations:
// status texts that stand in a cell for a bib, a time or a run, and the
// captions the rankings export adds.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ExportTexts {

QString forerunner();
QString annulled();
QString didNotFinish();
QString didNotStart();
QString skippedLap();
QString skipped();
QString disqualified();
QString deleted();
QString name();
QString group();

} // namespace ExportTexts
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
