#include "app/versionstring.h"

#include <QFile>
#include <QTextStream>

namespace Wenlo {
namespace Vek3 {
namespace BizHW {

static const QString VERSION_RESOURCE = QStringLiteral(":/VERSION");

QString getVersionString()
{
    QFile file(VERSION_RESOURCE);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    return in.readLine();
}

} // namespace BizHW
} // namespace Vek3
} // namespace Wenlo
