#pragma once
// The timing programs' own fixed pauses (ProgramPause) cut to a millisecond
// for the whole process while a ShortProgramPauses lives: the application
// fixture holds one, so a test that opens and closes races does not wait
// them out. A test whose subject is such a pause, or the order it gives
// (what in-flight work finishes before a close stops the running time),
// holds a RealProgramPauses over it: while one lives every pause has its
// full length, whatever short ones live besides and in whatever order they
// go.
//
// Thread rules: made and dropped on the test's thread.

#include "app/programpause.h"

namespace DravoTest {

class ProgramPauses
{
public:
    // What a limited pause lasts: still a sleep, so that the threads a
    // pause leaves time for get the core.
    static constexpr int SHORT_MS = 1;

protected:
    static void hold(int shortOnes, int realOnes)
    {
        shortHeld() += shortOnes;
        realHeld() += realOnes;
        Wenlo::Vek3::UI::ProgramPause::setLimit(realHeld() == 0 && shortHeld() > 0
                                                    ? SHORT_MS
                                                    : Wenlo::Vek3::UI::ProgramPause::NO_LIMIT);
    }

private:
    static int &shortHeld()
    {
        static int count = 0;
        return count;
    }
    static int &realHeld()
    {
        static int count = 0;
        return count;
    }
};

class ShortProgramPauses : private ProgramPauses
{
public:
    ShortProgramPauses() { hold(1, 0); }
    ~ShortProgramPauses() { hold(-1, 0); }
    ShortProgramPauses(const ShortProgramPauses &) = delete;
    ShortProgramPauses &operator=(const ShortProgramPauses &) = delete;
};

class RealProgramPauses : private ProgramPauses
{
public:
    RealProgramPauses() { hold(0, 1); }
    ~RealProgramPauses() { hold(0, -1); }
    RealProgramPauses(const RealProgramPauses &) = delete;
    RealProgramPauses &operator=(const RealProgramPauses &) = delete;
};

} // namespace DravoTest
