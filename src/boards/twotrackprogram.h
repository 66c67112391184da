#pragma once
// What the two-track layouts read of the race's head-to-head program, in
// one record. The programs keep no phase state or excluded track yet: those
// read 0. Whether a run shows the gap is the program's answer (without one,
// every run but 0).

#include "boards/displayboardcommand.h"
#include "boards/boarddatasource.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TwoTrackProgram
{
    explicit TwoTrackProgram(const BoardDataSource *race);

    // The race's program type; -1 without a race.
    int programType = -1;
    // A parallel slalom or dual timer race.
    bool twoTrack = false;
    // Held while the record lives.
    std::shared_ptr<TwoLanes> dual;
    // A parallel slalom started without a start (equal times show SAMETIME).
    bool withoutStart = false;
    // The dual timer's quad-skating configuration (no two-track layout is offered).
    bool quadSkating = false;
    bool rally = false;
    uint currentTrackFlag = 0;
    uint excludedTrackFlag = 0;
    int phaseState = 0;
    // The ticks tracks 1 and 2 carry from earlier runs.
    qint64 baseTime1 = 0;
    qint64 baseTime2 = 0;
    int precision = 2;
    int displayMode = 0;
    uint currentRun = 0;

    // The letter and the name of track 0 or 1.
    QChar letter(int track) const;
    QString name(int track) const;
    bool isShowGap(int run) const;
    // With display mode total in the parallel slalom without a start, from
    // run 2 on and outside a phase, the base times count.
    void addCarriedTimes(int run, qint64 &first, qint64 &second) const;
    // Calls draw for each track the program does not exclude with its bib,
    // as the name lookup takes it, x1 for track 1 or x2 for track 2, and its
    // name line (3 b for track 1, 3 b + 1 for track 2).
    void forShownTracks(const DisplayboardCommand &command, uint x1, uint x2, uint boardIndex,
                        const std::function<void(const boost::optional<int> &bib, uint x, int line)> &draw) const;
};

namespace TwoTrack {

// The bib of an empty track.
constexpr uint EMPTY_TRACK = 64999;

// Both tracks' statuses say finished.
bool finishedCouple(const DisplayboardCommand &command);
// The other track's status is present and not running: track 2's for
// group 0, track 1's otherwise.
bool otherTrackStopped(const DisplayboardCommand &command);
// Code 37 of both statuses 0 shows the couple on group 1, or on group 0
// when track 2 is empty.
bool showsCouple(const DisplayboardCommand &command);
// Code 130 shows the times once a run before the command's counts for the
// total; the display mode becomes 0 then.
bool totalRunBefore(const BoardDataSource *race, DisplayboardCommand &command);
// A layout text with the letters of track 1 and track 2 filled in.
QString withLetters(const char *source, const TwoTrackProgram &program, bool translated = true);

} // namespace TwoTrack
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
