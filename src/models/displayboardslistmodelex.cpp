#include "models/displayboardslistmodelex.h"

#include "app/utils.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QString TYPE_DISPLAYBOARDS = QStringLiteral("Displayboards");
} // namespace

QString DisplayboardsListModelEx::convertToJSonString(bool framed) const
{
    return Utils::createJsonData(TYPE_DISPLAYBOARDS, QString(), QString(), list, framed);
}

void DisplayboardsListModelEx::loadFromJSonString(const QString &text)
{
    QString type;
    QString section;
    QString id;
    QJsonArray data;
    if (Utils::parseJsonData(text, type, section, id, data) && type == TYPE_DISPLAYBOARDS)
        list = data;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
