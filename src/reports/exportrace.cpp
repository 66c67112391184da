/*
 * Takes its answers from the open race once, in the constructor, and the getters hand out those
 * copies. The lane questions are the exception: they go to the held program at each call.
 */
#include "reports/exportrace.h"

#include "app/application.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// m_answers is initialised from m_race, so m_race must stay declared before it in the class.
ExportRace::ExportRace() : m_race(currentRunningRace()), m_answers(&ReportProgram::of(m_race.data()))
{
    if (const QSharedPointer<Application> application = applicationPointer)
        m_dateFormat = application->dateFormatString();
    if (!m_race)
        return;
    m_program = m_race->program();
    m_averageSpeedLengths = m_race->isExistAverageSpeedLength();
    if (m_program) {
        m_onlineConfiguration = m_program->onlineConfiguration();
        m_handlesBibNumbers = m_program->handlesBibInAux();
    }
}

bool ExportRace::hasTwoLanes() const
{
    return m_program && m_program->twoLanes();
}

QString ExportRace::trackName(int track) const
{
    TwoLanes *lanes = m_program ? m_program->twoLanes() : nullptr;
    return lanes ? lanes->trackNameOf(track) : QString();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
