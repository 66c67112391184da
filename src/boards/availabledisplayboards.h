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
    QVariant nixelRunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelSecondTrackTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelTimeSplitLapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelPointTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelStaticRankNumLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelNameTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelNumberTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRankNumberTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelLetteredRankTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRankNumberLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelAthleteNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRankedPlaceLayout1(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRankedPlaceLayout2(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRankedPlaceLayout3(DisplayboardCommand command, uint boardIndex);
    QVariant nixelStaticSplitTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelStaticLapTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelSpeedLapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelLapAndNumberLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRadioSpeedLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelDynamicLapTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelLapCounterLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelNumberTimeRankLayout(DisplayboardCommand command, uint boardIndex);
    QVariant vNixPixNumberTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelNumberTimeWideLayout(DisplayboardCommand command, uint boardIndex);
    QVariant vNixLedNarrowNumberTimeRankLayout(DisplayboardCommand command, uint boardIndex);
    QVariant vNixLedNarrowNumTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelGroupNameLayout(DisplayboardCommand command, uint boardIndex);
    // What a character layout answers of itself: its samples (35, 38) and,
    // on code 46, its height added to the total and raised to the maximum.
    QVariant characterLayoutAnswer(int code, const QVariant &sample, int height);
    // Query and registration codes, which the layouts answer but never draw.
    static bool isLayoutQuery(int code);
    // The first row's time sample of the character layouts.
    QString characterSampleTime(int width) const;
    // Lets the group's next queued command go at once.
    void releaseDisplayTimer(int group);
    // A swimming heat has had its first arrival and the boards stop there.
    bool stoppedAtFirstArrival() const;
    void showCharacterTime(const DisplayboardCommand &command, uint boardIndex, int column);
    // Files the board's running-time page on group; when nothing runs it
    // stops the group's pages and answers false.
    bool startCharacterRunningTime(const DisplayboardCommand &command, uint boardIndex,
                                   void (CyclicDisplayboard::*page)(uint), int value, int group);
    QVariant nixelRankedPlace(DisplayboardCommand command, uint boardIndex, int place);
    QVariant numberTimeLine(DisplayboardCommand command, uint boardIndex, bool rankForm);
    QVariant rankTimeLine(DisplayboardCommand command, uint boardIndex, bool lettered);
    QVariant nameLine(DisplayboardCommand command, uint boardIndex, bool groupName);
    // The vNix LED number-and-time row in the 16-pixel band at y.
    QVariant vNixLedNumberTimeRow(DisplayboardCommand command, uint boardIndex, uint y, bool rankForm);
    void writeSpeedLine(uint boardIndex, const boost::optional<double> &speed, const boost::optional<uint> &bib);
    // The first sample row of the speed lines: the race's unit, or none.
    QVariant speedSample() const;
    // The result row of the vNix number-and-time layouts; y is the LED band.
    void drawNumberTimeResult(const DisplayboardCommand &command, int boardType, uint boardIndex, uint y);
    // Codes 64 and 66 end group 0's running times and clear the row with
    // clearRow, code 513 ends them; false for any other code.
    bool endRunningLine(int code, uint boardIndex, void (FunctionDisplayboard::*clearRow)(int));
    // What the number-and-time layouts answer of themselves: "123 " and a
    // 5-character time sample, height 19.
    QVariant numberTimeAnswer(int code, bool digitsOnly);
    // Lets the running displayboard follow each timed result with code 131.
    void registerSplitPause();
    // Turns a group display into a clear unless group 0 shows groups; false
    // for a command of group 1.
    bool staticLineCommand(DisplayboardCommand &command);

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
    QVariant laneTimeLayout1(DisplayboardCommand command, uint boardIndex);
    QVariant laneTimeLayout2(DisplayboardCommand command, uint boardIndex);
    QVariant laneTimeLayout4(DisplayboardCommand command, uint boardIndex);
    QVariant laneRankLayout1(DisplayboardCommand command, uint boardIndex);
    QVariant laneRankLayout2(DisplayboardCommand command, uint boardIndex);
    QVariant laneRankLayout4(DisplayboardCommand command, uint boardIndex);
    QVariant rankingLayout1(DisplayboardCommand command, uint boardIndex);
    QVariant rankingLayout2(DisplayboardCommand command, uint boardIndex);
    QVariant rankingLayout4(DisplayboardCommand command, uint boardIndex);
    // The Nixel swimming boards of 1, 2 or 4 lines: the lane of the
    // command's swimmer, one lane per board, one place per board.
    QVariant charBoardLaneLayouts(DisplayboardCommand command, uint boardIndex, int lines);
    QVariant charBoardLaneRankLayouts(DisplayboardCommand command, uint boardIndex, int lines);
    QVariant charBoardRankingLayouts(DisplayboardCommand command, uint boardIndex, int lines);
    // What a Nixel swimming board answers of itself; renderer 0 lane,
    // 1 lane rank, 2 ranking; spaced: the ranking samples of other groups.
    QVariant swimmingBoardAnswer(int code, uint boardIndex, int renderer, int lines, bool spaced);
    // The swimmer's name on the second half of a 4-line board.
    void swimmingBoardName(int displayMode, int bib, int run, uint boardIndex);
    // The time of command drawn at the board's time field.
    bool swimmingBoardTime(const DisplayboardCommand &command, uint boardIndex, int lines);
    // One lane, one place per band of a Crandel board.
    QVariant crandelLaneAndRankingLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankingAndLaneLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelLaneRowLayout1(DisplayboardCommand command, uint boardIndex);
    QVariant crandelLaneRowLayout2(DisplayboardCommand command, uint boardIndex);
    QVariant crandelLaneGroupLayout1x2(DisplayboardCommand command, uint boardIndex);
    QVariant crandelLaneGroupLayout2x2(DisplayboardCommand command, uint boardIndex);
    QVariant crandelLaneGroupLayout1x3(DisplayboardCommand command, uint boardIndex);
    QVariant crandelLaneGroupLayout2x3(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankingLayout1x2(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankingLayout2x2(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankingLayout1x3(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankingLayout2x3(DisplayboardCommand command, uint boardIndex);
    // Lanes and places in the bands of a Crandel board, 90 units wide
    // (width 1) or 180 with the name (width 2): one lane per band, two or
    // three lanes per band, two or three places per band.
    QVariant crandelLaneRowLayouts(DisplayboardCommand command, uint boardIndex, int width);
    QVariant crandelLaneGroupLayouts(DisplayboardCommand command, uint boardIndex, int width, int perBand);
    QVariant crandelRankingLayouts(DisplayboardCommand command, uint boardIndex, int width, int perBand);
    QVariant crandelTimeRollingTwoRanksLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTimeRollingThreeRanksLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTimeRollingTwoRanksWideLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTimeRollingThreeRanksWideLayout(DisplayboardCommand command, uint boardIndex);
    // The swimmer's time on group 0 and the heat's rolling ranking on
    // group 1, in the form of layout 60 to 63.
    QVariant crandelSwimmingRollingLayouts(DisplayboardCommand command, uint boardIndex, int layout);
    enum LaneRowsKind { LANE_ROW, LANE_GROUPS, PLACES_OF_TWO, PLACES_OF_THREE };
    // What those bands answer of themselves; first and last are the band's
    // first and last lane or place.
    QVariant crandelLaneRowsAnswer(int code, int width, int kind, uint first, uint last);

    // Other makers' layouts.
    static std::vector<OwnLayout> otherMakerLayouts();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
