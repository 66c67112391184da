#pragma once
// What the shared layers read and set of a head-to-head race's two lanes
// (tracks): the bib and the start of each lane, the track the boards show
// as current, the couple's state and the names of the tracks. The two-lane
// programs answer; TimingProgram::twoLanes() hands it out.
//
// Thread rules: every member may be used from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TwoLanes
{
public:
    // Lane 0 carries the event flag QPISTA_R, lane 1 QPISTA_B.
    static constexpr int LANES = 2;
    // A lane's lap before its first one.
    static constexpr uint NO_LAP = 65535;

    // The bib on lane 0 or 1; 0: none.
    virtual int laneBib(int lane) const = 0;
    virtual Entities::EntityPtr<Entities::Event> laneStart(int lane) const = 0;
    // Non-zero: the boards show the couple's run time; 2 while both run.
    virtual int coupleState() const = 0;
    // The track flag (QPISTA_R or QPISTA_B, 0 none) the boards show first.
    virtual uint currentTrackFlag() const = 0;
    virtual void setCurrentTrackFlag(uint flag) = 0;
    // The track flag the boards put on the left.
    virtual uint boardsLeftTrackFlag() const = 0;
    // The two-lane boards compare the tracks only while this holds.
    virtual bool showsTrackComparison() const = 0;
    // The letter and the name of track 0 or 1.
    virtual QChar trackLetterOf(int track) const = 0;
    virtual QString trackNameOf(int track) const = 0;
    // Runs are numbered by knockout phase (their tens).
    virtual bool usesPhaseBrackets() const = 0;
    // The knockout phase of run by name; empty without phase brackets.
    virtual QString phaseNameOfRun(int run) const = 0;

    // The boards show the gap between the tracks in run; by default every
    // run but 0 does.
    virtual bool showsGapInRun(int run) const { return run != 0; }
    // A parallel slalom run without a start: equal times show as one.
    virtual bool runsWithoutStart() const { return false; }
    // The boards leave the running-time flag to the program.
    virtual bool holdsRunningTimeFlag() const { return false; }
    // The four-lane skating configuration of the dual timer: one track.
    virtual bool isQuadSkating() const { return false; }
    virtual bool isRally() const { return false; }
    // The track flag the boards show as current for a couple on course,
    // from current after the laps the tracks have done; lapToBeStop is the
    // race's lap count.
    virtual int trackAfterLaps(int current, uint lapToBeStop) const
    {
        Q_UNUSED(lapToBeStop)
        return current;
    }
    // The ticks lane 0 or 1 carries from earlier runs, added to its times
    // in the total display; 0 for none.
    virtual qint64 laneBaseTime(int lane) const
    {
        Q_UNUSED(lane)
        return 0;
    }
    // The run of lane 0 or 1; 0 for none.
    virtual int laneRun(int lane) const
    {
        Q_UNUSED(lane)
        return 0;
    }
    // Parallel slalom: the dragster configuration, and lanes that start
    // apart (lane 1 on logical channel 1).
    virtual bool isDragster() const { return false; }
    virtual bool startsLanesApart() const { return false; }
    // The bib text of the list item (2 or 3) of the lanes beyond the two.
    virtual QString extraLaneBibText(int item) const
    {
        Q_UNUSED(item)
        return QString();
    }

protected:
    ~TwoLanes() = default;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
