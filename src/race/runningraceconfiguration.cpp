// The race's configuration, chosen again while it is open: the
// configurations of its program it may take, and the change to one of them.

#include "race/runningrace.h"

#include "biz/configurationsbiz.h"
#include "biz/racesbiz.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/wenloexception.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The race's configuration with its program; null when it has none.
Entities::EntityPtr<Entities::Configuration> configurationOf(const Entities::EntityPtr<Entities::Race> &race)
{
    const auto configuration = race ? race->getidConfiguration() : nullptr;
    return configuration ? Biz::ConfigurationsBiz().getSingle(configuration->getidConfiguration(), true) : nullptr;
}

Entities::EntityList<Entities::Configuration> choicesOf(const Entities::EntityPtr<Entities::Race> &race)
{
    const auto current = configurationOf(race);
    const auto program = current ? current->getidProgram() : nullptr;
    if (!program)
        return {};
    return Biz::ConfigurationsBiz().listByProgram(program->getidProgram(), int(current->getVersionType()));
}

} // namespace

QVariantList RunningRace::configurationChoices() const
{
    QVariantList result;
    try {
        for (const auto &configuration : choicesOf(m_race))
            result.append(QVariantMap{{QStringLiteral("idConfiguration"), configuration->getidConfiguration()},
                                      {QStringLiteral("ConfigurationName"), configuration->getConfigurationName()}});
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::configurationChoices", __FILE__,
                                           __LINE__);
        result.clear();
    }
    return result;
}

bool RunningRace::changeConfiguration(const QString &idConfiguration)
{
    try {
        Entities::EntityPtr<Entities::Configuration> chosen;
        for (const auto &configuration : choicesOf(m_race)) {
            if (configuration->getidConfiguration() == idConfiguration)
                chosen = configuration;
        }
        if (!chosen)
            return false;
        Biz::RacesBiz races;
        const auto stored = races.getSingle(getIdRace(), false);
        if (!stored)
            return false;
        stored->setidConfiguration(chosen);
        races.update(stored);
        m_race->setidConfiguration(chosen);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::RunningRace::changeConfiguration", __FILE__,
                                           __LINE__);
        return false;
    }
    // The program writes its preset and stores it as for a new race of that
    // configuration; the race's events stay as they are.
    const Vek3Enum::RaceStatus status = m_isNewRace.exchange(Vek3Enum::NEW_RACE);
    applyProgramConfiguration();
    m_isNewRace = status;
    printProgramConfiguration();
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
