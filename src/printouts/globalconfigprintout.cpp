// The whole configuration of the open race, its timing program and the
// device's inputs and outputs. Each piece takes the printer mutex on its
// own; the program sections print their own rows at their place. Without a
// bound race only the rows that need none are printed.

#include "app/application.h"
#include "app/utils.h"
#include "entities/serialenum.h"
#include "entities/vek3enum.h"
#include "printouts/logiccell.h"
#include "printouts/printedoutputs.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace PrintoutConstants;
// LINE_END is not added where this is printed, because the row already carries its own line break.
const QString STARS = QStringLiteral("************************\r\n");
// The precision step that printNetTimesAccuracy prints directly as 1/10000s, without dividing
// TICKS_PER_SECOND by it.
constexpr qint64 TEN_THOUSANDTH = 5;

// Only marked for translation here; printRoundingDigit passes it through trFormat when it prints.
// A translation must keep exactly one unsigned conversion, because a single uint is passed for it.
const Printer::FormatText ROUND_UP_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Round up >=.%1.1u", "");

// One block of the serial port section. The title is kept untranslated and goes through tr() at
// print time, so this static table does not fix the language when it is initialised.
struct SerialPortBlock
{
    // Selects which settings PrintedOutputs::serialPort is asked for.
    int port;
    const char *title;
    // Adds the Speed row; in the table below only the two computer serial ports have it.
    bool withSpeed;
};

