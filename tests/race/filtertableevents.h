#pragma once
// The ten events the events-proxy filter tables of an open race run over.

#include "raceevents.h"

#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"

namespace RaceTest {

// Rows: 0 start 5/1, 1 lap 5/1 annulled, 2 stop 5/1 keyb, 3 start 6/2,
// 4 stop 6/2 annulled, 5 lap 7/1 (time of row 1), 6 lap 7/1, 7 stop 8/1,
// 8 lap 8/1 skipped, 9 stop 9/2. Times in seconds of 50,000 ticks.
inline void addFilterTableEvents(Wenlo::Vek3::UI::RunningRace &race)
{
    using namespace Wenlo::Vek3::UI;
    using namespace Wenlo::Vek3::UI::EventBits;
    constexpr qint64 second = 50000;
    const qint64 start = Vek3Enum::QSTART;
    const qint64 stop = Vek3Enum::QSTOP;
    const struct
    {
        qint64 bib, run, channel, seconds, flags;
    } rows[] = {{5, 1, start, 10, START_BIT_FLAG},  {5, 1, 3, 11, LAP_BIT_FLAG | ANN_FLAG},
                {5, 1, stop, 12, STOP_BIT_FLAG | KEYB_FLAG}, {6, 2, start, 13, START_BIT_FLAG},
                {6, 2, stop, 14, STOP_BIT_FLAG | ANN_FLAG},  {7, 1, 1, 11, LAP_BIT_FLAG},
                {7, 1, 2, 15, LAP_BIT_FLAG},                 {8, 1, stop, 16, STOP_BIT_FLAG},
                {8, 1, 1, 16, LAP_BIT_FLAG | SKIPPED_FLAG},  {9, 2, stop, 17, STOP_BIT_FLAG}};
    for (const auto &row : rows)
        race.eventsModel->add(makeEvent(race, row.bib, row.run, row.channel, row.seconds * second, row.flags));
}

} // namespace RaceTest
