// The show-jumping section of the configuration printout: concourse,
// scoring table, the times and time penalty of each phase, the signals, the
// display and ranking options, the point accuracy and, for two concourse
// types, the ranking basis or the adding of the previous run. Each piece
// takes the printer mutex on its own; without a show-jumping race nothing
// is printed.

#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "printouts/printfformat.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <cstdlib>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace PrintoutConstants;
// Ticks in a hundredth of a second. What remains of a second is divided by this to fill a
// two-digit field, so the result stays within 0 to 99 only while TICKS_PER_SECOND is no more than
// 50000.
constexpr qint64 TICKS_PER_HUNDREDTH = 500;

// Just the types that printConfigShowJumping tests for. The field itself is a plain int with
// further values, which concourseText maps.
enum ConcourseType { ONE_PHASE = 0, TWO_PHASES_SEP = 2, BARRAGE = 3 };

// Marked here for translation and translated only when printed, through trFormat. A translation
// has to keep the %3lld, because the value is passed as a qlonglong.
const Printer::FormatText START_TIME_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "StartT.: %3lld s", "");
const Printer::FormatText MAX_TIME_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "TMax   : %3lld s", "");
const Printer::FormatText TIME_LIMIT_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "LimitT.: %3lld s", "");
// The arguments follow in this order: penalty text, whole seconds, hundredths. The 02 in the last
// conversion keeps 5 hundredths readable as .05 and not as .5.
const Printer::FormatText POINTS_OVER_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Pts T>Tmax %s every %lld.%02lld sec.", "");
const Printer::FormatText PENALTY_OVER_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Pen. T>Tmax %s every %lld.%02lld sec.", "");

// Types 0, 4 and 5 share one text. The default covers type 3 and also any number not listed, so an
// unexpected value still prints as a barrage.
QString concourseText(int concourseType)
{
    switch (concourseType) {
    case 0:
    case 4:
    case 5:
        return Printer::tr("Single");
    case 1:
        return Printer::tr("2, single score");
    case 2:
        return Printer::tr("2, two scores");
    default:
        return Printer::tr("Consecutive Barrage");
    }
}

// Two outcomes only: whatever is not QSTART reads as STOP, unlike the phase signals below, which
// have AUX for the rest.
QString finishText(uint typeOfStop)
{
    return typeOfStop == Vek3Enum::QSTART ? QStringLiteral("START") : QStringLiteral("STOP");
}

QString phaseOneFinishText(uint typeOfStop1)
{
    if (typeOfStop1 == Vek3Enum::QSTART)
        return QStringLiteral("START");
    return typeOfStop1 == Vek3Enum::QSTOP ? QStringLiteral("STOP") : QStringLiteral("AUX");
}

// The one signal text that knows a radio lap channel; every channel not listed reads as AUX.
QString phaseTwoStartText(uint typeOfStart2)
{
    switch (typeOfStart2) {
    case Vek3Enum::QSTART:
        return QStringLiteral("START");
    case Vek3Enum::QSTOP:
        return QStringLiteral("STOP");
    case Vek3Enum::QLAP2:
        return QStringLiteral("RADIO LAP 2");
    default:
        return QStringLiteral("AUX");
    }
}

// Empty for a precision without a word.
QString accuracyWord(qint64 pointPrecision)
{
    // The caller tests for the empty result and then leaves the word out, but still ends the line.
    switch (pointPrecision) {
    case Vek3Enum::POINT_PRECISION_UNIT:
        return Printer::tr("Units");
    case Vek3Enum::POINT_PRECISION_DEC:
        return Printer::tr("Tenths");
    case Vek3Enum::POINT_PRECISION_CEN:
        return Printer::tr("Cents");
    case Vek3Enum::POINT_PRECISION_MIL:
        return Printer::tr("Thousandths");
    default:
        return QString();
    }
}

// Empty for a value without a text.
QString rankingBasis(int phaseRankType)
{
    // The caller does not test for the empty result: the label is printed with nothing after it.
    switch (phaseRankType) {
    case 0:
        return Printer::tr("Second phase");
    case 1:
        return Printer::tr("Total");
    case 2:
        return Printer::tr("First phase");
    case 3:
        return Printer::tr("Point 2nd/Time 1st phase");
    case 4:
        return Printer::tr("Optimal time one side");
    case 5:
        return Printer::tr("Optimal time two sides");
    default:
        return QString();
    }
}

