/*
 * Implements one row of the Rankings table as a plain value holder and connects it to the ORM.
 * During static initialisation the class is entered in the ORM factory under its full name;
 * registerTable then describes the table by pairing column names with member pointers. Accessors
 * only copy values in and out, with no validation and no recalculation between fields. Stream
 * operators hand the object to the generic ORM save and load functions, and the template code for
 * this class is instantiated at the end.
 */
#include "rankings.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The constant exists for the side effect of its initialiser, which enters the class before
// ordinary code asks for it by name. The text is a lookup key, so renaming the class or a
// namespace does not update it. The unnamed namespace keeps the variable local to this source
// file.
const bool enteredInFactory = Orm::Factory::instance().add<Rankings>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Rankings"));
} // namespace

// Adds no values of its own, so starting values for plain numeric members have to come from
// initialisers at their declarations.
Rankings::Rankings() = default;

// Sets only the key and reads nothing from a database; the other members start as they do in a
// default-constructed row.
Rankings::Rankings(const QVariant &id)
    : m_idRanking(id)
{
}

// Copies member by member, key included, so a copy stands for the same row until setidRanking
// gives it another key.
Rankings::Rankings(const Rankings &other) = default;
Rankings &Rankings::operator=(const Rankings &other) = default;
Rankings::~Rankings() = default;

QVariant Rankings::getidRanking() const
{
    return m_idRanking;
}

void Rankings::setidRanking(const QVariant &value)
{
    m_idRanking = value;
}

// Holds the raw key of the set, not a pointer to an object, so reaching that row takes a separate
// lookup.
QVariant Rankings::getidRankingSet() const
{
    return m_idRankingSet;
}

void Rankings::setidRankingSet(const QVariant &value)
{
    m_idRankingSet = value;
}

long long Rankings::getBibNumber() const
{
    return m_BibNumber;
}

void Rankings::setBibNumber(const long long &value)
{
    m_BibNumber = value;
}

long long Rankings::getRun() const
{
    return m_Run;
}

void Rankings::setRun(const long long &value)
{
    m_Run = value;
}

long long Rankings::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void Rankings::setLogicalChannel(const long long &value)
{
    m_LogicalChannel = value;
}

// Merges "not set" with zero. After setHeat(boost::none) this returns 0 while getHeat_() returns
// boost::none; after setHeat(0LL) this also returns 0, but getHeat_() holds a 0. Use getHeat_()
// when that difference matters.
long long Rankings::getHeat() const
{
    return m_Heat.value_or(0LL);
}

boost::optional<long long> Rankings::getHeat_() const
{
    return m_Heat;
}

void Rankings::setHeat(const boost::optional<long long> &value)
{
    m_Heat = value;
}

// An unset value comes back as a null QString, for which isEmpty() is true, just as it is for a
// stored empty string.
QString Rankings::getSex() const
{
    return m_Sex.value_or(QString());
}

boost::optional<QString> Rankings::getSex_() const
{
    return m_Sex;
}

void Rankings::setSex(const boost::optional<QString> &value)
{
    m_Sex = value;
}

QString Rankings::getCategory() const
{
    return m_Category.value_or(QString());
}

boost::optional<QString> Rankings::getCategory_() const
{
    return m_Category;
}

void Rankings::setCategory(const boost::optional<QString> &value)
{
    m_Category = value;
}

long long Rankings::getChallenge() const
{
    return m_Challenge.value_or(0LL);
}

boost::optional<long long> Rankings::getChallenge_() const
{
    return m_Challenge;
}

void Rankings::setChallenge(const boost::optional<long long> &value)
{
    m_Challenge = value;
}

long long Rankings::getRankingGroup() const
{
    return m_RankingGroup.value_or(0LL);
}

boost::optional<long long> Rankings::getRankingGroup_() const
{
    return m_RankingGroup;
}

void Rankings::setRankingGroup(const boost::optional<long long> &value)
{
    m_RankingGroup = value;
}

long long Rankings::getLap() const
{
    return m_Lap;
}

void Rankings::setLap(const long long &value)
{
    m_Lap = value;
}

double Rankings::getPenalty() const
{
    return m_Penalty;
}

void Rankings::setPenalty(const double &value)
{
    m_Penalty = value;
}

long long Rankings::getNetTime() const
{
    return m_NetTime;
}

void Rankings::setNetTime(const long long &value)
{
    m_NetTime = value;
}

long long Rankings::getEventTime() const
{
    return m_EventTime;
}

void Rankings::setEventTime(const long long &value)
{
    m_EventTime = value;
}

// A 0 from here may be a stored index or the fallback for an unset one; check getEventIndex_()
// before using it as a position.
long long Rankings::getEventIndex() const
{
    return m_EventIndex.value_or(0LL);
}

boost::optional<long long> Rankings::getEventIndex_() const
{
    return m_EventIndex;
}

void Rankings::setEventIndex(const boost::optional<long long> &value)
{
    m_EventIndex = value;
}

long long Rankings::getRankingFlag() const
{
    return m_RankingFlag;
}

