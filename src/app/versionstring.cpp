/*
 * Reads one line of a text file by its index and, through that, the two lines of the version
 * resource; the file is opened anew on each call and nothing is cached.
 */
#include "app/versionstring.h"

#include <QFile>
#include <QTextStream>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

static const QString VERSION_RESOURCE = QStringLiteral(":/VERSION");

QString getVersionString()
{
    return readLine(VERSION_RESOURCE, 0);
}

QString getBuildDateString()
{
    return readLine(VERSION_RESOURCE, 1);
}

QString readLine(const QString &fileName, int lineIndex)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    // Reading past the end gives a null string, so an index beyond the last line needs no check.
    for (int skipped = 0; skipped < lineIndex; ++skipped)
        in.readLine();
    return in.readLine();
}

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
