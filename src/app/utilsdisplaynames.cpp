// Utils: display texts of program, configuration and channel codes.

#include "app/utils.h"

#include "app/application.h"
#include "app/raceaccess.h"
#include "entities/vek3enum.h"

#include <QHash>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Logical channels 1 to 61440 are laps, numbered by the channel itself. Splits follow directly,
// from 61441 to 65279, and are numbered by their distance from this limit, so they run from 1 to
// 3839.
constexpr uint LAST_LAP_CHANNEL = 61440;
constexpr uint LAST_SPLIT_CHANNEL = 65279;
// This code and the countdown's lie above the split range, so the range tests cannot take them for
// a lap or split; they are named only by the switches below.
constexpr uint MISSED_GATE_CHANNEL = 65521;
constexpr uint COUNTDOWN_CHANNEL = 65524;
constexpr qlonglong ANN_FLAG = 32;
// A single bit (2 to the power 29) of the flag word, tested with a mask so that other bits may be
// set beside it.
constexpr qlonglong SIMPLE_STOPWATCH_SPLIT_FLAG = 536870912;

const QString SEPARATOR = QStringLiteral(" - ");

// Channels with a fixed name; laps and splits are ranges.
bool isFixedChannel(uint channel)
{
    // Keep this list in step with the switch in getLogicalChannelString. The last two codes have
    // no text there, but must be listed here: otherwise a flagged channel without assignment would
    // be shown as a split.
    switch (channel) {
    case Vek3Enum::QSTART:
    case Vek3Enum::QSWIMMING_BALANCE:
    case Vek3Enum::QSWIMMING_LAP_REMOVED:
    case Vek3Enum::QSWIMMING_LAP_ADDED:
    case MISSED_GATE_CHANNEL:
    case COUNTDOWN_CHANNEL:
    case Vek3Enum::QMANUAL:
    case Vek3Enum::QLAP_GENERIC:
    case Vek3Enum::QAUX:
    case Vek3Enum::QSTOP:
    case Vek3Enum::QNO_LOGICAL_CHANNEL:
    case Vek3Enum::QNOT_ASSIGNED:
        return true;
    default:
        return false;
    }
}

// Tubes and manual inputs of a vintage-car race on a PC.
QString tubeOrManual(uint channel, qlonglong flag, const boost::optional<uint> &bibNumber)
{
    // Channels come in pairs, the even one a tube and the odd one a manual input; the manual text
    // carries no number.
    if (channel % 2 != 0)
        return Utils::tr("M", "Manual");
    // Only the presence of a bib number counts, not its value; together with the flag it replaces
    // the tube digit by a space.
    const bool blank = (flag & ANN_FLAG) && bibNumber;
    // Channels 0, 2 and 4 are tubes 1, 2 and 3. The modulo keeps one digit, so channel 18, the
    // tenth tube, shows as "T0".
    const QString tube = blank ? QStringLiteral(" ") : QString::number((channel / 2 + 1) % 10);
    return Utils::tr("T%1", "Tube").arg(tube);
}

QString number(const char *format, uint value)
{
    // The formats passed in pad on the left but do not cut: with "%3u", 7 takes three characters
    // and 1234 takes four. The format must consume exactly one unsigned value.
    return QString::asprintf(format, value);
}

Utils::ChannelNaming openRaceNaming()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    // Without an open race the default naming has no special mode set, so the ordinary names such
    // as START and LAP result.
    return race ? RaceAccess::installed().channelNaming(*race) : Utils::ChannelNaming();
}

} // namespace

