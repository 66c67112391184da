#pragma once
// The second class of the race's displayboard object: the layouts of the
// catalogue (LayoutCatalogue) bound to this board, and the running-time pages
// their RunningTimeRefresh redraws. catalogueLayout makes the layout function
// of an id from its descriptor: the catalogue answers its questions (family,
// element count, name, kind, program types, tag) in group 0; every other code
// goes to what the id is built from: a static renderer, the LED twin of
// another id, or a layout member of its own.
//
// Thread rules: any thread; a question only reads the open race.

#include "boards/displayboardlayout.h"
#include "boards/functiondisplayboard.h"
#include "boards/layoutcatalogue.h"
#include "boards/runningtimerefresh.h"

#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
namespace OtherMakerLayouts {
struct TimeDisplay;
}

class AvailableDisplayboards : public FunctionDisplayboard
{
public:
    static constexpr int LAYOUT_COUNT = LayoutCatalogue::LAYOUT_COUNT;
    static constexpr int QUERY_TAG = LayoutCatalogue::QUERY_TAG;

    AvailableDisplayboards(RunningRace *race, QObject *parent);

    // The layout function of an id; an empty function outside 0 to 326.
    DisplayboardLayoutFunction catalogueLayout(int layoutId);

    // A layout drawn by a member of its own. The catalogue answers its
    // questions of group 0 first (codes 32, 33, 34, 36, 40, 47) unless the
    // member answers them itself, where they depend on more than the program
    // type (the board index, a track); every other command reaches the member.
    using LayoutMember = QVariant (AvailableDisplayboards::*)(DisplayboardCommand command, uint boardIndex);
    struct OwnLayout
    {
        int id;
        LayoutMember member;
        bool answersQueries = false;
    };
    // The member bound to an id, or null while the id draws nothing yet.
    static LayoutMember ownLayoutMember(int layoutId);
    // The catalogue's own answer to a question of group 0 for this board's
    // race (a member that answers its questions itself starts from it).
    QVariant catalogueAnswer(int layoutId, const DisplayboardCommand &command) const
    {
        return LayoutCatalogue::answer(layoutId, command, boardData());
    }

    // The cyclic refresh that keeps the layouts' running times alive.
    RunningTimeRefresh &runningTimeRefresh() { return m_runningTimeRefresh; }

    // --- running-time pages (runningtimepages.cpp): each takes the board
    // index and draws the board's running time in its layout's form.
    void runningTimePage1(uint boardIndex);
    void runningTimePage2(uint boardIndex);
    void runningTimePage3(uint boardIndex);
    void runningTimePage4(uint boardIndex);
    void runningTimePage5(uint boardIndex);
    void runningTimePage6(uint boardIndex);
    void runningTimePage7(uint boardIndex);
    void runningTimePage8(uint boardIndex);
    void runningTimePage9(uint boardIndex);
    void runningTimePage10(uint boardIndex);
    void runningTimePage11(uint boardIndex);
    void runningTimePage12(uint boardIndex);
    void runningTimePage13(uint boardIndex);
    void runningTimePage14(uint boardIndex);
    void runningTimePage15(uint boardIndex);
    void runningTimePage16(uint boardIndex);
    void runningTimePage17(uint boardIndex);
    void runningTimePage18(uint boardIndex);
    void runningTimePage19(uint boardIndex);
    void runningTimePage20(uint boardIndex);
    void runningTimePage21(uint boardIndex);
    void runningTimePage22(uint boardIndex);
    void runningTimePage23(uint boardIndex);
    void runningTimePage24(uint boardIndex);
    void runningTimePage25(uint boardIndex);
    void runningTimePage26(uint boardIndex);
    void runningTimePage27(uint boardIndex);
    void runningTimePage28(uint boardIndex);
    void runningTimePage29(uint boardIndex);
    void runningTimePage30(uint boardIndex);
    void runningTimePage31(uint boardIndex);
    void runningTimePage32(uint boardIndex);
    void runningTimePage33(uint boardIndex);
    void runningTimePage34(uint boardIndex);
    void runningTimePage35(uint boardIndex);
    void runningTimePage36(uint boardIndex);
    void runningTimePage37(uint boardIndex);
    void runningTimePage38(uint boardIndex);
    void runningTimePage39(uint boardIndex);
    void runningTimePage40(uint boardIndex);
    void runningTimePage41(uint boardIndex);
    void runningTimePage42(uint boardIndex);
    void runningTimePage43(uint boardIndex);
    void runningTimePage44(uint boardIndex);
    void runningTimePage45(uint boardIndex);
    void runningTimePage46(uint boardIndex);
    void runningTimePage47(uint boardIndex);
    void runningTimePage48(uint boardIndex);
    void runningTimePage49(uint boardIndex);
    void runningTimePage50(uint boardIndex);
    void runningTimePage51(uint boardIndex);
    void runningTimePage52(uint boardIndex);
    void runningTimePage53(uint boardIndex);
    void runningTimePage54(uint boardIndex);
    void runningTimePage55(uint boardIndex);
    void runningTimePage56(uint boardIndex);
    void runningTimePage57(uint boardIndex);
    void runningTimePage58(uint boardIndex);
    void runningTimePage59(uint boardIndex);
    void runningTimePage60(uint boardIndex);
    void runningTimePage61(uint boardIndex);
    void runningTimePage62(uint boardIndex);
    void runningTimePage63(uint boardIndex);
    void runningTimePage64(uint boardIndex);
    void runningTimePage65(uint boardIndex);