// The values come in pairs: 1 and 2 add time and penalties, 3 and 4 only penalties, 5 and 6 only
// time, the odd one at the begin and the even one at the end. Any other value gives an empty text
// after the label.
QString addPreviousRunText(int addPreviousRuns)
{
    switch (addPreviousRuns) {
    case 0:
        return Printer::tr("No");
    case 1:
        return Printer::tr("Time & penalties at the begin");
    case 2:
        return Printer::tr("Time & penalties at the end");
    case 3:
        return Printer::tr("Only penalties at the begin");
    case 4:
        return Printer::tr("Only penalties at the end");
    case 5:
        return Printer::tr("Only time at the begin");
    case 6:
        return Printer::tr("Only time at the end");
    default:
        return QString();
    }
}

} // namespace

// Serves both phases. The three values are printed as whole seconds just as they come, with no
// division by ticks, unlike the step of the time penalty.
void Printer::printShowJumpingPhaseTimes(qint64 startTime, qint64 maxTime, qint64 timeLimit)
{
    printFormattedText(0, 0, (trFormat(START_TIME_FORMAT) + "\r\n").constData(), qlonglong(startTime));
    printFormattedText(0, 0, (trFormat(MAX_TIME_FORMAT) + "\r\n").constData(), qlonglong(maxTime));
    printFormattedText(0, 0, (trFormat(TIME_LIMIT_FORMAT) + "\r\n").constData(), qlonglong(timeLimit));
}

// Prints how much penalty each started step beyond the maximum time costs, as one line. The step
// is in ticks and is split into whole seconds and hundredths; points only chooses the wording.
void Printer::printShowJumpingTimePenalty(bool points, bool subtract, double coefficient, qint64 step)
{
    QByteArray format = trFormat(points ? POINTS_OVER_FORMAT : PENALTY_OVER_FORMAT) + "\r\n";
    // The sign of a negative step stands once, before its whole seconds.
    if (step < 0) {
        // The minus goes into the format itself, turning %lld.%02lld into -%lld.%02lld, because
        // the digits are printed from the absolute value. The search cannot hit the hundredths,
        // which are written %02lld. A translation without %lld gives -1 and is left as it is.
        const int wholeSeconds = format.indexOf("%lld");
        if (wholeSeconds >= 0)
            format.insert(wholeSeconds, '-');
    }
    // Division and remainder both keep the sign in C++, so a negative step would put a second
    // minus into the hundredths, and a step shorter than a second would lose the sign of its whole
    // part, which is 0.
    const qint64 length = std::llabs(step);
    // Subtracting is shown by turning the sign of the coefficient. The bytes are kept in a local
    // because the %s below reads them through a bare pointer.
    const QByteArray penalty = DateTime::displayPenalty(subtract ? -coefficient : coefficient,
                                                        Vek3Enum::QFMT_RUNNING)
                                   .toUtf8();
    // At 50000 ticks a second, a step of 62500 gives 1 whole second and a remainder of 12500,
    // which is 25 hundredths: 1.25. Hundredths are cut, not rounded.
    printFormattedText(0, 0, format.constData(), penalty.constData(), qlonglong(length / TICKS_PER_SECOND),
                       qlonglong((length % TICKS_PER_SECOND) / TICKS_PER_HUNDREDTH));
}

