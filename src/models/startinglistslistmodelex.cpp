/*
 * Shows one race's starting list to the views and joins each row to its athlete through an index
 * keyed by bib number. A load reads the rows with the current run and heat filters, then the next
 * automatic start, then the athletes if their table has changed; data() answers athlete roles from
 * that index. Rows, filters, index and next start are shared between threads under the model's
 * mutex, which is released before signals are emitted. Edits go through the service and then
 * either mirror the change in the shown rows or reload. Automatic-start series are created here
 * row by row and shifted in time later.
 */
#include "models/startinglistslistmodelex.h"

#include "biz/athleteslistmodel.h"
#include "database/dbsession.h"
#include "entities/athlete.h"
#include "entities/group.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "models/groupslistmodelex.h"
#include "models/modelprintouts.h"
#include "models/rankingslistmodelex.h"
#include "race/autostartsequencestore.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QUuid>
#include <QtDebug>

#include <exception>
#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Athlete;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::StartingList;

namespace {

// Times are counted in ticks of 20 microseconds: 50 to a millisecond, 50,000 to a second, and
// 86,400 x 50,000 = 4,320,000,000 to a day, which needs 64 bits.
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr qint64 TICKS_PER_DAY = 4320000000LL;
constexpr qint64 TICKS_PER_MSEC = 50;

// The macro only marks the text for translation. Its context must stay equal to the one
// printError() passes to translate(), or the translation is not found.
const char *const ERROR_TO_ADD = QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::StartingListsListModelEx", "Error to add N.%lld");
const char *const ERROR_TO_UPDATE =
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::StartingListsListModelEx", "Error to update N.%lld");

const QStringList INSERT_KEYS = {QStringLiteral("idStartingList"), QStringLiteral("BibNumber"),
                                 QStringLiteral("Run"),            QStringLiteral("Heat"),
                                 QStringLiteral("Lane"),           QStringLiteral("RowIndex"),
                                 QStringLiteral("Notes"),          QStringLiteral("StartTime"),
                                 QStringLiteral("idRace"),         QStringLiteral("idAthlete")};

// __FILE__ expands here and not at the call, so function and line have to come from the caller.
void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

// Turns a filter value into the service's form: null becomes none, while text that is not a number
// becomes 0, as QVariant::toInt() returns it.
boost::optional<int> optionalInt(const QVariant &value)
{
    return value.isNull() ? boost::optional<int>() : boost::optional<int>(value.toInt());
}

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A tick time (local wall-clock time since the epoch) as the local date-time
// that shows it. The offset from UTC is that of the wall-clock time itself,
// so a series that crosses a daylight-saving change keeps its wall-clock
// steps.
QDateTime wallClockDateTime(qint64 ticks)
{
    // UTC keeps the time zone out of the arithmetic: 180,000,000 ticks are 3,600,000 ms and read
    // 01:00 on 1 January 1970 on every machine. The next step keeps those figures and only labels
    // them local.
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ticks / TICKS_PER_MSEC, Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

} // namespace

// load() reads the race, the filter flag and the forerunner flag, which are set only after the
// base constructor has run. The first refresh() therefore stands at the end of the body.
StartingListsListModelEx::StartingListsListModelEx(RunningRace *race, bool onlyNotStarted, QObject *parent)
    : Biz::StartingListsListModel(
        parent, [this] { return load(); }, false)
    , m_race(race)
    , m_onlyNotStarted(onlyNotStarted)
{
    if (m_race) {
        m_forerunner = m_race->isForerunnerEnabled();
        // exchange() returns the previous value, so a signal that repeats the current state causes
        // no reload. Passing this as context ends the connection together with the model.
        connect(m_race, &RunningRace::isForerunnerEnabledChanged, this, [this](bool value) {
            if (m_forerunner.exchange(value) != value)
                refresh();
        });
    }
    refresh();
}

// A run of 0 is a set filter too, since the variant built from it is not null; the other
// constructor is the one that shows every run.
StartingListsListModelEx::StartingListsListModelEx(RunningRace *race, uint run, bool onlyNotStarted, QObject *parent)
    : StartingListsListModelEx(race, onlyNotStarted, parent)
{
    // The delegated constructor loaded every run; this one shows one.
    setRun(QVariant(run));
}

QVariant StartingListsListModelEx::idRace() const
{
    return m_race ? m_race->getIdRace() : QVariant();
}

bool StartingListsListModelEx::isRiduzorev() const
{
    // The program is asked for on each call, so a change of program counts at once. Without a race
    // or a program the answer is false, and callers need not test for either.
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program && program->usesRiduzorev(TimingProgram::StartCode::SingleOnly);
}

// Produces the rows for a refresh. A failed read is logged and gives an empty list; the next start
// and the athletes are still brought up to date, as both catch their own errors.
EntityList<StartingList> StartingListsListModelEx::load()
{
    // A forerunner run or a missing race has no list. The next automatic start is dropped with it,
    // so that nextAutoStart() does not go on offering a row of the former list.
    if (m_forerunner || !m_race) {
        QMutexLocker locker(&mutex());
        m_nextAutoStart.reset();
        return EntityList<StartingList>();
    }
    EntityList<StartingList> loaded;
    try {
        QVariant run;
        QVariant heat;
        {
            // The filters are copied so that this block's lock is gone before the database read,
            // which may take long.
            QMutexLocker locker(&mutex());
            run = m_run;
            heat = m_heat;
        }
        // Rows show their athlete from the bib-keyed index and use only its
        // key from the row itself: the row's relations are not read.
        loaded = service().listFilterWithoutRelations(idRace(), optionalInt(run), optionalInt(heat), m_onlyNotStarted);
    } catch (const std::exception &caught) {
        qCritical().noquote() << QStringLiteral("****Exception**** StartingListsListModelEx::StartingListsListModelEx(): ")
                                     + QString::fromUtf8(caught.what()) + QStringLiteral(", file ")
                                     + QStringLiteral(__FILE__) + QStringLiteral(" line ")
                                     + QString::number(__LINE__);
    }
    refreshNextAutoStart();
    // True lets the athletes be skipped when their version is unchanged, so reloading the rows
    // alone stays cheap.
    readAthletes(true);
    return loaded;
}

// --- reading

EntityPtr<Athlete> StartingListsListModelEx::athleteOf(const StartingList &row) const
{
    // Finds the athlete for a row; the caller holds the mutex, as the index may be swapped by a
    // reload. The result is null when the row has no bib or no athlete wears it.
    if (!row.getBibNumber())
        return EntityPtr<Athlete>();
    qint64 key = *row.getBibNumber();
    // From the second run on, a row may carry another number in Aux, and that one finds the
    // athlete. A run 2 row with bib 5 and Aux 12 is looked up as 12; without Aux it is looked up
    // as 5.
    if (isRiduzorev() && row.getRun() && *row.getRun() > 1 && row.getAux())
        key = *row.getAux();
    return m_athletes.value(QString::number(key));
}

// In group mode a row's bib is a group number: the name of that group.
QVariant StartingListsListModelEx::groupModeData(const StartingList &row, int role) const
{
    GroupsListModelEx *groups = m_race->groupsModel;
    if (role != NameRole || !groups || !row.getRun() || !row.getBibNumber() || *row.getBibNumber() < 1)
        return QVariant();
    // Group numbers in rows count from 1 and the groups model from 0, so bib 3 asks for group 2.
    // The test above keeps the subtraction from going below zero.
    return groups->getGroupName(uint(*row.getRun()), uint(*row.getBibNumber() - 1));
}

QVariant StartingListsListModelEx::data(const QModelIndex &index, int role) const
{
    // Only the athlete's roles are answered here; the row's own fields are left to the base class.
    if (role != IdAthleteRole && (role < SurnameRole || role > AthleteNotesRole))
        return Biz::StartingListsListModel::data(index, role);
    try {
        // One lock spans the row and the index lookup, so a reload cannot replace either between
        // the two steps.
        QMutexLocker locker(&mutex());
        const StartingListPtr row = rowAt(index.row());
        if (!row)
            return QVariant();
        if (m_race && m_race->isGroupMode())
            return groupModeData(*row, role);
        const EntityPtr<Athlete> athlete = athleteOf(*row);
        if (!athlete)
            return QVariant();
        if (role == IdAthleteRole) {
            // The key stored in the row wins over the one found by bib; the index only fills in
            // for a row that names no athlete.
            const auto own = row->getidAthlete();
            return own ? own->get_Key() : athlete->get_Key();
        }
        // The table is addressed by the role's distance from SurnameRole, so role 358 takes entry
        // 2. Its order must therefore follow the order of the roles.
        const auto &fields = Biz::AthletesListModel::textFields();
        // 356 .. 364 are Surname .. Club; 365 is the athlete's Notes, the last text.
        const auto &field = fields[role == AthleteNotesRole ? fields.size() - 1 : std::size_t(role - SurnameRole)];
        // Each table entry holds a pointer to a getter that returns an optional; an unset field
        // reaches the view as a null variant.
        const auto value = ((*athlete).*field.get)();
        return value ? QVariant(*value) : QVariant();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::data", __LINE__);
        return QVariant();
    }
}

QHash<int, QByteArray> StartingListsListModelEx::roleNames() const
{
    QHash<int, QByteArray> roles = Biz::StartingListsListModel::roleNames();
    // The names come from the same table data() reads its values from, so a name and its value
    // stay paired.
    const auto &fields = Biz::AthletesListModel::textFields();
    // Surname .. Club, then the athlete's Notes (the athlete's Code is not shown).
    for (int role = SurnameRole; role <= ClubRole; ++role)
        roles.insert(role, QByteArray(fields[role - SurnameRole].name));
    roles.insert(AthleteNotesRole, QByteArrayLiteral("Notes"));
    return roles;
}

void StartingListsListModelEx::refreshAthleteList()
{
    // False skips the comparison with the version already held. An index of the current version
    // may still be taken over from the race's other list.
    readAthletes(false);
}

// Brings the athlete index up to date by the cheapest way that works: nothing if the version is
// the same, then only the changed athletes, then the other list's index, and last a full read.
void StartingListsListModelEx::readAthletes(bool onlyWhenChanged)
{
    if (!m_race)
        return;
    // Taken before the read: a change made meanwhile moves the version, so
    // the next load reads it again. The file's other tables change all the
    // time in a live race; its athletes seldom, and one or two at a time.
    Orm::TableStamp stamp;
    try {
        stamp = Biz::AthletesBiz().versionStamp();
    } catch (const std::exception &caught) {
        // A failed version read does not end the call: the athletes are still read below, with the
        // default stamp.
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::refreshAthleteList", __LINE__);
    }
    try {
        Orm::TableStamp known;
        if (onlyWhenChanged) {
            QMutexLocker locker(&mutex());
            // Validity is tested as well because two stamps that were never filled could compare
            // equal without anything having been read.
            if (stamp.isValid() && stamp == m_athletesStamp)
                return;
            known = m_athletesStamp;
        }
        // Changes can be followed only within one connection and only forwards. From version 7 to
        // 9 the two changes between are applied; if they cannot all be found, the code falls
        // through to the next way.
        if (stamp.sameConnection(known) && stamp.version > known.version
            && readChangedAthletes(known.version, stamp.version)) {
            QMutexLocker locker(&mutex());
            // The stamp moves only after the changes are in. If applying them throws, the old
            // stamp stays and the next load tries again.
            m_athletesStamp = stamp;
            return;
        }
        // The race's other starting list may hold the index of this very
        // version already: both share it (a copy on write) instead of each
        // holding the athletes once more.
        for (StartingListsListModelEx *other : {m_race->startingListModel, m_race->nextStartingListModel}) {
            if (!other || other == this || !stamp.isValid())
                continue;
            QHash<QString, EntityPtr<Athlete>> index;
            QHash<QString, qint64> bibs;
            {
                // The other model's lock is released before this model's own is taken. Holding
                // both would let two models that copy from each other block for good.
                QMutexLocker theirs(&other->mutex());
                if (other->m_athletesStamp != stamp)
                    continue;
                index = other->m_athletes;
                bibs = other->m_athleteBibs;
            }
            QMutexLocker locker(&mutex());
            // The swap is short and leaves the old index in the local variables, which are
            // destroyed after the unlock.
            m_athletes.swap(index);
            m_athleteBibs.swap(bibs);
            m_athletesStamp = stamp;
            locker.unlock();
            return;
        }
        // Rows show an athlete's own fields only: its starting lists and relays
        // are not read. An athlete a ranking shows as it reads here is the
        // ranking's copy, taken as each is read.
        const EntityList<Athlete> athletes = Biz::AthletesBiz().listFilterWithoutRelations(
            idRace(), [this](const EntityPtr<Athlete> &athlete) { return sharedCopyOf(athlete); });
        // Two maps are built together: bib to athlete for the rows, and athlete key to bib so that
        // readChangedAthletes() can tell which bib an athlete had before a change.
        QHash<QString, EntityPtr<Athlete>> index;
        QHash<QString, qint64> bibs;
        index.reserve(athletes.size());
        bibs.reserve(athletes.size());
        for (const EntityPtr<Athlete> &athlete : athletes) {
            // No row can refer to an athlete without a bib, so such athletes stay out of both
            // maps.
            if (!athlete || !athlete->getBibNumber())
                continue;
            // For a bib worn by several athletes the last one in the list's order replaces those
            // before it.
            index.insert(QString::number(*athlete->getBibNumber()), athlete);
            bibs.insert(athlete->getidAthlete().toString(), *athlete->getBibNumber());
        }
        QMutexLocker locker(&mutex());
        m_athletes.swap(index);
        m_athleteBibs.swap(bibs);
        m_athletesStamp = stamp;
        locker.unlock();
        // The previous index goes here, outside the lock.
    } catch (const std::exception &caught) {
        // After a failure the former index and stamp stay as they were, so rows keep their
        // athletes and a later load sees the version difference again.
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::refreshAthleteList", __LINE__);
    }
}

boost::optional<QHash<QString, EntityPtr<Athlete>>>
StartingListsListModelEx::athleteIndexAt(const Orm::TableStamp &stamp) const
{
    QMutexLocker locker(&mutex());
    // The index is handed out only for exactly the version asked for; none tells the caller to
    // read for itself. The copy is cheap, as QHash shares its data until one side changes.
    if (!stamp.isValid() || stamp != m_athletesStamp)
        return boost::none;
    return m_athletes;
}

void StartingListsListModelEx::shareRankingsAthletes()
{
    QHash<QString, EntityPtr<Athlete>> index;
    Orm::TableStamp stamp;
    {
        // The replacement runs on a copy, so the ranking models are asked without this model's
        // lock held.
        QMutexLocker locker(&mutex());
        index = m_athletes;
        stamp = m_athletesStamp;
    }
    // Looping over the copy for writing detaches it from m_athletes, so readers see the former
    // pointers until the swap. With no race the index is empty and sharedCopyOf(), which needs
    // one, is not reached.
    for (EntityPtr<Athlete> &athlete : index)
        athlete = sharedCopyOf(athlete);
    QMutexLocker locker(&mutex());
    // An index read meanwhile stands.
    if (m_athletesStamp == stamp)
        m_athletes.swap(index);
    locker.unlock();
    // The copies no longer held go here, outside the lock.
}

EntityPtr<Athlete> StartingListsListModelEx::sharedCopyOf(const EntityPtr<Athlete> &athlete) const
{
    // The real-time ranking is asked first. Getting the same pointer back means that ranking has
    // no copy to share, and the next one is tried.
    for (RankingsListModelEx *ranking : {m_race->realTimeRankingModel, m_race->rankingModel}) {
        const EntityPtr<Athlete> shown = ranking ? ranking->athleteLike(athlete) : athlete;
        if (shown != athlete)
            return shown;
    }
    return athlete;
}

bool StartingListsListModelEx::readChangedAthletes(qint64 from, qint64 to)
{
    const QVector<Dal::AthleteChange> changes = Biz::AthletesBiz().changesBetween(from, to);
    // Each version step must have its change on record: from 7 to 10 exactly three are needed.
    // With fewer, something unknown has changed, and false sends the caller on to another way.
    if (changes.size() != to - from)
        return false;
    QVariantList keys;
    for (const Dal::AthleteChange &change : changes) {
        // A change may carry a key from before and one from after; both are collected, so an
        // athlete whose key changed is removed under the old one and found under the new one.
        for (const QVariant &key : {change.oldKey, change.newKey}) {
            if (!key.isNull())
                keys.append(key);
        }
    }
    // Every bib a changed athlete had or has now is found again whole: with
    // several athletes of one bib the list's order picks the one shown.
    QList<qint64> oldBibs;
    {
        QMutexLocker locker(&mutex());
        // The former bibs have to come from the map before it is altered, since the file knows
        // only the present ones. When bib 12 becomes 15, 12 is found here and 15 by the read
        // below.
        for (const QVariant &key : qAsConst(keys)) {
            const auto found = m_athleteBibs.constFind(key.toString());
            if (found != m_athleteBibs.constEnd())
                oldBibs.append(*found);
        }
    }
    EntityList<Athlete> found = Biz::AthletesBiz().listWithoutRelationsOfBibs(idRace(), oldBibs, keys);
    for (EntityPtr<Athlete> &athlete : found)
        athlete = sharedCopyOf(athlete);
    // Removing and inserting happen under one lock, so data() never meets a bib that is missing
    // only for the moment.
    QMutexLocker locker(&mutex());
    // A deleted athlete is not among those found, so this removal is what takes it out of the
    // index.
    for (const QVariant &key : qAsConst(keys))
        m_athleteBibs.remove(key.toString());
    for (const qint64 bib : qAsConst(oldBibs))
        m_athletes.remove(QString::number(bib));
    for (const EntityPtr<Athlete> &athlete : found)
        m_athletes.remove(QString::number(*athlete->getBibNumber()));
    // Inserting in the order of the result lets the last athlete of a shared bib win, as in the
    // full read.
    for (const EntityPtr<Athlete> &athlete : found) {
        m_athletes.insert(QString::number(*athlete->getBibNumber()), athlete);
        m_athleteBibs.insert(athlete->getidAthlete().toString(), *athlete->getBibNumber());
    }
    return true;
}

// --- filters

QVariant StartingListsListModelEx::run() const
{
    QMutexLocker locker(&mutex());
    return m_run;
}

QVariant StartingListsListModelEx::heat() const
{
    QMutexLocker locker(&mutex());
    return m_heat;
}

void StartingListsListModelEx::setRun(const QVariant &run)
{
    {
        QMutexLocker locker(&mutex());
        if (m_run == run)
            return;
        // The lock ends with this block because load() takes the mutex itself, and a slot of
        // runChanged() may call run().
        m_run = run;
    }
    refresh();
    emit runChanged();
}

void StartingListsListModelEx::setHeat(const QVariant &heat)
{
    {
        QMutexLocker locker(&mutex());
        if (m_heat == heat)
            return;
        m_heat = heat;
    }
    // The order is that of setRun(): store under the lock, reload without it, then tell the
    // listeners. A null heat lifts the filter.
    refresh();
    emit heatChanged();
}

// --- editing

bool StartingListsListModelEx::clear()
{
    return clearRace(idRace());
}

bool StartingListsListModelEx::insert(int row, const QVariantMap &entityMap)
{
    QMutexLocker locker(&mutex());
    // A position equal to the number of rows is allowed and appends.
    if (row < 0 || row > rows().size())
        return false;
    const auto entity = StartingListPtr::create();
    writeFromMap(*entity, entityMap, INSERT_KEYS);
    // The row argument is the place in the shown list, while RowIndex is the stored order within a
    // run; the two are independent.
    const auto rowIndex = entity->getRowIndex();
    std::vector<StartingListPtr> shifted;
    QVariantList shiftedKeys;
    for (const StartingListPtr &other : rows()) {
        if (other->getRun() != entity->getRun() || !other->getRowIndex())
            continue;
        // Rows at or behind the new index make room: inserting index 3 into 1 to 5 turns 3, 4 and
        // 5 into 4, 5 and 6. Without an index in the new row, all indexed rows of the run move.
        if (rowIndex && *other->getRowIndex() < *rowIndex)
            continue;
        shifted.push_back(other);
        shiftedKeys.append(other->getidStartingList());
    }
    StartingListPtr stored;
    try {
        // One statement moves the rows: a list of thousands stays one write.
        Dal_QxORM::DbSession session;
        // The shift and the new row share one session and are committed together, so the file does
        // not end up with a gap and no row to fill it.
        service().shiftRowIndexes(shiftedKeys);
        stored = service().add(entity);
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::insert", __LINE__);
        return false;
    }
    // The rows in memory follow only after the commit; a failed write has returned by now and left
    // them as they were.
    for (const StartingListPtr &other : shifted)
        other->setRowIndex(boost::optional<qint64>(*other->getRowIndex() + 1));
    beginInsertRows(QModelIndex(), row, row);
    rows().insert(row, stored ? stored : entity);
    endInsertRows();
    const int count = rows().size();
    // Receivers of dataChanged() usually call data(), which takes the mutex, so it is released
    // first.
    locker.unlock();
    // Any row of the run may have a new RowIndex, so the whole list is announced; the empty role
    // list stands for all roles.
    emit dataChanged(index(0), index(count - 1), {});
    return true;
}

void StartingListsListModelEx::printError(const char *format, const boost::optional<qint64> &bibNumber) const
{
    Printer *printer = m_race ? m_race->printer : nullptr;
    if (!printer)
        return;
    // The printout gets both the translated format and the source one. The cast matches %lld in
    // both, and a missing bib is printed as 0.
    ModelPrintouts::installed().printFormattedLine(
        printer, QCoreApplication::translate("Wenlo::Vek3::UI::StartingListsListModelEx", format), format,
        static_cast<long long>(bibNumber.value_or(0)));
}

// Completes a row before storing it: the race is set in any case, the key and the row index only
// where they are missing. A failure is logged and printed with the bib.
bool StartingListsListModelEx::addElement(StartingListPtr entity)
{
    if (!entity)
        return false;
    try {
        if (!m_race)
            throw Exceptions::WenloException(QStringLiteral("no open race"));
        entity->setidRace(m_race->race());
        // A key that is set but has empty text counts as missing too.
        if (!entity->getidStartingList().isValid() || entity->getidStartingList().toString().isEmpty())
            entity->setidStartingList(newKey());
        if (!entity->getRowIndex()) {
            // The run is required only here, because a new index is counted within its run: after
            // a highest index of 7 the row gets 8.
            if (!entity->getRun())
                throw Exceptions::WenloException(QStringLiteral("a starting-list row without run"));
            int maxIndex = 0;
            {
                QMutexLocker locker(&mutex());
                maxIndex = service().getMaxRowIndexByRun(idRace(), int(*entity->getRun()));
            }
            entity->setRowIndex(boost::optional<qint64>(maxIndex + 1));
        }
        return !addSafe(entity).isNull();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::addElement", __LINE__);
        printError(ERROR_TO_ADD, entity->getBibNumber());
        return false;
    }
}

bool StartingListsListModelEx::removeElement(int bibNumber, int run, const boost::optional<int> &heat)
{
    // The row is looked for among the rows shown, not in the file: a start
    // takes its bib out of the list, and the file has nothing to add to that.
    StartingListPtr row;
    {
        QMutexLocker locker(&mutex());
        for (const StartingListPtr &shown : rows()) {
            // Without a heat, a row of any heat matches. Only the first match is removed.
            if (shown && shown->getBibNumber() == qint64(bibNumber) && shown->getRun() == qint64(run)
                && (!heat || shown->getHeat() == qint64(*heat))) {
                row = shown;
                break;
            }
        }
    }
    if (!row)
        return false;
    // Qt requires rows to be removed in the thread the model lives in. The search's lock is
    // already released, which matters because the model's thread needs it while this one waits.
    if (isModelThread())
        return removeFromList(row);
    bool removed = false;
    // The blocking call returns only after the lambda has run, so capturing the local variables by
    // reference is sound.
    QMetaObject::invokeMethod(
        this, [&] { removed = removeFromList(row); }, Qt::BlockingQueuedConnection);
    return removed;
}

int StartingListsListModelEx::rowOfBib(int bibNumber, int run) const
{
    QMutexLocker locker(&mutex());
    const auto &shown = rows();
    for (int row = 0; row < shown.size(); ++row) {
        const StartingListPtr &entry = shown.at(row);
        // An unset bib or run counts as 0 here, so asking for 0 finds rows that lack the value.
        if (entry && entry->getBibNumber().value_or(0) == bibNumber && entry->getRun().value_or(0) == run)
            return row;
    }
    return -1;
}

bool StartingListsListModelEx::removeFromList(StartingListPtr entity)
{
    QMutexLocker locker(&mutex());
    // The position is looked up again, since the list may have changed between the search and this
    // call; a row that is already gone gives false.
    const int position = indexOf(entity);
    if (position < 0)
        return false;
    beginRemoveRows(QModelIndex(), position, position);
    rows().remove(position);
    endRemoveRows();
    // The row that moved up into the gap is announced as changed. After removing the last of five
    // rows, position 4 equals the new size and there is none to announce.
    const bool stillRow = position < rows().size();
    locker.unlock();
    if (stillRow)
        emit dataChanged(index(position), index(position));
    return true;
}

void StartingListsListModelEx::removeEmptyValues()
{
    try {
        QMutexLocker locker(&mutex());
        service().removeEmptyValues(idRace());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::removeEmptyValues", __LINE__);
    }
    // The list is reloaded even after a failure, so it shows what the file holds. The lock ended
    // with the try block, as load() takes it again.
    refresh();
}

void StartingListsListModelEx::clearStartingLists()
{
    try {
        QMutexLocker locker(&mutex());
        service().deleteByRace(idRace());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::clearStartingLists", __LINE__);
    }
    refresh();
}

void StartingListsListModelEx::clearStartingLists(uint run)
{
    try {
        QMutexLocker locker(&mutex());
        // The run comes from the argument, not from the filter, so a run that is not shown can be
        // cleared as well.
        service().deleteByRun(idRace(), int(run));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::clearStartingLists", __LINE__);
    }
    refresh();
}

// --- queries

StartingListsListModelEx::StartingListPtr StartingListsListModelEx::getElement(int bibNumber, int run,
                                                                              const boost::optional<int> &heat)
{
    try {
        QMutexLocker locker(&mutex());
        // This asks the service rather than the shown rows, so the run and heat filters of the
        // list play no part. A failure gives null, the same as no match.
        return service().getElement(idRace(), bibNumber, run, heat);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::getElement", __LINE__);
        return StartingListPtr();
    }
}

bool StartingListsListModelEx::exist(int bibNumber, int run, const QVariant &heat)
{
    try {
        QMutexLocker locker(&mutex());
        // An invalid or null heat leaves the heat open. After an error the answer is false, which
        // callers cannot tell from a missing row.
        return !service().getElement(idRace(), bibNumber, run, heat.isValid() ? optionalInt(heat) : boost::none)
                    .isNull();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::exist", __LINE__);
        return false;
    }
}

int StartingListsListModelEx::maxStartListIndex(uint run)
{
    try {
        QMutexLocker locker(&mutex());
        return service().getMaxRowIndexByRun(idRace(), int(run));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::maxStartListIndex", __LINE__);
        return 0;
    }
}

QString StartingListsListModelEx::getStartListString()
{
    if (m_forerunner)
        return QString();
    QMutexLocker locker(&mutex());
    QString text;
    int count = 0;
    for (const StartingListPtr &row : rows()) {
        // The eighth row ends the text, so at most seven rows are listed and ",..." tells that
        // there are more. Rows without a bib count towards the seven.
        if (++count == 8) {
            text += QStringLiteral(",...");
            break;
        }
        if (!text.isEmpty())
            text += QLatin1Char(',');
        if (row->getBibNumber())
            text += QString::number(*row->getBibNumber());
    }
    return text;
}

EntityList<StartingList> StartingListsListModelEx::getStartingLists()
{
    if (m_forerunner)
        return EntityList<StartingList>();
    QMutexLocker locker(&mutex());
    // The caller gets its own list, which later insertions and removals here do not alter, but the
    // row objects in it are shared with the model.
    return rows();
}

bool StartingListsListModelEx::isRiduzorevRun(uint run)
{
    if (!isRiduzorev())
        return false;
    QMutexLocker locker(&mutex());
    // One shown row with Aux is enough. Rows hidden by the filters are not seen, so the answer
    // depends on the run and heat selected.
    for (const StartingListPtr &row : rows()) {
        if (row->getRun() && *row->getRun() == qint64(run) && row->getAux())
            return true;
    }
    return false;
}

int StartingListsListModelEx::getOldBibNumberRiduzorev(int bibNumber, int run)
{
    // The first run has no earlier number to go back to. Later runs give the row's Aux, or the bib
    // itself when there is no such row or no Aux.
    if (!isRiduzorev() || run <= 1)
        return bibNumber;
    const StartingListPtr row = getElement(bibNumber, run);
    return row && row->getAux() ? static_cast<int>(*row->getAux()) : bibNumber;
}

EntityList<StartingList> StartingListsListModelEx::getAllBibNumberFromReferenceRiduzorev(int referenceBib, int run)
{
    try {
        QMutexLocker locker(&mutex());
        return service().getAllBibNumberFromReferenceRiduzorev(idRace(), referenceBib, run);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::getAllBibNumberFromReferenceRiduzorev",
                   __LINE__);
        return EntityList<StartingList>();
    }
}

