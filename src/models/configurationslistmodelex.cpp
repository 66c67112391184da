#include "models/configurationslistmodelex.h"

#include "entities/configuration.h"

#include <QVariantMap>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

QVariantList ConfigurationsListModelEx::listByProgram(const QString &idProgram, int versionType)
{
    QVariantList result;
    try {
        const auto configurations = service().listByProgram(idProgram, versionType);
        for (const auto &configuration : configurations) {
            QVariantMap entry;
            entry.insert(QStringLiteral("idConfiguration"), configuration->getidConfiguration());
            entry.insert(QStringLiteral("ConfigurationName"), configuration->getConfigurationName());
            result.append(entry);
        }
    } catch (const std::exception &) {
        // The service has logged it; QML gets no exception.
        result.clear();
    }
    return result;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
