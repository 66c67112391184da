#pragma once
// What the exports read of the open race, taken once at the start of an
// export: the answers of the program it runs and the program's answers that change the
// columns. Without an open race every answer is the neutral one.

#include "race/timingprogram.h"
#include "reports/reportprogram.h"

#include <QSharedPointer>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class ExportRace
{
public:
    ExportRace();

    // What the reports ask of the race's program.
    const ReportProgram &answers() const { return *m_answers; }
    // The PC-online mode (POEnum::Configuration); none for another program.
    boost::optional<int> onlineConfiguration() const { return m_onlineConfiguration; }
    // The stopwatch keys its athletes by bib (the events' Aux2).
    bool handlesBibNumbers() const { return m_handlesBibNumbers; }
    bool hasAverageSpeedLengths() const { return m_averageSpeedLengths; }
    // A head-to-head race (two lanes), and the name of track 0 or 1.
    bool hasTwoLanes() const;
    QString trackName(int track) const;
    // The application's date format (a Qt date format).
    QString dateFormat() const { return m_dateFormat; }

private:
    QSharedPointer<RunningRace> m_race;
    ProgramHold m_program;
    const ReportProgram *m_answers;
    boost::optional<int> m_onlineConfiguration;
    bool m_handlesBibNumbers = false;
    bool m_averageSpeedLengths = false;
    QString m_dateFormat;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
