/*
 * Prints timing events on the roll, each in one of four layouts, and supplies the words for event
 * codes and channels. printEvent is the way in: it works out a code from flags, bib and channel if
 * the caller gave none, turns code and channel into text and picks the reduced, manual,
 * vintage-car or standard layout. The layout methods neither lock nor check for a race; they rely
 * on printEvent having done both. The eventPrinted signal follows once the lock is released,
 * whether or not anything was printed.
 */
#include "printouts/printer.h"

#include "app/application.h"
#include "models/eventflagbits.h"
#include "printouts/printfformat.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace EventBits;

// Event codes of the timing line.
enum EventCode : uint {
    // The values are positions in CODE_WORDS, so a code and its table row can only be changed
    // together.
    CODE_TIME_OF_DAY = 0,
    CODE_ANNULLED = 1,
    CODE_NOT_STARTED = 2,
    CODE_NOT_FINISHED = 3,
    CODE_DISQUALIFIED = 8,
    CODE_NO_NUMBER = 9,
    CODE_AUTOSTART = 10,
    CODE_GROUP_START = 11,
    CODE_FORERUNNER = 12,
    CODE_SWIMMING_START = 13,
    CODE_MISSED_GATE = 14,
    CODE_SKIPPED = 6,
    CODE_CHRONO_CORRECTION = 5
};

// Option bits of printEvent. This one prints even while isPrintCrono is off; OPTION_DATE adds the
// date and is looked at by the standard layout alone.
constexpr uint OPTION_FORCE = 1;
constexpr uint OPTION_DATE = 2;

constexpr uint MISSED_GATE_CHANNEL = 65521;
constexpr uint TIME_OF_DAY_FORMAT = 16384;
// Time of day with right overwrite, no precision bits.
constexpr uint REDUCED_TIME_FORMAT = 16416;
// Compared with bits 4 to 11 of the physical channel, so the low four bits do not matter: 0x110 to
// 0x11F all match.
constexpr qint64 RADIO_BASE_CHANNEL_BITS = 0x11;
// Bibs from here on carry a lane where the program enters bib numbers: 30004 stands for lane 4.
constexpr qint64 SWIMMING_LANE_BIBS = 30000;

// The long form is translated, with its disambiguation as context; the short form is a fixed
// letter in all languages.
struct CodeWords {
    Printer::FormatText longForm;
    const char *shortForm;
};

// Indexed by event code, so the order of the rows is their meaning. Rows 4 and 7 have no name in
// EventCode and are reached only by a code that the caller passes in.
const CodeWords CODE_WORDS[] = {
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "TD", "2 LETTERS Time of day"), "C"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "AN", "2 LETTERS Annulled"), "A"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "NS", "2 LETTERS Not started"), "P"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "NF", "2 LETTERS Not finish"), "F"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "SU", "2 LETTERS Substitute"), "O"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "CC", "2 LETTERS Chrono correction"), "K"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "SK", "2 LETTERS Skipped"), "S"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "SL", "2 LETTERS Skipped Lap"), "S"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "DQ", "2 LETTERS Disqualified"), "Q"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "CN", "2 LETTERS Chrono without number"), "N"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "AS", "2 LETTERS Autostart"), "U"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "TG", "2 LETTERS Group start"), "G"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "FO", "2 LETTERS Forerunner"), "F"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "St", "2 LETTERS Swimming start"), "S"},
    {QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "MG", "2 LETTERS Missed gate"), "M"},
};

// Fills eleven columns for bibs of up to four digits: code 1, bib 4, the R, run 2, channel 2, mark
// 1. Translations of these formats must keep the conversions, their types and their order, since
// the arguments are passed by position.
const Printer::FormatText REDUCED_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "%1.1s%sR%s%s%c", "Run");
const Printer::FormatText ROW_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "#%-5.1lld R%-3.1lld", "Run");
const Printer::FormatText PHASE_ROW_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "#%-5.1lld R%-2.1dP%d", "Run Phase");
// Heat and lane rows both take nine columns, like the bib row, so the time begins in the same
// place whichever is printed.
const Printer::FormatText HEAT_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "%2.2s Ht%-3.1d ", "Heat");
const Printer::FormatText LANE_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "%2.2s Ln%-3.1u ", "Lane");
const Printer::FormatText VINTAGE_ANNULLED_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "  ANN %s%1.1lld%c ", "");

