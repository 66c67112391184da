// The two-lane tables of the character and ALGE boards: the faster or
// slower of two times, the speed-track records, and the gap lines.

#include "boards/functiondisplayboard.h"
#include "boards/othermakerlines.h"

#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint NINE = 2304;
constexpr int FASTER = 128;
constexpr int SLOWER = 129;
constexpr int BOTH = 130;
// A result with this lap number carries no usable count; drawTrackRecords then looks the lap up
// itself.
constexpr int LAP_TO_RESOLVE = 0xFFFF;

// The time stays empty and the result default-constructed when there is no bib to ask for.
struct BibResult
{
    Result result;
    boost::optional<qint64> time;
};

// The command is taken by value, so setting the bib here does not reach the caller's copy, and one
// command can serve both lanes in turn.
BibResult resultOf(FunctionDisplayboard &board, DisplayboardCommand command, const boost::optional<uint> &bib)
{
    BibResult r;
    // Bib 0 counts as no bib, and no data is collected for it.
    if (!bib || *bib == 0)
        return r;
    command.bibNumber = *bib;
    qint64 penalty = 0;
    int precision = 0;
    double extra = 0;
    // Penalty, precision and extra are filled by the call but not used here.
    board.collectDisplayData(command, r.time, 0, nullptr, 0, boost::none, r.result, &penalty, &precision, &extra);
    return r;
}

} // namespace

// A race with a nonzero two-lane state is required; a two-lane program, if there is one, can still
// switch the comparison off.
bool FunctionDisplayboard::twoLaneCompares() const
{
    const BoardDataSource *race = boardData();
    const std::shared_ptr<TwoLanes> dual = twoLaneProgram(race);
    return race && race->twoLaneStateValue() != 0 && (!dual || dual->showsTrackComparison());
}

void FunctionDisplayboard::drawTwoLaneTimes(DisplayboardCommand command, int line)
{
    // Without a comparison the codes change meaning: 128 and 130 become 129, while 129 and 131
    // become 130. Any other code draws nothing in this case, whereas with a comparison it draws
    // both times.
    if (!twoLaneCompares()) {
        switch (command.code) {
        case FASTER:
            command.code = SLOWER;
            break;
        case SLOWER:
        case 131:
            command.code = BOTH;
            break;
        case BOTH:
            command.code = SLOWER;
            break;
        default:
            return;
        }
    }
    const BibResult red = resultOf(*this, command, command.firstTrackBib);
    const BibResult blue = resultOf(*this, command, command.secondTrackBib);
    if (command.code != FASTER && command.code != SLOWER) {
        drawTwoLaneResult(line, red.time, blue.time);
        return;
    }
    // This choice stands when only one lane has a time, or when the two are not both on channel 2;
    // red then goes first.
    boost::optional<qint64> time = red.time ? red.time : blue.time;
    if (red.time && blue.time && red.result.LogicalChannel == 2 && blue.result.LogicalChannel == 2) {
        // A tie counts as red being faster. With red 40 and blue 41, FASTER picks red; SLOWER
        // makes the equality below false and picks blue.
        const bool redFaster = *red.time <= *blue.time;
        time = (command.code == FASTER) == redFaster ? red.time : blue.time;
    }
    const BoardDataSource *race = boardData();
    // Blanking the field first keeps characters of an earlier, longer text from staying beside the
    // new time.
    device().writeLine(lineAddress(line, 0), "         ");
    writeTimeField(lineAddress(line, 0), time, NINE, race ? int(race->timePrecision()) : 2, 0);
}

void FunctionDisplayboard::drawTrackRecords(const DisplayboardCommand &command, bool shortFlag)
{
    std::array<boost::optional<uint>, 2> bibs;
    if (command.code == DisplayboardCommand::SHOW_BIB) {
        // A single bib fills only the first slot, so the second entry is later passed as null.
        bibs[0] = command.bibNumber ? boost::optional<uint>(uint(*command.bibNumber)) : boost::none;
    } else if (command.code >= FASTER && command.code <= 131) {
        bibs = {command.firstTrackBib, command.secondTrackBib};
    } else {
        return;
    }
    std::array<OtherMakerLines::TrackRecordEntry, 2> entries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (!bibs[k])
            continue;
        const BibResult r = resultOf(*this, command, bibs[k]);
        OtherMakerLines::TrackRecordEntry &entry = entries[k];
        entry.bib = *bibs[k];
        // Lane 0 means that no lane is known.
        entry.lane = r.result.Lane ? uint(r.result.Lane) : OtherMakerLines::NO_LANE_VALUE;
        entry.runningTime = r.time;
        entry.gap = r.result.Gap;
        entry.lapTime = r.result.LapTime;
        int lap = r.result.LapNumber;
        if (lap == LAP_TO_RESOLVE) {
            bool reportsLap = false;
            lap = resolveLapAndNames(command.run, 0, 0, int(*bibs[k]), boost::none, &reportsLap, nullptr);
        }
        // A negative lap must be raised to 0 before the cast, or -1 would turn into a huge
        // unsigned count.
        entry.lapCount = uint(qMax(0, lap));
    }
    // The entries are local, so these pointers are valid only during the call.
    otherMakerLines().writeBoardType4TrackRecord(shortFlag, bibs[0] ? &entries[0] : nullptr,
                                                 bibs[1] ? &entries[1] : nullptr);
}

void FunctionDisplayboard::drawGapRunningGap(const boost::optional<int> &bib, const boost::optional<qint64> &gap,
                                             qint64 runningTime, const boost::optional<qint64> &secondGap)
{
    if (gap)
        otherMakerLines().writeBoardType4TimeLine(1, bib, *gap, 0, 'C', 7);
    // The running time is written on every call, and only its format character depends on the
    // decimal setting.
    otherMakerLines().writeBoardType4TimeLine(2, bib, runningTime, 0, isRunningTimeWithDecimal ? '2' : '1', 7);
    if (secondGap)
        otherMakerLines().writeBoardType4TimeLine(3, bib, *secondGap, 0, 'C', 7);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