QString Utils::getProgramName(const QString &idProgram)
{
    // Holds the source texts, not the translations: the table is built once, while tr() runs on
    // each call and so follows a change of language. QT_TR_NOOP only marks the texts for the
    // translation tools.
    static const QHash<QString, const char *> names{
        {QStringLiteral("SI"), QT_TR_NOOP("Single Starts")},
        {QStringLiteral("GS"), QT_TR_NOOP("Group Starts")},
        {QStringLiteral("PC"), QT_TR_NOOP("PC-Online")},
        {QStringLiteral("SS"), QT_TR_NOOP("Simple Stopwatch")},
        {QStringLiteral("SJ"), QT_TR_NOOP("Show Jumping")},
        {QStringLiteral("PS"), QT_TR_NOOP("Parallel Slalom")},
        {QStringLiteral("DT"), QT_TR_NOOP("Dual Timer")},
        {QStringLiteral("SW"), QT_TR_NOOP("Swimming")},
        {QStringLiteral("TL"), QT_TR_NOOP("Training Light")},
        {QStringLiteral("AS"), QT_TR_NOOP("Vintage Cars")},
        {QStringLiteral("VT"), QT_TR_NOOP("Vintage Cars Training")},
        {QStringLiteral("ST"), QT_TR_NOOP("Stopwatch")},
    };
    // An unknown code yields a null pointer here, which the next line turns into an empty text.
    const char *name = names.value(idProgram);
    return name ? tr(name) : QString();
}