    // The next position of the rotating ranking a board's ranking page
    // shows; under the displayboard mutex.
    int nextRankingPosition(uint boardIndex);

protected:
    // What the board's active layout answers to the command; empty here,
    // where no layout table is held.
    virtual QVariant askActiveLayout(const DisplayboardCommand &command, uint boardIndex);
    // Whether the board's active layout answers code 47 with identity.
    bool hasVisualIdentity(uint boardIndex, const char *identity);
    // The ALGE time letter: '2' with decimals, else '1'.
    char algeLetter() const;
    void referenceTimePage(uint boardIndex, int row);

    // Each family lists its members in its own file; ownLayout reads every
    // list once. An id no family lists holds a null member.
    static const OwnLayout &ownLayout(int layoutId);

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
    QVariant nixelBestTimeLayout(DisplayboardCommand command, uint boardIndex);
    // What a character layout answers of itself: its samples (35, 38) and,
    // on code 46, its height added to the total and raised to the maximum.
    QVariant characterLayoutAnswer(int code, const QVariant &sample, int height);
    // Query and registration codes, which the layouts answer but never draw.
    static bool isLayoutQuery(int code);
    // The first row's time sample of the character layouts.
    QString characterSampleTime(int width) const;
    // A swimming heat has had its first arrival and the boards stop there.
    bool stoppedAtFirstArrival() const;
    void showCharacterTime(const DisplayboardCommand &command, uint boardIndex, int column);
    // Files the board's running-time page on group; when nothing runs it
    // stops the group's pages and answers false.
    bool startCharacterRunningTime(const DisplayboardCommand &command, uint boardIndex,
                                   void (AvailableDisplayboards::*page)(uint), int value, int group);
    // As startCharacterRunningTime with value 0; when nothing runs the
    // 9-character row is blanked.
    void startShortRunningLine(const DisplayboardCommand &command, uint boardIndex,
                               void (AvailableDisplayboards::*page)(uint), int group = 0);
    QVariant nixelRankedPlace(DisplayboardCommand command, uint boardIndex, int place);
    QVariant numberTimeLine(DisplayboardCommand command, uint boardIndex, bool rankForm);
    QVariant rankTimeLine(DisplayboardCommand command, uint boardIndex, bool lettered);
    QVariant nameLine(DisplayboardCommand command, uint boardIndex, bool groupName);
    // The best time shown beside the command's bib: the leader of the
    // finish ranking, or of the lap's in a single start that ranks laps.
    RankingPtr bestTimeRow(const DisplayboardCommand &command);
    // The vNix LED number-and-time row in the 16-pixel band at y.
    QVariant vNixLedNumberTimeRow(DisplayboardCommand command, uint boardIndex, uint y, bool rankForm);
    void writeSpeedLine(uint boardIndex, const boost::optional<double> &speed, const boost::optional<uint> &bib);
    // The first sample row of the speed lines: the race's unit, or none.
    QVariant speedSample() const;
    // The result row of the vNix number-and-time layouts; y is the LED band.
    void drawNumberTimeResult(const DisplayboardCommand &command, int boardType, uint boardIndex, uint y);
    // Codes 64 and 66 end group 0's running times and clear the row with
    // clearRow, code 513 ends them; false for any other code. keep: the
    // running times go on (a two-track status that keeps its time).
    bool endRunningLine(int code, uint boardIndex, void (FunctionDisplayboard::*clearRow)(int), bool keep = false);
    // What the number-and-time layouts answer of themselves: "123 " and a
    // 5-character time sample, height 19; with splits, code 45 registers
    // the split.
    QVariant numberTimeAnswer(int code, bool digitsOnly, bool splits = false);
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
    QVariant crandelNumberTimePenaltyLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelNumberTimePointLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelNumberTimePenaltiesLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTimePenaltyLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRiderNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelHorseNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRiderHorseNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRiderHorseRankLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelNumberRiderHorseLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelHorseNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelNumberNameSpeedLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelSpeedLayout(DisplayboardCommand command, uint boardIndex);
    QVariant vNixPixNumberSpeedLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelPenaltyLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelPenaltyLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelPenaltyNumberTimeLayout(DisplayboardCommand command, uint boardIndex);
    // Layouts 38 (narrow penalty) and 40 (wide penalty with its label above).
    QVariant numberTimePenaltyBand(DisplayboardCommand command, uint boardIndex, bool wide);
    void drawShowJumpingBib(int boardType, uint boardIndex, const DisplayboardCommand &command);
    void drawShowJumpingPenaltyLabel(int boardType, uint boardIndex, bool wide);
    // A name field of the rider and horse layouts: name line 3 x board
    // index + line, y offset 12 x line.
    void drawShowJumpingName(const DisplayboardCommand &command, const boost::optional<int> &bib, int boardType,
                             uint boardIndex, int line, uint font, uint x, uint x2, int width, int width2,
                             uint operation);
    // The rider and horse layouts' common frame: group 0 only, their
    // samples and height, the clear codes; answers true when handled.
    bool riderHorseCommand(const DisplayboardCommand &command, uint boardIndex, int boardType, uint clearWidth,
                           const QVariant &sample1, const QVariant &sample2, QVariant *answer);
    // The bib's rank when a ranking position is to be shown beside the horse.
    boost::optional<int> showJumpingRank(const DisplayboardCommand &command);