// Independent of m_Flag: setting one leaves the other as it was.
void Rankings::setRankingFlag(const long long &value)
{
    m_RankingFlag = value;
}

long long Rankings::getFlag() const
{
    return m_Flag;
}

void Rankings::setFlag(const long long &value)
{
    m_Flag = value;
}

double Rankings::getRankingPenalty() const
{
    return m_RankingPenalty;
}

void Rankings::setRankingPenalty(const double &value)
{
    m_RankingPenalty = value;
}

long long Rankings::getRankingNetTime() const
{
    return m_RankingNetTime;
}

// Stored as given, not derived. Changing m_NetTime or m_RankingPenalty does not refresh it, so a
// caller that changes those must set this one as well if they are to agree.
void Rankings::setRankingNetTime(const long long &value)
{
    m_RankingNetTime = value;
}

// QStringLiteral builds the string data at compile time, so repeated calls need no heap allocation
// for the text.
QString Rankings::table_name()
{
    return QStringLiteral("Rankings");
}

QString Rankings::column_idRanking()
{
    return QStringLiteral("idRanking");
}

QString Rankings::column_idRankingSet()
{
    return QStringLiteral("idRankingSet");
}

QString Rankings::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString Rankings::column_Run()
{
    return QStringLiteral("Run");
}

QString Rankings::column_LogicalChannel()
{
    return QStringLiteral("LogicalChannel");
}

QString Rankings::column_Heat()
{
    return QStringLiteral("Heat");
}

QString Rankings::column_Sex()
{
    return QStringLiteral("Sex");
}

QString Rankings::column_Category()
{
    return QStringLiteral("Category");
}

QString Rankings::column_Challenge()
{
    return QStringLiteral("Challenge");
}

QString Rankings::column_RankingGroup()
{
    return QStringLiteral("RankingGroup");
}

QString Rankings::column_Lap()
{
    return QStringLiteral("Lap");
}

QString Rankings::column_Penalty()
{
    return QStringLiteral("Penalty");
}

QString Rankings::column_NetTime()
{
    return QStringLiteral("NetTime");
}

QString Rankings::column_EventTime()
{
    return QStringLiteral("EventTime");
}

QString Rankings::column_EventIndex()
{
    return QStringLiteral("EventIndex");
}

QString Rankings::column_RankingFlag()
{
    return QStringLiteral("RankingFlag");
}

QString Rankings::column_Flag()
{
    return QStringLiteral("Flag");
}

QString Rankings::column_RankingPenalty()
{
    return QStringLiteral("RankingPenalty");
}

QString Rankings::column_RankingNetTime()
{
    return QStringLiteral("RankingNetTime");
}

// Pairs names with members by hand. Swapping two pointers of the same type, such as m_NetTime and
// m_EventTime, would still compile and put values under the wrong column, so check both halves of
// a line when editing. A new column needs its name function, its member and a line here.
void Rankings::registerTable(Orm::Table<Rankings> &table)
{
    table.setName(table_name());
    // The key goes through id() and the remaining members through data(), which is how the table
    // learns which column identifies a row.
    table.id(column_idRanking(), &Rankings::m_idRanking);
    table.data(column_idRankingSet(), &Rankings::m_idRankingSet);
    table.data(column_BibNumber(), &Rankings::m_BibNumber);
    table.data(column_Run(), &Rankings::m_Run);
    table.data(column_LogicalChannel(), &Rankings::m_LogicalChannel);
    // The member pointer carries the optional type, so the ORM sees a boost::optional here,
    // against a bare long long for Run above.
    table.data(column_Heat(), &Rankings::m_Heat);
    table.data(column_Sex(), &Rankings::m_Sex);
    table.data(column_Category(), &Rankings::m_Category);
    table.data(column_Challenge(), &Rankings::m_Challenge);
    table.data(column_RankingGroup(), &Rankings::m_RankingGroup);
    table.data(column_Lap(), &Rankings::m_Lap);
    table.data(column_Penalty(), &Rankings::m_Penalty);
    table.data(column_NetTime(), &Rankings::m_NetTime);
    table.data(column_EventTime(), &Rankings::m_EventTime);
    table.data(column_EventIndex(), &Rankings::m_EventIndex);
    table.data(column_RankingFlag(), &Rankings::m_RankingFlag);
    table.data(column_Flag(), &Rankings::m_Flag);
    table.data(column_RankingPenalty(), &Rankings::m_RankingPenalty);
    table.data(column_RankingNetTime(), &Rankings::m_RankingNetTime);
}

QDataStream &operator<<(QDataStream &stream, const Rankings &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

// Fills the object passed in; the result is the same stream, so the caller can chain reads and
// then test its status.
QDataStream &operator>>(QDataStream &stream, Rankings &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Generates the non-template members of the class template here, which requires their definitions
// to be visible through the includes at the top.
template class Orm::Table<Dal_QxORM::Rankings>;
template class Orm::TableOperations<Dal_QxORM::Rankings>;

} // namespace Vek3
} // namespace Wenlo