// The code of an event that the caller gave none.
uint eventCodeOf(const Entities::Event &event, const RunningRace &race)
{
    // The order of the tests is the priority. An event both annulled and disqualified is reported
    // as annulled, and one of the flags up to here outranks whatever the channel says.
    const qint64 flags = event.getFlag();
    const uint channel = uint(event.getLogicalChannel());
    if (flags & ANN_FLAG)
        return CODE_ANNULLED;
    if (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG))
        return CODE_SKIPPED;
    if (flags & SQ_FLAG)
        return CODE_DISQUALIFIED;
    if (flags & NP_FLAG)
        return CODE_NOT_STARTED;
    if (flags & NA_FLAG)
        return CODE_NOT_FINISHED;
    if (channel == MISSED_GATE_CHANNEL)
        return CODE_MISSED_GATE;
    // Tested before the forerunner, keyboard and automatic flags, so a keyed-in time without a bib
    // counts as one without number, not as a correction.
    if (event.getBibNumber() == 0)
        return CODE_NO_NUMBER;
    if (flags & FORERUNNER_FLAG)
        return CODE_FORERUNNER;
    if (flags & KEYB_FLAG)
        return CODE_CHRONO_CORRECTION;
    if (flags & AUTO_FLAG)
        return CODE_AUTOSTART;
    // Reached only by starts that none of the tests above claimed. Group mode goes before heats
    // when both apply.
    if (channel == Vek3Enum::QSTART) {
        if (race.isGroupMode())
            return CODE_GROUP_START;
        if (PrintProgram::of(&race).startsHeats())
            return CODE_SWIMMING_START;
    }
    return CODE_TIME_OF_DAY;
}

QString inputName(qint64 physicalChannel)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return QString();
    // The trailing blank fills the name to six characters, the width of the input field in the
    // standard row.
    if (application->versionType() == Vek3Enum::SORVIK_VERSION
        && ((physicalChannel >> 4) & 0xFF) == RADIO_BASE_CHANNEL_BITS)
        return QStringLiteral("RAD.B ");
    return application->physicalChannelName(int(physicalChannel));
}

} // namespace

QString Printer::eventCodeText(uint code) const
{
    // The code may come from the caller, so it is checked against the table. An unknown one gives
    // empty text, which the "%2.2s" fields print as two blanks.
    if (code >= std::size(CODE_WORDS))
        return QString();
    const CodeWords &words = CODE_WORDS[code];
    return isReducedPrintout ? QLatin1String(words.shortForm)
                             : tr(words.longForm.source, words.longForm.disambiguation);
}

