/*
 * Implements the row object for one competitor and connects it to the ORM. registerTable binds the
 * members to the names returned by the static column and relation functions, and the fetching
 * accessors pass the same relation names to Orm::lazyFetch, so a name and its member must stay
 * paired in both places. Accessors without a loadFromDatabase argument work purely on what is
 * already in memory. Streaming is delegated to Orm::saveObject and Orm::loadObject, and the
 * instantiations at the end supply the template code that the header declares extern.
 */
#include "athletes.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"
#include "startinglistrelays.h"
#include "startinglists.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Exists for the side effect of its initializer: add runs during static initialization and enters
// the class under this string. The name is spelled by hand, so renaming the class or a namespace
// does not change it; code that looks the class up by name depends on the exact text.
const bool enteredInFactory = Orm::Factory::instance().add<Athletes>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Athletes"));
} // namespace

Athletes::Athletes() = default;

// Fills in the key alone. The optional columns start as boost::none and the race pointer as null,
// so the result identifies a row without carrying its data.
Athletes::Athletes(const QVariant &id)
    : m_idAthlete(id)
{
}

// Copying is memberwise, so a copy shares the Races object behind m_idRace with the source: a
// change made through one pointer shows through the other. The definitions stand here, where the
// related table classes are complete types.
Athletes::Athletes(const Athletes &other) = default;
Athletes &Athletes::operator=(const Athletes &other) = default;
Athletes::~Athletes() = default;

QVariant Athletes::getidAthlete() const
{
    return m_idAthlete;
}

void Athletes::setidAthlete(const QVariant &value)
{
    m_idAthlete = value;
}

// Turns an absent number into 0, so the caller cannot tell it from a stored 0: boost::none and 0
// both give 0, while 17 gives 17. Use getBibNumber_ where the difference matters.
long long Athletes::getBibNumber() const
{
    return m_BibNumber.value_or(0LL);
}

boost::optional<long long> Athletes::getBibNumber_() const
{
    return m_BibNumber;
}

// boost::none clears the column value, whereas an optional holding 0 counts as present. No range
// or uniqueness check is made here.
void Athletes::setBibNumber(const boost::optional<long long> &value)
{
    m_BibNumber = value;
}

// An absent surname comes back as a null QString, which also compares equal to an empty one. The
// other text columns below follow the same pattern, each with an underscore variant that keeps
// absent and empty apart.
QString Athletes::getSurname() const
{
    return m_Surname.value_or(QString());
}

boost::optional<QString> Athletes::getSurname_() const
{
    return m_Surname;
}

void Athletes::setSurname(const boost::optional<QString> &value)
{
    m_Surname = value;
}

QString Athletes::getName() const
{
    return m_Name.value_or(QString());
}

boost::optional<QString> Athletes::getName_() const
{
    return m_Name;
}

void Athletes::setName(const boost::optional<QString> &value)
{
    m_Name = value;
}

QString Athletes::getAuxiliaryName() const
{
    return m_AuxiliaryName.value_or(QString());
}

boost::optional<QString> Athletes::getAuxiliaryName_() const
{
    return m_AuxiliaryName;
}

void Athletes::setAuxiliaryName(const boost::optional<QString> &value)
{
    m_AuxiliaryName = value;
}

QString Athletes::getNation() const
{
    return m_Nation.value_or(QString());
}

boost::optional<QString> Athletes::getNation_() const
{
    return m_Nation;
}

void Athletes::setNation(const boost::optional<QString> &value)
{
    m_Nation = value;
}

QString Athletes::getSex() const
{
    return m_Sex.value_or(QString());
}

boost::optional<QString> Athletes::getSex_() const
{
    return m_Sex;
}

void Athletes::setSex(const boost::optional<QString> &value)
{
    m_Sex = value;
}

// The date is kept as text and handed over as stored; no parsing or format check happens on the
// way in or out.
QString Athletes::getBirthDate() const
{
    return m_BirthDate.value_or(QString());
}

boost::optional<QString> Athletes::getBirthDate_() const
{
    return m_BirthDate;
}

