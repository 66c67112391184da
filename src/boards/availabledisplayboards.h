#pragma once
// The catalogue of the 327 board layouts. Each layout id keeps its layout
// for ever, because board rows and presets store the id. The catalogue is
// one descriptor per id (family, kind, board elements, name, program types
// and how the layout is built); catalogueLayout makes the layout function of
// an id from it. The descriptor answers the catalogue's questions (family,
// element count, name, kind, program types, tag) in group 0; every other
// code goes to what the id is built from: a static renderer, the LED twin of
// another id, or nothing yet.
//
// Thread rules: any thread; a question only reads the open race.

#include "boards/cyclicdisplayboard.h"
#include "boards/displayboardlayout.h"

#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class AvailableDisplayboards : public CyclicDisplayboard
{
public:
    static constexpr int LAYOUT_COUNT = 327;
    // Asked by the running-time refreshes to tell the penalty layouts apart.
    static constexpr int QUERY_TAG = 47;

    AvailableDisplayboards(RunningRace *race, QObject *parent);

    // The layout function of an id; an empty function outside 0 to 326.
    DisplayboardLayoutFunction catalogueLayout(int layoutId);
    // Ids 95 and 132: no answer, nothing drawn.
    static QVariant emptyLayout(const DisplayboardCommand &command, uint boardIndex);

    // The track letters filled into the two-track names.
    static QChar trackLetter(int track);

    // A layout drawn by a member of its own. The catalogue answers its
    // questions of group 0 first; every other command reaches the member.
    using LayoutMember = QVariant (AvailableDisplayboards::*)(DisplayboardCommand command, uint boardIndex);
    struct OwnLayout
    {
        int id;
        LayoutMember member;
    };
    // The member bound to an id, or null while the id draws nothing yet.
    static LayoutMember ownLayoutMember(int layoutId);

protected:
    // Each family lists its members in its own file; ownLayoutMember reads
    // every list once.

    // Character-board layouts.
    static std::vector<OwnLayout> characterBoardLayouts();

    // Graphic layouts of the timed athlete.
    static std::vector<OwnLayout> athleteGraphicLayouts();
    QVariant crandelTimeSplitLapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelSpeedsLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelNameTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelSecondTrackNameTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelSplitAndLapLayout(DisplayboardCommand command, uint boardIndex);
    // The big time in font 4 or 6 of track 0 (group 0) or track 1 (group 1).
    QVariant graphicDynamicTimeLayouts(DisplayboardCommand command, uint boardIndex, uint font, int track);
    QVariant graphicTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant graphicTimeLayoutBig(DisplayboardCommand command, uint boardIndex);
    QVariant secondTrackTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant secondTrackTimeLayoutBig(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankTimeLayout(DisplayboardCommand command, uint boardIndex);
    // Rank, bib and time on the first line, the name on the second; the time in font.
    QVariant crandelRankNameTimeLayouts(DisplayboardCommand command, uint boardIndex, uint font);
    QVariant crandelRankNameTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankNameTimeLayoutBig(DisplayboardCommand command, uint boardIndex);
    QVariant crandelWinnerTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankNumberNameGapTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankNumberGapTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelNameBestTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankNumberNameGapTimeWideLayout(DisplayboardCommand command, uint boardIndex);

public:
    // The name of the command's bib on the upper half of a Crandel row.
    void drawNameHalf(const DisplayboardCommand &command, uint boardIndex, int boardType);
    bool isEliminated(const DisplayboardCommand &command) const;
    // The speeds the speed layout last showed, shared by the race's boards;
    // under m_shownSpeedsMutex.
    struct ShownSpeeds
    {
        boost::optional<double> average;
        boost::optional<double> lap;
    };
    ShownSpeeds m_shownSpeeds;
    QMutex m_shownSpeedsMutex;

protected:

    // Show-jumping and speed layouts.
    static std::vector<OwnLayout> showJumpingLayouts();

    // Ranking layouts.
    static std::vector<OwnLayout> rankingLayouts();

    // Two-track layouts.
    static std::vector<OwnLayout> twoTrackLayouts();

    // Swimming layouts.
    static std::vector<OwnLayout> swimmingLayouts();

    // Other makers' layouts.
    static std::vector<OwnLayout> otherMakerLayouts();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
