// RunDefinitionsListModelEx: the per-run settings in Extra, read and written
// by key (RunDefinitionSettings names the keys).

#include "models/rundefinitionslistmodelex.h"

#include "entities/rundefinition.h"
#include "models/netdocumentreader.h"
#include "models/rundefinitionsettings.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityList;
using Entities::EntityPtr;
using Entities::RunDefinition;
using S = RunDefinitionSettings;

// Strict reading: defaultValue stands in both for a missing key and for a value that is no whole
// number within int, so 2.5 or the text "3" gives the default.
int RunDefinitionsListModelEx::getExtraInt(const QString &key, const EntityPtr<RunDefinition> &rd, int defaultValue)
{
    const auto value = S::valueOf(rd.data(), key);
    return value ? S::toInt(*value, defaultValue) : defaultValue;
}

// Tolerant reading: defaultValue serves only a missing key. With a default of 7, the text "3"
// gives 3, but a present "abc" or null gives 0, not 7.
int RunDefinitionsListModelEx::getExtraIntConverted(const QString &key, const EntityPtr<RunDefinition> &rd,
                                                    int defaultValue)
{
    const auto value = S::valueOf(rd.data(), key);
    return value ? int(S::toInt64Converted(*value)) : defaultValue;
}

// Follows the tolerant rules of getExtraIntConverted, in the full 64-bit range.
qint64 RunDefinitionsListModelEx::getExtraInt64(const QString &key, const EntityPtr<RunDefinition> &rd,
                                                qint64 defaultValue)
{
    const auto value = S::valueOf(rd.data(), key);
    return value ? S::toInt64Converted(*value) : defaultValue;
}

// Strict like getExtraInt, but fractions count: 2 and 2.5 are both accepted, the text "2.5" gives
// the default.
double RunDefinitionsListModelEx::getExtraDouble(const QString &key, const EntityPtr<RunDefinition> &rd,
                                                 double defaultValue)
{
    const auto value = S::valueOf(rd.data(), key);
    return value ? S::toDouble(*value, defaultValue) : defaultValue;
}

// Only JSON true and false count; the number 1 or the text "true" gives the default.
bool RunDefinitionsListModelEx::getExtraBool(const QString &key, const EntityPtr<RunDefinition> &rd, bool defaultValue)
{
    const auto value = S::valueOf(rd.data(), key);
    return value ? S::toBool(*value, defaultValue) : defaultValue;
}

// Takes a run where the other typed readers take a definition, and looks the stored one up itself.
// A present empty text comes back empty, not as defaultValue, and so does an array or object.
QString RunDefinitionsListModelEx::getExtraString(const QString &key, int run, const QString &defaultValue)
{
    const auto value = S::valueOf(getByRun(run).data(), key);
    return value ? S::toText(*value) : defaultValue;
}

// The one integer setting here that is read strictly; the three after it also accept numbers
// written as text.
int RunDefinitionsListModelEx::getConcourse(int run, int defaultValue)
{
    return getExtraInt(S::CONCOURSE, getByRun(run), defaultValue);
}

int RunDefinitionsListModelEx::getPhaseRankType(int run, int defaultValue)
{
    return getExtraIntConverted(S::PHASE_RANK_TYPE, getByRun(run), defaultValue);
}

int RunDefinitionsListModelEx::getAddPreviousRuns(int run, int defaultValue)
{
    return getExtraIntConverted(S::ADD_PREVIOUS_RUNS, getByRun(run), defaultValue);
}

int RunDefinitionsListModelEx::getAddPenaltyTableC(int run, int defaultValue)
{
    return getExtraIntConverted(S::ADD_PENALTY_TABLE_C, getByRun(run), defaultValue);
}

// A number under this key is turned into text, so 4 reads as "4".
QString RunDefinitionsListModelEx::getTableFISE(int run, const QString &defaultValue)
{
    return getExtraString(S::TABLE_FISE, run, defaultValue);
}

QString RunDefinitionsListModelEx::getTableFISE2(int run, const QString &defaultValue)
{
    return getExtraString(S::TABLE_FISE2, run, defaultValue);
}

// A stored 0 is a value like any other and is returned as 0; only a missing key brings in
// defaultValue.
qint64 RunDefinitionsListModelEx::getStartTime(int run, qint64 defaultValue)
{
    return getExtraInt64(S::START_TIME, getByRun(run), defaultValue);
}

// Does not fall back to StartTime: when StartTime2 is missing the caller gets its own default. The
// other keys ending in 2 are read in the same independent way.
qint64 RunDefinitionsListModelEx::getStartTime2(int run, qint64 defaultValue)
{
    return getExtraInt64(S::START_TIME2, getByRun(run), defaultValue);
}

