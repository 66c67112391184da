#pragma once
// The configurations of the open race database for QML
// ("ConfigurationsModel"), with the choice of configurations that the race
// form offers for one program.
//
// Thread rules: GUI thread only.

#include "biz/configurationslistmodel.h"

#include <QString>
#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ConfigurationsListModelEx : public Biz::ConfigurationsListModel
{
    Q_OBJECT

public:
    using Biz::ConfigurationsListModel::ConfigurationsListModel;

    // One map {"ConfigurationName", "idConfiguration"} per stored
    // configuration of the program and version type; empty when there is
    // none or the store fails (logged).
    Q_INVOKABLE QVariantList listByProgram(const QString &idProgram, int versionType);
    // Every stored configuration as a map {"idConfiguration",
    // "ConfigurationName", "ProgramName"}, grouped by program in the
    // programs' order, each program's in its own order: what a new race is
    // chosen from. Empty when the store fails (logged).
    Q_INVOKABLE QVariantList choices();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
