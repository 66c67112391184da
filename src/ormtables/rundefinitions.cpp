/*
 * Implements the run definition row: its accessors, its table description and its streaming.
 * During static initialisation the class is entered in the factory under its qualified name. Later
 * registerTable pairs each column name with a pointer to a member, and the Orm templates work from
 * those pairs. The accessors touch only memory, except the four-argument getidRace, which passes
 * the race relation to Orm::lazyFetch together with a database. Optional fields have two getters,
 * one that substitutes a default and one, with a trailing underscore, that shows whether a value
 * exists.
 */
#include "rundefinitions.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The variable exists for the side effect of its initialiser, which runs the add call without any
// code having to name this class. The string is a lookup name spelled out by hand, so renaming the
// class or a namespace does not change it; edit both together.
const bool enteredInFactory = Orm::Factory::instance().add<RunDefinitions>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::RunDefinitions"));
} // namespace

// Leaves the row blank: the id is an invalid QVariant, m_Run is 0, the optionals are empty and the
// race pointer is null.
RunDefinitions::RunDefinitions() = default;

// Sets the key alone and reads nothing from the database; the other fields keep their blank
// defaults until something fills them.
RunDefinitions::RunDefinitions(const QVariant &id)
    : m_idRunDefinition(id)
{
}

// Memberwise copy, so both rows point to the same Races object afterwards. A change made to that
// race through one row is seen through the other, while the remaining fields are independent.
RunDefinitions::RunDefinitions(const RunDefinitions &other) = default;
RunDefinitions &RunDefinitions::operator=(const RunDefinitions &other) = default;
RunDefinitions::~RunDefinitions() = default;

QVariant RunDefinitions::getidRunDefinition() const
{
    return m_idRunDefinition;
}

void RunDefinitions::setidRunDefinition(const QVariant &value)
{
    m_idRunDefinition = value;
}

long long RunDefinitions::getRun() const
{
    return m_Run;
}

void RunDefinitions::setRun(const long long &value)
{
    m_Run = value;
}

