#include "biz/racesfilesystemlistmodel.h"

#include "entities/configuration.h"
#include "entities/program.h"

#include <QSet>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesFileSystemDal,
                             RacesFileSystemBiz>;

namespace {

const char *const pathProperty = "Path";

// get takes and returns a QJSValue: known by name from the start, also to
// callers that reach the model before any QML engine registered it.
const int jsValueType = qRegisterMetaType<QJSValue>("QJSValue");

QString pathOf(const Entities::Race &race)
{
    return race.property(pathProperty).toString();
}

} // namespace

EntityPtr<Entities::Race> RacesFileSystemListModel::addFromFile(const QString &fileName)
{
    try {
        QMutexLocker locker(&mutex());
        const EntityPtr<Race> race = service().openRace(fileName);
        if (race)
            add(race);
        return race;
    } catch (const std::exception &) {
        return EntityPtr<Race>();
    }
}

bool RacesFileSystemListModel::remove(const QVariant &key, const QVariant &path)
{
    const QString file = path.toString();
    if (file.isEmpty())
        return false;
    try {
        auto race = EntityPtr<Race>::create(key);
        race->setProperty(pathProperty, file);
        QMutexLocker locker(&mutex());
        if (indexOf(race) < 0)
            return false;
        remove(race);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QJSValue RacesFileSystemListModel::get(int idx, QJSValue value)
{
    QMutexLocker locker(&mutex());
    if (!isRow(idx))
        return value;
    const QModelIndex rowIndex = index(idx);
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        value.setProperty(QString::fromUtf8(it.value()), data(rowIndex, it.key()).toString());
    return value;
}

QString RacesFileSystemListModel::getNewRaceName(const QString &name, const QString &idProgram)
{
    try {
        QMutexLocker locker(&mutex());
        int number = 0;
        QSet<QString> taken;
        for (const EntityPtr<Race> &race : rows()) {
            taken.insert(race->getRaceName());
            const auto configuration = race->getidConfiguration();
            if (configuration && configuration->getidProgram()
                && configuration->getidProgram()->getidProgram() == idProgram)
                ++number;
        }
        QString candidate;
        do {
            candidate = name + QStringLiteral(" #") + QString::number(++number);
        } while (taken.contains(candidate));
        return candidate;
    } catch (const std::exception &) {
        return name;
    }
}

void RacesFileSystemListModel::updateRaceName(const QVariant &idRace, const QString &raceName)
{
    int row = -1;
    try {
        QMutexLocker locker(&mutex());
        for (int i = 0; i < rows().size() && row < 0; ++i) {
            if (rows().at(i)->getidRace() == idRace)
                row = i;
        }
        if (row < 0)
            return;
        const EntityPtr<Race> race = rows().at(row);
        const QString previous = race->getRaceName();
        race->setRaceName(raceName);
        try {
            // Writes the header into the race's file and reads it back.
            service().update(race);
        } catch (const std::exception &) {
            race->setRaceName(previous);
            throw;
        }
    } catch (const std::exception &) {
        // The service has logged it.
        return;
    }
    emit dataChanged(index(row), index(row));
}

int RacesFileSystemListModel::indexOf(const EntityPtr<Race> &entity) const
{
    if (!entity)
        return -1;
    const QString key = entity->get_Key();
    const QString path = pathOf(*entity);
    QMutexLocker locker(&mutex());
    for (int i = 0; i < rows().size(); ++i) {
        const Race &row = *rows().at(i);
        if (row.get_Key() == key && (path.isEmpty() || pathOf(row) == path))
            return i;
    }
    return -1;
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
