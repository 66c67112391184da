/*
 * Shows race files as rows and carries edits, renames and deletions through to the files. A row is
 * identified by its race key together with the file path held as a dynamic property, and indexOf
 * is where that rule lives. setData only decides whether a value changes the race and leaves the
 * storing to storeEdit, while the map functions build a race and pass it to add or update. The
 * methods that catch exceptions turn a failure into false, null or an unchanged value, so QML
 * never sees a throw from them.
 */
#include "biz/racesfilesystemlistmodel.h"

#include "biz/racefields.h"
#include "entities/configuration.h"
#include "entities/program.h"

#include <QDateTime>
#include <QSet>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// Pairs with the extern template declaration in the header: the template's code for these
// arguments is generated here once, and units that include the header link against it.
template class BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesFileSystemDal,
                             RacesFileSystemBiz>;

namespace {

// PATH_PROPERTY is initialised from a literal, before any dynamic initialisation, so this copy is
// right whatever order the units are initialised in.
const char *const pathProperty = RaceFields::PATH_PROPERTY;

// "idRace" has to stay first, because UPDATE_KEYS is cut from this list by position.
const QStringList ADD_KEYS = {QStringLiteral("idRace"), QStringLiteral("Category"),        QStringLiteral("RaceName"),
                              QStringLiteral("Sex"),    QStringLiteral("RaceDate"),        QStringLiteral("Place"),
                              QStringLiteral("idConfiguration"), QStringLiteral("Path")};
// Drops "idRace" and keeps the other seven: an update takes the id to find the race, not as a
// field to write. "Path" stays in, since it names the file to write.
const QStringList UPDATE_KEYS = ADD_KEYS.mid(1);

// An optional text is written when unset or different; true when it was.
bool writeOptionalText(const boost::optional<QString> &current, const QVariant &value,
                       const std::function<void(const QString &)> &set)
{
    const QString text = value.toString();
    // An unset field differs even from empty text. A null value on an unset field therefore stores
    // "" and gives true; the same value again finds "" and gives false.
    if (current && *current == text)
        return false;
    set(text);
    return true;
}

// get takes and returns a QJSValue: known by name from the start, also to
// callers that reach the model before any QML engine registered it.
const int jsValueType = qRegisterMetaType<QJSValue>("QJSValue");

// A race without the property gives an empty string, which indexOf reads as "any file".
QString pathOf(const Entities::Race &race)
{
    return race.property(pathProperty).toString();
}

} // namespace

EntityPtr<Entities::Race> RacesFileSystemListModel::addFromFile(const QString &fileName)
{
    try {
        // Held over both the reading and the append, so the list cannot change between them
        // through code that takes the same mutex.
        QMutexLocker locker(&mutex());
        const EntityPtr<Race> race = service().openRace(fileName);
        if (race)
            addEntity(race);
        return race;
    } catch (const std::exception &) {
        return EntityPtr<Race>();
    }
}

bool RacesFileSystemListModel::remove(const QVariant &key, const QVariant &path)
{
    const QString file = path.toString();
    // Needed before the lookup: indexOf matches on the key alone when the path is empty, so the
    // first of several copies of a race would be deleted.
    if (file.isEmpty())
        return false;
    try {
        // A race with just key and path is enough here, since indexOf compares nothing else.
        auto race = EntityPtr<Race>::create(key);
        race->setProperty(pathProperty, file);
        // indexOf locks this mutex again while it is held here, so the mutex must allow a second
        // lock by the same thread.
        QMutexLocker locker(&mutex());
        if (indexOf(race) < 0)
            return false;
        removeEntity(race);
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
    // The roles of the base class are included, "Index" among them. An unset field becomes an
    // empty string, because an invalid QVariant converts to that.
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
        // Names are gathered from all rows, but only races of the given program are counted: a
        // name used under another program is still taken.
        for (const EntityPtr<Race> &race : rows()) {
            taken.insert(race->getRaceName());
            const auto configuration = race->getidConfiguration();
            if (configuration && configuration->getidProgram()
                && configuration->getidProgram()->getidProgram() == idProgram)
                ++number;
        }
        QString candidate;
        // With two listed races of the program and the name "Cup", the first try is "Cup #3"; if
        // that is taken, "Cup #4" follows. The set is finite, so a free number turns up.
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
        // Stops at the first row with the id; the path plays no part in this search.
        for (int i = 0; i < rows().size() && row < 0; ++i) {
            if (rows().at(i)->getidRace() == idRace)
                row = i;
        }
        if (row < 0)
            return;
        const EntityPtr<Race> race = rows().at(row);
        const QString previous = race->getRaceName();
        // The row's own object is changed before the store is called, as the store writes what
        // that object holds. Hence the old name is kept for the failure case.
        race->setRaceName(raceName);
        try {
            // Writes the header into the race's file and reads it back.
            service().update(race);
        } catch (const std::exception &) {
            race->setRaceName(previous);
            // Rethrown to reach the outer handler, which returns before dataChanged is emitted.
            throw;
        }
    } catch (const std::exception &) {
        // The service has logged it.
        return;
    }
    // The lock ended with the outer try block, so slots connected to the signal do not run under
    // it.
    emit dataChanged(index(row), index(row));
}

