// The show-jumping section of the configuration printout: concourse,
// scoring table, the times and time penalty of each phase, the signals, the
// display and ranking options, the point accuracy and, for two concourse
// types, the ranking basis or the adding of the previous run. Each piece
// takes the printer mutex on its own; without a show-jumping race nothing
// is printed. And the show-jumping rule of the ranking printout: which
// rankings print penalties.

#include "programs/showjumping/prgshowjumping.h"

#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "printouts/printfformat.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <cstdlib>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace PrintoutConstants;
// Turns the ticks left over after whole seconds into the two decimals of a time-penalty row; a
// hundred of them make a second.
constexpr qint64 TICKS_PER_HUNDREDTH = 500;

// Only the types on which the section's rows depend. Types 1, 4 and 5 also exist and get their
// text from concourseText.
enum ConcourseType { ONE_PHASE = 0, TWO_PHASES_SEP = 2, BARRAGE = 3 };

// The macro only marks the text; the translation is looked up in the Printer context when the row
// is printed. A translation must keep the %3lld, as a 64-bit number is passed for it.
const Printer::FormatText START_TIME_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "StartT.: %3lld s", "");
const Printer::FormatText MAX_TIME_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "TMax   : %3lld s", "");
const Printer::FormatText TIME_LIMIT_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "LimitT.: %3lld s", "");
// The arguments are passed in the order penalty, whole seconds, hundredths, and printTimePenalty
// searches for the first %lld to place a sign. Translations of both formats must keep that order.
const Printer::FormatText POINTS_OVER_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Pts T>Tmax %s every %lld.%02lld sec.", "");
const Printer::FormatText PENALTY_OVER_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Pen. T>Tmax %s every %lld.%02lld sec.", "");

// Types 0, 4 and 5 share one text. The default covers 3 and also any value not listed, so a new
// type would be printed as a barrage until it gets its own case.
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

// Any finish that is not the start channel is printed as STOP, unlike the first phase's finish
// below, which has AUX as a third text.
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
    // The caller prints the label first and ends the line afterwards, so an empty result leaves
    // the label alone on its row.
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

// Odd values add at the beginning and even ones above 0 at the end; the pairs stand for time with
// penalties, penalties only, and time only.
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

// A phase's three time rows.
void printPhaseTimes(Printer &printer, qint64 startTime, qint64 maxTime, qint64 timeLimit)
{
    // The values are whole seconds and are printed as they are set, so a maximum or limit of 0,
    // which the running time takes as none, appears as 0 s.
    printer.printFormattedText(0, 0, (Printer::trFormat(START_TIME_FORMAT) + "\r\n").constData(), qlonglong(startTime));
    printer.printFormattedText(0, 0, (Printer::trFormat(MAX_TIME_FORMAT) + "\r\n").constData(), qlonglong(maxTime));
    printer.printFormattedText(0, 0, (Printer::trFormat(TIME_LIMIT_FORMAT) + "\r\n").constData(), qlonglong(timeLimit));
}

// A phase's time-penalty row.
void printTimePenalty(Printer &printer, bool points, bool subtract, double coefficient, qint64 step)
{
    // Held as a byte array of its own because a sign may be inserted before it is used.
    QByteArray format = Printer::trFormat(points ? POINTS_OVER_FORMAT : PENALTY_OVER_FORMAT) + "\r\n";
    // The sign of a negative step stands once, before its whole seconds.
    if (step < 0) {
        // Dividing a negative step would put the sign on both numbers, or lose it in whole seconds
        // of 0. The format gets one minus and the length is printed without sign: -62,500 ticks
        // give -1.25, and -25,000 give -0.50.
        const int wholeSeconds = format.indexOf("%lld");
        if (wholeSeconds >= 0)
            format.insert(wholeSeconds, '-');
    }
    const qint64 length = std::llabs(step);
    // The coefficient is stored without regard to the direction, so the sign is turned here when
    // exceeding the maximum time subtracts: a coefficient of 4 is then displayed as -4.
    const QByteArray penalty =
        DateTime::displayPenalty(subtract ? -coefficient : coefficient, Vek3Enum::QFMT_RUNNING).toUtf8();
    printer.printFormattedText(0, 0, format.constData(), penalty.constData(), qlonglong(length / TICKS_PER_SECOND),
                               qlonglong((length % TICKS_PER_SECOND) / TICKS_PER_HUNDREDTH));
}

} // namespace

