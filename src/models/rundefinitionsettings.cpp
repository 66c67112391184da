/*
 * Reads and writes single settings in the JSON object that a run definition carries as text in its
 * Extra. A lookup parses the whole text, finds one member and hands it, still untyped, to one of
 * the converters, so a caller can tell a missing key from a value of the wrong type. A write
 * parses the same text, replaces one member and renders the object again. Nothing is cached
 * between calls, and a write changes only the definition in memory; storing it is the caller's
 * task.
 */
#include "models/rundefinitionsettings.h"

#include "app/jsontext.h"
#include "entities/rundefinition.h"
#include "models/netdocumentreader.h"

#include <QJsonDocument>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// These texts are the member names inside stored Extra texts, so changing one makes the settings
// already stored under it read as missing.
const QString RunDefinitionSettings::CONCOURSE = QStringLiteral("Concourse");
const QString RunDefinitionSettings::PHASE_RANK_TYPE = QStringLiteral("PhaseRankType");
const QString RunDefinitionSettings::ADD_PREVIOUS_RUNS = QStringLiteral("AddPreviousRuns");
const QString RunDefinitionSettings::ADD_PENALTY_TABLE_C = QStringLiteral("AddPenaltyTableC");
const QString RunDefinitionSettings::TABLE_FISE = QStringLiteral("TableFISE");
const QString RunDefinitionSettings::TABLE_FISE2 = QStringLiteral("TableFISE2");
const QString RunDefinitionSettings::START_TIME = QStringLiteral("StartTime");
const QString RunDefinitionSettings::START_TIME2 = QStringLiteral("StartTime2");
const QString RunDefinitionSettings::T_MAX = QStringLiteral("TMax");
const QString RunDefinitionSettings::T_MAX2 = QStringLiteral("TMax2");
const QString RunDefinitionSettings::T_LIM = QStringLiteral("TLim");
const QString RunDefinitionSettings::T_LIM2 = QStringLiteral("TLim2");
const QString RunDefinitionSettings::COEFF = QStringLiteral("Coeff");
const QString RunDefinitionSettings::COEFF2 = QStringLiteral("Coeff2");
const QString RunDefinitionSettings::SECONDS_FOR_POINT = QStringLiteral("SecondsForPoint");
const QString RunDefinitionSettings::SECONDS_FOR_POINT2 = QStringLiteral("SecondsForPoint2");
const QString RunDefinitionSettings::OPTIMAL_TIME = QStringLiteral("OptimalTime");
const QString RunDefinitionSettings::IS_SUBTRACT_PENALTY_IF_MAX_TIME = QStringLiteral("IsSubtractPenaltyIfMaxTime");
const QString RunDefinitionSettings::IS_EQUAL_PENALTY_EQUAL_RANK = QStringLiteral("IsEqualPenaltyEqualRank");
const QString RunDefinitionSettings::IS_EQUAL_PENALTY_EQUAL_RANK_FIRST_PHASE
    = QStringLiteral("IsEqualPenaltyEqualRankFirstPhase");
const QString RunDefinitionSettings::IS_ADD_TIME_CORRECTION_AT_END = QStringLiteral("IsAddTimeCorrectionAtEnd");
const QString RunDefinitionSettings::IS_RACE_FINISH_ALL = QStringLiteral("IsRaceFinishAll");
const QString RunDefinitionSettings::LANE_IS_PRESENT = QStringLiteral("LaneIsPresent");
const QString RunDefinitionSettings::STEP_HEAT = QStringLiteral("StepHeat");
const QString RunDefinitionSettings::IS_PENNET_INVERTED = QStringLiteral("IsPennetInverted");
const QString RunDefinitionSettings::REARM_TIME = QStringLiteral("RearmTime");
const QString RunDefinitionSettings::IS_RUN_PRINTED = QStringLiteral("IsRunPrinted");

QString RunDefinitionSettings::laneIsPresentKey(int lane)
{
    // The number is appended without padding or a range check: lane 3 gives "LaneIsPresent3" and
    // lane 10 gives "LaneIsPresent10".
    return LANE_IS_PRESENT + QString::number(lane);
}

QJsonObject RunDefinitionSettings::objectOf(const Entities::RunDefinition *definition)
{
    if (!definition)
        return QJsonObject();
    const boost::optional<QString> extra = definition->getExtra();
    if (!extra || extra->isEmpty())
        return QJsonObject();
    return JsonText::read(extra->toUtf8()).object();
}

boost::optional<QJsonValue> RunDefinitionSettings::valueOf(const Entities::RunDefinition *definition,
                                                           const QString &key)
{
    // The object is kept in a local because the iterator below points into it.
    const QJsonObject settings = objectOf(definition);
    const auto found = settings.constFind(key);
    // A key whose value is JSON null counts as found; it is then up to the converter what null
    // becomes.
    if (found == settings.constEnd())
        return boost::none;
    return found.value();
}

int RunDefinitionSettings::toInt(const QJsonValue &value, int fallback)
{
    return NetDocumentReader::toInt32(value, fallback);
}

qint64 RunDefinitionSettings::toInt64Converted(const QJsonValue &value)
{
    // Going through QVariant is what lets text count as a number: "90" gives 90, 2.5 gives 3, and
    // "abc" gives 0 with no sign of failure.
    return value.toVariant().toLongLong();
}

double RunDefinitionSettings::toDouble(const QJsonValue &value, double fallback)
{
    // The type is checked strictly: 2 and 1.5 pass, the text "1.5" gives fallback.
    return value.isDouble() ? value.toDouble() : fallback;
}

bool RunDefinitionSettings::toBool(const QJsonValue &value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

QString RunDefinitionSettings::toText(const QJsonValue &value)
{
    if (value.isArray() || value.isObject())
        return QString();
    return value.toVariant().toString();
}

bool RunDefinitionSettings::put(Entities::RunDefinition &definition, const QString &key, const QJsonValue &value)
{
    const QString before = definition.getExtra().value_or(QString());
    // An Extra that does not hold an object starts again from an empty one, so its old text is
    // replaced as a whole.
    QJsonObject settings = objectOf(&definition);
    settings.insert(key, value);
    const QString after = QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    // Texts are compared, not values: putting TMax = 60 into { "TMax": 60 } counts as a change,
    // because the compact form drops the spaces, while a second put of 60 answers false.
    if (definition.getExtra() && after == before)
        return false;
    definition.setExtra(boost::optional<QString>(after));
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
