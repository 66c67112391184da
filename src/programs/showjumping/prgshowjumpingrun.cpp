// The run rule: run 0, the current run and its second phase read the
// program's own values; any other run reads its run definition, with the own
// value as default. The time penalty and the table C test follow it.

#include "programs/showjumping/prgshowjumping.h"

#include "app/blockingcall.h"
#include "entities/rundefinition.h"
#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Answers what settings hold for a given run, and moves them between the program's own fields and
// the stored run definitions. Every getter ending in OfRun asks isOwnRun through valueOfRun and
// then returns either the own field or the model's value for that run. calcTimePenalty,
// getTableFlagsOfRun and showJumpingRun build on those getters. saveRunSettings writes the own
// fields to a definition, and loadRunSettings reads a definition into them. The own fields
// therefore have to match the race's current run: after a change of run, loadRunSettings must
// follow.
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr int FIRST_PHASE_LAST_RUN = 99;
const QString TABLE_C = QStringLiteral("C");
constexpr int TABLE_C_FLAGS = 4;
constexpr int OTHER_TABLE_FLAGS = 2;

// A range test on the enum: it holds only while the values from TWO_PHASES_CONS to BARRAGE stay
// contiguous. A type added between them counts as two-phase here and in showJumpingRun.
bool twoPhaseType(int type)
{
    return type >= SJEnum::TWO_PHASES_CONS && type <= SJEnum::BARRAGE;
}

} // namespace

// True also when there is no race or no definitions model. valueOfRun relies on this: it
// dereferences both without a test of its own once this has returned false.
bool PrgShowJumping::isOwnRun(int run) const
{
    // Both sides are normalised, so asking for the second phase of the current run still gives the
    // own values.
    const int n = normalisedRun(run);
    return n == 0 || !m_race || !m_race->runDefinitionsModel || n == normalisedRun(int(m_race->currentRun()));
}

namespace {

// The value of a key for run by the run rule; own is the program's value.
template <class T, class Default>
T valueOfRun(const PrgShowJumping &program, int run, const T &own,
             T (RunDefinitionsListModelEx::*getter)(int, Default))
{
    if (program.isOwnRun(run))
        return own;
    // The own value goes along as the default, so a run without a stored value answers as the
    // current run does. Default is deduced apart from T because a getter's second parameter need
    // not have the same type as its result.
    return (program.race()->runDefinitionsModel->*getter)(PrgShowJumping::normalisedRun(run), own);
}

} // namespace

int PrgShowJumping::getConcourseTypeOfRun(int run) const
{
    return valueOfRun(*this, run, concourseType, &RunDefinitionsListModelEx::getConcourse);
}

// In whole seconds: the worker multiplies the start time by the ticks per second to get its
// countdown.
qint64 PrgShowJumping::getStartTimeOfRun(int run) const
{
    return valueOfRun(*this, run, startTime, &RunDefinitionsListModelEx::getStartTime);
}

qint64 PrgShowJumping::getStartTime2OfRun(int run) const
{
    return valueOfRun(*this, run, startTime2, &RunDefinitionsListModelEx::getStartTime2);
}

// In whole seconds, with 0 for no maximum; calcTimePenalty turns it into ticks.
qint64 PrgShowJumping::getMaxTimeOfRun(int run) const
{
    return valueOfRun(*this, run, maxTime, &RunDefinitionsListModelEx::getTMax);
}

qint64 PrgShowJumping::getMaxTime2OfRun(int run) const
{
    return valueOfRun(*this, run, maxTime2, &RunDefinitionsListModelEx::getTMax2);
}

qint64 PrgShowJumping::getTimeLimitOfRun(int run) const
{
    return valueOfRun(*this, run, timeLimit, &RunDefinitionsListModelEx::getTLim);
}

qint64 PrgShowJumping::getTimeLimit2OfRun(int run) const
{
    return valueOfRun(*this, run, timeLimit2, &RunDefinitionsListModelEx::getTLim2);
}

