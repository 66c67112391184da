#pragma once
// One request to the displayboards: what to show (or, with a query code,
// what a layout is asked about), for which bib, run and channel, on which
// board group. Queued behind a shared pointer; every layout gets a copy.
//
// A copy carries every field but event: the event is set by the one layout
// that hands it to the data collection, on its own copy.
//
// Thread rules: a value; a queued command is not changed after queueing.

#include <QSharedPointer>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
}
namespace UI {

class DisplayboardCommand
{
public:
    // Codes with this bit show a time of a bib.
    static constexpr int SHOW_TIME_BIT = 0x80;
    // Codes of the two running-time commands carry this bit.
    static constexpr int RUNNING_TIME_BIT = 0x200;
    static constexpr int SHOW_BIB = 37;
    static constexpr int CLEAR_TRACKS = 42;
    static constexpr int REGISTER_FEATURES = 44;
    static constexpr int REGISTER_SPLIT = 45;
    static constexpr int REGISTER_HEIGHT = 46;
    static constexpr int SHOW_LAP_NUMBER = 50;
    static constexpr int CLEAR = 64;
    static constexpr int CLEAR_TWO_TRACKS = 65;
    static constexpr int CLEAR_AFTER_STATUS = 66;
    static constexpr int CLEAR_TRACK_ROW = 67;
    static constexpr int CLEAR_NO_NAME = 68;
    static constexpr int SHOW_TIME = 128;
    static constexpr int SHOW_TIME_VARIANT = 129;
    static constexpr int SHOW_TIME_SECOND_VARIANT = 130;
    static constexpr int SPLIT_SECOND_HALF = 131;
    static constexpr int ROLL_RANKING = 132;
    static constexpr int RANKING_CHANGED = 133;
    static constexpr int START_RUNNING_TIME = 512;
    static constexpr int STOP_RUNNING_TIME = 513;
    static constexpr int STOP_CHANNEL = 65535;
    static constexpr int NO_DISPLAY_MODE = 8;
    static constexpr int BOARD_TYPE_NOT_SET = 255;
    static constexpr int NO_LOGICAL_CHANNEL = 65531;
    static constexpr int SHOW_GROUP_MODE = 4;

    // What the groups model tells the start-group rule.
    struct StartGroups
    {
        std::function<bool(int run)> existFor;
        // None: the bib is in no group of the run.
        std::function<boost::optional<uint>(uint bib, int run)> indexOf;
    };

    DisplayboardCommand() = default;
    DisplayboardCommand(const DisplayboardCommand &other);
    // Like a copy: the event is left empty.
    DisplayboardCommand &operator=(const DisplayboardCommand &other);

    // Every field but event.
    bool operator==(const DisplayboardCommand &other) const;
    bool operator!=(const DisplayboardCommand &other) const { return !(*this == other); }

    // The start group of the bib, set when the command is queued: only for a
    // non-zero bib of a shown time, a shown bib or a running time, and only
    // in a run that has start groups. In the group display mode the bib is
    // the group number.
    void fillGroupIndex(const StartGroups &groups);

    boost::optional<uint> bibNumber;
    // Hold time in 10 ms counts of the group's display timer.
    boost::optional<uint> pauseTime;
    boost::optional<uint> groupIndex;
    // Values of the calling program; in the two-track programs the status of
    // tracks 1 and 2 and the bibs on them.
    boost::optional<int> programValue1;
    boost::optional<int> programValue2;
    boost::optional<uint> firstTrackBib;
    boost::optional<uint> secondTrackBib;
    // A tick time of the caller.
    boost::optional<qint64> programTime;
    QSharedPointer<Entities::Event> event;
    // A Vek3Enum::DisplayMode.
    int displayMode = 0;
    int displayboardType = BOARD_TYPE_NOT_SET;
    // Board group 0 or 1.
    int group = 0;
    int code = 0;
    int run = 0;
    // A Vek3Enum::QLogicalChannel.
    int logicalChannel = NO_LOGICAL_CHANNEL;
    bool optionFlag = true;

private:
    void copyFields(const DisplayboardCommand &other);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