// Gives two characters in the reduced form, and words padded to five in the long one. The "not
// finished" and "not started" flags replace the channel's word, in that order, unless the program
// wants absences shown as channels. The group variant exists only in the long form.
QString Printer::eventChannelName(uint logicalChannel, qint64 flags) const
{
    const bool reduced = isReducedPrintout;
    const RunningRace *race = runningRace;
    const PrintProgram &answers = PrintProgram::of(race);
    const bool channelsOnly = answers.printsAbsencesAsChannels();
    if ((flags & NA_FLAG) && !channelsOnly)
        return reduced ? tr("NF", "2 LETTERS DID NOT FINISH") : tr("DNF  ", "5 LETTERS DID NOT FINISH");
    if ((flags & NP_FLAG) && !channelsOnly) {
        if (reduced)
            return tr("NS", "2 LETTERS DID NOT STARTED");
        if (logicalChannel == Vek3Enum::QSTART && answers.startsInGroups())
            return tr("DNS G", "5 LETTERS DID NOT STARTED GROUP");
        return tr("DNS  ", "5 LETTERS DID NOT STARTED");
    }
    switch (logicalChannel) {
    case Vek3Enum::QSTART:
        return reduced ? tr("ST", "2 LETTERS START") : tr("START", "5 LETTERS START");
    case MISSED_GATE_CHANNEL:
        return reduced ? tr("MG", "2 LETTERS MISSED GATE") : tr("MISSG", "5 LETTERS MISSED GATE");
    case Vek3Enum::QMANUAL:
        return reduced ? tr("MN", "2 LETTERS MANUAL") : tr("MANU ", "5 LETTERS MANUAL");
    case Vek3Enum::QLAP_GENERIC:
        return reduced ? tr("LG", "2 LETTERS LAP GENERIC") : tr("L GEN", "5 LETTERS LAP GENERIC");
    case Vek3Enum::QNO_LOGICAL_CHANNEL:
    case Vek3Enum::QNOT_ASSIGNED:
        return reduced ? QStringLiteral("  ") : QStringLiteral("     ");
    case Vek3Enum::QAUX:
        // A lap word would read "L 655".
        return reduced ? tr("AX", "2 LETTERS AUX") : tr("AUX  ", "5 LETTERS AUX");
    case Vek3Enum::QSTOP:
        return reduced ? tr("SP", "2 LETTERS STOP") : tr("STOP ", "5 LETTERS STOP");
    default:
        break;
    }
    const QString lap = tr("L", "LAP");
    // The long form is not padded here; the "%5.5s" field of the standard row does that.
    if (!reduced)
        return lap + QLatin1Char(' ') + QString::number(logicalChannel);
    // Only two columns are available: lap 7 gives "L7", while lap 12 does not fit and gives the
    // letter and a blank.
    return logicalChannel < 10 ? lap + QString::number(logicalChannel) : lap + QLatin1Char(' ');
}

// With no event or no race nothing is printed, but the signal is still sent. A code passed in is
// used as it is, even where the event's flags say otherwise.
void Printer::printEvent(const EntityPtr<Event> &event, boost::optional<uint> code, uint options)
{
    const RunningRace *race = runningRace;
    if (event && race) {
        const Event &line = *event;
        if (!code)
            code = eventCodeOf(line, *race);
        // The lock ends with this block, before the signal. A directly connected slot runs inside
        // the emit, and one that prints would otherwise wait for a mutex its own thread holds.
        QMutexLocker lock(&mutex);
        const QString codeText = eventCodeText(*code);
        const uint channel = uint(line.getLogicalChannel());
        const bool vintage = race->isVintageCarsPcOnline();
        if (isPrintCrono || (options & OPTION_FORCE)) {
            const QString channelName = eventChannelName(channel, line.getFlag());
            // Outside the reduced form a passage without a bib is not printed.
            const bool unnumbered = line.getBibNumber() == 0 && !(line.getFlag() & (ANN_FLAG | SKIPPED_FLAG))
                && !PrintProgram::of(race).printsPassagesWithoutBib();
            // In a vintage-car race only manual passages use the reduced layout; the others keep
            // their full one even when the printout is reduced. Vintage stops fall through to the
            // standard layout.
            if (isReducedPrintout && (!vintage || channel == Vek3Enum::QMANUAL))
                printReducedEvent(line, codeText);
            else if (!unnumbered && channel == Vek3Enum::QMANUAL)
                printManualEvent(line, codeText, channelName);
            else if (!unnumbered && vintage && channel != Vek3Enum::QSTOP)
                printVintageCarEvent(line, *code);
            else if (!unnumbered)
                printStandardEvent(line, codeText, channelName, options);
        }
    }
    // The code is -1 when the caller gave none and none could be worked out for lack of an event
    // or a race.
    emit eventPrinted(event, code ? int(*code) : -1);
}

