/*
 * Builds the path of a work folder below the first documents location and creates the folder on
 * demand.
 */
#include "app/documentsfolder.h"

#include "app/applogging.h"

#include <QDir>
#include <QStandardPaths>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace DocumentsFolder {

QString prepare(const QString &relative)
{
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    // Without this check an empty location would turn "x" into "/x", a folder at the root.
    if (documents.isEmpty() || documents.first().isEmpty()) {
        qCWarning(lcApp).noquote() << "No Documents Location for the work directory " + relative;
        return QString();
    }
    const QString folder = documents.first() + QLatin1Char('/') + relative;
    if (!QDir(folder).exists()) {
        // mkpath makes missing parents too; it fails when a plain file already has that name.
        if (!QDir().mkpath(folder)) {
            qCWarning(lcApp).noquote() << "Failed to create Documents Location work directory. " + folder;
            return QString();
        }
        qCDebug(lcApp).noquote() << "Created Documents Location work directory. " + folder;
    }
    return folder;
}

} // namespace DocumentsFolder
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
