/*
 * Implements a program record identified by a string, with an optional row index, a name and a
 * list of configurations. Setters go through ChangeRule::assign with the signal of their field,
 * and get_Key returns the id itself.
 */
#include "entities/program.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Program::Program(QObject *parent)
    : QObject(parent)
{
}

// The id is kept as text, so a key of 3 becomes "3"; a QVariant without a string form yields an
// empty id.
Program::Program(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idProgram(key.toString())
{
}

Program::Program(const QString &key, QObject *parent)
    : QObject(parent)
    , m_idProgram(key)
{
}

QString Program::get_Key() const
{
    return m_idProgram;
}

QString Program::getidProgram() const
{
    return m_idProgram;
}

void Program::setidProgram(const QString &value)
{
    ChangeRule::assign(this, m_idProgram, value, &Program::idProgramChanged);
}

boost::optional<qint64> Program::getRowIndex() const
{
    return m_RowIndex;
}

void Program::setRowIndex(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &Program::RowIndexChanged);
}

qlonglong Program::getRowIndex_() const
{
    return ChangeRule::companion(m_RowIndex);
}

void Program::setRowIndex(const qlonglong &value)
{
    // The wrapped value selects the optional overload, so index 0 counts as present.
    setRowIndex(boost::optional<qint64>(value));
}

QString Program::getProgramName() const
{
    return m_ProgramName;
}

void Program::setProgramName(const QString &value)
{
    ChangeRule::assign(this, m_ProgramName, value, &Program::ProgramNameChanged);
}

EntityList<Configuration> Program::getConfigurations() const
{
    return m_Configurations;
}

void Program::setConfigurations(const EntityList<Configuration> &value)
{
    // Takes the list as a whole; no method here adds or removes a single Configuration.
    ChangeRule::assign(this, m_Configurations, value, &Program::ConfigurationsChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
