// The show-jumping program's group of race parameters.

#include "programs/programparameterkeys.h"

#include "programs/showjumping/prgshowjumping.h"
#include "race/raceparameterkeyrows.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace KeyRows {

// Ties the stored settings of show jumping to the fields of PrgShowJumping.
// addShowJumpingParameterKeys describes each setting as a row with a name, a kind, a default and a
// field, and this specialisation leads from a race to the object that holds the fields. It has to
// be declared before anything makes the compiler instantiate objectOf for this type, so it stays
// above the function that builds the rows.
template <>
PrgShowJumping *objectOf<PrgShowJumping>(const RunningRace &race)
{
    // Handed over as the race holds it, without a check, so a race without this program yields a
    // null pointer.
    return race.prgShowJumping;
}

} // namespace KeyRows

// Appends to the caller's list and leaves the rows already in it alone. The number in each row
// runs from 1 to 43 without a repeat, though not strictly in row order: IsBreakLineAfterEvent has
// 3 and stands before PhaseRankType with 2. Keep the numbers distinct when a row is added, and let
// the kind and the default fit the type of the field.
void addShowJumpingParameterKeys(QVector<ParameterKey> &keys)
{
    using namespace KeyRows;
    using SJ = PrgShowJumping;
    // Settings that come as a plain name and the same name with a 2, such as MaxTime and MaxTime2,
    // start with equal defaults. Some defaults decide how a new race behaves: StartTime 45 gives a
    // countdown where 0 gives none, IsDeletedAfterPhase1 ends the run on faults in phase 1, and
    // table A in both table settings means that penalties count as points before a start exists.
    // With IsTakePointForPhase2 off, the faults of phase 1 are not carried over. Only the last row
    // carries an extra flag.
    GroupRows(keys, ParameterGroup::ShowJumping)
        .add("ConcourseType", Kind::Long, value(0), field(&SJ::concourseType), 1)
        .add("IsBreakLineAfterEvent", Kind::Bool, value(true), field(&SJ::isBreakLineAfterEvent), 3)
        .add("PhaseRankType", Kind::Long, value(0), field(&SJ::phaseRankType), 2)
        .add("TableFISE", Kind::Text, value(QStringLiteral("A")), field(&SJ::tableFISE), 4)
        .add("TableFISE2", Kind::Text, value(QStringLiteral("A")), field(&SJ::tableFISE2), 5)
        .add("StartTime", Kind::UInt, value(45), field(&SJ::startTime), 6)
        .add("StartTime2", Kind::UInt, value(45), field(&SJ::startTime2), 7)
        .add("MaxTime", Kind::UInt, value(60), field(&SJ::maxTime), 8)
        .add("MaxTime2", Kind::UInt, value(60), field(&SJ::maxTime2), 9)
        .add("TimeLimit", Kind::UInt, value(120), field(&SJ::timeLimit), 10)
        .add("TimeLimit2", Kind::UInt, value(120), field(&SJ::timeLimit2), 11)
        .add("CoeffMaxTime", Kind::Double, value(1.0), field(&SJ::coeffMaxTime), 12)
        .add("CoeffMaxTime2", Kind::Double, value(1.0), field(&SJ::coeffMaxTime2), 13)
        .add("TypeOfStop", Kind::UInt, value(65535), field(&SJ::typeOfStop), 14)
        .add("TypeOfStop1", Kind::UInt, value(65535), field(&SJ::typeOfStop1), 15)
        .add("TypeOfStart2", Kind::UInt, value(0), field(&SJ::typeOfStart2), 16)
        .add("IsTakeDelayAfterCountdown", Kind::Bool, value(true), field(&SJ::isTakeDelayAfterCountdown), 17)
        .add("IsDeletedAfterPhase1", Kind::Bool, value(true), field(&SJ::isDeletedAfterPhase1), 18)
        .add("IsNoWaitCountdown", Kind::Bool, value(false), field(&SJ::isNoWaitCountdown), 19)
        .add("AddPreviousRuns", Kind::Long, value(0), field(&SJ::addPreviousRuns), 20)
        .add("IsTakeDisqualified", Kind::Bool, value(false), field(&SJ::isTakeDisqualified), 21)
        .add("IsSubtractPenaltyIfMaxTime", Kind::Bool, value(false), field(&SJ::isSubtractPenaltyIfMaxTime), 22)
        .add("IsTakePointForPhase2", Kind::Bool, value(false), field(&SJ::isTakePointForPhase2), 23)
        .add("IsEqualPenaltyEqualRank", Kind::Bool, value(false), field(&SJ::isEqualPenaltyEqualRank), 24)
        .add("IsEqualPenaltyEqualRankFirstPhase", Kind::Bool, value(false),
             field(&SJ::isEqualPenaltyEqualRankFirstPhase), 25)
        .add("IsClockAdvise", Kind::Bool, value(true), field(&SJ::isClockAdvise), 26)
        .add("MaxNumberInRank", Kind::UInt, value(0), field(&SJ::maxNumberInRank), 27)
        .add("IsShowPenaltyOnDisplayboard", Kind::Bool, value(true), field(&SJ::isShowPenaltyOnDisplayboard), 28)
        .add("SecondsForPoint", Kind::Int64, value(50000), field(&SJ::secondsForPoint), 29)
        .add("SecondsForPoint2", Kind::Int64, value(50000), field(&SJ::secondsForPoint2), 30)
        .add("IsAddTimeCorrectionAtEnd", Kind::Bool, value(false), field(&SJ::isAddTimeCorrectionAtEnd), 31)
        .add("IsShowCountdownOnDisplayboard", Kind::Bool, value(true), field(&SJ::isShowCountdownOnDisplayboard), 32)
        .add("AddPenaltyTableC", Kind::Long, value(1), field(&SJ::addPenaltyTableC), 33)
        .add("IsPenaltyFromRezidive", Kind::Bool, value(false), field(&SJ::isPenaltyFromRezidive), 34)
        .add("IsNewRaceAfterStop", Kind::Bool, value(false), field(&SJ::isNewRaceAfterStop), 35)
        .add("AvailablePenalty1", Kind::Double, value(0.0), field(&SJ::availablePenalty1), 36)
        .add("AvailablePenalty2", Kind::Double, value(4.0), field(&SJ::availablePenalty2), 37)
        .add("AvailablePenalty3", Kind::Double, value(0.0), field(&SJ::availablePenalty3), 38)
        .add("AvailableTimeCorrection1", Kind::Int64, value(3), field(&SJ::availableTimeCorrection1), 39)
        .add("AvailableTimeCorrection2", Kind::Int64, value(6), field(&SJ::availableTimeCorrection2), 40)
        .add("AvailableTimeCorrection3", Kind::Int64, value(4), field(&SJ::availableTimeCorrection3), 41)
        .add("OptimalTime", Kind::Int64, value(0), field(&SJ::optimalTime), 42)
        .add("DelayRadioBEvent", Kind::Int64, value(0), field(&SJ::delayRadioBEvent), 43, Flag::VersionType1Only);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
