/*
 * Adds races to the list and opens them in the Application, either straight after adding or by id.
 * Both ways go through raceWithConfiguration, which reads the race, then its configuration, and
 * joins the two before the Application gets the race. That helper reports a failed step by
 * throwing; the invokable methods catch standard exceptions while opening, log them and answer
 * false. load only unwraps the id and leaves the rest to loadFromIdRace.
 */
#include "models/raceslistmodelex.h"

#include "app/application.h"
#include "biz/racefields.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/wenloexception.h"

#include <QMutexLocker>
#include <QObject>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityPtr;
using Exceptions::WenloException;

bool RacesListModelEx::addQmlObject(const QVariantMap &entityMap, bool isCurrent, const QString &configFile,
                                    bool printData)
{
    const bool added = Biz::RacesListModel::addQmlObject(entityMap);
    if (!added || !isCurrent)
        return added;
    try {
        EntityPtr<Race> last;
        {
            // The lock covers just taking the pointer of the last row, which is used as the race
            // added above; the database reads and the opening run after it is released.
            QMutexLocker locker(&mutex());
            if (!rows().isEmpty())
                last = rows().last();
        }
        // False here does not undo the adding: the race is already in the list.
        if (!last || !applicationPointer)
            return false;
        applicationPointer->newRace(raceWithConfiguration(last->getidRace()), configFile, printData);
        return true;
    } catch (const std::exception &e) {
        // Nothing crosses into QML: the race stays added, unopened.
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RacesListModelEx::addQmlObject", __FILE__,
                                           __LINE__);
        return false;
    }
}

bool RacesListModelEx::load(const QVariantMap &entityMap)
{
    try {
        return loadFromIdRace(Biz::RaceFields::unwrap(entityMap.value(QStringLiteral("idRace"))));
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RacesListModelEx::load", __FILE__, __LINE__);
        return false;
    }
}

bool RacesListModelEx::loadFromIdRace(const QVariant &idRace)
{
    try {
        const EntityPtr<Race> race = raceWithConfiguration(idRace);
        if (!applicationPointer)
            return false;
        applicationPointer->loadRace(race);
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RacesListModelEx::loadFromIdRace", __FILE__,
                                           __LINE__);
        return false;
    }
}

EntityPtr<Entities::Race> RacesListModelEx::raceWithConfiguration(const QVariant &idRace)
{
    const EntityPtr<Race> race = service().getSingle(idRace, false);
    if (!race)
        throw WenloException(QObject::tr("No race %1 in the race database").arg(idRace.toString()));
    const auto named = race->getidConfiguration();
    if (!named)
        throw WenloException(QObject::tr("The race %1 names no configuration").arg(idRace.toString()));
    const auto configuration = m_configurationsBiz.getSingle(named->getidConfiguration(), true);
    if (!configuration)
        throw WenloException(QObject::tr("No configuration %1 in the race database").arg(named->getidConfiguration()));
    // The race came with a configuration of which just the id was used; the fully read one
    // replaces it, so the Application works from the complete object.
    race->setidConfiguration(configuration);
    return race;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