void Printer::printReducedEvent(const Event &event, const QString &codeText)
{
    const qint64 bib = event.getBibNumber();
    const qint64 run = event.getRun();
    // Built as text beforehand, because a number conversion would print bib 0 as "0" instead of
    // four blanks.
    const QByteArray bibField = bib != 0 ? QString::asprintf("%-4.1lld", bib).toLatin1() : QByteArray("    ");
    // Runs outside 1 to 99 print as two blanks; run 100 would need a third column and push the
    // channel and the mark to the right.
    const QByteArray runField =
        run >= 1 && run <= 99 ? QString::asprintf("%-2.1lld", run).toLatin1() : QByteArray("  ");
    const int mark = (event.getFlag() & KEYB_FLAG) ? '*' : ' ';
    printFormattedText(1, 2, trFormat(REDUCED_FORMAT).constData(), codeText.toUtf8().constData(), bibField.constData(),
                       runField.constData(),
                       eventChannelName(uint(event.getLogicalChannel()), event.getFlag()).toUtf8().constData(), mark);
    printText(1, 2,
              timeField(event.getTicks(), REDUCED_TIME_FORMAT, runningRace.load()->isOnlySeconds())
                  + QLatin1String("\r\n"));
}

void Printer::printManualEvent(const Event &event, const QString &codeText, const QString &channelName)
{
    const RunningRace *race = runningRace;
    // With a precision of one, a bib of zero prints as "0" here, whereas the reduced and standard
    // layouts leave the field blank.
    printFormattedText(1, 2, "%2.2s %-5.1lld %11.11s\r\n", codeText.toUtf8().constData(),
                       static_cast<long long>(event.getBibNumber()),
                       inputName(event.getPhysicalChannel()).toUtf8().constData());
    printFormattedText(1, 2, "   %6.6s ", channelName.toUtf8().constData());
    printText(1, 2,
              timeField(event.getTicks(), race->timePrecision() | TIME_OF_DAY_FORMAT, race->isOnlySeconds())
                  + QLatin1String("\r\n"));
    printLineFeed(1);
}

void Printer::printVintageCarEvent(const Event &event, uint code)
{
    const RunningRace *race = runningRace;
    const qint64 channel = event.getLogicalChannel();
    // Odd channels are manual, even ones tube, and two neighbouring channels share a pair: channel
    // 4 prints as T3, channel 5 as M3.
    const QByteArray letter = ((channel % 2) != 0 ? tr("M", "Manual") : tr("T", "Tube")).toUtf8();
    const long long pair = static_cast<long long>(channel / 2 + 1);
    const int mark = (event.getFlag() & KEYB_FLAG) ? '*' : ' ';
    const long long bib = static_cast<long long>(event.getBibNumber());
    // Decided by the code, not the flag, so a code from the caller counts. The word takes the
    // place of the bib, and all three forms stay ten columns wide, which keeps the times aligned.
    if (code == CODE_ANNULLED)
        printFormattedText(0, 0, trFormat(VINTAGE_ANNULLED_FORMAT).constData(), letter.constData(), pair, mark);
    else if (bib != 0)
        printFormattedText(0, 0, "%5lld %s%1.1lld%c ", bib, letter.constData(), pair, mark);
    else
        printFormattedText(0, 0, "      %s%1.1lld%c ", letter.constData(), pair, mark);
    printTime(1, 2, race->timePrecision() | TIME_OF_DAY_FORMAT, event.getTicks(), 0, 0, true, boost::none);
}