double PrgShowJumping::getCoeffMaxTimeOfRun(int run) const
{
    return valueOfRun(*this, run, coeffMaxTime, &RunDefinitionsListModelEx::getCoeff);
}

double PrgShowJumping::getCoeffMaxTime2OfRun(int run) const
{
    return valueOfRun(*this, run, coeffMaxTime2, &RunDefinitionsListModelEx::getCoeff2);
}

// calcTimePenalty divides an excess in ticks by this value as it stands, without the conversion
// the maximum time gets. 0 means that no time penalty is given.
qint64 PrgShowJumping::getSecondsForPointOfRun(int run) const
{
    return valueOfRun(*this, run, secondsForPoint, &RunDefinitionsListModelEx::getSecondsForPoint);
}

qint64 PrgShowJumping::getSecondsForPoint2OfRun(int run) const
{
    return valueOfRun(*this, run, secondsForPoint2, &RunDefinitionsListModelEx::getSecondsForPoint2);
}

// The value is compared as text: exactly "C" selects the table C handling in getTableFlagsOfRun.
QString PrgShowJumping::getTableFISEOfRun(int run) const
{
    return valueOfRun(*this, run, tableFISE, &RunDefinitionsListModelEx::getTableFISE);
}

QString PrgShowJumping::getTableFISE2OfRun(int run) const
{
    return valueOfRun(*this, run, tableFISE2, &RunDefinitionsListModelEx::getTableFISE2);
}

int PrgShowJumping::getPhaseRankTypeOfRun(int run) const
{
    return valueOfRun(*this, run, phaseRankType, &RunDefinitionsListModelEx::getPhaseRankType);
}

int PrgShowJumping::getAddPenaltyTableCOfRun(int run) const
{
    return valueOfRun(*this, run, addPenaltyTableC, &RunDefinitionsListModelEx::getAddPenaltyTableC);
}

bool PrgShowJumping::getIsSubtractPenaltyIfMaxTimeOfRun(int run) const
{
    return valueOfRun(*this, run, isSubtractPenaltyIfMaxTime, &RunDefinitionsListModelEx::getIsSubtractPenaltyIfMaxTime);
}

bool PrgShowJumping::getIsEqualPenaltyEqualRankOfRun(int run) const
{
    return valueOfRun(*this, run, isEqualPenaltyEqualRank, &RunDefinitionsListModelEx::getIsEqualPenaltyEqualRank);
}

bool PrgShowJumping::getIsAddTimeCorrectionAtEndOfRun(int run) const
{
    return valueOfRun(*this, run, isAddTimeCorrectionAtEnd, &RunDefinitionsListModelEx::getIsAddTimeCorrectionAtEnd);
}

qint64 PrgShowJumping::getOptimalTimeOfRun(int run) const
{
    return valueOfRun(*this, run, optimalTime, &RunDefinitionsListModelEx::getOptimalTime);
}

// The stored flag counts only for two-phase types. For the others the answer is false, whatever
// the definition still holds from an earlier choice of type.
bool PrgShowJumping::getIsEqualPenaltyEqualRankFirstPhaseOfRun(int run) const
{
    if (!twoPhaseType(getConcourseTypeOfRun(run)))
        return false;
    return valueOfRun(*this, run, isEqualPenaltyEqualRankFirstPhase, &RunDefinitionsListModelEx::getIsEqualPenaltyEqualRankFirstPhase);
}

// Adding earlier runs applies to ONE_PHASE alone; other types answer 0 even if a value is stored.
// The worker's carriedValues depends on this when it decides whether to fetch earlier results.
int PrgShowJumping::getAddPreviousRunsOfRun(int run) const
{
    if (getConcourseTypeOfRun(run) != SJEnum::ONE_PHASE)
        return 0;
    return valueOfRun(*this, run, addPreviousRuns, &RunDefinitionsListModelEx::getAddPreviousRuns);
}

