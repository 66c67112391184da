#include "app/racefilename.h"

#include "entities/globalconstants.h"

#include <QDir>
#include <QFileInfo>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString CREATION_TIME_FORMAT = QStringLiteral("yyyy-MM-dd_hh.mm.ss.zzz");

} // namespace

QString RaceFileName::create(const QDateTime &created)
{
    return DATABASE_BASE_NAME + QLatin1Char('_') + created.toString(CREATION_TIME_FORMAT) + QLatin1Char('.')
        + DATABASE_EXTENSION;
}

QString RaceFileName::inFolder(const QString &folder, const QString &fileName)
{
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String("..") || QDir::isAbsolutePath(fileName)
        || fileName.contains(QChar(0)))
        return QString();
    return QDir(folder).filePath(fileName);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
