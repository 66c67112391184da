/*
 * Builds one constant table that pairs the name of an optional RunDefinition column with functions
 * to read, write and unset it. Access binds a getter and a setter as template arguments, and
 * field() packs the resulting functions into a table row as plain function pointers. Callers reach
 * a row by position through fields() or by name through find(). The position matters outside as
 * well, because the list model derives its role numbers from it.
 */
#include "biz/rundefinitionfields.h"

#include "entities/rundefinition.h"

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

namespace {

using Entities::RunDefinition;

// Declared without a body on purpose of the specializations below: a column of another type fails
// the build instead of getting some default conversion.
template <class T> T converted(const QVariant &value);
// Text that is no number converts to 0 without an error, so "abc" written to a lane stores 0.
template <> qint64 converted<qint64>(const QVariant &value)
{
    return value.toLongLong();
}
template <> QString converted<QString>(const QVariant &value)
{
    return value.toString();
}
// For a string, QVariant gives false for empty text, "0" and "false", and true for other text.
template <> bool converted<bool>(const QVariant &value)
{
    return value.toBool();
}

// With the member pointers as template arguments, the functions need no captured state, so their
// addresses fit the pointers in Field.
template <class T, boost::optional<T> (RunDefinition::*Get)() const,
          void (RunDefinition::*Set)(const boost::optional<T> &)>
struct Access
{
    static QVariant read(const RunDefinition &definition)
    {
        const boost::optional<T> value = (definition.*Get)();
        return value ? QVariant::fromValue(*value) : QVariant();
    }
    // The field is always set afterwards, even for a null value: Heat becomes 0, a text becomes
    // empty and IsRelay becomes false. Clearing a field takes unset.
    static void write(RunDefinition &definition, const QVariant &value)
    {
        (definition.*Set)(boost::optional<T>(converted<T>(value)));
    }
    static void unset(RunDefinition &definition) { (definition.*Set)(boost::optional<T>()); }
};

// The braces fill Field in its declaration order. The kind is given apart from the type in Access,
// so the two must be kept matching by hand.
template <class A> constexpr RunDefinitionFields::Field field(const char *name, RunDefinitionFields::Kind kind)
{
    return {name, kind, &A::read, &A::write, &A::unset};
}

using K = RunDefinitionFields::Kind;
using I = qint64;
using S = QString;

// The order is part of the interface: Heat at index 0 is role 259 in the list model, Lane1 at
// index 7 is 266 and Extra at index 19 is 278. A surplus row does not compile, but a missing one
// leaves a last entry with null pointers, so COUNT must change along with the rows.
const std::array<RunDefinitionFields::Field, RunDefinitionFields::COUNT> FIELDS = {{
    field<Access<I, &RunDefinition::getHeat, &RunDefinition::setHeat>>("Heat", K::Integer),
    field<Access<I, &RunDefinition::getRaceLength, &RunDefinition::setRaceLength>>("RaceLength", K::Integer),
    field<Access<S, &RunDefinition::getEventName, &RunDefinition::setEventName>>("EventName", K::Text),
    field<Access<S, &RunDefinition::getSex, &RunDefinition::setSex>>("Sex", K::Text),
    field<Access<S, &RunDefinition::getStyle, &RunDefinition::setStyle>>("Style", K::Text),
    field<Access<S, &RunDefinition::getCategory, &RunDefinition::setCategory>>("Category", K::Text),
    field<Access<bool, &RunDefinition::getIsRelay, &RunDefinition::setIsRelay>>("IsRelay", K::Bool),
    field<Access<I, &RunDefinition::getLane1, &RunDefinition::setLane1>>("Lane1", K::Integer),
    field<Access<I, &RunDefinition::getLane2, &RunDefinition::setLane2>>("Lane2", K::Integer),
    field<Access<I, &RunDefinition::getLane3, &RunDefinition::setLane3>>("Lane3", K::Integer),
    field<Access<I, &RunDefinition::getLane4, &RunDefinition::setLane4>>("Lane4", K::Integer),
    field<Access<I, &RunDefinition::getLane5, &RunDefinition::setLane5>>("Lane5", K::Integer),
    field<Access<I, &RunDefinition::getLane6, &RunDefinition::setLane6>>("Lane6", K::Integer),
    field<Access<I, &RunDefinition::getLane7, &RunDefinition::setLane7>>("Lane7", K::Integer),
    field<Access<I, &RunDefinition::getLane8, &RunDefinition::setLane8>>("Lane8", K::Integer),
    field<Access<I, &RunDefinition::getLane9, &RunDefinition::setLane9>>("Lane9", K::Integer),
    field<Access<I, &RunDefinition::getLane10, &RunDefinition::setLane10>>("Lane10", K::Integer),
    field<Access<S, &RunDefinition::getStartTime, &RunDefinition::setStartTime>>("StartTime", K::Text),
    field<Access<S, &RunDefinition::getNote, &RunDefinition::setNote>>("Note", K::Text),
    field<Access<S, &RunDefinition::getExtra, &RunDefinition::setExtra>>("Extra", K::Text),
}};

} // namespace

const std::array<RunDefinitionFields::Field, RunDefinitionFields::COUNT> &RunDefinitionFields::fields()
{
    return FIELDS;
}

// Compares exactly and with case, so "heat" finds nothing. The result points into the constant
// table and must not be deleted.
const RunDefinitionFields::Field *RunDefinitionFields::find(const QString &name)
{
    for (const Field &candidate : FIELDS) {
        if (name == QLatin1String(candidate.name))
            return &candidate;
    }
    return nullptr;
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
