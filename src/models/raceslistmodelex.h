#pragma once
// The races of the open race database for QML ("RacesModel"), with the
// operations that open a race: right after adding it from the race form, or
// when it is chosen from the list. A race is opened with its configuration
// read whole (program included) and handed to the Application.
//
// Thread rules: GUI thread only.

#include "biz/configurationsbiz.h"
#include "biz/raceslistmodel.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RacesListModelEx : public Biz::RacesListModel
{
    Q_OBJECT

public:
    using Biz::RacesListModel::RacesListModel;
    using Biz::RacesListModel::addQmlObject;

    // Adds the race of the map; with isCurrent it then opens it as a new race
    // with the parameters of configFile (none when empty), printing the race
    // header when printData is set. False when the race was not added or not
    // opened (logged).
    Q_INVOKABLE bool addQmlObject(const QVariantMap &entityMap, bool isCurrent, const QString &configFile = QString(),
                                  bool printData = true);
    // loadFromIdRace of the map's "idRace".
    Q_INVOKABLE bool load(const QVariantMap &entityMap);
    // Opens the stored race idRace; false (logged) when it cannot be read,
    // names no configuration or does not open.
    Q_INVOKABLE bool loadFromIdRace(const QVariant &idRace);

private:
    // The race of the database with its configuration read whole; throws
    // when either cannot be read.
    Entities::EntityPtr<Race> raceWithConfiguration(const QVariant &idRace);

    Biz::ConfigurationsBiz m_configurationsBiz;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