qint64 RunDefinitionsListModelEx::getTMax(int run, qint64 defaultValue)
{
    return getExtraInt64(S::T_MAX, getByRun(run), defaultValue);
}

qint64 RunDefinitionsListModelEx::getTMax2(int run, qint64 defaultValue)
{
    return getExtraInt64(S::T_MAX2, getByRun(run), defaultValue);
}

qint64 RunDefinitionsListModelEx::getTLim(int run, qint64 defaultValue)
{
    return getExtraInt64(S::T_LIM, getByRun(run), defaultValue);
}

qint64 RunDefinitionsListModelEx::getTLim2(int run, qint64 defaultValue)
{
    return getExtraInt64(S::T_LIM2, getByRun(run), defaultValue);
}

// The number is returned as stored, with no change of unit; the settings header gives ticks for
// this key but seconds for the times around it, so callers must not mix them.
qint64 RunDefinitionsListModelEx::getSecondsForPoint(int run, qint64 defaultValue)
{
    return getExtraInt64(S::SECONDS_FOR_POINT, getByRun(run), defaultValue);
}

qint64 RunDefinitionsListModelEx::getSecondsForPoint2(int run, qint64 defaultValue)
{
    return getExtraInt64(S::SECONDS_FOR_POINT2, getByRun(run), defaultValue);
}

qint64 RunDefinitionsListModelEx::getOptimalTime(int run, qint64 defaultValue)
{
    return getExtraInt64(S::OPTIMAL_TIME, getByRun(run), defaultValue);
}

double RunDefinitionsListModelEx::getCoeff(int run, double defaultValue)
{
    return getExtraDouble(S::COEFF, getByRun(run), defaultValue);
}

double RunDefinitionsListModelEx::getCoeff2(int run, double defaultValue)
{
    return getExtraDouble(S::COEFF2, getByRun(run), defaultValue);
}

bool RunDefinitionsListModelEx::getIsSubtractPenaltyIfMaxTime(int run, bool defaultValue)
{
    return getExtraBool(S::IS_SUBTRACT_PENALTY_IF_MAX_TIME, getByRun(run), defaultValue);
}

bool RunDefinitionsListModelEx::getIsEqualPenaltyEqualRank(int run, bool defaultValue)
{
    return getExtraBool(S::IS_EQUAL_PENALTY_EQUAL_RANK, getByRun(run), defaultValue);
}

bool RunDefinitionsListModelEx::getIsEqualPenaltyEqualRankFirstPhase(int run, bool defaultValue)
{
    return getExtraBool(S::IS_EQUAL_PENALTY_EQUAL_RANK_FIRST_PHASE, getByRun(run), defaultValue);
}

bool RunDefinitionsListModelEx::getIsAddTimeCorrectionAtEnd(int run, bool defaultValue)
{
    return getExtraBool(S::IS_ADD_TIME_CORRECTION_AT_END, getByRun(run), defaultValue);
}

// The caller chooses the default; IS_RACE_FINISH_ALL_DEFAULT is not applied here.
bool RunDefinitionsListModelEx::getIsRaceFinishAll(int run, bool defaultValue)
{
    return getExtraBool(S::IS_RACE_FINISH_ALL, getByRun(run), defaultValue);
}

// A lane counts as present unless its own key holds false, so a run with no definition or no Extra
// has every lane present.
bool RunDefinitionsListModelEx::getLaneIsPresent(int run, int lane)
{
    return getExtraBool(S::laneIsPresentKey(lane), getByRun(run), S::LANE_IS_PRESENT_DEFAULT);
}

// Gives only the default and does not look at a stored RearmTime. Without a race or a program the
// answer is 10; it is 90 only while the program times rowing.
qint64 RunDefinitionsListModelEx::getRearmTimeDefault() const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program && program->timesRowing() ? S::REARM_TIME_ROWING_DEFAULT : S::REARM_TIME_DEFAULT;
}

// rd is a reference so that a definition made here reaches the caller. The new one gets its race
// and a fresh key but no run: the caller has to set that before storing it.
void RunDefinitionsListModelEx::setExtraValue(const QString &key, EntityPtr<RunDefinition> &rd, const QJsonValue &value)
{
    if (!rd) {
        rd = EntityPtr<RunDefinition>::create();
        rd->setidRace(m_race ? m_race->race() : EntityPtr<Entities::Race>());
        rd->setidRunDefinition(NetDocumentReader::newKey());
    }
    // The flag is only ever raised here. Writing an unchanged value leaves it alone, so an earlier
    // change still waiting to be sent is not forgotten.
    if (S::put(*rd, key, value))
        m_toSend = true;
}