void Athletes::setBirthDate(const boost::optional<QString> &value)
{
    m_BirthDate = value;
}

QString Athletes::getCategory() const
{
    return m_Category.value_or(QString());
}

boost::optional<QString> Athletes::getCategory_() const
{
    return m_Category;
}

void Athletes::setCategory(const boost::optional<QString> &value)
{
    m_Category = value;
}

QString Athletes::getGroupName() const
{
    return m_GroupName.value_or(QString());
}

boost::optional<QString> Athletes::getGroupName_() const
{
    return m_GroupName;
}

void Athletes::setGroupName(const boost::optional<QString> &value)
{
    m_GroupName = value;
}

QString Athletes::getClub() const
{
    return m_Club.value_or(QString());
}

boost::optional<QString> Athletes::getClub_() const
{
    return m_Club;
}

void Athletes::setClub(const boost::optional<QString> &value)
{
    m_Club = value;
}

QString Athletes::getCode() const
{
    return m_Code.value_or(QString());
}

boost::optional<QString> Athletes::getCode_() const
{
    return m_Code;
}

void Athletes::setCode(const boost::optional<QString> &value)
{
    m_Code = value;
}

QString Athletes::getNotes() const
{
    return m_Notes.value_or(QString());
}

boost::optional<QString> Athletes::getNotes_() const
{
    return m_Notes;
}

void Athletes::setNotes(const boost::optional<QString> &value)
{
    m_Notes = value;
}

// Gives direct access to the member without any fetch, so edits through the reference change this
// object at once. The reference is valid only as long as the object lives.
Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &Athletes::list_of_StartingListRelays()
{
    return m_list_of_StartingListRelays;
}

const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &Athletes::list_of_StartingListRelays() const
{
    return m_list_of_StartingListRelays;
}

// Hands lazyFetch this object, the member to fill and the relation name. The name has to be the
// one registerTable gives to that same member, otherwise the request and its target would not
// belong together.
Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &Athletes::list_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Athletes::m_list_of_StartingListRelays, relation_list_of_StartingListRelays(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> Athletes::getlist_of_StartingListRelays() const
{
    return m_list_of_StartingListRelays;
}

// Runs the reference overload above and returns a copy of its result. It is not const because the
// fetch works on this object and not on a temporary.
Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> Athletes::getlist_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_StartingListRelays(loadFromDatabase, appendRelations, database, error);
}

// list_of_StartingListRelays() hands out the member itself, so a caller may pass that very
// reference back; the address check then skips the pointless self-assignment.
void Athletes::setlist_of_StartingListRelays(const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &value)
{
    if (&value != &m_list_of_StartingListRelays)
        m_list_of_StartingListRelays = value;
}

// Returns a second owner of the same Races object, or null if no race has been set or loaded.
// Nothing is fetched here.
std::shared_ptr<Races> Athletes::getidRace() const
{
    return m_idRace;
}

// Same fetch path as the lists, but the result is returned as a shared pointer by value, so
// replacing the caller's pointer leaves m_idRace alone.
std::shared_ptr<Races> Athletes::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Athletes::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

// Replaces the link in this object only; null removes it. Collections held by the old or new race
// are not updated.
void Athletes::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

// Works like the relay list above but on a separate member, so loading or changing one list does
// not touch the other.
Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &Athletes::list_of_StartingLists()
{
    return m_list_of_StartingLists;
}

const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &Athletes::list_of_StartingLists() const
{
    return m_list_of_StartingLists;
}

Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &Athletes::list_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Athletes::m_list_of_StartingLists, relation_list_of_StartingLists(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<StartingLists>> Athletes::getlist_of_StartingLists() const
{
    return m_list_of_StartingLists;
}

Orm::Collection<QVariant, std::shared_ptr<StartingLists>> Athletes::getlist_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_StartingLists(loadFromDatabase, appendRelations, database, error);
}

void Athletes::setlist_of_StartingLists(const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &value)
{
    if (&value != &m_list_of_StartingLists)
        m_list_of_StartingLists = value;
}