// Bluetooth comes before the TCP server.
const SerialPortBlock SERIAL_PORTS[] = {
    {SerialEnum::SER_PCA, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Computer A Serial"), true},
    {SerialEnum::SER_PCB, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Computer B Serial"), true},
    {SerialEnum::SER_USB, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Computer USB Serial"), false},
    {SerialEnum::BLUETOOTH, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Bluetooth"), false},
    {SerialEnum::SERVER_TCP, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Server TCP"), false},
};

// One row of the key table: the label fills the left column and printLogicCell the right one.
struct KeyRow
{
    // Passed to getPhysic2Logic, which gives the logical channel shown in the row.
    int physicalChannel;
    const char *label;
};

// The array order is the printed order.
const KeyRow KEY_ROWS[] = {
    {Vek3Enum::QSTART_KEY, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Start |")},
    {Vek3Enum::QLAP_KEY, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Lap   |")},
    {Vek3Enum::QSTOP_KEY, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Stop  |")},
    {Vek3Enum::QAUX_KEY, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Aux   |")},
};

// One block of the key activity section, pairing a heading with the race getter that supplies its
// channels.
struct KeyActivity
{
    const char *heading;
    // A pointer to a const member function: a getter entered here must take no arguments and
    // return a QVariantList. printKeyActivity calls it on the race it was given.
    QVariantList (RunningRace::*channels)() const;
};

const KeyActivity KEY_ACTIVITIES[] = {
    {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "'START' control"), &RunningRace::getListLineStatusStart},
    {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "'LAP' control"), &RunningRace::getListLineStatusLap},
    {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "'STOP' control"), &RunningRace::getListLineStatusStop},
    {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "'AUX' control"), &RunningRace::getListLineStatusAux},
};

// One row of the contact table, which tells whether a line is normally closed or normally open.
struct LineContact
{
    // Printed as it stands through QLatin1String and not translated, so it must stay within
    // Latin-1.
    const char *label;
    int line;
    // The first argument of the printText call that prints the contact state; the last row passes
    // 0 where the others pass 1.
    uint valueMode;
};

const LineContact LINE_CONTACTS[] = {
    {"START= ", Vek3Enum::QSTART_LINE, 1},
    {"LAP  = ", Vek3Enum::QLAP_LINE, 1},
    {"STOP = ", Vek3Enum::QSTOP_LINE, 1},
    {"AUX  = ", Vek3Enum::QAUX_LINE, 0},
};

} // namespace

// Prints the sections in a fixed order between two star frames. The race blocks are skipped when
// no race is bound, but the hardware section and the headings outside those blocks still appear.
void Printer::printGlobalConfiguration()
{
    // Loaded once, so both race blocks below decide on the same pointer. printMainLines and the
    // displayboard section load it again and do their own null check.
    RunningRace *race = runningRace;
    printText(1, 2, STARS);
    printText(1, 2, tr("RIVIZI CONFIGURATION") + LINE_END);
    printText(0, 2, STARS);
    printText(0, 2, tr("SOFTWARE CONFIGURATION") + LINE_END);
    printText(1, 2, tr("Times of day printout") + QStringLiteral(":") + yesNoLine(isPrintCrono));
    if (race) {
        printAccuracyAndRounding(*race);
        printProgramSections(race->programType());
    }
    printHardwareConfiguration();
    printText(1, 2, tr("LINES CONFIGURATION") + LINE_END + LINE_END);
    // The heading above is printed in either case; without a race nothing follows it but the
    // closing frame.
    if (race) {
        printMainLines();
        printKeyTable(*race);
        printKeyActivity(*race);
        printLineContacts(*race);
    }
    printText(1, 2, STARS);
    printText(1, 2, tr("END RIVIZI CONFIG.") + LINE_END);
    printText(1, 2, STARS);
}

// Under the IAAF rule the rounding rows are left out altogether, and the rule itself is named only
// when isCronoCut() holds. Otherwise the rounding digit is printed, followed by the round-off row
// if the chrono is cut.
void Printer::printAccuracyAndRounding(const RunningRace &race)
{
    printNetTimesAccuracy(race);
    if (race.isIaafRule()) {
        if (race.isCronoCut())
            printText(1, 2, tr("IAAF Rule") + LINE_END);
        return;
    }
    printRoundingDigit(race);
    if (race.isCronoCut())
        printText(0, 2, tr("Round off chrono.=Yes") + LINE_END);
}

void Printer::printNetTimesAccuracy(const RunningRace &race)
{
    printText(1, 2, tr("Net times accuracy") + QStringLiteral(":") + LINE_END);
    // The step is the divisor for the general case: a step of TICKS_PER_SECOND / 100 prints as
    // 1/100s. A zero or negative step is not divided by and prints as 1/0s.
    const qint64 step = race.timePrecisionStep();
    if (race.timePrecision() == Vek3Enum::TIME_PRECISION_SEC)
        printFormattedText(1, 2, "1s\r\n");
    else if (step == TEN_THOUSANDTH)
        printFormattedText(1, 2, "1/10000s\r\n");
    else
        printFormattedText(1, 2, "1/%us\r\n", uint(step > 0 ? TICKS_PER_SECOND / step : 0));
}

// A rounding of 0 means the digits are cut off. Any other value goes into the text as the
// threshold digit, so 5 prints "Round up >=.5" in the untranslated format.
void Printer::printRoundingDigit(const RunningRace &race)
{
    const qint64 rounding = race.timeRounding();
    if (rounding == 0)
        printText(1, 2, tr("Cut off approximation") + LINE_END);
    else
        printFormattedText(1, 2, (trFormat(ROUND_UP_FORMAT) + "\r\n").constData(), uint(rounding));
}

// The program type decides which sections appear and in what order; this method only maps each
// section to its print method. A new ConfigSection needs a case here, since a value without one
// prints nothing.
void Printer::printProgramSections(int programType)
{
    for (const PrintProgram::ConfigSection section : PrintProgram::of(programType).configSections()) {
        switch (section) {
        case PrintProgram::ConfigSection::PsegSoftware:
            printConfigSoftwarePseg();
            break;
        case PrintProgram::ConfigSection::NamePrintout:
            printEnableNamePrintout();
            break;
        case PrintProgram::ConfigSection::RunForTotalTime:
            printRunForTotalTime();
            break;
        case PrintProgram::ConfigSection::SpeedBases:
            printAllSpeedBases();
            break;
        case PrintProgram::ConfigSection::Displayboard:
            // Takes no race: it loads the bound one itself and prints nothing when there are no
            // board settings.
            printConfigDisplayboard();
            break;
        case PrintProgram::ConfigSection::StopwatchSettings:
            printConfigSimpleStopwatch();
            break;
        case PrintProgram::ConfigSection::ParallelSlalomSettings:
            printConfigParallelSlalom();
            break;
        case PrintProgram::ConfigSection::ShowJumpingSettings:
            printConfigShowJumping();
            break;
        case PrintProgram::ConfigSection::DualTimerSettings:
            printConfigDualTimer();
            break;
        case PrintProgram::ConfigSection::PcOnlineSettings:
            printConfigPcOnline();
            break;
        case PrintProgram::ConfigSection::TrainingLightSettings:
            printConfigTrainingLight();
            break;
        }
    }
}

// Works without an application too: the radio channel then prints as 0 and each port block shows
// default-constructed settings, so the layout stays the same.
void Printer::printHardwareConfiguration()
{
    printText(1, 2, tr("HARDWARE CONFIGURATION") + LINE_END + LINE_END);
    // The local shared pointer keeps the application alive until the last port block has been
    // printed.
    const QSharedPointer<Application> application = applicationPointer;
    const int radioChannel = application ? int(application->radioChannel()) : 0;
    printFormattedText(1, 2, "Ostrel Ch./Group Id: %d\r\n", radioChannel);
    printText(1, 2, tr("SERIAL PORT CONFIG.") + LINE_END + LINE_END);
    for (const SerialPortBlock &block : SERIAL_PORTS) {
        // One copy of the settings per port, so the rows of a block all come from the same
        // reading.
        const PrintedOutputs::SerialPortSettings port =
            application ? PrintedOutputs::installed().serialPort(*application, block.port)
                        : PrintedOutputs::SerialPortSettings();
        printText(1, 2, tr(block.title) + QStringLiteral(":") + LINE_END);
        if (block.withSpeed) {
            printText(1, 2, tr("Speed="));
            printFormattedText(1, 2, "%d\r\n", port.speed);
        }
        const bool online = port.online;
        const bool offline = port.offline;
        printText(1, 2, tr("On-Line Data") + QStringLiteral(": "));
        printText(1, 2, QStringLiteral(" ") + (online ? tr("Yes") : tr("No")) + LINE_END);
        printText(1, 2, tr("Off-Line Data") + QStringLiteral(": "));
        printText(1, 2, QStringLiteral(" ") + (offline ? tr("Yes") : tr("No")) + LINE_END);
        printText(1, 2, tr("Tick out") + QStringLiteral(": "));
        const int tickType = port.tickType;
        // Any other tick type leaves the line open for the next title.
        if (tickType == SerialEnum::SER_TICK_DISABLED)
            printText(1, 2, tr("Disabled") + LINE_END);
        if (tickType == SerialEnum::SER_TICK_SEC)
            printFormattedText(1, 2, "1s\r\n");
        if (tickType == SerialEnum::SER_TICK_DEC)
            printFormattedText(1, 2, "1/10s\r\n");
    }
}

// The vintage-car flag is passed as false, so the keys get the named or numbered cells in every
// race. The line end goes into the cell's piece because nothing follows it on the row.
void Printer::printKeyTable(const RunningRace &race)
{
    printText(1, 2, tr("KEYS ") + QStringLiteral(":") + LINE_END);
    printText(1, 2, tr("Line  | Logic ") + LINE_END + LINE_END);
    for (const KeyRow &row : KEY_ROWS) {
        printText(1, 2, tr(row.label));
        printLogicCell(*this, race.getPhysic2Logic(row.physicalChannel), false, "\r\n");
    }
    printLineFeed(1);
}

// Prints a block for each of the four activities, repeating the section title every time. A block
// without channels says so instead of staying empty.
void Printer::printKeyActivity(const RunningRace &race)
{
    for (const KeyActivity &activity : KEY_ACTIVITIES) {
        printText(1, 2, tr("Keys activity") + LINE_END);
        printText(1, 2, tr(activity.heading) + LINE_END);
        // Calls the getter stored in the table on this race; the list is a local copy, used for
        // both the loop and the empty check.
        const QVariantList channels = (race.*activity.channels)();
        for (const QVariant &channel : channels)
            printText(1, 2, Utils::getLogicalChannelString(channel.toUInt()) + LINE_END);
        if (channels.isEmpty())
            printText(0, 2, tr("No lines associated") + LINE_END);
    }
}

void Printer::printLineContacts(const RunningRace &race)
{
    printText(1, 2, tr("Config. Lines N/O N/C") + LINE_END + LINE_END);
    for (const LineContact &contact : LINE_CONTACTS) {
        printText(1, 2, QLatin1String(contact.label));
        // The label and the state are two pieces of one row; only the second ends it.
        printText(contact.valueMode, 2,
                  (race.getIsNormallyClosed(contact.line) ? tr(" Norm.Closed") : tr(" Norm.Open")) + LINE_END);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