// Prints the section row by row from the program's settings and the race of the printer. Rows for
// the second phase depend on the current run being a two-phase one, while the barrage, ranking
// basis and previous-run rows depend on the concourse type. Labels speak of points or penalties
// according to the race's display mode.
void PrgShowJumping::printConfigurationSection(Printer &printer) const
{
    const RunningRace *race = printer.runningRace;
    if (!race)
        return;
    const bool points = race->penaltyPointVisualizationMode() == Vek3Enum::PTS;
    const bool twoPhases = isTwoPhases(int(race->currentRun()));
    const int concourse = concourseType;

    // The translated heading becomes part of the format string and goes through formatLiteral
    // first; the concourse text is passed as an argument, so nothing in it can be read as a
    // format.
    printer.printFormattedText(1, 2, (formatLiteral(Printer::tr("Concourse")) + ":\r\n%s").constData(),
                               concourseText(concourse).toUtf8().constData());
    printer.printLineFeed(1);
    // A race to points under table A prints this title in place of its tables, also when it has
    // two phases. With any other table, or when penalties are shown, the tables themselves are
    // printed.
    if (tableFISE == QLatin1String("A") && points) {
        if (isTakeDisqualified)
            printer.printText(
                1, 2, Printer::tr("Race to point") + LINE_END + Printer::tr("Disqualified included") + LINE_END);
        else
            printer.printText(0, 2, Printer::tr("Race to point") + LINE_END);
    } else if (twoPhases) {
        printer.printText(0, 2, Printer::tr("Table Phase 1") + QStringLiteral(": ") + tableFISE + LINE_END);
        printer.printText(0, 2, Printer::tr("Table Phase 2") + QStringLiteral(": ") + tableFISE2 + LINE_END);
    } else {
        printer.printText(0, 2, Printer::tr("Table") + QStringLiteral(": ") + tableFISE + LINE_END);
    }
    printPhaseTimes(printer, startTime, maxTime, timeLimit);
    // Both phases share the choice between adding and subtracting, while the coefficient and the
    // step are separate for each.
    printTimePenalty(printer, points, isSubtractPenaltyIfMaxTime, coeffMaxTime, secondsForPoint);
    if (twoPhases) {
        printer.printText(0, 2, Printer::tr("Phase 2") + QStringLiteral(":") + LINE_END);
        printPhaseTimes(printer, startTime2, maxTime2, timeLimit2);
        printTimePenalty(printer, points, isSubtractPenaltyIfMaxTime, coeffMaxTime2, secondsForPoint2);
    }
    const QString separator = QStringLiteral(": ");
    printer.printText(0, 2, Printer::tr("Finish signal") + separator + finishText(typeOfStop) + LINE_END);
    if (twoPhases)
        printer.printText(0, 2,
                          Printer::tr("Ph1 finish sig.") + separator + phaseOneFinishText(typeOfStop1) + LINE_END);
    // The start signal of the second phase is printed for this concourse type only, whereas the
    // finish of phase 1 above appears for every two-phase run.
    if (concourse == BARRAGE)
        printer.printText(0, 2, Printer::tr("Ph2 start sig.") + separator + phaseTwoStartText(typeOfStart2) + LINE_END);
    printer.printText(0, 2,
                      Printer::tr("Visualize penalty on displayboard") + separator
                          + Printer::yesNoLine(isShowPenaltyOnDisplayboard));
    printer.printText(0, 2,
                      Printer::tr("Delete after first phase") + separator + Printer::yesNoLine(isDeletedAfterPhase1));
    printer.printText(0, 2,
                      Printer::tr("Auto lines block after every event") + separator
                          + Printer::yesNoLine(isBreakLineAfterEvent));
    printer.printText(0, 2,
                      (points ? Printer::tr("Take point for 2nd phase") : Printer::tr("Take penalty for 2nd phase"))
                          + separator + Printer::yesNoLine(isTakePointForPhase2));
    // The direction follows from the same option that turns the sign of the time penalty: when
    // passing the maximum time subtracts, more is better and the ranking is descending.
    printer.printText(0, 2,
                      (points ? Printer::tr("Points Ranking") : Printer::tr("Penalty Ranking")) + separator
                          + (isSubtractPenaltyIfMaxTime ? Printer::tr("Descending") : Printer::tr("Ascending"))
                          + LINE_END);
    printer.printText(
        0, 2, Printer::tr("Equal penalty - equal rank") + separator + Printer::yesNoLine(isEqualPenaltyEqualRank));
    if (twoPhases)
        printer.printText(0, 2,
                          Printer::tr("Equal penalty - equal rank (First Phase)") + separator
                              + Printer::yesNoLine(isEqualPenaltyEqualRankFirstPhase));
    printer.printText(0, 2, Printer::tr("Start without countdown") + separator + Printer::yesNoLine(isNoWaitCountdown));
    printer.printText(0, 2, Printer::tr("Point accuracy") + separator);
    const QString word = accuracyWord(race->pointPrecision());
    if (!word.isEmpty())
        printer.printText(0, 2, word);
    // Printed on its own so that the row ends even when the accuracy has no word.
    printer.printText(0, 2, LINE_END);
    printer.printText(
        0, 2, Printer::tr("Take delay after countdown") + separator + Printer::yesNoLine(isTakeDelayAfterCountdown));
    if (concourse == TWO_PHASES_SEP)
        printer.printText(0, 2, Printer::tr("Ranking based on") + separator + rankingBasis(phaseRankType) + LINE_END);
    if (concourse == ONE_PHASE)
        printer.printText(0, 2,
                          Printer::tr("Add previous run") + separator + addPreviousRunText(addPreviousRuns) + LINE_END);
}

// Tells whether a ranking of this run prints penalties, which depends on table A applying to the
// phase that the ranking counts. Every path returns a set value, so the caller never gets an empty
// one from here.
boost::optional<bool> PrgShowJumping::printsPenaltyRanking(int run) const
{
    const QString A = QStringLiteral("A");
    const bool fise = getTableFISEOfRun(run) == A;
    const bool fise2 = getTableFISE2OfRun(run) == A;
    // With a single phase the ranking basis has no meaning, and the first table decides alone.
    if (!isTwoPhases(run))
        return fise;
    // The cases follow the numbers of rankingBasis. Basis 3 takes its points from the second
    // phase, so it looks at the second table like 0, 4 and 5. With table A in phase 1 and C in
    // phase 2, basis 0 gives false, while 1 and 2 give true.
    switch (getPhaseRankTypeOfRun(run)) {
    case 0:
    case 4:
    case 5:
    case 3:
        return fise2;
    case 1:
        return fise || fise2;
    case 2:
        return fise;
    default:
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