// Charges the coefficient for each started step over the maximum time. With a maximum of 60 s the
// limit is 3000000 ticks; a ride of 3210000 ticks is 210000 over. With a step of 200000 and a
// coefficient of 1 that is one full step and a started one, so 2 points.
double PrgShowJumping::calcTimePenalty(qint64 ticks, int run) const
{
    // Must be read from the run as passed in: r is normalised and no longer tells the phase. Run
    // 99 is still a first phase, run 100 a second one.
    const bool secondPhase = run > FIRST_PHASE_LAST_RUN;
    const int r = normalisedRun(run);
    const qint64 limit = (secondPhase ? getMaxTime2OfRun(r) : getMaxTimeOfRun(r)) * TICKS_PER_SECOND;
    const double coefficient = secondPhase ? getCoeffMaxTime2OfRun(r) : getCoeffMaxTimeOfRun(r);
    const qint64 step = secondPhase ? getSecondsForPoint2OfRun(r) : getSecondsForPointOfRun(r);
    // A time exactly on the limit costs nothing. The test for a zero step also protects the
    // division and the remainder below.
    if (limit == 0 || ticks <= limit || step == 0)
        return 0.0;
    const qint64 excess = ticks - limit;
    // The division is between integers on purpose: only full steps count here, and the remainder
    // is charged as one whole step more.
    double penalty = double(excess / step) * coefficient;
    if (excess % step > 0)
        penalty += coefficient;
    // With the subtract setting the same amount comes back negative, so callers can add the result
    // in either case.
    return getIsSubtractPenaltyIfMaxTimeOfRun(r) ? -penalty : penalty;
}

// Picks the table that decides the run's flags. A ONE_PHASE run with first table "C" gives 4, with
// another table 2. A two-phase run not ranked on its first phase looks at the second table
// instead.
int PrgShowJumping::getTableFlagsOfRun(int run) const
{
    const bool own = isOwnRun(run);
    const int type = own ? concourseType : getConcourseTypeOfRun(run);
    const QString first = own ? tableFISE : getTableFISEOfRun(run);
    if ((type == SJEnum::ONE_PHASE || phaseRankType == SJEnum::BASED_ON_1ST_PHASE) && first == TABLE_C)
        return TABLE_C_FLAGS;
    // These types are decided by the first table alone, so the second table must not be read for
    // them, even if it still says "C".
    if (type == SJEnum::ONE_PHASE || type == SJEnum::POINTS_RACE || type == SJEnum::POINTS_RACE_WITH_CON_ELIMINATED)
        return OTHER_TABLE_FLAGS;
    const QString second = own ? tableFISE2 : getTableFISE2OfRun(run);
    return second == TABLE_C ? TABLE_C_FLAGS : OTHER_TABLE_FLAGS;
}

// A null event and an event without a penalty both count as 0 faults, so the result can be summed
// without a test.
double PrgShowJumping::getPenalty(const Entities::EntityPtr<Entities::Event> &event)
{
    return event ? event->getPenalty().value_or(0.0) : 0.0;
}