QString Utils::getConfigurationName(const QString &idConfiguration)
{
    // Code -> source text; texts joined with " - " are translated part by part.
    struct Name
    {
        const char *text;
        // Second half of a two-part name, null for a simple one. "PC_AS" becomes "Vintage cars -
        // Multi lines", with each half translated separately, so "Vintage cars" needs one
        // translation for all codes that use it.
        const char *detail;
    };
    static const QHash<QString, Name> names{
        {QStringLiteral("SI_AS"), {QT_TR_NOOP("Alpine Ski"), nullptr}},
        {QStringLiteral("SI_CY"), {QT_TR_NOOP("Cycling"), nullptr}},
        {QStringLiteral("SI_EN"), {QT_TR_NOOP("Endurance"), nullptr}},
        {QStringLiteral("SI_NS"), {QT_TR_NOOP("Nordic Ski"), nullptr}},
        {QStringLiteral("SI_PU"), {QT_TR_NOOP("Riduzorev"), nullptr}},
        {QStringLiteral("SI_RE"), {QT_TR_NOOP("Relay"), nullptr}},
        {QStringLiteral("SI_TR"), {QT_TR_NOOP("Training"), nullptr}},
        {QStringLiteral("GS_CY"), {QT_TR_NOOP("Cycling"), nullptr}},
        {QStringLiteral("GS_EN"), {QT_TR_NOOP("Endurance"), nullptr}},
        {QStringLiteral("GS_GE"), {QT_TR_NOOP("Generic"), nullptr}},
        {QStringLiteral("GS_MA"), {QT_TR_NOOP("Marathon"), nullptr}},
        {QStringLiteral("GS_NS"), {QT_TR_NOOP("Nordic Ski"), nullptr}},
        {QStringLiteral("GS_RE"), {QT_TR_NOOP("Relay"), nullptr}},
        {QStringLiteral("SS_AT"), {QT_TR_NOOP("Athletics"), nullptr}},
        {QStringLiteral("SS_AB"), {QT_TR_NOOP("Athletics with Bib Numbers"), nullptr}},
        {QStringLiteral("SS_CA"), {QT_TR_NOOP("Carving"), nullptr}},
        {QStringLiteral("SS_CO"), {QT_TR_NOOP("Countdown"), nullptr}},
        {QStringLiteral("SS_CY"), {QT_TR_NOOP("Cycling"), nullptr}},
        {QStringLiteral("SS_MO"), {QT_TR_NOOP("Motorsport"), nullptr}},
        {QStringLiteral("SS_PL"), {QT_TR_NOOP("Playtime"), nullptr}},
        {QStringLiteral("SS_RE"), {QT_TR_NOOP("Relay"), nullptr}},
        {QStringLiteral("SS_IP"), {QT_TR_NOOP("Hippodromes"), nullptr}},
        {QStringLiteral("PC_ST"), {QT_TR_NOOP("Standard"), nullptr}},
        {QStringLiteral("PC_BI"), {QT_TR_NOOP("With bib numbers"), nullptr}},
        {QStringLiteral("PC_AS"), {QT_TR_NOOP("Vintage cars"), QT_TR_NOOP("Multi lines")}},
        {QStringLiteral("PC_A1"), {QT_TR_NOOP("Vintage cars"), QT_TR_NOOP("Single line")}},
        {QStringLiteral("PC_SA"), {QT_TR_NOOP("Starts"), nullptr}},
        {QStringLiteral("VT_RA"), {QT_TR_NOOP("Race"), nullptr}},
        {QStringLiteral("ST_AS"), {QT_TR_NOOP("Alpine Ski"), nullptr}},
        {QStringLiteral("BK_ST"), {QT_TR_NOOP("Standard"), nullptr}},
        {QStringLiteral("SW_MA"), {QT_TR_NOOP("Manual"), nullptr}},
        {QStringLiteral("SW_A1"), {QT_TR_NOOP("Automatic 1 side"), nullptr}},
        {QStringLiteral("SW_A2"), {QT_TR_NOOP("Automatic 2 sides"), nullptr}},
        {QStringLiteral("SW_AS"), {QT_TR_NOOP("Automatic 2 sides + Start"), nullptr}},
        {QStringLiteral("SW_M3"), {QT_TR_NOOP("3 Manual 1 side"), nullptr}},
        {QStringLiteral("SW_M6"), {QT_TR_NOOP("3 Manual 2 sides"), nullptr}},
        {QStringLiteral("SW_RO"), {QT_TR_NOOP("Rowing"), nullptr}},
        {QStringLiteral("SW_RN"), {QT_TR_NOOP("Rowing no numbers"), nullptr}},
        {QStringLiteral("SW_CL"), {QT_TR_NOOP("Climbing"), nullptr}},
        {QStringLiteral("PS_SN"), {QT_TR_NOOP("Snowboard"), nullptr}},
        {QStringLiteral("PS_AS"), {QT_TR_NOOP("Alpine Ski"), nullptr}},
        {QStringLiteral("PS_RA"), {QT_TR_NOOP("Rally"), nullptr}},
        {QStringLiteral("PS_RS"), {QT_TR_NOOP("Rock Speed"), nullptr}},
        {QStringLiteral("PS_RE"), {QT_TR_NOOP("Relay"), nullptr}},
        {QStringLiteral("PS_DR"), {QT_TR_NOOP("Dragster"), nullptr}},
        {QStringLiteral("DT_CY"), {QT_TR_NOOP("Cycling"), nullptr}},
        {QStringLiteral("DT_SK"), {QT_TR_NOOP("Skating"), nullptr}},
        {QStringLiteral("DT_SQ"), {QT_TR_NOOP("Skating Quad"), nullptr}},
        {QStringLiteral("DT_RA"), {QT_TR_NOOP("Rally"), nullptr}},
        {QStringLiteral("TL_TR"), {QT_TR_NOOP("Training"), nullptr}},
        {QStringLiteral("TL_RA"), {QT_TR_NOOP("Race"), nullptr}},
        {QStringLiteral("AS_AS"), {QT_TR_NOOP("Vintage cars"), nullptr}},
        {QStringLiteral("AS_A1"), {QT_TR_NOOP("Vintage cars"), QT_TR_NOOP("Single line")}},
        {QStringLiteral("VT_TR"), {QT_TR_NOOP("Training"), nullptr}},
        {QStringLiteral("ST_ST"), {QT_TR_NOOP("Standard"), nullptr}},
        {QStringLiteral("ST_NS"), {QT_TR_NOOP("Nordic Ski"), nullptr}},
    };
    // Names of products that no language translates.
    static const QHash<QString, QString> untranslated{
        {QStringLiteral("SI_TW"), QStringLiteral("Speed/Davoze")},
        {QStringLiteral("SJ_AP"), QStringLiteral("Airplane")},
        {QStringLiteral("SS_BA"), QStringLiteral("Baloon")},
    };
    // No code stands in both tables, so the order of the lookups does not matter now; a code added
    // to both would get its untranslated name.
    const auto fixed = untranslated.constFind(idConfiguration);
    if (fixed != untranslated.constEnd())
        return fixed.value();
    const auto found = names.constFind(idConfiguration);
    if (found == names.constEnd())
        return QString();
    QString text = tr(found->text);
    if (found->detail)
        text += SEPARATOR + tr(found->detail);
    return text;
}

QString Utils::getLogicalChannelString(uint logicalChannel, qlonglong flag, boost::optional<uint> bibNumber)
{
    // Looks up the open race for this one call; the overload with a ChannelNaming depends on its
    // arguments alone and suits callers that already know the race's facts.
    return getLogicalChannelString(logicalChannel, flag, bibNumber, openRaceNaming());
}

