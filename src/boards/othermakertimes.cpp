// The single time displays of other makers and the start clock: the running
// time of the athlete on the course, and the time when it is taken.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"
#include "boards/characterboardlayouts.h"
#include "boards/othermakerlayouts.h"
#include "boards/othermakerlines.h"

#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;
using namespace OtherMakerLayouts;

// How one maker's display differs from the others.
struct OtherMakerLayouts::TimeDisplay
{
    // TIME_ONLY displays go through writeTime and can show a time without a bib. GEMINI and
    // TELECRON need a bib, are written by writeWithBib, and leave writeTime null.
    enum Writer { TIME_ONLY, GEMINI, TELECRON };
    Writer writer;
    // The collect position, also the board type of the running time.
    int position;
    int sampleWidth;
    int height;
    // Code 129 is shown outside the simple stopwatch and the two-track
    // programs only.
    bool variantOutsideTwoTrack;
    // The writer of a time without bib (TIME_ONLY).
    void (OtherMakerLines::*writeTime)(qint64 time, int precision, bool running, bool onlySeconds);
    void (OtherMakerLines::*clear)();
    // Handed to startBoardRunningTime as the page that keeps the running time of this display up
    // to date.
    void (AvailableDisplayboards::*refresh)(uint boardIndex);
};

namespace {

// The tables are filled by position, so a field added or moved in TimeDisplay has to be followed
// in all six of them. The null pointer here is writeTime, which is not called for a writer other
// than TIME_ONLY.
const TimeDisplay GEMINI_DISPLAY{TimeDisplay::GEMINI,
                                 11,
                                 12,
                                 24,
                                 true,
                                 nullptr,
                                 &OtherMakerLines::clearBoardType4Screen,
                                 &AvailableDisplayboards::runningTimePage50};
const TimeDisplay TAVIX_DISPLAY{TimeDisplay::TIME_ONLY,
                                16,
                                9,
                                14,
                                false,
                                &OtherMakerLines::writeStartClockTime,
                                &OtherMakerLines::clearStartClockDisplay,
                                &AvailableDisplayboards::runningTimePage51};
const TimeDisplay HL975_DISPLAY{TimeDisplay::TIME_ONLY,
                                17,
                                9,
                                14,
                                false,
                                &OtherMakerLines::writeHl975Time,
                                &OtherMakerLines::clearHl975,
                                &AvailableDisplayboards::runningTimePage52};
// The 18 must stay equal to LONGINES_POSITION, by which the sample time recognises this display.
const TimeDisplay LONGINES_DISPLAY{TimeDisplay::TIME_ONLY,
                                   18,
                                   6,
                                   14,
                                   true,
                                   &OtherMakerLines::writeLonginesTime,
                                   &OtherMakerLines::clearLonginesDisplay,
                                   &AvailableDisplayboards::runningTimePage53};
const TimeDisplay OMEGA_DISPLAY{TimeDisplay::TIME_ONLY,
                                19,
                                12,
                                14,
                                true,
                                &OtherMakerLines::writeOmegaTime,
                                &OtherMakerLines::clearOmegaDisplay,
                                &AvailableDisplayboards::runningTimePage54};
const TimeDisplay TELECRON_DISPLAY{TimeDisplay::TELECRON,
                                   2,
                                   12,
                                   7,
                                   false,
                                   nullptr,
                                   &OtherMakerLines::clearTelecronTime,
                                   &AvailableDisplayboards::runningTimePage65};

constexpr int LONGINES_POSITION = 18;
constexpr int CAPPED_PRECISION = 3;

} // namespace