boost::optional<int> StartingListsListModelEx::getBibNumberChallenge(int run, int heat, int lane)
{
    try {
        // The service reads on the caller's own connection; no row of this
        // model is touched.
        const EntityList<StartingList> pairs = Biz::StartingListsBiz().listFilter(idRace(), run, boost::none, false);
        // The run's list is read as consecutive pairs, with heat and lane counted from 1: heat 1
        // has positions 0 and 1, and heat 2 lane 1 gives 4 + 1 - 3 = 2.
        const qint64 position = 2 * qint64(heat) + lane - 3;
        if (position < 0 || pairs.isEmpty())
            return boost::none;
        // A place past the end gives 0, while none stands for an empty list, a position before the
        // start or a row without a bib. Callers can tell the two apart.
        if (position >= pairs.size())
            return 0;
        const auto bib = pairs.at(int(position))->getBibNumber();
        if (!bib || *bib == 0)
            return boost::none;
        return static_cast<int>(*bib);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::getBibNumberChallenge", __LINE__);
        return boost::none;
    }
}

// --- automatic starts

StartingListsListModelEx::StartingListPtr StartingListsListModelEx::nextAutoStart() const
{
    QMutexLocker locker(&mutex());
    // The returned pointer keeps its row alive even if another thread replaces the next start
    // right after.
    return m_nextAutoStart;
}

