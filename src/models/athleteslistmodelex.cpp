/*
 * Keeps the open race's athletes in a list model and answers display-name lookups from a cache
 * beside it. The rows come from a query by the race's key, and the write paths here drop the
 * cached names. A lookup runs from the public overloads through findAthlete, which settles the bib
 * to search, to namesOf, which asks the cache and lets a miss query the database. Copying from
 * another race takes two calls in order: loadFromIdRace shows the foreign rows and raises a flag,
 * then saveListToDatabase writes them into the open race.
 */
#include "models/athleteslistmodelex.h"

#include "database/dbsession.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "models/modelprogram.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QScopeGuard>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::EntityPtr;

namespace {

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    // The line comes from the caller, because __LINE__ expanded here would give this helper's own
    // line in each log entry.
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

bool isNoBib(const boost::optional<qint64> &bib)
{
    // An unset optional answers false: only a stored -1 counts, so data leaves an unset bib to the
    // base class.
    return bib && *bib == -1;
}

} // namespace

AthletesListModelEx::AthletesListModelEx(RunningRace *race, QObject *parent)
    : Biz::AthletesListModel(
        parent,
        [this] {
            // The key is asked for at each load and not captured, so a reload follows the race's
            // current key.
            const QVariant id = idRace();
            // An athlete's own fields and its race's key: read with relations,
            // every row carried a race and starting lists of its own.
            return id.isValid() ? service().listFilterWithoutRelations(id) : EntityList<Athlete>();
        },
        false)
    , m_race(race)
{
    // Whatever the views hear of changed what the names may be; explicit
    // drops below cover the writes that tell the views nothing.
    const auto drop = [this] { invalidateNames(); };
    // The connections are made before any view can attach, and direct slots run in connection
    // order, so a view that asks for a name from its own slot already finds the cache dropped.
    connect(this, &QAbstractItemModel::dataChanged, this, drop, Qt::DirectConnection);
    connect(this, &QAbstractItemModel::rowsInserted, this, drop, Qt::DirectConnection);
    connect(this, &QAbstractItemModel::rowsRemoved, this, drop, Qt::DirectConnection);
    connect(this, &QAbstractItemModel::rowsMoved, this, drop, Qt::DirectConnection);
    connect(this, &QAbstractItemModel::modelReset, this, drop, Qt::DirectConnection);
    connect(this, &QAbstractItemModel::layoutChanged, this, drop, Qt::DirectConnection);
    // The loader reads m_race, which is initialised only after the base class, so the first load
    // has to wait for the constructor body.
    refresh();
}

void AthletesListModelEx::invalidateNames()
{
    // This first drop serves readers on the writing connection, which see the new rows while the
    // transaction is still open.
    m_names.invalidate();
    // Inside a transaction the other connections still read the old rows and
    // would keep them: drop the names again once it has ended.
    Orm::Session::deferUntilClosed(this, [this] { m_names.invalidate(); });
}

EntityPtr<Entities::Athlete> AthletesListModelEx::addEntity(const EntityPtr<Athlete> &entity)
{
    // A store that answers nothing may still have written the row.
    const auto drop = qScopeGuard([this] { invalidateNames(); });
    // The guard fires after the base call has returned or thrown. Dropping the names before the
    // call instead would let a lookup on another thread cache the old row again.
    return Biz::AthletesListModel::addEntity(entity);
}

EntityPtr<Entities::Athlete> AthletesListModelEx::updateEntity(const EntityPtr<Athlete> &entity)
{
    // An athlete without a row is stored without a word to the views.
    const auto drop = qScopeGuard([this] { invalidateNames(); });
    return Biz::AthletesListModel::updateEntity(entity);
}

QVariant AthletesListModelEx::idRace() const
{
    // Without a race the key is an invalid QVariant, which the loader answers with an empty list
    // and no query.
    return m_race ? m_race->getIdRace() : QVariant();
}

QVariant AthletesListModelEx::data(const QModelIndex &index, int role) const
{
    if (role == BibNumberRole) {
        const EntityPtr<Athlete> athlete = rowAt(index.row());
        if (athlete && isNoBib(athlete->getBibNumber()))
            return QVariant();
    }
    return Biz::AthletesListModel::data(index, role);
}

bool AthletesListModelEx::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != BibNumberRole)
        return Biz::AthletesListModel::setData(index, value, role);
    // Held through storeEdit, so the bib compared below and the bib replaced belong to the same
    // state of the row.
    QMutexLocker locker(&mutex());
    const EntityPtr<Athlete> athlete = rowAt(index.row());
    if (!athlete)
        return false;
    bool isNumber = false;
    const qint64 number = value.toLongLong(&isNumber);
    // With bib 12 held, the text "12" converts to 12 and ends here. A typed null can convert to 0,
    // so without the null test it would pass as unchanged for an athlete of bib 0 and never be
    // written as -1.
    if (!value.isNull() && isNumber && athlete->getBibNumber() && *athlete->getBibNumber() == number)
        return true;
    const qint64 stored = value.isNull() ? -1 : number;
    return storeEdit(index, role, [stored](Athlete &edited) {
        edited.setBibNumber(boost::optional<qint64>(stored));
        return true;
    });
}

bool AthletesListModelEx::clear()
{
    // The store may hold athletes that the list does not show.
    const auto drop = qScopeGuard([this] { invalidateNames(); });
    return clearRace(idRace());
}

QString AthletesListModelEx::getName(const QVariant &bibNumber)
{
    if (!bibNumber.isValid())
        return QString();
    try {
        // Without a run findAthlete goes straight to namesOf, outside its own try block, so a
        // database error arrives here and is turned into an empty name.
        return getNameByBibNumber(bibNumber.toInt(), boost::none);
    } catch (const std::exception &) {
        return QString();
    }
}

