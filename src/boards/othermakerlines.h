#pragma once
// The lines of other makers' boards (the board type 4 protocol of the ALGE,
// OSM6 and ARES boards, Gemini, Telecron, HL975, Longines, Omega) and of the
// start clock. Every line is Latin-1 bytes of a fixed length: formatting is
// cut to its field, never written past it. The lines go out, with their echo,
// through the board they belong to, which also gives the race's values and
// the names and ranking rows the OSM6 and ARES lines show.
//
// Thread rules: any thread; the track record is kept between writes under
// the board's displayboard mutex, never held while a line goes out.

#include <QByteArray>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class FunctionDisplayboard;

class OtherMakerLines
{
public:
    // board: whose race the lines show and that sends them; it outlives
    // this object.
    explicit OtherMakerLines(FunctionDisplayboard &board) : m_board(board) {}
    OtherMakerLines(const OtherMakerLines &) = delete;
    OtherMakerLines &operator=(const OtherMakerLines &) = delete;

    struct TrackRecordEntry
    {
        boost::optional<uint> bib;
        boost::optional<uint> lane;
        boost::optional<qint64> runningTime;
        boost::optional<qint64> gap;
        boost::optional<qint64> lapTime;
        boost::optional<uint> lapCount;
    };
    static constexpr uint NO_LANE_VALUE = 0xFFFD;
    static constexpr int TRACK_RECORD_SIZE = 43;
    // A 12-character time text of the board type 4 protocol.
    QByteArray formatBoardType4Time(char letter, qint64 time, int count) const;
    static QByteArray packDigitPairs(const QByteArray &digits);
    static QByteArray reverseDigitPairs(const QByteArray &digits);
    void writeBoardType4Line(int line, const QByteArray &text);
    void writeBoardType4ShortTimeLine(int letterIndex, qint64 time, bool runningDecimals);
    void writeBoardType4TimeLine(int line, const boost::optional<int> &bib, qint64 time, int place, char letter,
                                 int count);
    void writeBoardType4LaneTime(int letterIndex, int lane, qint64 time);
    void writeBoardType4ValueLine(uint bib, qint64 time, qint64 value, char letter);
    void writeBoardType4TwoTimeLine(uint bib, qint64 time, qint64 secondTime, char letter, int place,
                                    int programType);
    void writeBoardType4TrackRecord(bool shortFlag, const TrackRecordEntry *first, const TrackRecordEntry *second);
    // The OSM6 and ARES lines of a bib.
    struct NumberRankingEntry
    {
        int bib = 0;
        int run = 0;
        boost::optional<int> rank;
        boost::optional<qint64> time;
        boost::optional<qint64> penalty;
        // The line of the two-lane form.
        int line = 0;
        // The ranking rows under the athlete (mode 0): the display mode and
        // start group they are drawn for, and the row selector of the OSM6
        // and ARES layouts (1: one line an entry, 2: two); 0 draws none.
        int displayMode = 0;
        boost::optional<int> group;
        int rankingRows = 0;
    };
    void writeBoardType4NumberRanking(const NumberRankingEntry &entry, int mode);
    void writeGeminiTime(uint bib, qint64 time, int kindValue, char letter);
    void writeTelecronTime(uint bib, qint64 time, char letter);
    void clearHl975();
    void writeHl975Time(qint64 time, int kind, bool shortFlag, bool onlySeconds);
    void clearStartClockDisplay();
    void writeStartClockTime(qint64 time, int kind, bool shortFlag, bool onlySeconds);
    void clearLonginesDisplay();
    void writeLonginesTime(qint64 time, int kind, bool shortFlag, bool onlySeconds);
    void clearOmegaDisplay();
    void writeOmegaTime(qint64 time, int kind, bool running, bool onlySeconds);
    void clearTelecronTime();
    void clearBoardType4Screen();
    void writeBoardType4LineLetter(int line);
    void writeBoardType4Lane(const boost::optional<int> &lane);
    void blankBoardType4LaneDigit(int laneIndex);
    // Blanks the track record, bar its last character, and sends it.
    void blankBoardType4Line();

private:
    FunctionDisplayboard &m_board;
    // The two-entry record of the track layouts; kept between writes.
    QByteArray m_trackRecord = QByteArray(TRACK_RECORD_SIZE, ' ');
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
