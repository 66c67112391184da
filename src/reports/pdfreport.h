#pragma once
// What the PDF results and rankings reports share: the page texts of the
// open race, the lines a table row holds, a row of the printed list read
// as values (an empty text is no value), a table being filled, and the
// boundary that turns any failure into false with the log line and no file
// left behind.
//
// Thread rules: the GUI thread only.

#include "reports/reportcell.h"

#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ExportRow;
class RunningRace;

namespace PdfReport {

// What a report tells when the race closes under it.
constexpr const char *RACE_CLOSED = "the race was closed during the report";

// The page header's and footer's texts of the race.
struct PageTexts
{
    QString raceName;
    // Empty for a race without a date.
    QString raceDate;
    QString deviceName;
    QString serialNumber;
    QString version;
};
PageTexts pageTexts(const RunningRace &race);

// The race's highest lap number, as many as a table shows (4 at most).
int reportLaps(const RunningRace &race);
bool hasAthletes(const RunningRace &race);
// The text lines of a table row: the lap blocks' split, lap time, their
// average speeds and the radio speed; with infoLine the information under
// the name.
int linesPerRow(const RunningRace &race, int laps, bool infoLine);

// The role's value; invalid when the row has no text for it.
QVariant valueOf(const ExportRow &row, const char *role);
// The role as an integer; none when it is no number.
boost::optional<int> optionalInt(const ExportRow &row, const char *role);

// One table as it is filled: its title, cells and rows.
struct Table
{
    QString title;
    ReportCells cells;
    int rows = 0;
    void restart(const QString &newTitle)
    {
        title = newTitle;
        cells = ReportCells();
        rows = 0;
    }
};

// Runs report, which writes path and answers the call's result; opened is
// set by it once the file is started. Any std::exception is logged with
// function and answers false, and a file it started is removed.
bool guarded(const char *function, const QString &path, const std::function<bool(bool &opened)> &report);

} // namespace PdfReport
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
