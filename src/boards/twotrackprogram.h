#pragma once
// What the two-track layouts read of the race's head-to-head program, in
// one record. The programs keep no carried times, phase state or excluded
// track yet: those read 0, and every run but 0 shows the gap.

#include "race/runningrace.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgBaseDual;

struct TwoTrackProgram
{
    explicit TwoTrackProgram(const RunningRace *race);

    // The race's program type; -1 without a race.
    int programType = -1;
    // A parallel slalom or dual timer race.
    bool twoTrack = false;
    PrgBaseDual *dual = nullptr;
    // A parallel slalom started without a start (equal times show SAMETIME).
    bool withoutStart = false;
    // The dual timer's quad-skating configuration (no two-track layout is offered).
    bool quadSkating = false;
    bool rally = false;
    uint currentTrackFlag = 0;
    uint excludedTrackFlag = 0;
    int phaseState = 0;
    qint64 carriedTimeTrack1 = 0;
    qint64 carriedTimeTrack2 = 0;
    int precision = 2;
    int displayMode = 0;
    uint currentRun = 0;

    // The letter and the name of track 0 or 1.
    QChar letter(int track) const;
    QString name(int track) const;
    bool isShowGap(int run) const;
    // With display mode total in the parallel slalom without a start, from
    // run 2 on and outside a phase, the carried times count.
    void addCarriedTimes(int run, qint64 &first, qint64 &second) const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