void AthletesListModelEx::removeEmptyValues()
{
    // The delete goes to the service and not through the list, so the names are dropped by hand,
    // also when it throws.
    const auto drop = qScopeGuard([this] { invalidateNames(); });
    try {
        service().removeEmptyValues(idRace());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::AthletesListModelEx::removeEmptyValues", __LINE__);
    }
}

AthleteNameCache::Entry AthletesListModelEx::namesOf(int bibNumber)
{
    // Read once, so the cache and the query are given the same race. The query lambda holds
    // references to these locals and must not outlive the call.
    const QVariant race = idRace();
    return m_names.find(race, bibNumber,
                        [&] { return Biz::AthletesBiz().getSingleByBib(race, bibNumber, false); });
}

AthleteNameCache::Entry AthletesListModelEx::findAthlete(int bibNumber, const boost::optional<int> &run)
{
    const ProgramHold program = run && ModelProgram::of(m_race).startsOneByOne() ? m_race->program() : nullptr;
    const bool riduzorev = program && program->usesRiduzorev(TimingProgram::StartCode::SingleOnly);
    if (!riduzorev)
        return namesOf(bibNumber);
    try {
        // In such a race bib and run pick a starting-list row, and its Aux is the bib to look up:
        // for bib 5, run 2 and Aux 17 the names of 17 are returned. Without a row or an Aux the
        // search stays with 5.
        int searched = bibNumber;
        if (StartingListsListModelEx *startingList = m_race->startingListModel) {
            const auto row = startingList->getElement(bibNumber, *run);
            if (row && row->getAux())
                searched = static_cast<int>(*row->getAux());
        }
        return namesOf(searched);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::AthletesListModelEx::getNameByBibNumber", __LINE__);
        // To the callers a failure looks the same as a bib without an athlete.
        return AthleteNameCache::Entry();
    }
}

QString AthletesListModelEx::getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run)
{
    if (!bibNumber)
        return QString();
    const AthleteNameCache::Entry athlete = findAthlete(*bibNumber, run);
    if (!athlete.found)
        return QString();
    QString text;
    if (athlete.surname)
        text = athlete.surname->toUpper() + QLatin1Char(' ');
    if (athlete.name)
        text += *athlete.name;
    // "Rossi" and "Anna" give "ROSSI Anna"; with no name stored, the trim takes off the space left
    // after "ROSSI".
    return text.trimmed();
}

bool AthletesListModelEx::getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run,
                                             QString &name, QString &nation)
{
    name.clear();
    nation.clear();
    if (!bibNumber)
        return false;
    const AthleteNameCache::Entry athlete = findAthlete(*bibNumber, run);
    if (!athlete.found)
        return false;
    QString text;
    const auto &surname = athlete.surname;
    if (surname && !surname->isEmpty())
        text = surname->toUpper() + QLatin1Char(' ');
    const auto &given = athlete.name;
    // Only the first letter changes: "anna maria" becomes "Anna maria".
    if (given && !given->isEmpty())
        text += given->left(1).toUpper() + given->mid(1);
    name = text.trimmed();
    if (athlete.nation)
        nation = *athlete.nation;
    return true;
}

bool AthletesListModelEx::getNamePartsByBibNumber(const boost::optional<int> &bibNumber,
                                                  const boost::optional<int> &run, QString &surname, QString &name)
{
    const AthleteNameCache::Entry athlete = bibNumber ? findAthlete(*bibNumber, run) : AthleteNameCache::Entry();
    surname = athlete.surname ? athlete.surname->toUpper().trimmed() : QString();
    name = athlete.name ? athlete.name->trimmed() : QString();
    return athlete.found;
}

bool AthletesListModelEx::isEmpty(const QVariant &idRace)
{
    try {
        QMutexLocker locker(&mutex());
        return service().isEmpty(idRace);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::AthletesListModelEx::isEmpty", __LINE__);
        return true;
    }
}

bool AthletesListModelEx::loadFromIdRace(const QVariant &idRace)
{
    // The query fills a local list, so the shown rows stay untouched until it has succeeded. The
    // inner block releases the lock before showRows.
    EntityList<Athlete> loaded;
    {
        QMutexLocker locker(&mutex());
        try {
            loaded = service().listFilterWithoutRelations(idRace);
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::AthletesListModelEx::loadFromIdRace", __LINE__);
            return false;
        }
        // Raised only after a successful read, because it is what allows saveListToDatabase to
        // delete the open race's athletes.
        m_holdsOtherRace = true;
    }
    showRows(std::move(loaded));
    return true;
}

void AthletesListModelEx::saveListToDatabase()
{
    QMutexLocker locker(&mutex());
    if (!m_holdsOtherRace || !m_race)
        return;
    // Lowered before the write, so a second call does nothing and a failed copy needs a new
    // loadFromIdRace.
    m_holdsOtherRace = false;
    const EntityList<Athlete> copied = rows();
    const EntityPtr<Entities::Race> race = m_race->race();
    try {
        // The open race's athletes are replaced whole or not at all: a
        // refused athlete must not leave the race without its athletes.
        Dal_QxORM::DbSession session;
        service().deleteByRace(idRace());
        for (const EntityPtr<Athlete> &athlete : copied) {
            // The loaded athletes still belong to the race they were read from and have to be
            // moved to the open one before they are added.
            if (athlete->getidRace() != race)
                athlete->setidRace(race);
            service().add(athlete);
        }
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::AthletesListModelEx::saveListToDatabase", __LINE__);
    }
    invalidateNames();
    // Unlocked first, so the reload does not run under this lock. It follows success and failure
    // alike, and the list shows the open race again.
    locker.unlock();
    refresh();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