// An empty optional reads as 0, and so does a stored 0. With m_Heat at 3 this gives 3; with
// boost::none it gives 0, and only getHeat_ can tell that from a real 0.
long long RunDefinitions::getHeat() const
{
    return m_Heat.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getHeat_() const
{
    return m_Heat;
}

// Passing boost::none clears the heat. A plain number converts implicitly, so setHeat(0) stores a
// present 0 and does not clear it.
void RunDefinitions::setHeat(const boost::optional<long long> &value)
{
    m_Heat = value;
}

long long RunDefinitions::getRaceLength() const
{
    return m_RaceLength.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getRaceLength_() const
{
    return m_RaceLength;
}

void RunDefinitions::setRaceLength(const boost::optional<long long> &value)
{
    m_RaceLength = value;
}

// Absence comes back as a null QString, for which isEmpty() is also true. A name stored as an
// empty string therefore looks the same to an isEmpty() test; use getEventName_ to separate the
// two.
QString RunDefinitions::getEventName() const
{
    return m_EventName.value_or(QString());
}

boost::optional<QString> RunDefinitions::getEventName_() const
{
    return m_EventName;
}

// Accepts a QString directly, but a bare string literal needs QString around it, because the
// language allows just one user-defined conversion in an implicit chain.
void RunDefinitions::setEventName(const boost::optional<QString> &value)
{
    m_EventName = value;
}

QString RunDefinitions::getSex() const
{
    return m_Sex.value_or(QString());
}

boost::optional<QString> RunDefinitions::getSex_() const
{
    return m_Sex;
}

void RunDefinitions::setSex(const boost::optional<QString> &value)
{
    m_Sex = value;
}

QString RunDefinitions::getStyle() const
{
    return m_Style.value_or(QString());
}

boost::optional<QString> RunDefinitions::getStyle_() const
{
    return m_Style;
}

void RunDefinitions::setStyle(const boost::optional<QString> &value)
{
    m_Style = value;
}

QString RunDefinitions::getCategory() const
{
    return m_Category.value_or(QString());
}

boost::optional<QString> RunDefinitions::getCategory_() const
{
    return m_Category;
}

void RunDefinitions::setCategory(const boost::optional<QString> &value)
{
    m_Category = value;
}

// Folds three states into two: true stays true, while both a stored false and no value give false.
bool RunDefinitions::getIsRelay() const
{
    return m_IsRelay.value_or(false);
}

boost::optional<bool> RunDefinitions::getIsRelay_() const
{
    return m_IsRelay;
}

void RunDefinitions::setIsRelay(const boost::optional<bool> &value)
{
    m_IsRelay = value;
}

// The ten lane fields share one pattern and are independent of each other: no setter checks for a
// number used twice or for gaps between lanes. An unset lane reads as 0 here, so code that must
// skip unused lanes should test getLane1_ and its siblings.
long long RunDefinitions::getLane1() const
{
    return m_Lane1.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane1_() const
{
    return m_Lane1;
}

void RunDefinitions::setLane1(const boost::optional<long long> &value)
{
    m_Lane1 = value;
}

long long RunDefinitions::getLane2() const
{
    return m_Lane2.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane2_() const
{
    return m_Lane2;
}

void RunDefinitions::setLane2(const boost::optional<long long> &value)
{
    m_Lane2 = value;
}

long long RunDefinitions::getLane3() const
{
    return m_Lane3.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane3_() const
{
    return m_Lane3;
}

void RunDefinitions::setLane3(const boost::optional<long long> &value)
{
    m_Lane3 = value;
}

long long RunDefinitions::getLane4() const
{
    return m_Lane4.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane4_() const
{
    return m_Lane4;
}

void RunDefinitions::setLane4(const boost::optional<long long> &value)
{
    m_Lane4 = value;
}

long long RunDefinitions::getLane5() const
{
    return m_Lane5.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane5_() const
{
    return m_Lane5;
}

void RunDefinitions::setLane5(const boost::optional<long long> &value)
{
    m_Lane5 = value;
}

long long RunDefinitions::getLane6() const
{
    return m_Lane6.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane6_() const
{
    return m_Lane6;
}

void RunDefinitions::setLane6(const boost::optional<long long> &value)
{
    m_Lane6 = value;
}

long long RunDefinitions::getLane7() const
{
    return m_Lane7.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane7_() const
{
    return m_Lane7;
}

void RunDefinitions::setLane7(const boost::optional<long long> &value)
{
    m_Lane7 = value;
}

long long RunDefinitions::getLane8() const
{
    return m_Lane8.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane8_() const
{
    return m_Lane8;
}

void RunDefinitions::setLane8(const boost::optional<long long> &value)
{
    m_Lane8 = value;
}

long long RunDefinitions::getLane9() const
{
    return m_Lane9.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane9_() const
{
    return m_Lane9;
}

void RunDefinitions::setLane9(const boost::optional<long long> &value)
{
    m_Lane9 = value;
}

long long RunDefinitions::getLane10() const
{
    return m_Lane10.value_or(0LL);
}

boost::optional<long long> RunDefinitions::getLane10_() const
{
    return m_Lane10;
}

void RunDefinitions::setLane10(const boost::optional<long long> &value)
{
    m_Lane10 = value;
}

// The time is kept as text and returned exactly as it was set. Nothing here parses it or checks
// its format, so the callers that write it and those that read it must agree on one.
QString RunDefinitions::getStartTime() const
{
    return m_StartTime.value_or(QString());
}

boost::optional<QString> RunDefinitions::getStartTime_() const
{
    return m_StartTime;
}

void RunDefinitions::setStartTime(const boost::optional<QString> &value)
{
    m_StartTime = value;
}

QString RunDefinitions::getNote() const
{
    return m_Note.value_or(QString());
}

boost::optional<QString> RunDefinitions::getNote_() const
{
    return m_Note;
}

void RunDefinitions::setNote(const boost::optional<QString> &value)
{
    m_Note = value;
}

QString RunDefinitions::getExtra() const
{
    return m_Extra.value_or(QString());
}

boost::optional<QString> RunDefinitions::getExtra_() const
{
    return m_Extra;
}

void RunDefinitions::setExtra(const boost::optional<QString> &value)
{
    m_Extra = value;
}

// Returns the pointer as it stands without touching the database. It is null until a race has been
// set or fetched, so check it before use.
std::shared_ptr<Races> RunDefinitions::getidRace() const
{
    return m_idRace;
}

// Chosen only when all four arguments are given, since none has a default. It is not const because
// the helper receives this object and the member to work on, and so can fill m_idRace.
std::shared_ptr<Races> RunDefinitions::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    // The relation name comes from the same function that registerTable uses, which keeps the
    // lookup and the registration in step.
    return Orm::lazyFetch(*this, &RunDefinitions::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

// Changes the link in memory only. The row drops its share of the previous race, which is
// destroyed if no other owner remains; a null pointer removes the link.
void RunDefinitions::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString RunDefinitions::table_name()
{
    return QStringLiteral("RunDefinitions");
}

// Each column function must return the name used in the database, so altering one of these strings
// is a schema change and not just a rename in code.
QString RunDefinitions::column_idRunDefinition()
{
    return QStringLiteral("idRunDefinition");
}

QString RunDefinitions::column_Run()
{
    return QStringLiteral("Run");
}

QString RunDefinitions::column_Heat()
{
    return QStringLiteral("Heat");
}

QString RunDefinitions::column_RaceLength()
{
    return QStringLiteral("RaceLength");
}

QString RunDefinitions::column_EventName()
{
    return QStringLiteral("EventName");
}

QString RunDefinitions::column_Sex()
{
    return QStringLiteral("Sex");
}

QString RunDefinitions::column_Style()
{
    return QStringLiteral("Style");
}

QString RunDefinitions::column_Category()
{
    return QStringLiteral("Category");
}

QString RunDefinitions::column_IsRelay()
{
    return QStringLiteral("IsRelay");
}

QString RunDefinitions::column_Lane1()
{
    return QStringLiteral("Lane1");
}

QString RunDefinitions::column_Lane2()
{
    return QStringLiteral("Lane2");
}

QString RunDefinitions::column_Lane3()
{
    return QStringLiteral("Lane3");
}

QString RunDefinitions::column_Lane4()
{
    return QStringLiteral("Lane4");
}

QString RunDefinitions::column_Lane5()
{
    return QStringLiteral("Lane5");
}

QString RunDefinitions::column_Lane6()
{
    return QStringLiteral("Lane6");
}

QString RunDefinitions::column_Lane7()
{
    return QStringLiteral("Lane7");
}

QString RunDefinitions::column_Lane8()
{
    return QStringLiteral("Lane8");
}

QString RunDefinitions::column_Lane9()
{
    return QStringLiteral("Lane9");
}

QString RunDefinitions::column_Lane10()
{
    return QStringLiteral("Lane10");
}

QString RunDefinitions::column_StartTime()
{
    return QStringLiteral("StartTime");
}

QString RunDefinitions::column_Note()
{
    return QStringLiteral("Note");
}

QString RunDefinitions::column_Extra()
{
    return QStringLiteral("Extra");
}

// Prefixed relation_ and not column_ because the member behind it is a pointer to another row
// class, not a plain value.
QString RunDefinitions::relation_idRace()
{
    return QStringLiteral("idRace");
}

// Describes the class to the Orm layer. A new column needs a field, its accessors, a column
// function and a line here; keep the calls in the order of the fields in the header.
void RunDefinitions::registerTable(Orm::Table<RunDefinitions> &table)
{
    table.setName(table_name());
    table.id(column_idRunDefinition(), &RunDefinitions::m_idRunDefinition);
    // The pointer to member carries the field type, so the same call serves a plain number such as
    // m_Run and an optional such as m_Heat.
    table.data(column_Run(), &RunDefinitions::m_Run);
    table.data(column_Heat(), &RunDefinitions::m_Heat);
    table.data(column_RaceLength(), &RunDefinitions::m_RaceLength);
    table.data(column_EventName(), &RunDefinitions::m_EventName);
    table.data(column_Sex(), &RunDefinitions::m_Sex);
    table.data(column_Style(), &RunDefinitions::m_Style);
    table.data(column_Category(), &RunDefinitions::m_Category);
    table.data(column_IsRelay(), &RunDefinitions::m_IsRelay);
    table.data(column_Lane1(), &RunDefinitions::m_Lane1);
    table.data(column_Lane2(), &RunDefinitions::m_Lane2);
    table.data(column_Lane3(), &RunDefinitions::m_Lane3);
    table.data(column_Lane4(), &RunDefinitions::m_Lane4);
    table.data(column_Lane5(), &RunDefinitions::m_Lane5);
    table.data(column_Lane6(), &RunDefinitions::m_Lane6);
    table.data(column_Lane7(), &RunDefinitions::m_Lane7);
    table.data(column_Lane8(), &RunDefinitions::m_Lane8);
    table.data(column_Lane9(), &RunDefinitions::m_Lane9);
    table.data(column_Lane10(), &RunDefinitions::m_Lane10);
    table.data(column_StartTime(), &RunDefinitions::m_StartTime);
    table.data(column_Note(), &RunDefinitions::m_Note);
    table.data(column_Extra(), &RunDefinitions::m_Extra);
    // Many runs can belong to one race, so each run holds a single pointer to it.
    table.relationManyToOne(relation_idRace(), &RunDefinitions::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const RunDefinitions &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

// Writes into an existing object, which must outlive the call. The same stream is returned, so
// reads can be chained and its status() examined afterwards.
QDataStream &operator>>(QDataStream &stream, RunDefinitions &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// These match the extern template lines in the header. They stand outside Dal_QxORM because an
// explicit instantiation must appear in a namespace that encloses its template.
template class Orm::Table<Dal_QxORM::RunDefinitions>;
template class Orm::TableOperations<Dal_QxORM::RunDefinitions>;

} // namespace Vek3
} // namespace Wenlo
