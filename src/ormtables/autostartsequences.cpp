/*
 * Maps a start sequence row to its table and registers the class with the ORM factory. The class
 * has no accessors, so registerTable and the stream operators work on public members directly. The
 * key and race columns have name functions, while the other names are written only in
 * registerTable.
 */
#include "autostartsequences.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The initializer does the registration at static initialization; the constant merely gives that
// call a place to run.
const bool enteredInFactory =
    Orm::Factory::instance().add<AutostartSequences>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::AutostartSequences"));
} // namespace

QString AutostartSequences::table_name()
{
    return QStringLiteral("AutostartSequences");
}

QString AutostartSequences::column_idAutostartSequence()
{
    return QStringLiteral("idAutostartSequence");
}

QString AutostartSequences::column_idRace()
{
    return QStringLiteral("idRace");
}

void AutostartSequences::registerTable(Orm::Table<AutostartSequences> &table)
{
    table.setName(table_name());
    table.id(column_idAutostartSequence(), &AutostartSequences::m_idAutostartSequence);
    // Registered as data and not as a relation, so it yields the race's key as text and there is
    // no Races object to fetch.
    table.data(column_idRace(), &AutostartSequences::m_idRace);
    table.data(QStringLiteral("Run"), &AutostartSequences::m_Run);
    // Optional members such as this one can hold "no value"; Run and Increment are plain numbers
    // and cannot.
    table.data(QStringLiteral("FirstBib"), &AutostartSequences::m_FirstBib);
    table.data(QStringLiteral("LastBib"), &AutostartSequences::m_LastBib);
    table.data(QStringLiteral("Increment"), &AutostartSequences::m_Increment);
    table.data(QStringLiteral("StartTicks"), &AutostartSequences::m_StartTicks);
    table.data(QStringLiteral("IntervalTicks"), &AutostartSequences::m_IntervalTicks);
}

QDataStream &operator<<(QDataStream &stream, const AutostartSequences &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, AutostartSequences &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Provides the code for the header's extern template declarations, which other files link against.
template class Orm::Table<Dal_QxORM::AutostartSequences>;
template class Orm::TableOperations<Dal_QxORM::AutostartSequences>;

} // namespace Vek3
} // namespace Wenlo