// Copies the program's own values into the definition of the given run, whichever run that is. It
// does not check that the own values belong to it; the caller must see to that. Without a model
// nothing is saved.
void PrgShowJumping::saveRunSettings(int run, bool sendNetData)
{
    RunDefinitionsListModelEx *model = m_race ? m_race->runDefinitionsModel : nullptr;
    if (!model)
        return;
    const int n = normalisedRun(run);
    // Every value into the run's definition, then one write: the race's
    // parameters are saved at its open and close, and a read and a write of
    // the definition per value made both slow.
    using S = RunDefinitionSettings;
    Entities::EntityPtr<Entities::RunDefinition> definition = model->getByRun(n);
    // Has to be noted before the setters run. The add branch below uses definition as an object,
    // so it counts on the setters having filled a null one, and a later test could not tell new
    // from old.
    const bool existed = !definition.isNull();
    model->setExtraValue(S::CONCOURSE, definition, QJsonValue(int(concourseType)));
    model->setExtraValue(S::START_TIME, definition, QJsonValue(qint64(startTime)));
    model->setExtraValue(S::START_TIME2, definition, QJsonValue(qint64(startTime2)));
    model->setExtraValue(S::T_MAX, definition, QJsonValue(qint64(maxTime)));
    model->setExtraValue(S::T_MAX2, definition, QJsonValue(qint64(maxTime2)));
    model->setExtraValue(S::T_LIM, definition, QJsonValue(qint64(timeLimit)));
    model->setExtraValue(S::T_LIM2, definition, QJsonValue(qint64(timeLimit2)));
    model->setExtraValue(S::COEFF, definition, QJsonValue(double(coeffMaxTime)));
    model->setExtraValue(S::COEFF2, definition, QJsonValue(double(coeffMaxTime2)));
    model->setExtraString(S::TABLE_FISE, definition, tableFISE);
    model->setExtraString(S::TABLE_FISE2, definition, tableFISE2);
    model->setExtraValue(S::SECONDS_FOR_POINT, definition, QJsonValue(qint64(secondsForPoint)));
    model->setExtraValue(S::SECONDS_FOR_POINT2, definition, QJsonValue(qint64(secondsForPoint2)));
    model->setExtraValue(S::PHASE_RANK_TYPE, definition, QJsonValue(int(phaseRankType)));
    model->setExtraValue(S::ADD_PENALTY_TABLE_C, definition, QJsonValue(int(addPenaltyTableC)));
    model->setExtraValue(S::IS_SUBTRACT_PENALTY_IF_MAX_TIME, definition, QJsonValue(bool(isSubtractPenaltyIfMaxTime)));
    model->setExtraValue(S::IS_EQUAL_PENALTY_EQUAL_RANK, definition, QJsonValue(bool(isEqualPenaltyEqualRank)));
    model->setExtraValue(S::IS_EQUAL_PENALTY_EQUAL_RANK_FIRST_PHASE, definition,
                         QJsonValue(bool(isEqualPenaltyEqualRankFirstPhase)));
    model->setExtraValue(S::IS_ADD_TIME_CORRECTION_AT_END, definition, QJsonValue(bool(isAddTimeCorrectionAtEnd)));
    model->setExtraValue(S::OPTIMAL_TIME, definition, QJsonValue(qint64(optimalTime)));
    model->setExtraValue(S::ADD_PREVIOUS_RUNS, definition, QJsonValue(int(addPreviousRuns)));
    if (existed) {
        model->update(definition);
    } else {
        // Only a new definition needs its number; one found by getByRun(n) already carries it.
        definition->setRun(n);
        model->add(definition);
    }
    // The definition is read again after the write, so what goes out is what the model now holds.
    // If the model has none for n, nothing is sent.
    if (sendNetData)
        if (const auto stored = model->getByRun(n))
            model->sendNetData(stored);
}

// Stores the own values under the current run without sending them over the network.
void PrgShowJumping::raceParametersSaved()
{
    if (m_race)
        saveRunSettings(int(m_race->currentRun()), false);
}

