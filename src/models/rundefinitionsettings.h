#pragma once
// The per-run settings a run definition keeps in its Extra text: one compact
// JSON object (members in key order, as every write renders it again). An
// unset or empty Extra, text that is not JSON and a top level that is not an
// object all read as an object without keys; keys are case-sensitive. The
// keys of the show jumping and swimming programs are named here and nowhere
// else.
//
// Thread rules: none; the functions touch only the definition they are given.

#include "entities/entityptr.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class RunDefinition;
}
namespace UI {

class RunDefinitionSettings
{
public:
    // Show jumping.
    static const QString CONCOURSE;                 // "Concourse", int
    static const QString PHASE_RANK_TYPE;           // "PhaseRankType", int (converted)
    static const QString ADD_PREVIOUS_RUNS;         // "AddPreviousRuns", int (converted)
    static const QString ADD_PENALTY_TABLE_C;       // "AddPenaltyTableC", int (converted)
    static const QString TABLE_FISE;                // "TableFISE", text
    static const QString TABLE_FISE2;               // "TableFISE2", text
    static const QString START_TIME;                // "StartTime", qint64 seconds
    static const QString START_TIME2;               // "StartTime2"
    static const QString T_MAX;                     // "TMax", qint64 seconds
    static const QString T_MAX2;                    // "TMax2"
    static const QString T_LIM;                     // "TLim", qint64 seconds
    static const QString T_LIM2;                    // "TLim2"
    static const QString COEFF;                     // "Coeff", double
    static const QString COEFF2;                    // "Coeff2"
    static const QString SECONDS_FOR_POINT;         // "SecondsForPoint", qint64 ticks
    static const QString SECONDS_FOR_POINT2;        // "SecondsForPoint2"
    static const QString OPTIMAL_TIME;              // "OptimalTime", qint64 seconds
    static const QString IS_SUBTRACT_PENALTY_IF_MAX_TIME; // "IsSubtractPenaltyIfMaxTime", bool
    static const QString IS_EQUAL_PENALTY_EQUAL_RANK;     // "IsEqualPenaltyEqualRank", bool
    static const QString IS_EQUAL_PENALTY_EQUAL_RANK_FIRST_PHASE; // "IsEqualPenaltyEqualRankFirstPhase", bool
    static const QString IS_ADD_TIME_CORRECTION_AT_END;   // "IsAddTimeCorrectionAtEnd", bool
    // Swimming.
    static const QString IS_RACE_FINISH_ALL;        // "IsRaceFinishAll", bool, default false
    static const QString LANE_IS_PRESENT;           // "LaneIsPresent" + lane 1..10, bool, default true
    static const QString STEP_HEAT;                 // "StepHeat", int, default 1
    static const QString IS_PENNET_INVERTED;        // "IsPennetInverted", bool, default false
    static const QString REARM_TIME;                // "RearmTime", qint64, default below
    static const QString IS_RUN_PRINTED;            // "IsRunPrinted", bool, default false

    static constexpr bool IS_RACE_FINISH_ALL_DEFAULT = false;
    static constexpr bool LANE_IS_PRESENT_DEFAULT = true;
    static constexpr int STEP_HEAT_DEFAULT = 1;
    static constexpr bool IS_PENNET_INVERTED_DEFAULT = false;
    static constexpr bool IS_RUN_PRINTED_DEFAULT = false;
    static constexpr qint64 REARM_TIME_ROWING_DEFAULT = 90;
    static constexpr qint64 REARM_TIME_DEFAULT = 10;

    // "LaneIsPresent" followed by the lane number in decimal.
    static QString laneIsPresentKey(int lane);

    // The settings object of the definition (see above); empty for null.
    static QJsonObject objectOf(const Entities::RunDefinition *definition);
    // The value of key; none when the definition, its Extra or the key is missing.
    static boost::optional<QJsonValue> valueOf(const Entities::RunDefinition *definition, const QString &key);

    // The conversions of a present value.
    // An integral number within int; else fallback.
    static int toInt(const QJsonValue &value, int fallback);
    // Qt's general conversion to a 64-bit integer: a number rounded (halves
    // upward), a string of digits parsed, true 1; anything else 0.
    static qint64 toInt64Converted(const QJsonValue &value);
    // A number; else fallback.
    static double toDouble(const QJsonValue &value, double fallback);
    // A boolean; else fallback.
    static bool toBool(const QJsonValue &value, bool fallback);
    // Qt's general conversion to text: a string as it is, a number in its
    // shortest form, "true"/"false"; anything else empty.
    static QString toText(const QJsonValue &value);

    // Puts key = value into the definition's Extra (replacing the member of
    // that key); answers whether the text changed.
    static bool put(Entities::RunDefinition &definition, const QString &key, const QJsonValue &value);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
