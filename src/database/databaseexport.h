#pragma once

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Exports the open race database ("DATABASE_NAME") to destination: compacts
// it, writes its whole log back into the file (a checkpoint that must
// complete: a copy of the file alone would otherwise lack recent data),
// copies the file, checks that nothing was written during the copy, and
// signs the copy (UI::DBValidation). The copy is made under a name of its own
// beside destination and renamed into place once it is complete, so a file
// already at destination stays as it was until then, and on any failure. On
// false error, when given, says why. Waits while processing events; the
// caller holds no lock.
bool exportRaceDatabase(const QString &destination, QString *error = nullptr);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
