/*
 * Copies and compares board commands and works out the start group a command refers to.
 * Construction and assignment share copyFields, which leaves event out, and equality ignores event
 * as well, so a copy equals its source without carrying its event. fillGroupIndex reads bibNumber,
 * code, run and displayMode, so those must be set before it is called.
 */
#include "boards/displayboardcommand.h"

#include "entities/event.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

DisplayboardCommand::DisplayboardCommand(const DisplayboardCommand &other)
{
    copyFields(other);
}

DisplayboardCommand &DisplayboardCommand::operator=(const DisplayboardCommand &other)
{
    // Without this test, assigning a command to itself would drop its event.
    if (this != &other) {
        copyFields(other);
        event.reset();
    }
    return *this;
}

void DisplayboardCommand::copyFields(const DisplayboardCommand &other)
{
    // The same fields are listed in operator==; a new field belongs in both, or copies and
    // comparisons disagree.
    bibNumber = other.bibNumber;
    pauseTime = other.pauseTime;
    groupIndex = other.groupIndex;
    programValue1 = other.programValue1;
    programValue2 = other.programValue2;
    firstTrackBib = other.firstTrackBib;
    secondTrackBib = other.secondTrackBib;
    programTime = other.programTime;
    displayMode = other.displayMode;
    displayboardType = other.displayboardType;
    group = other.group;
    code = other.code;
    run = other.run;
    logicalChannel = other.logicalChannel;
    optionFlag = other.optionFlag;
}

bool DisplayboardCommand::operator==(const DisplayboardCommand &other) const
{
    return bibNumber == other.bibNumber && pauseTime == other.pauseTime && groupIndex == other.groupIndex
        && programValue1 == other.programValue1 && programValue2 == other.programValue2
        && firstTrackBib == other.firstTrackBib && secondTrackBib == other.secondTrackBib
        && programTime == other.programTime && displayMode == other.displayMode
        && displayboardType == other.displayboardType && group == other.group && code == other.code
        && run == other.run && logicalChannel == other.logicalChannel && optionFlag == other.optionFlag;
}

void DisplayboardCommand::fillGroupIndex(const StartGroups &groups)
{
    // Cleared first, so that an early return leaves no group rather than one from an earlier call.
    groupIndex = boost::none;
    if (!bibNumber || *bibNumber == 0)
        return;
    if (!(code & SHOW_TIME_BIT) && code != SHOW_BIB && code != START_RUNNING_TIME)
        return;
    if (!groups.existFor || !groups.existFor(run))
        return;
    // In this mode bibNumber holds a group number counted from 1, so 3 gives index 2. Otherwise
    // the group is looked up by bib and run, and stays unset when indexOf is empty.
    if (displayMode == SHOW_GROUP_MODE)
        groupIndex = *bibNumber - 1;
    else if (groups.indexOf)
        groupIndex = groups.indexOf(*bibNumber, run);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