void Printer::printConfigShowJumping()
{
    const RunningRace *race = runningRace;
    const PrgShowJumping *program = race ? race->prgShowJumping : nullptr;
    if (!program)
        return;
    // Chooses between point and penalty wording throughout the section; the flags printed beside
    // the words are the same in both cases.
    const bool points = race->penaltyPointVisualizationMode() == Vek3Enum::PTS;
    // Depends on the current run, while concourse below is the fixed type. Some later lines test
    // one and some the other, so they are not interchangeable.
    const bool twoPhases = program->isTwoPhases(int(race->currentRun()));
    const int concourse = program->concourseType;

    // The text goes in as a %s argument, so its UTF-8 bytes must last through the call; the
    // temporary lives until the end of the statement.
    printFormattedText(1, 2, (formatLiteral(tr("Concourse")) + ":\r\n%s").constData(),
                       concourseText(concourse).toUtf8().constData());
    printLineFeed(1);
    // Tested before the two phases, so table A with points prints the race to point and no table
    // line for either phase.
    if (program->tableFISE == QLatin1String("A") && points) {
        if (program->isTakeDisqualified)
            printText(1, 2, tr("Race to point") + LINE_END + tr("Disqualified included") + LINE_END);
        else
            printText(0, 2, tr("Race to point") + LINE_END);
    } else if (twoPhases) {
        printText(0, 2, tr("Table Phase 1") + QStringLiteral(": ") + program->tableFISE + LINE_END);
        printText(0, 2, tr("Table Phase 2") + QStringLiteral(": ") + program->tableFISE2 + LINE_END);
    } else {
        printText(0, 2, tr("Table") + QStringLiteral(": ") + program->tableFISE + LINE_END);
    }
    printShowJumpingPhaseTimes(program->startTime, program->maxTime, program->timeLimit);
    // The subtract flag is shared by both phases; only the coefficient and the step have a second
    // set for phase 2.
    printShowJumpingTimePenalty(points, program->isSubtractPenaltyIfMaxTime, program->coeffMaxTime,
                                program->secondsForPoint);
    if (twoPhases) {
        printText(0, 2, tr("Phase 2") + QStringLiteral(":") + LINE_END);
        printShowJumpingPhaseTimes(program->startTime2, program->maxTime2, program->timeLimit2);
        printShowJumpingTimePenalty(points, program->isSubtractPenaltyIfMaxTime, program->coeffMaxTime2,
                                    program->secondsForPoint2);
    }
    const QString separator = QStringLiteral(": ");
    printText(0, 2, tr("Finish signal") + separator + finishText(program->typeOfStop) + LINE_END);
    if (twoPhases)
        printText(0, 2, tr("Ph1 finish sig.") + separator + phaseOneFinishText(program->typeOfStop1) + LINE_END);
    // Depends on the concourse type alone, not on twoPhases as the line before does.
    if (concourse == BARRAGE)
        printText(0, 2, tr("Ph2 start sig.") + separator + phaseTwoStartText(program->typeOfStart2) + LINE_END);
    // The yes/no lines add no LINE_END after yesNoLine, whereas the lines with a text value do.
    printText(0, 2, tr("Visualize penalty on displayboard") + separator + yesNoLine(program->isShowPenaltyOnDisplayboard));
    printText(0, 2, tr("Delete after first phase") + separator + yesNoLine(program->isDeletedAfterPhase1));
    printText(0, 2, tr("Auto lines block after every event") + separator + yesNoLine(program->isBreakLineAfterEvent));
    printText(0, 2,
              (points ? tr("Take point for 2nd phase") : tr("Take penalty for 2nd phase")) + separator
                  + yesNoLine(program->isTakePointForPhase2));
    // The same flag that turns the sign of the time penalty also decides the direction of the
    // ranking shown here.
    printText(0, 2,
              (points ? tr("Points Ranking") : tr("Penalty Ranking")) + separator
                  + (program->isSubtractPenaltyIfMaxTime ? tr("Descending") : tr("Ascending")) + LINE_END);
    printText(0, 2, tr("Equal penalty - equal rank") + separator + yesNoLine(program->isEqualPenaltyEqualRank));
    if (twoPhases)
        printText(0, 2,
                  tr("Equal penalty - equal rank (First Phase)") + separator
                      + yesNoLine(program->isEqualPenaltyEqualRankFirstPhase));
    printText(0, 2, tr("Start without countdown") + separator + yesNoLine(program->isNoWaitCountdown));
    // Label, word and line end are printed separately, so the line is closed even when the
    // precision has no word.
    printText(0, 2, tr("Point accuracy") + separator);
    const QString word = accuracyWord(race->pointPrecision());
    if (!word.isEmpty())
        printText(0, 2, word);
    printText(0, 2, LINE_END);
    printText(0, 2, tr("Take delay after countdown") + separator + yesNoLine(program->isTakeDelayAfterCountdown));
    if (concourse == TWO_PHASES_SEP)
        printText(0, 2, tr("Ranking based on") + separator + rankingBasis(program->phaseRankType) + LINE_END);
    // Only for type 0. Types 4 and 5 also print as Single above but get no such line.
    if (concourse == ONE_PHASE)
        printText(0, 2, tr("Add previous run") + separator + addPreviousRunText(program->addPreviousRuns) + LINE_END);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
