// Character-board layouts of the bib with its time, rank or name, the places
// of the ranking, and the static split, lap and speed lines.

#include "boards/availabledisplayboards.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int NIXEL = 0;
constexpr int NO_BIB = 1000;
constexpr int CLEAR_ROW_CODE = 65;
constexpr int SHOW_TIME_PENALTY = 134;
constexpr int SHOW_TIME_FINAL = 138;
constexpr int RANKING_SHOWN = 133;
constexpr int SHOW_LINE = 50;
constexpr int RANKED_PLACE_LAYOUT = 137;

// Layout texts translate in the layouts' context, not the base class's.
QString layoutText(const char *text, const char *disambiguation = nullptr)
{
    return QCoreApplication::translate("AvailableDisplayboards", text, disambiguation);
}

QString sampleWith(const QString &format, const QString &time)
{
    QString text = format;
    return text.replace(QLatin1String("%s"), time);
}

boost::optional<int> optionalInt(const boost::optional<uint> &value)
{
    return value ? boost::optional<int>(int(*value)) : boost::none;
}

// Three characters of bib: "---" above 999.
QByteArray threeDigitBib(uint bib)
{
    return bib <= 999 ? QByteArray::number(bib).rightJustified(3, ' ') : QByteArrayLiteral("---");
}

int precisionOf(const RunningRace *race)
{
    return race ? int(race->timePrecision()) : int(Vek3Enum::TIME_PRECISION_CEN);
}

} // namespace