void RunDefinitionsListModelEx::setExtraString(const QString &key, EntityPtr<RunDefinition> &rd, const QString &text)
{
    setExtraValue(key, rd, QJsonValue(text));
}

void RunDefinitionsListModelEx::setExtraValueOfRun(const QString &key, int run, const QJsonValue &value)
{
    EntityPtr<RunDefinition> definition = getByRun(run);
    // Must be noted before setExtraValue, which fills a null definition; afterwards the two cases
    // could not be told apart.
    const bool existed = !definition.isNull();
    setExtraValue(key, definition, value);
    // update runs even when the text did not change. Nothing is sent from here: toSend stays set
    // until a later send clears it.
    if (existed) {
        update(definition);
    } else {
        // The run has to be set before add, since getByRun finds the stored definition by it.
        definition->setRun(run);
        add(definition);
    }
}

void RunDefinitionsListModelEx::setExtraStringOfRun(const QString &key, int run, const QString &text)
{
    setExtraValueOfRun(key, run, QJsonValue(text));
}

// With no definition stored for run 2, setConcourse(2, 5) adds one whose Extra is {"Concourse":5}.
// The same call again finds it, leaves the text as it is and goes through update.
void RunDefinitionsListModelEx::setConcourse(int run, int value)
{
    setExtraValueOfRun(S::CONCOURSE, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setPhaseRankType(int run, int value)
{
    setExtraValueOfRun(S::PHASE_RANK_TYPE, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setAddPreviousRuns(int run, int value)
{
    setExtraValueOfRun(S::ADD_PREVIOUS_RUNS, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setAddPenaltyTableC(int run, int value)
{
    setExtraValueOfRun(S::ADD_PENALTY_TABLE_C, run, QJsonValue(value));
}

// An empty text is stored as a present key, so getTableFISE then gives an empty text and not its
// default. No setter here removes a key.
void RunDefinitionsListModelEx::setTableFISE(int run, const QString &value)
{
    setExtraStringOfRun(S::TABLE_FISE, run, value);
}

void RunDefinitionsListModelEx::setTableFISE2(int run, const QString &value)
{
    setExtraStringOfRun(S::TABLE_FISE2, run, value);
}

void RunDefinitionsListModelEx::setStartTime(int run, qint64 value)
{
    setExtraValueOfRun(S::START_TIME, run, QJsonValue(value));
}

// Each setter is a full round of reading, changing and storing. Calling this after setStartTime
// keeps that value, because the definition is read again first.
void RunDefinitionsListModelEx::setStartTime2(int run, qint64 value)
{
    setExtraValueOfRun(S::START_TIME2, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setTMax(int run, qint64 value)
{
    setExtraValueOfRun(S::T_MAX, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setTMax2(int run, qint64 value)
{
    setExtraValueOfRun(S::T_MAX2, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setTLim(int run, qint64 value)
{
    setExtraValueOfRun(S::T_LIM, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setTLim2(int run, qint64 value)
{
    setExtraValueOfRun(S::T_LIM2, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setSecondsForPoint(int run, qint64 value)
{
    setExtraValueOfRun(S::SECONDS_FOR_POINT, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setSecondsForPoint2(int run, qint64 value)
{
    setExtraValueOfRun(S::SECONDS_FOR_POINT2, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setOptimalTime(int run, qint64 value)
{
    setExtraValueOfRun(S::OPTIMAL_TIME, run, QJsonValue(value));
}

// A whole coefficient such as 2.0 is written as 2, which getExtraDouble still accepts as a number.
void RunDefinitionsListModelEx::setCoeff(int run, double value)
{
    setExtraValueOfRun(S::COEFF, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setCoeff2(int run, double value)
{
    setExtraValueOfRun(S::COEFF2, run, QJsonValue(value));
}

// The value goes in as a JSON boolean, the only type getExtraBool accepts; written as 0 or 1 it
// would read back as the default.
void RunDefinitionsListModelEx::setIsSubtractPenaltyIfMaxTime(int run, bool value)
{
    setExtraValueOfRun(S::IS_SUBTRACT_PENALTY_IF_MAX_TIME, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setIsEqualPenaltyEqualRank(int run, bool value)
{
    setExtraValueOfRun(S::IS_EQUAL_PENALTY_EQUAL_RANK, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setIsEqualPenaltyEqualRankFirstPhase(int run, bool value)
{
    setExtraValueOfRun(S::IS_EQUAL_PENALTY_EQUAL_RANK_FIRST_PHASE, run, QJsonValue(value));
}

void RunDefinitionsListModelEx::setIsAddTimeCorrectionAtEnd(int run, bool value)
{
    setExtraValueOfRun(S::IS_ADD_TIME_CORRECTION_AT_END, run, QJsonValue(value));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