void StartingListsListModelEx::refreshNextAutoStart()
{
    if (!m_race)
        return;
    try {
        QMutexLocker locker(&mutex());
        // The whole race is searched, whatever run or heat is shown. If the read throws, the
        // former value stays.
        m_nextAutoStart = service().getNextAutoStart(idRace());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::refreshNextAutoStart", __LINE__);
    }
}

// Creates one row per bib from the first to the last number, both included and in either
// direction: 10 to 1 by 3 gives 10, 7, 4 and 1.
bool StartingListsListModelEx::insertAutoStart(int fromNumber, int toNumber, int run, int increment,
                                               const QVariant &interval, const QString &startTime,
                                               const QString &startDate)
{
    // With an increment of 0 the walk would never end, and a negative one would lead away from the
    // last number.
    if (increment < 1 || !m_race)
        return false;
    QMutexLocker locker(&mutex());
    // Declared outside the try block so that the handler can print the bib at which the series
    // stopped.
    qint64 bib = fromNumber;
    try {
        qint64 rowIndex = service().getMaxRowIndexByRun(idRace(), run);
        qint64 timeTicks = 0;
        qint64 dateTicks = 0;
        // Both time and date must be readable; otherwise the rows are stored without a start time.
        const bool timed = DateTime::stringToTimeWithPoint(startTime, &timeTicks, false, ':', '.')
            && DateTime::stringToDateWithPoint(startDate, &dateTicks, '/', nullptr);
        // The interval is given in seconds, so 30 becomes 1,500,000 ticks. Without one the step is
        // 0 and all rows share the same start time.
        const qint64 step = interval.isValid() ? interval.toLongLong() * TICKS_PER_SECOND : 0;
        qint64 startTicks = dateTicks + timeTicks;
        const bool down = fromNumber > toNumber;
        // 64-bit steps: a walk that ends near INT_MAX cannot wrap around.
        for (; down ? bib >= toNumber : bib <= toNumber; bib += down ? -qint64(increment) : qint64(increment)) {
            const auto row = StartingListPtr::create(newKey());
            row->setidRace(m_race->race());
            row->setBibNumber(boost::optional<qint64>(bib));
            row->setRun(boost::optional<qint64>(run));
            // Numbering goes on behind the run's highest index, so the new rows follow those
            // already there.
            row->setRowIndex(boost::optional<qint64>(++rowIndex));
            if (timed) {
                row->setStartTime(boost::optional<QDateTime>(wallClockDateTime(startTicks)));
                startTicks += step;
            }
            addSafe(row);
        }
        AutostartSequence sequence;
        sequence.firstBib = uint(fromNumber);
        sequence.lastBib = uint(toNumber);
        sequence.increment = increment;
        sequence.run = uint(run);
        // The first start is added up again from its parts because startTicks has moved on with
        // each row.
        if (timed)
            sequence.startTime = dateTicks + timeTicks;
        // The interval stays unset when none was given, which keeps it apart from an interval of
        // 0.
        if (interval.isValid())
            sequence.interval = step;
        // The series is recorded only after the loop, so one that broke off with an exception is
        // not stored as a sequence.
        AutostartSequenceStore::add(*m_race, sequence);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::insertAutoStart", __LINE__);
        printError(ERROR_TO_ADD, bib);
        return false;
    }
}

