/*
 * Turns the stored configurations into lists of maps that QML can read directly. One list holds
 * the configurations of a single program and version type in the service's order; the other holds
 * them all, sorted by program. A failing service gives an empty list in both cases, so QML can't
 * tell a failure from an empty store.
 */
#include "models/configurationslistmodelex.h"

#include "entities/configuration.h"
#include "entities/program.h"

#include <QVariantMap>

#include <algorithm>
#include <tuple>
#include <vector>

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

QVariantList ConfigurationsListModelEx::choices()
{
    // Sort keys and shown texts are read once per configuration, so the comparison below touches
    // no entities.
    struct Choice
    {
        qint64 programOrder;
        QString programName;
        qint64 order;
        QString name;
        QString id;
    };
    std::vector<Choice> sorted;
    try {
        for (const auto &configuration : service().list(true)) {
            const auto program = configuration->getidProgram();
            // A configuration without a program sorts with place 0 and an empty name, ahead of
            // named programs at place 0.
            sorted.push_back(Choice{program ? program->getRowIndex_() : 0, program ? program->getProgramName() : QString(),
                                    configuration->getRowIndex(), configuration->getConfigurationName(),
                                    configuration->getidConfiguration()});
        }
    } catch (const std::exception &) {
        // The service has logged it; QML gets no exception.
        return {};
    }
    // Two programs may share a place: their names keep them apart.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Choice &a, const Choice &b) {
        // Compared left to right: program place 1 with order 9 comes before program place 2 with
        // order 1. Full ties keep the service's order.
        return std::tie(a.programOrder, a.programName, a.order, a.name) <
               std::tie(b.programOrder, b.programName, b.order, b.name);
    });
    QVariantList result;
    for (const Choice &choice : sorted) {
        result.append(QVariantMap{{QStringLiteral("idConfiguration"), choice.id},
                                  {QStringLiteral("ConfigurationName"), choice.name},
                                  {QStringLiteral("ProgramName"), choice.programName}});
    }
    return result;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
