// What the boards ask of the single and the group start.

#include "boards/boardprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class SingleStartBoardProgram : public BoardProgram
{
public:
    explicit SingleStartBoardProgram(bool inGroups) : m_inGroups(inGroups) {}
    bool startsFromList() const override { return true; }
    bool startsInGroups() const override { return m_inGroups; }

private:
    const bool m_inGroups;
};

const SingleStartBoardProgram singleStartBoardAnswers(false);
const SingleStartBoardProgram groupStartBoardAnswers(true);
const BoardProgram *const singleStartBoardInstalled =
    BoardProgram::install(RunningRace::SINGLE_START, &singleStartBoardAnswers);
const BoardProgram *const groupStartBoardInstalled =
    BoardProgram::install(RunningRace::GROUP_START, &groupStartBoardAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
