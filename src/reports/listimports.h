#pragma once
// The rows of the athletes and starting-list imports: what each sheet row
// becomes, and the one store of all of them (NetImport: one transaction, a
// row the store refuses logged and left out, a failure that stops the
// import rolling everything back).

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SheetImport;

namespace ListImports {

// Adds an athlete for each row with a non-zero bib; throws when the store
// stopped.
void importAthletes(const SheetImport &import);
// Replaces the run's starting list by the rows with a non-zero bib, their
// order continuing after the run's largest; a sheet without such a row
// leaves the list. Throws when the store stopped.
void importStartingList(const SheetImport &import, int run);

} // namespace ListImports
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