QString Utils::getLogicalChannelString(uint logicalChannel, qlonglong flag, const boost::optional<uint> &bibNumber,
                                       const ChannelNaming &race)
{
    // Comes before everything else, because in this mode parity alone decides: even a code that is
    // otherwise fixed, such as the stop, is shown as a tube or manual input.
    if (race.isVintageCarsPcOnline)
        return tubeOrManual(logicalChannel, flag, bibNumber);
    // Fixed channels keep their own name even when the split flag is set. Channel 61443 gives
    // "SPLIT  3".
    if (race.isSimpleStopwatch && (flag & SIMPLE_STOPWATCH_SPLIT_FLAG) && !isFixedChannel(logicalChannel))
        return tr("SPLIT") + number("%3u", logicalChannel - LAST_LAP_CHANNEL);

    // The fixed codes are tested before the ranges, so a code named here is never shown as a
    // numbered lap or split.
    switch (logicalChannel) {
    case Vek3Enum::QSTART:
        return tr("START");
    case Vek3Enum::QSWIMMING_BALANCE:
        return tr("SPD", "StartPad");
    case Vek3Enum::QSWIMMING_LAP_REMOVED:
        return QStringLiteral("-");
    case Vek3Enum::QSWIMMING_LAP_ADDED:
        return QStringLiteral("+");
    case MISSED_GATE_CHANNEL:
        return tr("MISS G");
    case COUNTDOWN_CHANNEL:
        return tr("COUNTD", "Countdown");
    case Vek3Enum::QMANUAL:
        return tr("MANUAL");
    case Vek3Enum::QLAP_GENERIC:
        return tr("LAP G");
    case Vek3Enum::QAUX:
        return tr("AUX");
    case Vek3Enum::QSTOP:
        return tr("STOP");
    default:
        break;
    }
    // Channel 0 is left out of the laps, since lap numbers start at 1. Channel 7 gives "LAP  7",
    // or "TR  7" in vintage-car training.
    if (logicalChannel >= 1 && logicalChannel <= LAST_LAP_CHANNEL) {
        const QString prefix = race.programType == ChannelNaming::VINTAGE_CARS_TRAINING ? tr("TR", "Trial") : tr("LAP");
        return prefix + number("%3u", logicalChannel);
    }
    if (logicalChannel > LAST_LAP_CHANNEL && logicalChannel <= LAST_SPLIT_CHANNEL)
        return tr("SPLIT") + number("%3u", logicalChannel - LAST_LAP_CHANNEL);
    // Reached by channels outside both ranges that have no fixed name, the code for "no logical
    // channel" among them.
    return QString();
}

QString Utils::getShortLogicalChannelString(uint logicalChannel, qlonglong flag, boost::optional<uint> bibNumber)
{
    return getShortLogicalChannelString(logicalChannel, flag, bibNumber, openRaceNaming());
}

QString Utils::getShortLogicalChannelString(uint logicalChannel, qlonglong flag,
                                            const boost::optional<uint> &bibNumber, const ChannelNaming &race)
{
    // The flag and the bib number matter only in this branch; the short names below ignore both.
    if (race.isVintageCarsPcOnline)
        return tubeOrManual(logicalChannel, flag, bibNumber);

    switch (logicalChannel) {
    case Vek3Enum::QSTART:
        return tr("STA", "START, max 3 letters");
    case Vek3Enum::QSWIMMING_BALANCE:
        return tr("SPD", "StartPad");
    case Vek3Enum::QSWIMMING_LAP_REMOVED:
        return QStringLiteral("-");
    case Vek3Enum::QSWIMMING_LAP_ADDED:
        return QStringLiteral("+");
    case MISSED_GATE_CHANNEL:
        return tr("MIG", "Missed gate, max 3 letters");
    case COUNTDOWN_CHANNEL:
        return tr("CND", "Countdown");
    case Vek3Enum::QMANUAL:
        return tr("MAN", "MANUAL, max 3 letters");
    case Vek3Enum::QLAP_GENERIC:
        return tr("L G", "LAP GENERIC, max 3 letters");
    case Vek3Enum::QAUX:
        return tr("AUX");
    case Vek3Enum::QSTOP:
        return tr("STO", "START, max 3 letters");
    default:
        break;
    }
    if (logicalChannel >= 1 && logicalChannel <= LAST_LAP_CHANNEL) {
        const QString prefix = race.programType == ChannelNaming::VINTAGE_CARS_TRAINING ? tr("T", "Trial, max 1 letter")
                                                                       : tr("L", "Lap, max 1 letter");
        // Only the last two digits fit beside the one-letter prefix: lap 123 gives "L23", and lap
        // 105 gives "L 5", the same text as lap 5.
        return prefix + number("%2u", logicalChannel % 100);
    }
    // Unlike the long form there is no split range here, so split channels give an empty text as
    // well.
    return QString();
}

