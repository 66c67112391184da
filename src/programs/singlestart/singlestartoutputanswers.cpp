// What the serial link, the printer, the start light, the intake and the
// Bluetooth link ask of the single and the group start.

#include "bluetooth/bluetoothprogram.h"
#include "devices/startprogram.h"
#include "intake/intakeprogram.h"
#include "links/serialprogram.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The flag splits the two roles: without groups the program takes handheld bibs and leaves group
// queries unanswered, with groups it is the reverse. No object of this class does both.
class SingleStartSerialAnswers : public SerialProgram
{
public:
    explicit SingleStartSerialAnswers(bool inGroups) : m_inGroups(inGroups) {}
    bool startsFromList() const override { return true; }
    bool takesHandheldBibs() const override { return !m_inGroups; }
    bool answersGroupQueries() const override { return m_inGroups; }

private:
    const bool m_inGroups;
};

class SingleStartPrintAnswers : public PrintProgram
{
public:
    explicit SingleStartPrintAnswers(bool inGroups) : m_inGroups(inGroups) {}
    // Both codes return the same five sections, whatever m_inGroups holds.
    QVector<ConfigSection> configSections() const override
    {
        return {ConfigSection::PsegSoftware, ConfigSection::NamePrintout, ConfigSection::RunForTotalTime,
                ConfigSection::SpeedBases, ConfigSection::Displayboard};
    }
    bool startsInGroups() const override { return m_inGroups; }

private:
    const bool m_inGroups;
};

// This class and the two below hold no state, so a single object of each can be installed for both
// codes.
class SingleStartStartAnswers : public StartProgram
{
public:
    bool startsFromList() const override { return true; }
};

class SingleStartIntakeAnswers : public IntakeProgram
{
public:
    bool locksBufferPerLine() const override { return true; }
};

class SingleStartBluetoothAnswers : public BluetoothProgram
{
public:
    bool sendsEventsWithoutBib() const override { return false; }
};

// Two objects per class are needed where the answer depends on grouping. They are defined above
// the installer, which hands out their addresses during static initialization.
const SingleStartSerialAnswers singleStartSerialAnswers(false);
const SingleStartSerialAnswers groupStartSerialAnswers(true);
const SingleStartPrintAnswers singleStartPrintAnswers(false);
const SingleStartPrintAnswers groupStartPrintAnswers(true);
const SingleStartStartAnswers singleStartStartAnswers;
const SingleStartIntakeAnswers singleStartIntakeAnswers;
const SingleStartBluetoothAnswers singleStartBluetoothAnswers;

// The bool exists only so that its initializer runs the installations once while the program
// loads.
const bool singleStartOutputAnswersInstalled = [] {
    for (const int type : {int(RunningRace::SINGLE_START), int(RunningRace::GROUP_START)}) {
        // For SINGLE_START this is false and picks the singleStart objects, for GROUP_START it is
        // true and picks the groupStart ones. The last three installs ignore it.
        const bool inGroups = type == RunningRace::GROUP_START;
        SerialProgram::install(type, inGroups ? &groupStartSerialAnswers : &singleStartSerialAnswers);
        PrintProgram::install(type, inGroups ? &groupStartPrintAnswers : &singleStartPrintAnswers);
        StartProgram::install(type, &singleStartStartAnswers);
        IntakeProgram::install(type, &singleStartIntakeAnswers);
        BluetoothProgram::install(type, &singleStartBluetoothAnswers);
    }
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
