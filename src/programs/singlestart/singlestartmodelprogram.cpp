// What the models ask of the single and the group start.

#include "models/modelprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The constructor flag makes startsOneByOne and startsInGroups exact opposites, so one class
// answers for both start codes.
class SingleStartModelProgram : public ModelProgram
{
public:
    explicit SingleStartModelProgram(bool inGroups) : m_inGroups(inGroups) {}
    bool startsFromList() const override { return true; }
    bool startsOneByOne() const override { return !m_inGroups; }
    bool startsInGroups() const override { return m_inGroups; }
    bool keepsNextToList() const override { return true; }

private:
    const bool m_inGroups;
};

// install receives only the addresses of these objects, so they have static storage. They stand
// above the two install calls because objects of one file are initialized in the order of their
// definitions.
const SingleStartModelProgram singleStartModelAnswers(false);
const SingleStartModelProgram groupStartModelAnswers(true);
const ModelProgram *const singleStartModelInstalled =
    ModelProgram::install(RunningRace::SINGLE_START, &singleStartModelAnswers);
const ModelProgram *const groupStartModelInstalled =
    ModelProgram::install(RunningRace::GROUP_START, &groupStartModelAnswers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
