#include "app/versionstring.h"

#include <QFile>
#include <QTextStream>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

static const QString VERSION_RESOURCE = QStringLiteral(":/VERSION");

static QString versionLine(int number)
{
    QFile file(VERSION_RESOURCE);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    QString line;
    for (int i = 0; i <= number; ++i)
        line = in.readLine();
    return line;
}

QString getVersionString()
{
    return versionLine(0);
}

QString getBuildDateString()
{
    return versionLine(1);
}

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