// Makes the stored settings of a run the program's own, then tells the listeners. Called on
// another thread, it queues the same call for this object's thread and leaves the fields alone
// here.
void PrgShowJumping::loadRunSettings(int run)
{
    // QML reads the properties on this thread: they change only here.
    if (QThread::currentThread() != thread()) {
        runOnThreadOf(this, [this, run] { loadRunSettings(run); });
        return;
    }
    RunDefinitionsListModelEx *model = m_race ? m_race->runDefinitionsModel : nullptr;
    if (model) {
        // From here each getter receives the present own value as default. A value the definition
        // lacks is thus inherited from the run loaded before: with a maximum time of 60 and none
        // stored for n, it stays 60.
        const int n = normalisedRun(run);
        writeConcourseType(SJEnum::ConcourseType(model->getConcourse(n, concourseType)));
        startTime = model->getStartTime(n, startTime);
        startTime2 = model->getStartTime2(n, startTime2);
        maxTime = model->getTMax(n, maxTime);
        maxTime2 = model->getTMax2(n, maxTime2);
        timeLimit = model->getTLim(n, timeLimit);
        timeLimit2 = model->getTLim2(n, timeLimit2);
        coeffMaxTime = model->getCoeff(n, coeffMaxTime);
        coeffMaxTime2 = model->getCoeff2(n, coeffMaxTime2);
        tableFISE = model->getTableFISE(n, tableFISE);
        tableFISE2 = model->getTableFISE2(n, tableFISE2);
        secondsForPoint = model->getSecondsForPoint(n, secondsForPoint);
        secondsForPoint2 = model->getSecondsForPoint2(n, secondsForPoint2);
        phaseRankType = model->getPhaseRankType(n, phaseRankType);
        addPenaltyTableC = model->getAddPenaltyTableC(n, addPenaltyTableC);
        isSubtractPenaltyIfMaxTime = model->getIsSubtractPenaltyIfMaxTime(n, isSubtractPenaltyIfMaxTime);
        isEqualPenaltyEqualRank = model->getIsEqualPenaltyEqualRank(n, isEqualPenaltyEqualRank);
        isEqualPenaltyEqualRankFirstPhase =
            model->getIsEqualPenaltyEqualRankFirstPhase(n, isEqualPenaltyEqualRankFirstPhase);
        isAddTimeCorrectionAtEnd = model->getIsAddTimeCorrectionAtEnd(n, isAddTimeCorrectionAtEnd);
        optimalTime = model->getOptimalTime(n, optimalTime);
        addPreviousRuns = model->getAddPreviousRuns(n, addPreviousRuns);
        // Writes the merged values back, so the inherited ones become part of the definition and
        // no longer depend on which run was loaded before.
        saveRunSettings(n, false);
    }
    // Sent even when there was no model and nothing changed.
    emit refreshSettings();
}

// Gathers one run's settings into a single value for callers. The result is filled in every case,
// never empty.
boost::optional<ShowJumpingRun> PrgShowJumping::showJumpingRun(int run) const
{
    ShowJumpingRun settings;
    settings.concourseType = getConcourseTypeOfRun(run);
    settings.twoPhases = twoPhaseType(settings.concourseType);
    // Mode, and below it the phase 2 points, the disqualified setting and the plain equal-rank
    // flag, come from the program whatever the run.
    settings.mode = mode;
    settings.phaseRankType = getPhaseRankTypeOfRun(run);
    settings.addPenaltyTableC = getAddPenaltyTableCOfRun(run);
    settings.tableFlags = getTableFlagsOfRun(run);
    settings.tableFISE = getTableFISEOfRun(run);
    settings.tableFISE2 = getTableFISE2OfRun(run);
    settings.maxTime = getMaxTimeOfRun(run);
    settings.maxTime2 = getMaxTime2OfRun(run);
    settings.timeLimit = getTimeLimitOfRun(run);
    settings.timeLimit2 = getTimeLimit2OfRun(run);
    settings.optimalTime = getOptimalTimeOfRun(run);
    settings.startDuration = startDurationOfRun(run);
    settings.takePointForPhase2 = isTakePointForPhase2;
    settings.takeDisqualified = isTakeDisqualified;
    // Two flags that can differ: this one follows the run rule, the next is the program's own.
    // They agree when the run asked for is the current one.
    settings.equalPenaltyEqualRankOfRun = getIsEqualPenaltyEqualRankOfRun(run);
    settings.equalPenaltyEqualRank = isEqualPenaltyEqualRank;
    settings.equalPenaltyEqualRankFirstPhase = getIsEqualPenaltyEqualRankFirstPhaseOfRun(run);
    settings.addPreviousRuns = getAddPreviousRunsOfRun(run);
    settings.addTimeCorrectionAtEnd = getIsAddTimeCorrectionAtEndOfRun(run);
    return settings;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