QVariant RacesFileSystemListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<Race> race = rowAt(index.row());
    // No race means the index is outside the list; the result is then an invalid QVariant.
    if (!race)
        return QVariant();
    const auto configuration = race->getidConfiguration();
    // The program hangs on the configuration, so without one the program roles are invalid too.
    const auto program = configuration ? configuration->getidProgram() : EntityPtr<Entities::Program>();
    switch (role) {
    case IdRaceRole:
        return race->getidRace();
    case CategoryRole:
        return RaceFields::optionalValue(race->getCategory());
    case RaceNameRole:
        return race->getRaceName();
    case SexRole:
        return RaceFields::optionalValue(race->getSex());
    case RaceDateRole:
        return RaceFields::optionalValue(race->getRaceDate());
    case PlaceRole:
        return RaceFields::optionalValue(race->getPlace());
    case IdConfigurationRole:
        return configuration ? QVariant(configuration->getidConfiguration()) : QVariant();
    case IdProgramRole:
        return program ? QVariant(program->getidProgram()) : QVariant();
    case PathRole:
        return pathOf(*race);
    case ConfigurationNameRole:
        return configuration ? QVariant(configuration->getConfigurationName()) : QVariant();
    case ProgramNameRole:
        return program ? QVariant(program->getProgramName()) : QVariant();
    default:
        return QVariant();
    }
}

QVariant RacesFileSystemListModel::data(int row, int role) const
{
    return data(index(row), role);
}

QHash<int, QByteArray> RacesFileSystemListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdRaceRole, QByteArrayLiteral("idRace"));
    roles.insert(CategoryRole, QByteArrayLiteral("Category"));
    roles.insert(RaceNameRole, QByteArrayLiteral("RaceName"));
    roles.insert(SexRole, QByteArrayLiteral("Sex"));
    roles.insert(RaceDateRole, QByteArrayLiteral("RaceDate"));
    roles.insert(PlaceRole, QByteArrayLiteral("Place"));
    roles.insert(IdConfigurationRole, QByteArrayLiteral("idConfiguration"));
    roles.insert(IdProgramRole, QByteArrayLiteral("idProgram"));
    roles.insert(PathRole, QByteArrayLiteral("Path"));
    roles.insert(ConfigurationNameRole, QByteArrayLiteral("ConfigurationName"));
    roles.insert(ProgramNameRole, QByteArrayLiteral("ProgramName"));
    return roles;
}

bool RacesFileSystemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The function's result tells storeEdit whether the race was changed. Each branch compares
    // first, so that setting a value already held does not lead to a write of the file.
    return storeEdit(index, role, [&](Race &race) {
        switch (role) {
        case IdRaceRole: {
            // Unwrapped before the comparison, otherwise a wrapped id would be compared as a
            // wrapper and not by its content.
            const QVariant id = RaceFields::unwrap(value);
            if (id == race.getidRace())
                return false;
            race.setidRace(id);
            return true;
        }
        case CategoryRole:
            return writeOptionalText(race.getCategory(), value, [&](const QString &text) { race.setCategory(text); });
        case RaceNameRole:
            if (value.toString() == race.getRaceName())
                return false;
            race.setRaceName(value.toString());
            return true;
        case SexRole:
            return writeOptionalText(race.getSex(), value, [&](const QString &text) { race.setSex(text); });
        case RaceDateRole: {
            const QDateTime date = value.toDateTime();
            // An unset date skips the comparison and is always written.
            if (race.getRaceDate() && *race.getRaceDate() == date)
                return false;
            race.setRaceDate(date);
            return true;
        }
        case PlaceRole:
            return writeOptionalText(race.getPlace(), value, [&](const QString &text) { race.setPlace(text); });
        case IdConfigurationRole:
            race.setidConfiguration(RaceFields::configurationWithId(value));
            return true;
        default:
            return false;
        }
    });
}

bool RacesFileSystemListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        return !add(RaceFields::newRace(entityMap, ADD_KEYS)).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool RacesFileSystemListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // Built from the map and not from the listed row: a field the map leaves out is not filled
        // in from that row before update is called.
        auto race = EntityPtr<Race>::create(RaceFields::unwrap(entityMap.value(QStringLiteral("idRace"))));
        RaceFields::writeFromMap(*race, entityMap, UPDATE_KEYS);
        return !update(race).isNull();
    } catch (const std::exception &) {
        return false;
    }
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
        // Suppose rows 0 and 1 come from two copies of one race. A race with the second file's
        // path gives 1, one without a path gives 0. Paths are compared as plain text, so another
        // spelling of the same file does not match.
        if (row.get_Key() == key && (path.isEmpty() || pathOf(row) == path))
            return i;
    }
    return -1;
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
