#pragma once
// An open race as a test found it, put back before the next test uses it:
// the race's properties, program type and running-time flags, the values
// the boards write into the two-lane program and the serial link, the
// running board (BoardSnapshot) and the application's software timers. restore()
// refuses, and the race must be opened afresh, when the race file took a
// commit since (events, athletes, settings, board rows stored), a program
// object was replaced, or a read-only value moved.

#include "boardsnapshot.h"
#include "propertyvalues.h"
#include "racefilewatch.h"

#include <QVector>

#include <boost/optional.hpp>

#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
class RunningRace;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace BoardsTest {

class RaceSnapshot
{
public:
    RaceSnapshot(Wenlo::Vek3::UI::Application &app, Wenlo::Vek3::UI::RunningRace &race);

    bool restore();

private:
    // The race's program objects, to tell a replaced one.
    std::vector<const void *> programObjects() const;

    Wenlo::Vek3::UI::Application &m_app;
    Wenlo::Vek3::UI::RunningRace &m_race;
    RaceFileWatch m_file;
    PropertyValues m_properties;
    BoardSnapshot m_board;
    std::vector<const void *> m_programObjects;
    QVector<unsigned> m_timers;
    std::vector<bool> m_runningTimeFlags;
    std::vector<bool> m_trackFlags;
    boost::optional<qint64> m_referenceRecord;
    std::vector<unsigned> m_currentTracks;
    int m_serialTick = 0;
    int m_programType = 0;
    int m_twoLaneState = 0;
    qint32 m_rankingPageCount = 0;
    int m_timeToBeatRepeatCount = 0;
    bool m_timeToBeatResetRequest = false;
};

} // namespace BoardsTest