QVariant AvailableDisplayboards::nixelNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    RunningRace *race = runningRace();
    const int precision = precisionOf(race);
    const bool cen = precision == int(Vek3Enum::TIME_PRECISION_CEN);
    const int column = cen ? 3 : 4;
    const uint widthCode = cen ? 0x600u : 0x500u;
    const uint bib = command.bibNumber && *command.bibNumber != 0 ? *command.bibNumber : uint(NO_BIB);
    const int i = int(boardIndex);
    const bool keep = (race && (race->programType() == RunningRace::PARALLEL_SLALOM
                                || race->programType() == RunningRace::DUAL_TIMER))
        && command.programValue2 && *command.programValue2 == 1;
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case SHOW_TIME_FINAL: {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, NIXEL, nullptr, column, int(widthCode), result, nullptr, nullptr, nullptr);
        if (time) {
            writeLine(lineAddress(i, 0), "%s", threeDigitBib(bib).constData());
        } else {
            releaseDisplayTimer(0);
            clearRowShort(i);
        }
        EventsListModelEx *events = m_eventsModel;
        const EventPtr start = events && race && race->programType() == RunningRace::SHOW_JUMPING
            ? events->findStart(QVariant(), int(bib), command.run, EventPtr(), false, false)
            : EventPtr();
        if (start && (start->getFlag() & ELIMINATED_FLAG)) {
            writeLine(lineAddress(i, 3), "%s", boardText(layoutText(" Elim.")).toLatin1().constData());
        } else if (time) {
            writeTimeField(lineAddress(i, column), time, widthCode, precision, 0);
        } else {
            releaseDisplayTimer(0);
            writeLine(lineAddress(i, 3), "%s", "         ");
        }
        break;
    }
    case SHOW_TIME_PENALTY: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        int penaltyPrecision = precision;
        collectDisplayData(command, time, NIXEL, nullptr, 0, boost::none, result, &penalty, &penaltyPrecision,
                           nullptr);
        const QString mark = QCoreApplication::translate("AvailableDisplayboards", "P", "Penalty");
        writeTimeField(lineAddress(i, column), penalty, widthCode, penaltyPrecision,
                       mark.isEmpty() ? 0 : mark.at(0).toLatin1(), true);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        if (!startCharacterRunningTime(command, boardIndex, &CyclicDisplayboard::runningTimePage7, 0, 0)) {
            clearRowShort(i);
        }
        writeLine(lineAddress(i, 0), "%s",
                  command.displayMode == Vek3Enum::SHOW_GROUP ? "   " : threeDigitBib(bib).constData());
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        if (!keep)
            clearPages(0);
        clearRowShort(i);
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        if (!keep)
            clearPages(0);
        break;
    default:
        return characterLayoutAnswer(
            command.code, sampleWith(QStringLiteral("123 %s"), sampleTime(5, precision, false)), 19);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case SHOW_TIME_PENALTY:
    case SHOW_TIME_FINAL: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        int precision = 0;
        const boost::optional<int> board = i;
        collectDisplayData(command, time, NIXEL, &board, 9, boost::none, result, &penalty, &precision, nullptr);
        if (command.code == SHOW_TIME_PENALTY || command.code == SHOW_TIME_FINAL)
            break;
        if (time) {
            const boost::optional<int> group = optionalInt(command.groupIndex);
            drawRankLaneHeader(optionalInt(command.bibNumber), command.logicalChannel, command.run, &group, i, 0, 0,
                               false, command.optionFlag);
        } else {
            releaseDisplayTimer(0);
            clearRowLong(i);
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        if (stoppedAtFirstArrival())
            break;
        if (!startCharacterRunningTime(command, boardIndex, &CyclicDisplayboard::runningTimePage5, 9, 0)) {
            clearRowLong(i);
        }
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        clearRowLong(i);
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        break;
    default:
        return characterLayoutAnswer(command.code, sampleWith(QStringLiteral("123 4567 %s"), characterSampleTime(9)),
                                     28);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelLetteredRankTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    const bool swimming = programKind() == RunningRace::SWIMMING;
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case SHOW_TIME_PENALTY:
    case SHOW_TIME_FINAL: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        int precision = 0;
        const boost::optional<int> board = i;
        collectDisplayData(command, time, NIXEL, &board, 9, boost::none, result, &penalty, &precision, nullptr);
        if (command.code == SHOW_TIME_PENALTY || command.code == SHOW_TIME_FINAL)
            break;
        if (time) {
            const boost::optional<int> group = optionalInt(command.groupIndex);
            drawRankLaneHeader(optionalInt(command.bibNumber), command.logicalChannel, command.run, &group, i, 0, 0,
                               true, command.optionFlag);
        } else {
            releaseDisplayTimer(0);
            const QString placeholder = swimming ? layoutText("R   L             ", "Ranking & Lane")
                                                 : layoutText("R   N             ", "Ranking & Number");
            writeLine(lineAddress(i, 0), "%s", boardText(placeholder).toLatin1().constData());
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        if (!startCharacterRunningTime(command, boardIndex, &CyclicDisplayboard::runningTimePage6, 9, 0)) {
            clearRowLong(i);
        }
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        clearRowLong(i);
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        break;
    default:
        return characterLayoutAnswer(
            command.code, sampleWith(swimming ? layoutText("R12 L345 %s") : layoutText("R12 N345 %s"), characterSampleTime(9)), 28);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankNumberLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    // The translated letters are values, never part of a format.
    const auto writeBib = [&](bool dashed) {
        QString text;
        if (!dashed && command.bibNumber && *command.bibNumber <= 999)
            text = layoutText("R", "Rank") + QStringLiteral("   ") + layoutText("N", "Number")
                + QString::fromLatin1(QByteArray::number(*command.bibNumber).rightJustified(3, ' '));
        else
            text = layoutText("R   N--- ", "Ranking & Number");
        writeLine(lineAddress(i, 0), "%s", boardText(text).toLatin1().constData());
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        writeBib(false);
        break;
    case DisplayboardCommand::SHOW_TIME: {
        const boost::optional<int> group = optionalInt(command.groupIndex);
        drawRankLaneHeader(optionalInt(command.bibNumber), command.logicalChannel, command.run, &group, i, 0, 0, true,
                           command.optionFlag);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        writeBib(command.displayMode == Vek3Enum::SHOW_GROUP);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(i);
        break;
    default:
        return characterLayoutAnswer(command.code, QStringLiteral("R12 N345"), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelAthleteNameLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::START_RUNNING_TIME:
        athleteNameText(command.displayMode, optionalInt(command.bibNumber), command.run, 3 * i, 1, NIXEL, 0, 0, 0,
                        18, 14, true, 18, 0, nullptr, false);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowLong(i);
        invalidateRowNames(i, true, false, false);
        break;
    default:
        return characterLayoutAnswer(command.code, layoutText("Name"), 23);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankedPlace(DisplayboardCommand command, uint boardIndex, int place)
{
    // Both groups draw; the catalogue answers group 0's questions, so group 1
    // asks them as group 0.
    if (command.group != 0 && isLayoutQuery(command.code)) {
        command.group = 0;
        return catalogueLayout(RANKED_PLACE_LAYOUT + place - 1)(command, boardIndex);
    }
    const int i = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case RANKING_SHOWN:
    case DisplayboardCommand::START_RUNNING_TIME:
        drawRankedEntry(place, i, 4, optionalInt(command.groupIndex));
        break;
    case DisplayboardCommand::CLEAR:
    case CLEAR_ROW_CODE:
        writeLine(lineAddress(i, 0), "%s", QByteArray(36, ' ').constData());
        invalidateRowNames(i, true, false, false);
        break;
    default: {
        const QString sample = QString(layoutText("%3u 45678 %s Name"))
                                   .replace(QLatin1String("%3u"), QString::number(place).rightJustified(3, QLatin1Char(' ')));
        return characterLayoutAnswer(command.code, sampleWith(sample, characterSampleTime(9)),
                                     hasPenaltyColumn(0) ? 61 : 51);
    }
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankedPlaceLayout1(DisplayboardCommand command, uint boardIndex)
{
    return nixelRankedPlace(std::move(command), boardIndex, 1);
}

QVariant AvailableDisplayboards::nixelRankedPlaceLayout2(DisplayboardCommand command, uint boardIndex)
{
    return nixelRankedPlace(std::move(command), boardIndex, 2);
}

QVariant AvailableDisplayboards::nixelRankedPlaceLayout3(DisplayboardCommand command, uint boardIndex)
{
    return nixelRankedPlace(std::move(command), boardIndex, 3);
}

// The static lines take a group display only while group 0 shows groups too.
bool AvailableDisplayboards::staticLineCommand(DisplayboardCommand &command)
{
    if (command.displayMode == Vek3Enum::SHOW_GROUP && lastCommands[0].displayMode != Vek3Enum::SHOW_GROUP)
        command.code = DisplayboardCommand::CLEAR;
    return command.group == 0;
}

QVariant AvailableDisplayboards::nixelStaticSplitTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::START_RUNNING_TIME:
        if (!findBibEvent(command)) {
            clearRowShort(int(boardIndex));
            break;
        }
        Q_FALLTHROUGH();
    case SHOW_LINE:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case 130:
        command.displayMode = Vek3Enum::SHOW_MANCHE;
        showCharacterTime(command, boardIndex, 0);
        break;
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, characterSampleTime(9), 28);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelStaticLapTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    const auto zeroTime = [&] {
        writeTimeField(lineAddress(int(boardIndex), 0), qint64(0), 0x900u, precisionOf(runningRace()), 0);
    };
    switch (command.code) {
    case DisplayboardCommand::START_RUNNING_TIME:
        if (!findBibEvent(command)) {
            zeroTime();
            break;
        }
        Q_FALLTHROUGH();
    case SHOW_LINE:
    case DisplayboardCommand::SHOW_TIME:
        command.displayMode = Vek3Enum::SHOW_LAP;
        showCharacterTime(command, boardIndex, 0);
        break;
    case DisplayboardCommand::SHOW_BIB:
        zeroTime();
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, characterSampleTime(9), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelSpeedLapLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    const RunningRace *race = runningRace();
    const QString unit = race ? race->getSpeedString() : QString();
    const QString number = layoutText("N", "Number");
    // The unit and the translated letter are values, never part of a format.
    const auto speedLine = [&](const boost::optional<double> &speed, const boost::optional<uint> &bib) {
        const QString value = speed ? QString::asprintf("%6.2f", *speed) : QStringLiteral("---.--");
        const QString bibText = bib ? QString::asprintf("%5u", *bib) : QStringLiteral("     ");
        const QString text = value + unit + QLatin1Char(' ') + number + QLatin1Char('.') + bibText;
        writeLine(lineAddress(int(boardIndex), 0), "%s", boardText(text).toLatin1().constData());
    };
    const auto showSpeed = [&] {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, NIXEL, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
        speedLine(command.bibNumber ? result.AverageSpeed : boost::none, command.bibNumber);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        speedLine(boost::none,
                  command.bibNumber && *command.bibNumber != 0 ? command.bibNumber : boost::optional<uint>());
        break;
    case DisplayboardCommand::SHOW_TIME:
        showSpeed();
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        if (findBibEvent(command))
            showSpeed();
        else
            speedLine(boost::none, command.bibNumber);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowLong(int(boardIndex));
        break;
    default: {
        static const char *const units[] = {"m/s", "kmh", "mph", "knt"};
        const int u = race ? int(race->speedUnit()) : -1;
        const QVariant sample = u >= 0 && u < 4 ? QVariant(QStringLiteral("123.45") + QLatin1String(units[u]))
                                                : QVariant();
        return characterLayoutAnswer(command.code, sample, 23);
    }
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
