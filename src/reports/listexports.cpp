/*
 * Writes the rows of a list proxy into a spreadsheet, cell by cell. Each writer wraps a proxy row
 * in an ExportRow, works out its sheet row and columns, and calls rowDone with the proxy index
 * after the row's cells. The two writers that take a header put it in sheet row 1 and start the
 * data in row 2; the others start in row 1. Where the race decides the columns, ExportRace is made
 * before the loop, so the rows share one set of answers. A cell is skipped either when its role is
 * missing or when its number is 0.
 */
#include "reports/listexports.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventslistsproxymodel.h"
#include "models/sortfilterproxymodel.h"
#include "race/datetime.h"
#include "reports/exportrace.h"
#include "reports/exportrow.h"
#include "reports/exporttexts.h"
#include "reports/listheader.h"
#include "reports/sheetexport.h"

#include <QDateTime>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ListExports {

namespace {

using Flag = EventsListsProxyModel::FlagType;

bool has(qint64 flags, qint64 bit)
{
    return (flags & bit) != 0;
}

// Header captions in row 1 from column 1 on.
void writeHeader(SheetExport &course, const QVariantList &header)
{
    for (int i = 0; i < header.size(); ++i)
        course.write(1, i + 1, header.at(i).toString());
}

// The columns the three event lists share: row index, time, channels.
void writeRowIndex(SheetExport &course, int sheetRow, const ExportRow &row)
{
    // RowIndex counts from 0 and is shown from 1.
    if (row.present("RowIndex"))
        course.write(sheetRow, 1, QString::number(row.ticks("RowIndex") + 1));
}

QString crono(const ExportRow &row)
{
    return DateTime::displayCronoTime(row.ticks("Ticks"));
}

QString logicalChannel(const ExportRow &row, qint64 flags)
{
    return Utils::getLogicalChannelString(row.unsignedInteger("LogicalChannel"), flags);
}

// The bib cell of the edit-events list: the forerunner's prefix, then the
// first matching state.
QString editEventsBib(const ExportRow &row)
{
    // The states are tested in order of precedence, and the first one set hides the rest. A
    // forerunner with NA_FLAG and bib 12 gives "F DNF 12" untranslated; with ANN_FLAG the bib is
    // dropped. A skipped row keeps just the prefix, so its text is empty unless the forerunner
    // flag is set.
    const qint64 flags = row.ticks("Flag");
    const QString bib = row.text("BibNumber");
    const QString prefix = has(flags, Flag::FORERUNNER_FLAG) ? ExportTexts::forerunner() + QLatin1Char(' ') : QString();
    if (has(flags, Flag::ANN_FLAG))
        return prefix + ExportTexts::annulled();
    if (has(flags, Flag::NA_FLAG))
        return prefix + ExportTexts::didNotFinish() + QLatin1Char(' ') + bib;
    if (has(flags, Flag::NP_FLAG))
        return prefix + ExportTexts::didNotStart() + QLatin1Char(' ') + bib;
    if (has(flags, Flag::SKIPPED_FLAG))
        return prefix;
    if (has(flags, Flag::SKIPPED_LAP_FLAG))
        return prefix + ExportTexts::skippedLap();
    return prefix + bib;
}

// Same precedence as in editEventsBib, but the forerunner and skipped-lap flags have no effect
// here: such a row shows its plain bib.
QString pcOnlineBib(const ExportRow &row)
{
    const qint64 flags = row.ticks("Flag");
    const QString bib = row.text("BibNumber");
    if (has(flags, Flag::ANN_FLAG))
        return ExportTexts::annulled();
    if (has(flags, Flag::NA_FLAG))
        return ExportTexts::didNotFinish() + QLatin1Char(' ') + bib;
    if (has(flags, Flag::NP_FLAG))
        return ExportTexts::didNotStart() + QLatin1Char(' ') + bib;
    if (has(flags, Flag::SKIPPED_FLAG))
        return QString();
    return bib;
}

// The printout-limits list shows a state in place of the run.
QString limitsStatus(qint64 flags)
{
    // SKIPPED_FLAG ranks above NA_FLAG and NP_FLAG here, unlike in the bib cells. A row with both
    // SKIPPED_FLAG and NA_FLAG reads as skipped. An empty result tells the caller to show the run.
    if (has(flags, Flag::ANN_FLAG))
        return ExportTexts::annulled();
    if (has(flags, Flag::SKIPPED_FLAG))
        return ExportTexts::skipped();
    if (has(flags, Flag::NA_FLAG))
        return ExportTexts::didNotFinish();
    if (has(flags, Flag::NP_FLAG))
        return ExportTexts::didNotStart();
    return QString();
}

QString threeDecimals(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

// Strips leading zeros and the colon, but keeps at least one character: "0:05" becomes ":05", "05"
// and then "5", "0:00" ends as "0", and "1:05" stays as it is. An invalid time gives an empty
// text.
QString gapText(const QDateTime &gap)
{
    QString text = gap.toString(QStringLiteral("m:ss"));
    while (text.size() > 1 && (text.at(0) == QLatin1Char('0') || text.at(0) == QLatin1Char(':'))
           && text.at(1) != QLatin1Char('.'))
        text.remove(0, 1);
    return text;
}

void writeAthletes(SheetExport &course, const QVariantList &header)
{
    writeHeader(course, header);
    for (int p = 0; p < course.proxy().count(); ++p) {
        const ExportRow row(course.proxy(), p);
        const int r = p + 2;
        if (row.nonZero("BibNumber"))
            course.write(r, 1, row.text("BibNumber"));
        const char *const texts[] = {"Surname", "Name", "AuxiliaryName", "Nation"};
        // The column follows from the position in the array, Surname in 2 to Nation in 5, so a
        // missing role leaves its cell empty and shifts nothing.
        for (int i = 0; i < 4; ++i) {
            if (row.present(texts[i]))
                course.write(r, i + 2, row.text(texts[i]));
        }
        course.rowDone(p);
    }
}

// The header's field names decide which optional values are written, while their columns are fixed
// by the code below and not by the position of the caption.
void writeStartingList(SheetExport &course, const QVector<ListHeaderCell> &header)
{
    bool hasStartTime = false;
    bool hasRun = false;
    bool hasGap = false;
    for (int i = 0; i < header.size(); ++i) {
        course.write(1, i + 1, header.at(i).text);
        const QString field = header.at(i).fieldName.toString();
        hasStartTime = hasStartTime || field == QLatin1String("StartTime");
        hasRun = hasRun || field == QLatin1String("Run");
        hasGap = hasGap || field == QLatin1String("Gap");
    }
    const ExportRace race;
    for (int p = 0; p < course.proxy().count(); ++p) {
        const ExportRow row(course.proxy(), p);
        const int r = p + 2;
        course.write(r, 1, QString::number(p + 1));
        if (row.nonZero("BibNumber"))
            course.write(r, 2, row.text("BibNumber"));
        // The header, the row and the race's program must all agree before the start time and date
        // take columns 3 and 4.
        const bool times = hasStartTime && row.present("StartTime") && race.answers().listsStartTimesAndGaps();
        if (times) {
            const QDateTime start = row.dateTime("StartTime");
            course.write(r, 3, start.toString(QStringLiteral("hh:mm:ss")));
            course.write(r, 4, start.toString(race.dateFormat()));
        }
        // Run and gap close up when there are no start times: they stand in columns 5 and 6 with
        // them, in 3 and 4 without. The gap keeps its place after the run column even when the run
        // is left empty.
        const int runColumn = times ? 5 : 3;
        if (hasRun && row.nonZero("Run"))
            course.write(r, runColumn, row.text("Run"));
        if (hasGap && row.present("Gap") && race.answers().listsStartTimesAndGaps()) {
            const QString gap = gapText(row.dateTime("Gap"));
            // An invalid gap gives no text, and the test avoids a cell with a lone plus sign.
            if (!gap.isEmpty())
                course.write(r, runColumn + 1, QLatin1Char('+') + gap);
        }
        course.rowDone(p);
    }
}

void writeEditEvents(SheetExport &course)
{
    const ExportRace race;
    for (int p = 0; p < course.proxy().count(); ++p) {
        const ExportRow row(course.proxy(), p);
        const int r = p + 1;
        writeRowIndex(course, r, row);
        // The state texts are part of the bib cell, so a row with bib 0 shows no state either, not
        // even an annulled one.
        if (row.nonZero("BibNumber"))
            course.write(r, 2, editEventsBib(row));
        if (row.present("Ticks"))
            course.write(r, 3, crono(row));
        if (row.present("LogicalChannel"))
            course.write(r, 4, logicalChannel(row, 0));
        if (row.present("PhysicalChannel"))
            course.write(r, 5, Utils::getPhysicalChannelString(row.unsignedInteger("PhysicalChannel")));
        if (row.present("Run")) {
            course.write(r, 6, row.text("Run"));
            // Runs up to 99 belong to phase 1 and higher ones to phase 2: run 99 gives "1", run
            // 100 gives "2".
            if (race.answers().runsInPhases())
                course.write(r, 7, row.integer("Run") <= 99 ? QStringLiteral("1") : QStringLiteral("2"));
        }
        // The keyboard mark takes the first column after the run, or after the phase when there is
        // one.
        if (has(row.ticks("Flag"), Flag::KEYB_FLAG))
            course.write(r, race.answers().runsInPhases() ? 8 : 7, QStringLiteral("*"));
        course.rowDone(p);
    }
}

void writePcOnline(SheetExport &course)
{
    const ExportRace race;
    // An unset configuration compares unequal to 2, so a program without one gets the layout
    // without the run column.
    const bool vintageCars = race.onlineConfiguration() == 2;
    // The newest passage (the form's last row) comes first.
    const int count = course.proxy().count();
    for (int p = count - 1; p >= 0; --p) {
        const ExportRow row(course.proxy(), p);
        // Reverses the order: with 3 rows, proxy row 2 goes to sheet row 1 and proxy row 0 to
        // sheet row 3.
        const int r = count - p;
        writeRowIndex(course, r, row);
        if (row.nonZero("BibNumber"))
            course.write(r, 2, pcOnlineBib(row));
        if (row.present("Ticks"))
            course.write(r, 3, crono(row));
        if (row.present("LogicalChannel"))
            course.write(r, 4, logicalChannel(row, 0));
        if (row.present("PhysicalChannel"))
            course.write(r, 5, Utils::getPhysicalChannelString(row.unsignedInteger("PhysicalChannel")));
        if (row.present("Ticks"))
            course.write(r, 6, DateTime::displayDate(row.ticks("Ticks")));
        if (vintageCars && row.present("Run"))
            course.write(r, 7, row.text("Run"));
        // The mark moves to column 8 where column 7 is kept for the run, even if this row has no
        // run.
        if (has(row.ticks("Flag"), Flag::KEYB_FLAG))
            course.write(r, vintageCars ? 8 : 7, QStringLiteral("*"));
        course.rowDone(p);
    }
    course.sheet().autosizeColumns();
}

void writePrintoutLimits(SheetExport &course)
{
    for (int p = 0; p < course.proxy().count(); ++p) {
        const ExportRow row(course.proxy(), p);
        const int r = p + 1;
        const qint64 flags = row.ticks("Flag");
        writeRowIndex(course, r, row);
        if (row.nonZero("BibNumber"))
            course.write(r, 2, row.text("BibNumber"));
        if (row.present("Ticks")) {
            course.write(r, 3, crono(row));
            course.write(r, 4, DateTime::displayDate(row.ticks("Ticks")));
        }
        if (row.present("LogicalChannel"))
            course.write(r, 5, logicalChannel(row, 0));
        // State and run share column 6, and the state wins. The bib in column 2 stays plain, in
        // contrast to the other event lists.
        const QString status = limitsStatus(flags);
        if (!status.isEmpty())
            course.write(r, 6, status);
        else if (row.present("Run"))
            course.write(r, 6, row.text("Run"));
        if (has(flags, Flag::KEYB_FLAG))
            course.write(r, 7, QStringLiteral("*"));
        course.rowDone(p);
    }
}

void writeSimpleStopwatch(SheetExport &course)
{
    const ExportRace race;
    // The newest result (the form's last row) comes first.
    const int count = course.proxy().count();
    for (int p = count - 1; p >= 0; --p) {
        const ExportRow row(course.proxy(), p);
        const int r = count - p;
        if (row.present("LogicalChannel")) {
            const uint channel = row.unsignedInteger("LogicalChannel");
            // The event's flags go into the channel text here, where the other lists pass 0.
            QString text = logicalChannel(row, row.ticks("EventFlag"));
            // Stop channels also get their number after a blank; an index of 0 adds nothing.
            if (channel == Vek3Enum::QSTOP && row.nonZero("Index"))
                text += QLatin1Char(' ') + row.text("Index");
            course.write(r, 1, text);
        }
        // A time or gap of 0 counts as not measured and leaves its cell empty; the columns after
        // it do not move.
        if (row.nonZero("RunTime"))
            course.write(r, 2, DateTime::displayNetTime(row.ticks("RunTime"), 0));
        if (row.nonZero("LapTime"))
            course.write(r, 3, DateTime::displayNetTime(row.ticks("LapTime"), 0));
        if (row.nonZero("Gap"))
            course.write(r, 4, QLatin1Char('+') + DateTime::displayNetTime(row.ticks("Gap"), 0));
        // Next free column. Each speed that is written moves the bib and name one to the right:
        // they stand in 5 and 6 without speeds, in 7 and 8 with both.
        int c = 5;
        if (race.hasAverageSpeedLengths() && row.present("AverageSpeedStSp"))
            course.write(r, c++, threeDecimals(row.real("AverageSpeedStSp")));
        if (race.hasAverageSpeedLengths() && row.present("AverageSpeed"))
            course.write(r, c++, threeDecimals(row.real("AverageSpeed")));
        // c is not advanced for the bib, so the name keeps its column when Aux2 is 0 and the bib
        // cell stays empty.
        if (race.handlesBibNumbers()) {
            if (row.nonZero("Aux2"))
                course.write(r, c, row.text("Aux2"));
            if (row.present("Surname") || row.present("Name"))
                course.write(r, c + 1, row.surnameAndName());
        }
        course.rowDone(p);
    }
}

} // namespace ListExports
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