// Runs the six displays from one switch; the table passed in supplies the writer, the clear
// function and the running page. Taken times are collected and written once, while a running time
// is handed to startBoardRunningTime. Codes without a case end in the default branch, which
// answers layout questions. Only group 0 is served.
QVariant AvailableDisplayboards::timeDisplayLayout(const DisplayboardCommand &command, uint boardIndex,
                                                   const TimeDisplay &display)
{
    if (command.group != 0)
        return QVariant();
    const BoardDataSource *race = boardData();
    // The race may be null: the program then comes from type -1, and the calls below that need
    // race itself test it first.
    const BoardProgram &answers = BoardProgram::of(race ? race->programType() : -1);
    const bool timeOnly = display.writer == TimeDisplay::TIME_ONLY;
    const auto clear = [&] { (otherMakerLines().*display.clear)(); };
    // Collects the command's time and, for code 134, its second time.
    const auto collect = [&](const DisplayboardCommand &shown, qint64 *second, int *precision) {
        boost::optional<qint64> time;
        Result result;
        // Data is collected for ALGE whichever display is served; display.position is used for the
        // running time and the Longines check only. An unset time means there is nothing to show.
        collectDisplayData(shown, time, ALGE, nullptr, 0, boost::none, result, second, precision, nullptr);
        return time;
    };
    // Dereferences the bib without a test, so callers must have checked command.bibNumber. The
    // precision reaches Gemini only, as the Telecron writer takes none.
    const auto writeWithBib = [&](qint64 time, int precision) {
        if (display.writer == TimeDisplay::GEMINI)
            otherMakerLines().writeGeminiTime(*command.bibNumber, time, precision, 'S');
        else
            otherMakerLines().writeTelecronTime(*command.bibNumber, time, '1');
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME_VARIANT:
        // Telecron treats this code on its own and does not fall through. It reacts only in
        // programs that show penalties, and shows a time only for an eliminated bib; without a
        // bib, an elimination or a time the display is cleared.
        if (display.writer == TimeDisplay::TELECRON) {
            if (!answers.showsPenalties())
                break;
            // A blank goes out on the board's line first, before it is known whether a time
            // follows.
            device().writeLine(lineAddress(int(boardIndex), 0), " ");
            boost::optional<qint64> time;
            if (command.bibNumber && isEliminated(command))
                time = collect(command, nullptr, nullptr);
            if (time && command.bibNumber)
                otherMakerLines().writeTelecronTime(*command.bibNumber, *time, '1');
            else
                clear();
            break;
        }
        // Gemini, Longines and Omega ignore the code in stopwatch and two-track programs and keep
        // their picture. Tavix and HL975 do not set the flag, so for them it acts like SHOW_TIME
        // in any program.
        if (display.variantOutsideTwoTrack
            && (answers.runsStopwatch() || answers.racesTwoTracks()))
            break;
        Q_FALLTHROUGH();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case SHOW_RESULT_LINE: {
        const boost::optional<qint64> time = collect(command, nullptr, nullptr);
        if (timeOnly) {
            // The false marks the time as taken, not running. A missing race counts as not "only
            // seconds".
            if (time)
                (otherMakerLines().*display.writeTime)(*time, precisionOf(race), false, race && race->isOnlySeconds());
            else
                clear();
        } else if (time && command.bibNumber) {
            // Reached by Gemini and Telecron only. A time without a bib cannot be written by them
            // and leads to the clear below.
            writeWithBib(*time, precisionOf(race));
        } else {
            clear();
        }
        break;
    }
    case SHOW_SECOND_TIME: {
        qint64 second = 0;
        // Starts with the race's precision, so there is a usable value even if the collection
        // leaves it alone; the bib writers then use what comes back.
        int precision = precisionOf(race);
        const boost::optional<qint64> time = collect(command, &second, &precision);
        // The time-only displays show the first time here, with the race's own precision, and
        // ignore the second one.
        if (timeOnly) {
            if (time)
                (otherMakerLines().*display.writeTime)(*time, precisionOf(race), false, race && race->isOnlySeconds());
            else
                clear();
        } else if (second != 0 && command.bibNumber) {
            writeWithBib(second, precision);
        } else {
            clear();
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // When the running time starts, its page takes over the display and nothing more is
        // written here. If it does not start, the pages are cleared and the display blanked, so no
        // older time is left standing.
        if (startBoardRunningTime(command, display.position, boardIndex, display.refresh, 0))
            break;
        clearPages(0);
        clear();
        break;
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        // These two codes clear the time-only displays through the fall-through; Gemini and
        // Telecron keep both their pages and their text.
        if (!timeOnly)
            break;
        Q_FALLTHROUGH();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        clear();
        break;
    // Clears the pages but sends no blank, so the last time stays readable; CLEAR does both.
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        break;
    case DisplayboardCommand::CLEAR_TRACKS:
        // The time-only displays drop their pages but keep the shown text; the other two ignore
        // the code.
        if (timeOnly)
            clearPages(0);
        break;
    default: {
        int precision = precisionOf(race);
        // The Longines sample is only six characters wide, so a precision of 3 or more is cut to
        // 2, while 0, 1 and 2 pass unchanged. Only the sample is affected: taken times are written
        // with the race's full precision.
        if (display.position == LONGINES_POSITION && precision >= CAPPED_PRECISION)
            precision = 2;
        return characterLayoutAnswer(
            command.code, sampleTime(display.sampleWidth, precision, device().isTimeWithoutPoint), display.height);
    }
    }
    return QVariant();
}

QVariant AvailableDisplayboards::geminiRunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return timeDisplayLayout(command, boardIndex, GEMINI_DISPLAY);
}

QVariant AvailableDisplayboards::tavixRunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return timeDisplayLayout(command, boardIndex, TAVIX_DISPLAY);
}

QVariant AvailableDisplayboards::hl975RunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return timeDisplayLayout(command, boardIndex, HL975_DISPLAY);
}

QVariant AvailableDisplayboards::longinesRunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return timeDisplayLayout(command, boardIndex, LONGINES_DISPLAY);
}

QVariant AvailableDisplayboards::omegaTl5005RunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return timeDisplayLayout(command, boardIndex, OMEGA_DISPLAY);
}

QVariant AvailableDisplayboards::telecronRunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return timeDisplayLayout(command, boardIndex, TELECRON_DISPLAY);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