QString Utils::getLogicalChannelForPennetForm(uint logicalChannel)
{
    return getLogicalChannelForPennetForm(logicalChannel, openRaceNaming());
}

QString Utils::getLogicalChannelForPennetForm(uint logicalChannel, const ChannelNaming &race)
{
    if (race.isVintageCarsRace) {
        // Both channels of a pair share a digit: 0 and 1 give "Tube 1" and "Manual 1", while 18
        // and 19 give "Tube 0" and "Manual 0".
        const QString digit = QString::number((logicalChannel / 2 + 1) % 10);
        const QString prefix = logicalChannel % 2 != 0 ? tr("Manual") : tr("Tube");
        return prefix + QStringLiteral(" %1").arg(digit);
    }
    // Flag 0 and no bib number rule out the flagged split and the blanked tube digit, so the form
    // shows the plain name of the channel.
    return getLogicalChannelString(logicalChannel, 0, boost::none, race);
}

QString Utils::getPhysicalChannelString(uint logicalChannel)
{
    Application *application = applicationPointer.data();
    return application ? application->physicalChannelName(static_cast<int>(logicalChannel)) : QString();
}

uint Utils::getPenaltyPrecision()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    // The 0 for a missing race is separate from the overload's fallback, which answers whole
    // seconds for a precision it does not know.
    return race ? getPenaltyPrecision(RaceAccess::installed().pointPrecision(*race)) : 0;
}

uint Utils::getPenaltyPrecision(int pointPrecision)
{
    switch (pointPrecision) {
    case Vek3Enum::POINT_PRECISION_MIL:
        return Vek3Enum::TIME_PRECISION_MIL;
    case Vek3Enum::POINT_PRECISION_CEN:
        return Vek3Enum::TIME_PRECISION_CEN;
    case Vek3Enum::POINT_PRECISION_DEC:
        return Vek3Enum::TIME_PRECISION_DEC;
    // Whole points and unknown precisions both end here, whereas roundPenalty leaves a penalty of
    // unknown precision unrounded.
    default:
        return Vek3Enum::TIME_PRECISION_SEC;
    }
}

int Utils::formatBibNumberText(const QString &text, QString &out, int width, bool forerunner)
{
    // For a forerunner the given text is ignored altogether, and the translated word goes through
    // the same fitting.
    const QString source = forerunner ? tr("Forerunner") : text;
    // The width serves as a string index and length below, so a negative one is treated as 0,
    // which gives an empty result.
    if (width < 0)
        width = 0;
    if (source.size() <= width) {
        out = source.leftJustified(width, QLatin1Char(' '));
        // Returns the length before padding: "AB" in width 5 fills out with three spaces but
        // returns 2.
        return source.size();
    }
    // Takes one character beyond the width to see whether the cut falls inside a word. It exists,
    // because the text is longer than the width here.
    QString cut = source.left(width + 1);
    const QChar space(QLatin1Char(' '));
    // A space just past the edge means that the last word ends exactly there and needs no dot:
    // "Anna Smith" in width 4 stays "Anna". In width 7 it becomes "Anna S.".
    if (cut.at(width) != space) {
        if (width > 1 && cut.at(width - 1) != space)
            cut[width - 1] = QLatin1Char('.');
        // Must follow the dot, which it overwrites. In width 6 the cut leaves "Anna S", whose last
        // letter first becomes a dot and then a space, so no stray mark remains after the name.
        if (width > 2 && cut.at(width - 2) == space)
            cut[width - 1] = space;
    }
    out = cut.left(width);
    return width;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