bool StartingListsListModelEx::addTimeAutoStart(const QVariant &fromNumber, const QVariant &toNumber, int run,
                                                const QVariant &group, const QString &addTime,
                                                const QString &addDate)
{
    QMutexLocker locker(&mutex());
    qint64 timeTicks = 0;
    const bool hasTime = DateTime::stringToTimeWithPoint(addTime, &timeTicks, false, ':', '.');
    boost::optional<qint64> amount;
    if (hasTime)
        amount = timeTicks;
    const qint64 days = addDate.isEmpty() ? 0 : addDate.toLongLong();
    // Days and time add up: 1 day and 00:30:00 are 4,320,000,000 + 90,000,000 ticks. With zero
    // days the time alone counts, and with neither the amount stays unset.
    if (days != 0)
        amount = days * TICKS_PER_DAY + (hasTime ? timeTicks : 0);
    GroupsListModelEx *groups = m_race ? m_race->groupsModel : nullptr;
    // The loop runs over its own copy of the list, so changes to the model's rows during update()
    // cannot disturb it.
    const EntityList<StartingList> chosen = rows();
    for (const StartingListPtr &row : chosen) {
        const auto bib = row->getBibNumber();
        if (!row->getRun() || !bib || *row->getRun() != run)
            continue;
        // A null bound leaves that end of the range open; a given one is included.
        if (!fromNumber.isNull() && *bib < fromNumber.toLongLong())
            continue;
        if (!toNumber.isNull() && *bib > toNumber.toLongLong())
            continue;
        if (!group.isNull()) {
            // The groups model counts from 0 and the argument from 1, so group 3 matches a found
            // value of 2. Without a groups model, a given group matches no row.
            const auto found = groups ? groups->getGroup(uint(*bib), uint(run)) : boost::none;
            if (!found || int(*found) != group.toInt() - 1)
                continue;
        }
        // A row without a start time has nothing to move and is passed over without an error.
        if (!row->getStartTime())
            continue;
        try {
            // A missing amount becomes an error only once a row has passed the filters; if none
            // does, the call still returns true.
            if (!amount)
                throw Exceptions::WenloException(QStringLiteral("no time to add"));
            // Ticks are turned into milliseconds: the 4,410,000,000 ticks of one day and a half
            // hour become 88,200,000 ms.
            row->setStartTime(boost::optional<QDateTime>(row->getStartTime()->addMSecs(*amount / TICKS_PER_MSEC)));
            if (update(row).isNull())
                throw Exceptions::WenloException(QStringLiteral("the start time was not stored"));
        } catch (const std::exception &caught) {
            logFailure(caught, "Wenlo::Vek3::UI::StartingListsListModelEx::addTimeAutoStart", __LINE__);
            printError(ERROR_TO_UPDATE, bib);
            return false;
        }
    }
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
