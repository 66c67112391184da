#pragma once
// What the serial link, the printer, the start light and the intake ask of
// the two-track programs (parallel slalom and the dual timer): a runner and
// a running time per track.

#include "devices/startprogram.h"
#include "intake/intakeprogram.h"
#include "links/serialprogram.h"
#include "models/eventflagbits.h"
#include "printouts/printprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TwoTrackSerialAnswers : public SerialProgram
{
public:
    qint64 computedTimesExcluded() const override
    {
        using namespace EventBits;
        return ANN_FLAG | NP_FLAG | NA_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
    }
    bool namesTrack() const override { return true; }
};

class TwoTrackPrintAnswers : public PrintProgram
{
public:
    // The program's own settings come first.
    explicit TwoTrackPrintAnswers(ConfigSection settings) : m_settings(settings) {}
    QVector<ConfigSection> configSections() const override
    {
        return {m_settings, ConfigSection::SpeedBases, ConfigSection::Displayboard};
    }
    bool racesTwoTracks() const override { return true; }

private:
    const ConfigSection m_settings;
};

class TwoTrackStartAnswers : public StartProgram
{
public:
    qint64 startSearchExcluded() const override { return EventBits::NOT_VALID_OR_ABSENT; }
    bool racesTwoTracks() const override { return true; }
};

class TwoTrackIntakeAnswers : public IntakeProgram
{
public:
    bool racesTwoTracks() const override { return true; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
