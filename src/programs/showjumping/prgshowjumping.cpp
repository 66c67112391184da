#include "programs/showjumping/prgshowjumping.h"

#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr qint64 AUX_BIT_FLAG = 8;
// Annulled, did not arrive, disqualified.
constexpr qint64 AUX_SEARCH_EXCLUDED_FLAGS = 800;
constexpr int RUNS_OF_SECOND_PHASE = 100;
constexpr int PHASE_MODE = 1;
const QString TABLE_A = QStringLiteral("A");
// Statuses of a horse on course.
constexpr int HORSE_RUNNING = 10;
constexpr int HORSE_RUNNING_1 = 11;
constexpr int HORSE_RUNNING_2 = 12;
// The concourse type whose second phase goes on from the first one's time.
constexpr int TWO_PHASES_CONS = 1;

} // namespace

bool PrgShowJumping::clearsRunningTimeAtStart() const
{
    const int horse = status;
    return ((horse == HORSE_RUNNING || horse == HORSE_RUNNING_2) && countdownValue1 == 0)
        || (horse == HORSE_RUNNING_1 && countdownValue2 == 0);
}

bool PrgShowJumping::addsBaseTimeToDifference(int run) const
{
    return concourseType == TWO_PHASES_CONS && run >= RUNS_OF_SECOND_PHASE;
}

boost::optional<qint64> PrgShowJumping::runningTimeOrigin() const
{
    if (!onCourse || !m_race)
        return boost::none;
    const EventPtr start = m_race->currentRun() < RUNS_OF_SECOND_PHASE ? onCourse->startEvent
                                                                        : onCourse->startEventFrom100;
    boost::optional<qint64> origin = start ? start->getTicks() : boost::none;
    if (!origin)
        return boost::none;
    const bool fromCountdown = start->getFlag() & AUX_BIT_FLAG;
    if (fromCountdown) {
        const qint64 seconds = start->getRun() < RUNS_OF_SECOND_PHASE ? countdown : countdownFrom100;
        *origin -= seconds * DateTime::QSEC1;
    }
    if (onCourse->auxReference != 0 && m_race->eventsModel) {
        const EventPtr aux = m_race->eventsModel->findEvent(QVariant(), int(start->getBibNumber()),
                                                            int(start->getRun()), Vek3Enum::QAUX, EventPtr(),
                                                            AUX_BIT_FLAG, AUX_SEARCH_EXCLUDED_FLAGS);
        const boost::optional<qint64> auxTime = aux ? aux->getTicks() : boost::none;
        if (auxTime && (fromCountdown || *auxTime > *origin))
            origin = auxTime;
    }
    return origin;
}

boost::optional<qint64> PrgShowJumping::runningTimePhaseOffset() const
{
    if (!m_race || m_race->currentRun() == 0 || !onCourse || mode != PHASE_MODE)
        return boost::none;
    return onCourse->phaseOffset;
}

void PrgShowJumping::onAllLineStatusLockedHandle()
{
    Entities::EntityPtr<Entities::Event> reference;
    const bool running =
        status == SJEnum::HORSE_RUNNING || status == SJEnum::HORSE_RUNNING_1 || status == SJEnum::HORSE_RUNNING_2;
    if (running && onCourse)
        reference = status == SJEnum::HORSE_RUNNING_2 ? onCourse->startEventFrom100 : onCourse->startEvent;
    RawEventsListModel::handleAllLocked(reference);
}

double PrgShowJumping::calcTimePenalty(qint64 ticks, int run) const
{
    const bool secondPhase = run >= 100;
    const qint64 limit = (secondPhase ? getMaxTime2OfRun(run) : getMaxTimeOfRun(run)) * 50000;
    const qint64 perPoint = secondPhase ? secondsForPoint2 : secondsForPoint;
    if (limit == 0 || ticks <= limit || perPoint <= 0)
        return 0.0;
    return double((ticks - limit + perPoint - 1) / perPoint);
}

bool PrgShowJumping::showsPenaltyInRanking(int run) const
{
    const bool tableA = getTableFISEOfRun(run) == TABLE_A;
    if (run == 0 || !isTwoPhases(run))
        return tableA;
    const bool table2A = getTableFISE2OfRun(run) == TABLE_A;
    switch (getPhaseRankTypeOfRun(run)) {
    case 0:
    case 3:
    case 4:
    case 5:
        return table2A;
    case 2:
        return tableA;
    case 1:
        return tableA || table2A;
    default:
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
