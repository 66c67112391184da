#pragma once
// A race for the window tests of the rankings page: three named athletes
// timed in two runs, in two start groups of run 1.

namespace RaceTest {
class OpenRace;
}

namespace UiTest {

// Run 1 ranks bibs 2, 1, 3; run 2 ranks 1, 3, 2; the total of both ranks
// 1, 2, 3. Start group 0 ("Women") holds bib 1, group 1 ("Men") bibs 2 and 3.
void addTimedAthletes(RaceTest::OpenRace &open);

} // namespace UiTest