QString Athletes::table_name()
{
    return QStringLiteral("Athletes");
}

// The column functions are the single spelling of each name for registerTable. Changing a string
// here changes the mapping but not the table in the database, so both have to change together.
QString Athletes::column_idAthlete()
{
    return QStringLiteral("idAthlete");
}

QString Athletes::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString Athletes::column_Surname()
{
    return QStringLiteral("Surname");
}

QString Athletes::column_Name()
{
    return QStringLiteral("Name");
}

QString Athletes::column_AuxiliaryName()
{
    return QStringLiteral("AuxiliaryName");
}

QString Athletes::column_Nation()
{
    return QStringLiteral("Nation");
}

QString Athletes::column_Sex()
{
    return QStringLiteral("Sex");
}

QString Athletes::column_BirthDate()
{
    return QStringLiteral("BirthDate");
}

QString Athletes::column_Category()
{
    return QStringLiteral("Category");
}

QString Athletes::column_GroupName()
{
    return QStringLiteral("GroupName");
}

QString Athletes::column_Club()
{
    return QStringLiteral("Club");
}

QString Athletes::column_Code()
{
    return QStringLiteral("Code");
}

QString Athletes::column_Notes()
{
    return QStringLiteral("Notes");
}

// Names a relation and not a column of this table: the link is stored on the StartingListRelays
// side, through its idAthlete relation.
QString Athletes::relation_list_of_StartingListRelays()
{
    return QStringLiteral("list_of_StartingListRelays");
}

QString Athletes::relation_idRace()
{
    return QStringLiteral("idRace");
}

QString Athletes::relation_list_of_StartingLists()
{
    return QStringLiteral("list_of_StartingLists");
}

// Binds names to members through member pointers, so no Athletes object is needed. When a column
// is added, its member, name function and call here belong together, with the call placed to match
// the member order in the header.
void Athletes::registerTable(Orm::Table<Athletes> &table)
{
    table.setName(table_name());
    // The key goes through id() instead of data(), which sets it apart from the ordinary columns.
    table.id(column_idAthlete(), &Athletes::m_idAthlete);
    table.data(column_BibNumber(), &Athletes::m_BibNumber);
    table.data(column_Surname(), &Athletes::m_Surname);
    table.data(column_Name(), &Athletes::m_Name);
    table.data(column_AuxiliaryName(), &Athletes::m_AuxiliaryName);
    table.data(column_Nation(), &Athletes::m_Nation);
    table.data(column_Sex(), &Athletes::m_Sex);
    table.data(column_BirthDate(), &Athletes::m_BirthDate);
    table.data(column_Category(), &Athletes::m_Category);
    table.data(column_GroupName(), &Athletes::m_GroupName);
    table.data(column_Club(), &Athletes::m_Club);
    table.data(column_Code(), &Athletes::m_Code);
    table.data(column_Notes(), &Athletes::m_Notes);
    // The third argument names the relation in the other class that points back to the athlete. A
    // one-to-many relation needs it because this row holds no key of its list entries.
    table.relationOneToMany(relation_list_of_StartingListRelays(), &Athletes::m_list_of_StartingListRelays, StartingListRelays::relation_idAthlete());
    // No back reference is needed here, since the link to the race belongs to this row.
    table.relationManyToOne(relation_idRace(), &Athletes::m_idRace);
    table.relationOneToMany(relation_list_of_StartingLists(), &Athletes::m_list_of_StartingLists, StartingLists::relation_idAthlete());
}

// Returns the stream it was given, so several objects can be written in one chained expression.
// Reading must follow the same order as writing.
QDataStream &operator<<(QDataStream &stream, const Athletes &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Athletes &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// These two match the extern declarations in the header; without them, files relying on those
// declarations would fail to link. They stand outside Dal_QxORM because an explicit instantiation
// must be placed in a namespace that encloses the template.
template class Orm::Table<Dal_QxORM::Athletes>;
template class Orm::TableOperations<Dal_QxORM::Athletes>;

} // namespace Vek3
} // namespace Wenlo
