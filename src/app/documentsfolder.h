#pragma once
// A work folder of Dravo's under the user's documents folder (the first of
// the platform's documents locations), made with its parents when missing.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace DocumentsFolder {

// The folder relative under the documents location, ready for use; empty,
// with a warning logged, when there is no documents location (nothing is
// made at the root then) or the folder cannot be made.
QString prepare(const QString &relative);

} // namespace DocumentsFolder
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