    // Ranking layouts.
    static std::vector<OwnLayout> rankingLayouts();

public:
    // The gap field (gapfield.cpp), which several layouts of every family
    // hand each command to before they answer: it keeps one time field of
    // the board, the finished athlete's gap to the leader (group 0), the
    // simple stopwatch's lap time (group 1) or the running time, and clears
    // it. boardType 0, 1, 13 or 4; widthKind 1 a 90-unit, 2 a 180-unit
    // graphic field (the Nixel and ALGE fields have one size).
    void dualLaneLayouts(const DisplayboardCommand &command, uint boardIndex, int boardType, int widthKind);
    QVariant crandelWideGapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelGapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelGapLayout(DisplayboardCommand command, uint boardIndex);
    // Rolling ranks (rollinglayouts.cpp): a window of the ranking from the
    // rolling start that the ranking rotation moves on.
    QVariant crandelRollingRankFrom1st2Layout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRollingRankFrom3rd2Layout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRollingRankFrom5th2Layout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRollingRankFrom1st3Layout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRollingRankFrom4th3Layout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRollingRankFrom1stLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRollingRankFrom2ndLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRollingRankFrom3rdLayout(DisplayboardCommand command, uint boardIndex);
    // A graphic rolling window of count (2 or 3) positions from the rolling
    // start + offset, one sub-row each; slot (0 to 8) keeps the start it
    // last drew on code 132. Answers the codes a rolling layout answers.
    QVariant rollingWindowLayout(const DisplayboardCommand &command, uint boardIndex, int slot, uint offset,
                                 uint count, const char *name);
    // Draws the window and tells the rotation what it found; code 132 skips
    // the drawing when the start has not moved since the slot last drew.
    void drawRollingWindow(const DisplayboardCommand &command, uint boardIndex, int slot, uint offset, uint count);
    // The rolling state of the ranking rotation, shared by every rolling
    // layout; each step is one atomic change.
    uint rollingStart() const;
    // Code 44: the rolling pass starts at the first rank.
    void registerRolling();
    // Codes 64 and 65: a running pass restarts at the first rank.
    void restartRolling();
    // After a position of a pass: the next page starts behind a drawn
    // entry; a missing one ends the pass.
    void countRolledEntry(bool drawn);
    void endRollingPass();
    // The ranked entry at the rolling start + position - 1 on a Nixel board,
    // form 4 (36 characters) or 2 (18); on code 132 it counts the entry or
    // ends the pass at the ranking's last row.
    void drawRollingRankedEntry(const DisplayboardCommand &command, uint boardIndex, uint position, int form);
    // Stored positions (positionlayouts.cpp).
    QVariant nixelPositionRankNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRollingRankNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelPositionRankLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRollingRankLayout(DisplayboardCommand command, uint boardIndex);
    QVariant positionRankLayout(const DisplayboardCommand &command, uint boardIndex, bool rolling, bool withName);
    // Last arrivals (lastarrivedlayouts.cpp).
    QVariant nixelLastArrivedNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelLastArrivedLayout(DisplayboardCommand command, uint boardIndex);
    QVariant lastArrivedLayout(DisplayboardCommand command, uint boardIndex, bool withName);
    QVariant crandelTimeAndLastArrivedLayout(DisplayboardCommand command, uint boardIndex);
    // Neighbours in the ranking (neighbourlayouts.cpp).
    QVariant crandelTimePreviousNextLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelPreviousInRankLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelNextInRankLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelRankNumberTimeNameLayout(DisplayboardCommand command, uint boardIndex);
    // Time to beat (timetobeatlayouts.cpp).
    QVariant crandelTimeToBeatLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelNextToBeatLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelRankNumberTimeNameBigLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelNextToBeatBigLayout(DisplayboardCommand command, uint boardIndex);
    // The time-to-beat worker starts afresh: the boards show another
    // athlete, or were cleared.
    void requestTimeToBeatReset();
    // Code 512 shows another athlete than group 0's current command: another
    // bib or run, or another ranking channel while laps are not counted.
    bool changesAthlete(const DisplayboardCommand &command);
    // Code 45 of the boards that show a time to beat or a gap.
    void countTimeToBeatBoard();
    // Running-time refreshes of the ranking layouts (rankingticks.cpp),
    // called by the group's cyclic task with the board index.
    void previousInRankTick(uint boardIndex);
    void nextInRankTick(uint boardIndex);
    void crandelTimePrevNextTick(uint boardIndex);
    // The time-to-beat refreshes redraw the worker's rows once per change:
    // each lowers the race's redraw counter while it is above 0.
    void timeToBeatTick(uint boardIndex);
    void nextToBeatTick(uint boardIndex);
    void nextToBeatBigTick(uint boardIndex);
    // The ranking rows of a board's bib in the finish ranking.
    struct NeighbourRows
    {
        RankingPtr own;
        RankingPtr leader;
        RankingPtr ahead;
        RankingPtr after;
    };
    NeighbourRows neighbourRowsOf(uint boardIndex);
    // The worker's row to beat (or leader) and the leader row, when the
    // redraw counter allowed one more redraw; false otherwise.
    bool takeTimeToBeatRows(bool leaderOnly, RankingPtr *shown, RankingPtr *leader);

protected:

    // Two-track layouts.
    static std::vector<OwnLayout> twoTrackLayouts();
    QVariant nixelTwoTrackTimesLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelTwoTrackNumbersLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelGapRunningGapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTwoTrackGapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTwoTrackNumberNameTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTwoTrackLapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTwoTrackTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTwoTrackLapTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelTrackNamesLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelTrackNamesWideLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelFirstTrackNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelSecondTrackNameLayout(DisplayboardCommand command, uint boardIndex);
    QVariant nixelSecondTrackNumberTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelFirstTrackNumberTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelSecondTrackNumberTimeLayout(DisplayboardCommand command, uint boardIndex);
    // Both track names on a Nixel line, each in a half width wide.
    QVariant trackNamesLine(DisplayboardCommand command, uint boardIndex, int width);
    // Layout 22 in swimming: two lanes a board.
    QVariant swimmingLanePair(DisplayboardCommand command, uint boardIndex);
    // One track's name over a whole Nixel line.
    QVariant trackNameLine(DisplayboardCommand command, uint boardIndex, int track);
    // One track's number and time on a graphic band, drawn for group.
    QVariant trackNumberTimeBand(DisplayboardCommand command, uint boardIndex, int group);
    QVariant crandelTwoTrackNameTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTwoTrackNamesLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTwoTrackTimesLayout(DisplayboardCommand command, uint boardIndex);
    QVariant crandelTrackTwoTimeLayout(DisplayboardCommand command, uint boardIndex);
    // The result line of both tracks in the lower half of a graphic band,
    // track 1 from x1 and track 2 from x2: the winner and the gap, SAMETIME
    // or both times once both finished; the faster time and the gap while
    // compared; else the group's own time. Answers false when it drew
    // nothing.
    bool drawTwoTrackLowerLine(const DisplayboardCommand &command, uint boardIndex, int boardType, uint x1, uint x2,
                               bool compared);
    // Where track 1's half of a graphic band starts: 0 while the R track is
    // current (from both statuses), else half.
    uint firstTrackX(const DisplayboardCommand &command, uint half);
    // The application keeps no event queue per track yet: both read empty.
    bool trackEventsWaiting(int group) const;
    // Layouts that answer nothing, not even the catalogue's questions,
    // outside the two-track races.
    static bool isTwoTrackOnly(int layoutId, int program);
    // The times of both tracks' bibs, nothing drawn; none for a track
    // without a time.
    std::pair<boost::optional<qint64>, boost::optional<qint64>> twoTrackTimes(const DisplayboardCommand &command,
                                                                               uint boardIndex);
    // Both tracks' result on a two-line character board: the winner word
    // and the gap, both times, or SAMETIME; times collected when not given.
    void drawTwoTrackResult(const DisplayboardCommand &command, uint boardIndex, boost::optional<qint64> first,
                            boost::optional<qint64> second);
    // The gap between the tracks at position 0 once both have finished.
    void drawTwoTrackGap(DisplayboardCommand command, uint boardIndex);
    // Whether the application's software timer counts.
    bool softwareTimerCounting(int index) const;
    // The code of the group's current command; 0 without one.
    int currentCommandCode(int group);
    // The clears of a band that shows both tracks: 65 ends both tracks'
    // pages and clears the command's track (clearTrack); 64 and 66 the same,
    // ending the pages only once the other track stopped; 42 ends the pages,
    // 513 once the other track stopped. False for any other code.
    bool clearTwoTrackBand(const DisplayboardCommand &command, const std::function<void()> &clearTrack);
    // Code 512 on such a band once startRunningTimeTask answered: with nothing
    // running both tracks' pages end and the track is cleared; a time just
    // started, or the group still showing one, goes to clearRunning: the
    // whole row (true) unless the group's track events are waiting.
    void clearTwoTrackRunning(const DisplayboardCommand &command, int answer, bool eventsWaiting,
                              const std::function<void()> &clearTrack, const std::function<void(bool)> &clearRunning);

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
    // Files the board's running-time page on group; false when nothing runs.
    bool startBoardRunningTime(const DisplayboardCommand &command, int boardType, uint boardIndex,
                               void (AvailableDisplayboards::*page)(uint), int group);
    bool startBoardRunningTime(const DisplayboardCommand &command, int boardType, uint boardIndex,
                               const PageCallback &refresh, int group);
    // The ALGE running time (rows 1) or rank, number and time (rows 2) of
    // track 0 (group 0) or track 1 (group 1).
    QVariant algeDynamicLayouts(const DisplayboardCommand &command, uint boardIndex, int rows, int track);
    QVariant algeRunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeRankNumTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeSecondTrackRunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeSecondTrackRankNumTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeStaticBestTimeLayouts(DisplayboardCommand command, uint boardIndex, int rows);
    QVariant algeBestTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeBestTimeLayout2(DisplayboardCommand command, uint boardIndex);
    QVariant algeStaticTimeLayouts(const DisplayboardCommand &command, uint boardIndex, int rows);
    QVariant algeGapLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeGapLayout2(DisplayboardCommand command, uint boardIndex);
    QVariant algeLaneRankingLayout(DisplayboardCommand command, uint boardIndex);
    // The OSM6 and ARES result boards; board selector 0 ARES, 1 OSM6.
    QVariant osm6AresLayouts(DisplayboardCommand command, uint boardIndex, int rowSelector, int boardSelector);
    QVariant aresLayout(DisplayboardCommand command, uint boardIndex);
    QVariant ares2Layout(DisplayboardCommand command, uint boardIndex);
    QVariant osm6Layout(DisplayboardCommand command, uint boardIndex);
    // The average speed on one line; selector 0 Nixel, 4 ALGE.
    QVariant averageSpeedLayouts(DisplayboardCommand command, uint boardIndex, int selector);
    QVariant nixelAverageSpeedLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeAverageSpeedLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeNumTimePointLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeNumRankPenTimeLayout(DisplayboardCommand command, uint boardIndex);
    // What both show-jumping lines do alike: the clears (the empty "A" line
    // after the blank one when asked), the stop, and the answers, with the
    // sample of the race's precision.
    QVariant algeShowJumpingCommon(const DisplayboardCommand &command, const char *const samples[6],
                                   bool emptyALine);
    QVariant algeSpeedTrackLayout(DisplayboardCommand command, uint boardIndex);
    QVariant algeGapRunningGapLayout(DisplayboardCommand command, uint boardIndex);
    void algeGapShow(DisplayboardCommand command, uint boardIndex);
    void algeGapTick(uint boardIndex);
    // The single time displays: one maker's board each.
    QVariant timeDisplayLayout(const DisplayboardCommand &command, uint boardIndex,
                               const OtherMakerLayouts::TimeDisplay &display);
    QVariant geminiRunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant tavixRunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant hl975RunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant longinesRunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant omegaTl5005RunningTimeLayout(DisplayboardCommand command, uint boardIndex);
    QVariant telecronRunningTimeLayout(DisplayboardCommand command, uint boardIndex);

private:
    // Takes one of the race's pending ranking pages; false when none is.
    bool takeRankingPage();
    // The board's next position of the rotating ranking, at a line.
    void drawRankingPage(uint boardIndex, int line, int boardType, int layout, uint operation, bool paged);
    QMap<uint, int> m_rankingPositions;
    RunningTimeRefresh m_runningTimeRefresh{*this};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
