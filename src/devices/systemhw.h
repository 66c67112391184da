#pragma once
// The peripheral devices in least form: the desktop build has no device
// hardware, so there is nothing to load and no noise filter to set; a tone is
// only announced (soundRequested); the four line locks and the four line
// hold-off statuses are plain switches that the race and the intake read. The
// Alt key of the device's keypad is a switch the emulator sets; no battery
// calibration ever runs.
//
// Thread rules: the line locks, hold-off statuses and the Alt key may be read
// and set from any thread; setSound may be called from any thread and emits
// there; isAltPressedChanged is emitted on the setting thread.

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SystemHw : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool lineStatusStartLocked READ lineStatusStartLocked WRITE setLineStatusStartLocked)
    Q_PROPERTY(bool lineStatusLapLocked READ lineStatusLapLocked WRITE setLineStatusLapLocked)
    Q_PROPERTY(bool lineStatusStopLocked READ lineStatusStopLocked WRITE setLineStatusStopLocked)
    Q_PROPERTY(bool lineStatusAuxLocked READ lineStatusAuxLocked WRITE setLineStatusAuxLocked)
    Q_PROPERTY(bool isAltPressed READ isAltPressed WRITE setIsAltPressed NOTIFY isAltPressedChanged)
    Q_PROPERTY(bool isInCalibration READ isInCalibration NOTIFY isInCalibrationChanged)

public:
    explicit SystemHw(QObject *parent = nullptr) : QObject(parent) {}

    void loadSettings() {}
    // Whether the input-device banks are in use; no banks are driven yet.
    void checkToActivatePennet() {}
    // The hardware clock and outputs are not driven from the desktop.
    void triggerOutput(qint64) {}
    void setSound(int frequencyHz, int durationMs, bool, bool) { emit soundRequested(frequencyHz, durationMs); }
    void setNoiseFilter(bool start, bool lap, bool stop, bool aux) {}

    bool lineStatusStartLocked() const { return m_lineStatusStartLocked; }
    void setLineStatusStartLocked(bool locked) { m_lineStatusStartLocked = locked; }
    bool lineStatusLapLocked() const { return m_lineStatusLapLocked; }
    void setLineStatusLapLocked(bool locked) { m_lineStatusLapLocked = locked; }
    bool lineStatusStopLocked() const { return m_lineStatusStopLocked; }
    void setLineStatusStopLocked(bool locked) { m_lineStatusStopLocked = locked; }
    bool lineStatusAuxLocked() const { return m_lineStatusAuxLocked; }
    void setLineStatusAuxLocked(bool locked) { m_lineStatusAuxLocked = locked; }
    bool isAltPressed() const { return m_isAltPressed; }
    // Always announced, also when the value stays.
    void setIsAltPressed(bool pressed)
    {
        m_isAltPressed = pressed;
        emit isAltPressedChanged();
    }
    bool isInCalibration() const { return false; }

    // Whether the timing unit holds each line off itself, so the intake's
    // software hold-off stays out of the way.
    bool lineStatusStartHoldoff() const { return m_lineStatusStartHoldoff; }
    void setLineStatusStartHoldoff(bool on) { m_lineStatusStartHoldoff = on; }
    bool lineStatusLapHoldoff() const { return m_lineStatusLapHoldoff; }
    void setLineStatusLapHoldoff(bool on) { m_lineStatusLapHoldoff = on; }
    bool lineStatusStopHoldoff() const { return m_lineStatusStopHoldoff; }
    void setLineStatusStopHoldoff(bool on) { m_lineStatusStopHoldoff = on; }
    bool lineStatusAuxHoldoff() const { return m_lineStatusAuxHoldoff; }
    void setLineStatusAuxHoldoff(bool on) { m_lineStatusAuxHoldoff = on; }

signals:
    void soundRequested(int frequencyHz, int durationMs);
    void isInCalibrationChanged();
    void isAltPressedChanged();
    // The line locks as the single-start program hears of them; nothing
    // emits them yet.
    void lineStatusStartLockedChanged(bool isLocked);
    void lineStatusLapLockedChanged(bool isLocked);
    void lineStatusStopLockedChanged(bool isLocked);
    void lineStatusAuxLockedChanged(bool isLocked);
    void lineStatusStartLockedHandle();
    void lineStatusLapLockedHandle();
    void lineStatusStopLockedHandle();
    void lineStatusAuxLockedHandle();
    void allLineStatusLockedHandle();

private:
    std::atomic<bool> m_lineStatusStartLocked{false};
    std::atomic<bool> m_lineStatusLapLocked{false};
    std::atomic<bool> m_lineStatusStopLocked{false};
    std::atomic<bool> m_lineStatusAuxLocked{false};
    std::atomic<bool> m_lineStatusStartHoldoff{false};
    std::atomic<bool> m_lineStatusLapHoldoff{false};
    std::atomic<bool> m_lineStatusStopHoldoff{false};
    std::atomic<bool> m_lineStatusAuxHoldoff{false};
    std::atomic<bool> m_isAltPressed{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
