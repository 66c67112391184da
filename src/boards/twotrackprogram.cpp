/*
 * Copies the race's two-track settings into a record and answers the layouts' questions from it.
 * Numbers and flags are fixed at construction, so a record does not follow later changes in the
 * race, while letters, names and the gap are asked of the held dual program, with fallbacks when
 * it is null. The free functions test the command's statuses and bibs or fill letters into a text.
 * One of them, totalRunBefore, also rewrites the command's display mode.
 */
#include "boards/twotrackprogram.h"
#include "boards/boardprogram.h"

#include "boards/functiondisplayboard.h"

#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TwoTrackProgram::TwoTrackProgram(const BoardDataSource *race)
{
    // The defaults stay in force: type -1, precision 2, no two-track race.
    if (!race)
        return;
    programType = race->programType();
    precision = int(race->timePrecision());
    displayMode = int(race->displayMode());
    currentRun = race->currentRun();
    if (BoardProgram::of(programType).racesTwoTracks()) {
        twoTrack = true;
        // The lookup's result is tested separately below, so twoTrack can be true while dual is
        // null.
        dual = FunctionDisplayboard::twoLaneProgram(race);
    }
    if (dual) {
        withoutStart = dual->runsWithoutStart();
        quadSkating = dual->isQuadSkating();
        rally = dual->isRally();
        currentTrackFlag = dual->currentTrackFlag();
        baseTime1 = dual->laneBaseTime(0);
        baseTime2 = dual->laneBaseTime(1);
    }
}

QChar TwoTrackProgram::letter(int track) const
{
    return dual ? dual->trackLetterOf(track) : QChar();
}

QString TwoTrackProgram::name(int track) const
{
    return dual ? dual->trackNameOf(track) : QString();
}

bool TwoTrackProgram::isShowGap(int run) const
{
    return dual ? dual->showsGapInRun(run) : run != 0;
}

void TwoTrackProgram::addCarriedTimes(int run, qint64 &first, qint64 &second) const
{
    if (!BoardProgram::of(programType).carriesTimesWithoutStart() || !withoutStart || displayMode != Vek3Enum::SHOW_TOTAL
        || run < 2 || phaseState != 0)
        return;
    // Adds in place: with base times 150 and 0 in run 2, 4000 and 4100 become 4150 and 4100.
    first += baseTime1;
    second += baseTime2;
}

void TwoTrackProgram::forShownTracks(
    const DisplayboardCommand &command, uint x1, uint x2, uint boardIndex,
    const std::function<void(const boost::optional<int> &bib, uint x, int line)> &draw) const
{
    const auto bibOf = [](const boost::optional<uint> &bib) {
        return bib ? boost::optional<int>(int(*bib)) : boost::none;
    };
    if (excludedTrackFlag != uint(Vek3Enum::QPISTA_R))
        draw(bibOf(command.firstTrackBib), x1, 3 * int(boardIndex));
    if (excludedTrackFlag != uint(Vek3Enum::QPISTA_B))
        draw(bibOf(command.secondTrackBib), x2, 3 * int(boardIndex) + 1);
}

namespace TwoTrack {

bool finishedCouple(const DisplayboardCommand &command)
{
    // An absent status never equals 2.
    return command.programValue1 == 2 && command.programValue2 == 2;
}

bool otherTrackStopped(const DisplayboardCommand &command)
{
    const boost::optional<int> &other = command.group == 0 ? command.programValue2 : command.programValue1;
    return other && *other != 1;
}

bool showsCouple(const DisplayboardCommand &command)
{
    // Absent statuses do not count as 0, nor an absent second bib as an empty track.
    return command.programValue1 == 0 && command.programValue2 == 0
        && (command.group == 1 || (command.group == 0 && command.secondTrackBib == EMPTY_TRACK));
}

bool totalRunBefore(const BoardDataSource *race, DisplayboardCommand &command)
{
    if (command.displayMode == 0 || command.displayMode == Vek3Enum::SHOW_FORERUNNER)
        return false;
    // For run 3 this asks about runs 1 and 2; run 1 has none before it. The command changes only
    // when true is returned.
    for (int run = 1; race && run < command.run; ++run) {
        if (race->getRunsForTotal(run)) {
            command.displayMode = 0;
            return true;
        }
    }
    return false;
}

QString withLetters(const char *source, const TwoTrackProgram &program, bool translated)
{
    const QByteArray format =
        translated ? FunctionDisplayboard::boardFormat("AvailableDisplayboards", source) : QByteArray(source);
    // Letters are passed in track order, so a translation must keep both %c in that order.
    return QString::asprintf(format.constData(), int(program.letter(0).unicode()), int(program.letter(1).unicode()));
}

} // namespace TwoTrack
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