void Printer::printStandardEvent(const Event &event, const QString &codeText, const QString &channelName, uint options)
{
    const RunningRace *race = runningRace;
    const qint64 flags = event.getFlag();
    const bool keyboard = (flags & KEYB_FLAG) != 0;
    const QByteArray mark = keyboard ? tr("*M", "Manual").left(4).toUtf8() : QByteArray("  ");
    const QByteArray input = inputName(event.getPhysicalChannel()).toUtf8();
    const QByteArray channel = channelName.toUtf8();
    const QByteArray code = codeText.toUtf8();
    // Row indexes count from zero, printed numbers from one.
    const long long number = static_cast<long long>(event.getRowIndex() + 1);
    const qint64 run = event.getRun();
    const PrintProgram &answers = PrintProgram::of(race);

    // The first row: 24 characters, so the roll wraps by itself.
    if (answers.runsInPhases()) {
        // Runs above 99 belong to the second phase and are counted from one again: run 105 prints
        // as run 6 of phase 2, run 99 still as run 99 of phase 1.
        const int phase = run > 99 ? 2 : 1;
        const int phaseRun = int(run > 99 ? run - 99 : run);
        // The left part takes 12 columns and each ending another 12. Keyed-in events give up input
        // columns for the mark. The mark is passed in both cases; a format without a field for it
        // leaves the surplus argument unused.
        const QByteArray format = trFormat(PHASE_ROW_FORMAT) + (keyboard ? " %5.5s %3.3s%2.2s" : " %5.5s %5.5s");
        printFormattedText(1, 2, format.constData(), number, phaseRun, phase, channel.constData(), input.constData(),
                           mark.constData());
    } else {
        // Here the left part is one column shorter, 11, so both endings take 13 to reach the same
        // 24.
        const QByteArray format = trFormat(ROW_FORMAT) + (keyboard ? " %5.5s %3.3s %2.2s" : " %5.5s %6.6s");
        printFormattedText(1, 2, format.constData(), number, static_cast<long long>(run), channel.constData(),
                           input.constData(), mark.constData());
    }

    // The second row: nine characters before the time.
    const qint64 bib = event.getBibNumber();
    // The swimming pointer below refers into this program, so program must stay in scope as long
    // as the pointer is used.
    const ProgramHold program = race->program();
    const TimingProgram *swimming = program && program->printsLanes() ? program.get() : nullptr;
    // Goes before the swimming rules, so even a heat start without a bib shows only its code.
    if (bib == 0) {
        printFormattedText(1, 2, "%2.2s       ", code.constData());
    } else if (swimming) {
        const auto laneRow = [&](qint64 lane) {
            printFormattedText(1, 2, trFormat(LANE_FORMAT).constData(), code.constData(),
                               swimming->printedLane(uint(lane)));
        };
        // A start shows the heat, taken from the run. For other events the lane comes from the
        // first source that applies: a bib of 30000 or more where bibs are entered, then the aux
        // value. After those, a program that enters bibs, or a skipped event, shows the plain bib;
        // otherwise the bib itself is the lane.
        if (event.getLogicalChannel() == Vek3Enum::QSTART)
            printFormattedText(1, 2, trFormat(HEAT_FORMAT).constData(), code.constData(),
                               swimming->printedHeat(int(run)));
        else if (swimming->entersBibNumbers() && bib >= SWIMMING_LANE_BIBS)
            laneRow(bib - SWIMMING_LANE_BIBS);
        else if (event.getAux())
            laneRow(*event.getAux());
        else if (swimming->entersBibNumbers() || (flags & SKIPPED_FLAG))
            printFormattedText(1, 2, "%2.2s %-5.1lld ", code.constData(), static_cast<long long>(bib));
        else
            laneRow(bib);
    } else {
        printFormattedText(1, 2, "%2.2s %-5.1lld ", code.constData(), static_cast<long long>(bib));
    }
    // An event may have no time. The date needs the ticks themselves, so it is left out then even
    // if the option asks for it, while the line feed still closes the row.
    const boost::optional<qint64> ticks = event.getTicks();
    const QString time = timeField(ticks, race->timePrecision() | TIME_OF_DAY_FORMAT, race->isOnlySeconds());
    if (!time.isEmpty())
        printText(1, 2, time);
    if ((options & OPTION_DATE) && ticks) {
        printFormattedText(0, 0, "          ");
        printDate(0, 0, *ticks, false);
    }
    printLineFeed(1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
