// SystemHw: the lock, hold-off and break flags of the four timing lines and
// their voltage table.

#include "devices/systemhw.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The names under which the setters below store the lock flags; a renamed key would leave a value
// stored earlier under its old name.
const QString KEY_ALL_LINE_STATUS_LOCKED = QStringLiteral("AllLineStatusLocked");
const QString KEY_LINE_STATUS_START_LOCKED = QStringLiteral("LineStatusStartLocked");
const QString KEY_LINE_STATUS_LAP_LOCKED = QStringLiteral("LineStatusLapLocked");
const QString KEY_LINE_STATUS_STOP_LOCKED = QStringLiteral("LineStatusStopLocked");
const QString KEY_LINE_STATUS_AUX_LOCKED = QStringLiteral("LineStatusAuxLocked");

// Volts: the lines' readings and their low and high limits.
constexpr double LINE_VOLTAGE = 0.003;
constexpr double LINE_LOW_LIMIT = 0.0;
constexpr double LINE_HIGH_LIMIT = 0.005;

QString voltageText(double volts)
{
    return QString::number(volts, 'f', 2);
}

// Writes a flag and fires its signal only on a real change. The signal carries no value, so a
// receiver has to read the flag itself.
void setPlainFlag(std::atomic<bool> &flag, bool value, SystemHw &hardware, void (SystemHw::*changed)())
{
    // The exchange writes and fetches the old value in one atomic step, so when two threads set
    // the same new value at once, just one of them sees a difference and announces it.
    if (flag.exchange(value) != value)
        emit(hardware.*changed)();
}

} // namespace

// No equality test: every write is announced and stored again.
void SystemHw::storeLineLock(std::atomic<bool> &flag, bool value, const QString &key,
                             void (SystemHw::*changed)(bool))
{
    flag = value;
    emit(this->*changed)(value);
    storeSetting(key, value);
}

// Sets the lock of each line whose bit is in the mask, so StartLine | StopLine changes two flags
// in one call. It works in two passes over the same table: flags and settings under the mutex,
// then the signals without it. Bits that match no line are ignored.
void SystemHw::setLinesLocked(int lines, bool value)
{
    // The flags and keys are held by reference, so a write through a row reaches the member
    // itself. A new line needs a row here to be written, stored and announced.
    const struct
    {
        LockedLine line;
        std::atomic<bool> &flag;
        const QString &key;
        void (SystemHw::*changed)(bool);
    } ALL[] = {{StartLine, m_lineStatusStartLocked, KEY_LINE_STATUS_START_LOCKED, &SystemHw::lineStatusStartLockedChanged},
               {LapLine, m_lineStatusLapLocked, KEY_LINE_STATUS_LAP_LOCKED, &SystemHw::lineStatusLapLockedChanged},
               {StopLine, m_lineStatusStopLocked, KEY_LINE_STATUS_STOP_LOCKED, &SystemHw::lineStatusStopLockedChanged},
               {AuxLine, m_lineStatusAuxLocked, KEY_LINE_STATUS_AUX_LOCKED, &SystemHw::lineStatusAuxLockedChanged}};
    {
        // Held across both the flags and the store, so that two concurrent calls cannot leave a
        // flag at one value and its setting at the other.
        std::lock_guard<std::mutex> locker(m_linesMutex);
        QVector<QPair<QString, QVariant>> written;
        for (const auto &each : ALL) {
            if (!(lines & each.line))
                continue;
            each.flag = value;
            written.append({each.key, value});
        }
        // All chosen lines go to the settings in one call; a mask that matches none stores
        // nothing.
        if (!written.isEmpty())
            storeSettings(written);
    }
    // Announced once the mutex is free, as the flag now stands: a receiver
    // may write the locks again, and a later write's may come first.
    for (const auto &each : ALL) {
        if (lines & each.line)
            emit(this->*each.changed)(each.flag.load());
    }
}

// A flag of its own: the four line locks are neither changed nor consulted here.
void SystemHw::setAllLineStatusLocked(bool value)
{
    storeLineLock(m_allLineStatusLocked, value, KEY_ALL_LINE_STATUS_LOCKED, &SystemHw::allLineStatusLockedChanged);
}

void SystemHw::setLineStatusStartLocked(bool value)
{
    setLinesLocked(StartLine, value);
}

void SystemHw::setLineStatusLapLocked(bool value)
{
    setLinesLocked(LapLine, value);
}

void SystemHw::setLineStatusStopLocked(bool value)
{
    setLinesLocked(StopLine, value);
}

void SystemHw::setLineStatusAuxLocked(bool value)
{
    setLinesLocked(AuxLine, value);
}

// Hold-offs: announced on every write, never stored.
void SystemHw::setLineStatusStartHoldoff(bool value)
{
    m_lineStatusStartHoldoff = value;
    emit lineStatusStartHoldoffChanged(value);
}

void SystemHw::setLineStatusLapHoldoff(bool value)
{
    m_lineStatusLapHoldoff = value;
    emit lineStatusLapHoldoffChanged(value);
}

void SystemHw::setLineStatusStopHoldoff(bool value)
{
    m_lineStatusStopHoldoff = value;
    emit lineStatusStopHoldoffChanged(value);
}

void SystemHw::setLineStatusAuxHoldoff(bool value)
{
    m_lineStatusAuxHoldoff = value;
    emit lineStatusAuxHoldoffChanged(value);
}

// Unlike the locks and hold-offs, the break flags stay silent when the value written is the one
// already held, and they are not stored.
void SystemHw::setStartLineBreak(bool value)
{
    setPlainFlag(m_startLineBreak, value, *this, &SystemHw::startLineBreakChanged);
}

void SystemHw::setLapLineBreak(bool value)
{
    setPlainFlag(m_lapLineBreak, value, *this, &SystemHw::lapLineBreakChanged);
}

void SystemHw::setStopLineBreak(bool value)
{
    setPlainFlag(m_stopLineBreak, value, *this, &SystemHw::stopLineBreakChanged);
}

void SystemHw::setAuxLineBreak(bool value)
{
    setPlainFlag(m_auxLineBreak, value, *this, &SystemHw::auxLineBreakChanged);
}

// Builds twelve entries, three for each line: for "Start" these are AdcTimingStart,
// AdcTimingStartLow and AdcTimingStartHigh. The values are texts, not numbers, and every line gets
// the same three.
QVariantMap SystemHw::getVoltageData() const
{
    QVariantMap table;
    for (const char *line : {"Start", "Lap", "Stop", "Aux"}) {
        const QString key = QStringLiteral("AdcTiming") + QLatin1String(line);
        table.insert(key, voltageText(LINE_VOLTAGE));
        table.insert(key + QStringLiteral("Low"), voltageText(LINE_LOW_LIMIT));
        table.insert(key + QStringLiteral("High"), voltageText(LINE_HIGH_LIMIT));
    }
    return table;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
