/*
 * Fills a workbook with three views of a race's results: the whole list, the list per run and the
 * list per athlete. writeResultsWorkbook builds a results model and a sorted proxy of its own, and
 * ResultsWorkbook walks that proxy while changing its run and bib filters. The order writeTimes,
 * writeRuns, writeAthletes is fixed: the first collects the bibs the last one needs, while no
 * filter is set yet. Rows under one header form a block with its own leader and lap standings.
 * Events are processed along the way, and a race closed meanwhile ends the export with an
 * exception.
 */
#include "reports/resultsworkbook.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/clima.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/resultslistsproxymodel.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "reports/exportrow.h"
#include "reports/reportrace.h"
#include "reports/sheetexport.h"
#include "reports/workbooklapstanding.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// A row with one of these flags gets no rank and no gap, and cannot lead its block.
constexpr qint64 OUT_OF_RACE = Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;
// QRANK_NA is not among these, so such a row has no rank or gap but still gets its climate and lap
// cells.
constexpr qint64 NO_EXTRA_CELLS = Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NP;
// STOP_BIT_FLAG + NP_FLAG + NA_FLAG: finishes, and those who did not start
// or arrive.
constexpr int LISTED_EVENT_FLAGS = 388;
constexpr double TIME_COLUMN_WIDTH = 12.0;
constexpr double ATHLETE_RANK_WIDTH = 5.0;

// Translations are found by this context together with the English text, so a change to either
// loses them.
QString tr(const char *text)
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", text);
}

// The leading columns of a sheet's table, before those every sheet shares.
enum class Lead { Rank, Bib, Run, Surname, Name };

const CellFormat TITLE{true, 14, CellFormat::Align::General};
const CellFormat HEADER{true, 12, CellFormat::Align::Center};
// A time formula yields text, which a sheet sets to the left by default; this format lines it up
// like a number.
const CellFormat RIGHT{false, 0, CellFormat::Align::Right};

class ResultsWorkbook
{
public:
    ResultsWorkbook(SheetExport &course, ResultsListsProxyModel &proxy, const QSharedPointer<RunningRace> &race,
                    int laps)
        : m_book(course.sheet())
        , m_proxy(proxy)
        , m_race(race)
        , m_vintage(race->isVintageCarsRace())
        , m_averagePenalty(race->useAveragePenalty())
        , m_laps(laps)
        , m_averageSpeed(race->isExistAverageSpeedLength() ? 1 : 0)
        , m_radioSpeed(race->isExistRadioSpeedLength() ? 1 : 0)
    {
        const QSharedPointer<Application> application = applicationPointer;
        const Clima *clima = application ? application->clima() : nullptr;
        // Decides the layout as well as the cells: with a probe in use, seven climate columns
        // stand between the gap and the first lap.
        m_climate = clima && clima->getIsUsingClimaProbe();
    }

    void writeTimes();
    void writeRuns(int runs);
    void writeAthletes();

private:
    // The time column of a table with these leading columns; the gap is the
    // next one.
    int timeColumn(const std::vector<Lead> &leads) const { return int(leads.size()) + (m_vintage ? 3 : 4); }
    void writeHeader(int row, const std::vector<Lead> &leads);
    // One result row: proxy index r within its block, rank r + 1.
    void writeRow(int sheetRow, int r, const ExportRow &row, const std::vector<Lead> &leads);
    void writeClimateCells(int row, int column, int bib, int run);
    // The first lap column of a table.
    int lapColumn(const std::vector<Lead> &leads) const { return timeColumn(leads) + (m_climate ? 9 : 2); }
    void writeLapHeaders(int row, int first);
    void writeLapCells(int row, int first, int r, int bib, int run);
    // The "Laps" list of a row, fetched once per bib and run.
    QVariantList cachedLapTimes(int r, int bib, int run);
    // The lap of lap number n ranked against the same lap of every other
    // row of the current block (row r left out).
    LapStanding computeLapStanding(int r, int n, const boost::optional<qint64> &split,
                                   const boost::optional<qint64> &lap, const boost::optional<double> &penalty);
    // A new block of rows in the proxy: no leader, no standings yet.
    void startBlock();
    void writeTimeFormula(int row, int column, const QString &text);
    void endSheet();
    // Events processed (after a 1 ms pause unless told not to), and the race
    // still the open one.
    void keepAlive(bool pause = true);

    // Invalid outside a vintage race, so the penalty tests in writeRow fail there and no leader
    // penalty is ever set.
    QVariant penaltyOf(const ExportRow &row) const
    {
        if (!m_vintage)
            return QVariant();
        return row.value(m_averagePenalty ? "AvgPenalty" : "TotalPenalty");
    }

    WorkbookWriter &m_book;
    ResultsListsProxyModel &m_proxy;
    const QSharedPointer<RunningRace> m_race;
    const bool m_vintage;
    const bool m_averagePenalty;
    bool m_climate = false;
    // The highest lap number of the race, and the speed columns (0 or 1).
    const int m_laps;
    const int m_averageSpeed;
    const int m_radioSpeed;
    // Goes by bib and run and not by proxy row, so it stays valid across blocks and sheets;
    // startBlock leaves it alone.
    LapCache m_lapCache;
    // The lap records of the current block, ranked when first asked.
    std::unique_ptr<BlockLapStandings> m_standings;
    // The leader of the current block.
    boost::optional<qint64> m_leaderTime;
    boost::optional<double> m_leaderPenalty;
    // Bibs of the "Times" rows, in order of first appearance.
    QVector<int> m_bibs;
    // Every column handed to writeTimeFormula on the current sheet.
    QVector<int> m_timeColumns;
};

void ResultsWorkbook::keepAlive(bool pause)
{
    processEventsKeepingRace(m_race, "the race was closed during the export", pause);
}

// The column is noted even for a blank text, so it gets the fixed width although no cell is
// written. A column noted many times only has the same width set again.
void ResultsWorkbook::writeTimeFormula(int row, int column, const QString &text)
{
    m_timeColumns.append(column);
    if (!text.trimmed().isEmpty())
        m_book.writeFormula(row, column, timeFormula(text), timeFormulaResult(text), RIGHT);
}

// Has to match writeRow column for column, as both count from the same leads and the same race
// settings.
void ResultsWorkbook::writeHeader(int row, const std::vector<Lead> &leads)
{
    int column = 1;
    const auto header = [&](const QString &text) { m_book.writeText(row, column++, text, HEADER); };
    for (const Lead lead : leads) {
        switch (lead) {
        case Lead::Rank:
            header(tr("Rank"));
            break;
        case Lead::Bib:
            header(m_vintage ? tr("Num") : tr("Bib"));
            break;
        case Lead::Run:
            header(tr("Run"));
            break;
        case Lead::Surname:
            header(tr("Surame"));
            break;
        case Lead::Name:
            header(tr("Name"));
            break;
        }
    }
    // Four columns follow the leads in a vintage race and five otherwise. timeColumn relies on the
    // time being the third of the four or the fourth of the five.
    if (m_vintage) {
        header(tr("Group Name"));
        header(tr("Penalty"));
        header(tr("Time"));
        header(tr("Gap"));
    } else {
        header(tr("Info"));
        header(tr("Group Name"));
        header(tr("Missed Gate"));
        header(tr("Time"));
        header(tr("Gap"));
    }
    if (m_climate) {
        // The gap stands at timeColumn + 1, so the climate captions begin one further on, where
        // writeRow also starts the readings.
        column = timeColumn(leads) + 2;
        // QT_TRANSLATE_NOOP only marks a text for the translation tools; the call of tr in the
        // loop does the translating.
        for (const char *text : {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Air temperature"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Snow temperature"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Dewpoint"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Wind speed"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Wind direction"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Humidity"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Pressure")})
            header(tr(text));
    }
    writeLapHeaders(row, lapColumn(leads));
}

void ResultsWorkbook::writeLapHeaders(int row, int first)
{
    if (m_laps == 0)
        return;
    const int a = m_averageSpeed;
    const int r = m_radioSpeed;
    // Each lap has a group of columns, and one group more, numbered m_laps + 1, takes the QSTOP
    // record, as in writeLapCells.
    for (int g = 1; g <= m_laps + 1; ++g) {
        const QString number = QLatin1Char(' ') + QString::number(g);
        const auto header = [&](int column, const char *word) {
            m_book.writeText(row, column, tr(word) + number, HEADER);
        };
        if (m_vintage) {
            // A group is 5 + a + r columns wide: with both speeds and first 10, group 2 starts at
            // 10 + 7 = 17.
            const int start = first + (5 + a + r) * (g - 1);
            header(start, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Reference T."));
            header(start + 1, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Penalty"));
            header(start + 2, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Lap"));
            header(start + 3, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Lap Rank"));
            header(start + 4, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Lap Gap"));
            if (a)
                header(start + 5, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Avg Lap Speed"));
            if (r)
                header(start + 5 + a, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Radio Speed"));
        } else {
            // Group 1 has no split, so the first lap stands at first itself and each later split a
            // + 3 columns before its lap. With first 11 and no speeds, lap 1 is at 11, split 2 at
            // 14 and lap 2 at 17; with both speeds, split 2 is at 16 and lap 2 at 20.
            const int split = first + (6 + 2 * a + r) * (g - 1) - a - 3;
            const int lap = split + a + 3;
            // In group 1 the split columns would lie left of first, over cells of the leading part
            // of the table.
            if (g > 1) {
                header(split, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Split"));
                header(split + 1, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Split Rank"));
                header(split + 2, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Split Gap"));
                if (a)
                    header(split + 3, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Avg Speed"));
            }
            header(lap, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Lap"));
            header(lap + 1, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Lap Rank"));
            header(lap + 2, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Lap Gap"));
            if (a)
                header(lap + 3, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Avg Lap Speed"));
            if (r)
                header(lap + 3 + a, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Radio Speed"));
        }
    }
}

QVariantList ResultsWorkbook::cachedLapTimes(int r, int bib, int run)
{
    // Qualified, because the member of the same name hides the free function.
    return UI::cachedLapTimes(m_proxy, r, bib, run, m_lapCache);
}

// Has to run after each change of the proxy's filter and before the first writeRow of the block.
// Standings go by proxy row, so those of the former filter would belong to other rows.
void ResultsWorkbook::startBlock()
{
    m_leaderTime.reset();
    m_leaderPenalty.reset();
    m_standings.reset();
}

LapStanding ResultsWorkbook::computeLapStanding(int r, int n, const boost::optional<qint64> &split,
                                                const boost::optional<qint64> &lap,
                                                const boost::optional<double> &penalty)
{
    // Built when the first lap of a block is ranked, from all rows the proxy shows at that moment,
    // because even row 0 is compared with the last one. The lists are appended in proxy order, so
    // r means the same row in both.
    if (!m_standings) {
        const int bibRole = m_proxy.roleKey("BibNumber");
        const int runRole = m_proxy.roleKey("Run");
        QVector<QVariantList> rows;
        rows.reserve(m_proxy.count());
        for (int i = 0; i < m_proxy.count(); ++i) {
            const QModelIndex index = m_proxy.index(i, 0);
            rows.append(cachedLapTimes(i, m_proxy.data(index, bibRole).toInt(), m_proxy.data(index, runRole).toInt()));
            // Events run at rows 0, 10, 20 and so on, here without the pause; a race closed
            // meanwhile leaves m_standings unset and the exception goes on to the caller.
            if (i % 10 == 0)
                keepAlive(false);
        }
        m_standings = std::make_unique<BlockLapStandings>(rows, m_vintage);
    }
    return m_standings->computeLapStanding(r, n, split, lap, penalty);
}

void ResultsWorkbook::writeLapCells(int row, int first, int r, int bib, int run)
{
    const int a = m_averageSpeed;
    const int radio = m_radioSpeed;
    const QVariantList records = cachedLapTimes(r, bib, run);
    for (int k = 0; k < records.size(); ++k) {
        const QVariantMap record = records.at(k).toMap();
        const int n = record.value(QStringLiteral("LapValue")).toInt();
        const boost::optional<qint64> split = lapRecordTicks(record, "SplitTimeValue");
        const boost::optional<qint64> lap = lapRecordTicks(record, "LapTimeValue");
        boost::optional<double> penalty = lapRecordNumber(record, "EventPenaltyValue");
        // The sign is dropped for the standing only; the cell shows the EventPenalty text as the
        // record holds it.
        if (penalty)
            *penalty = std::abs(*penalty);
        const LapStanding standing = computeLapStanding(r, n, split, lap, penalty);
        // Laps go to the group of their own number and the QSTOP record to the last one: with
        // three laps, lap 2 is in group 2 and QSTOP in group 4.
        const int g = n == Vek3Enum::QSTOP ? m_laps + 1 : n;
        // A record without the value leaves the cell empty instead of showing a 0.
        const auto number = [&](int column, const char *key) {
            if (const boost::optional<double> value = lapRecordNumber(record, key))
                m_book.writeNumber(row, column, *value);
        };
        if (m_vintage) {
            const int start = first + (5 + a + radio) * (g - 1);
            if (record.contains(QStringLiteral("ReferenceTime")))
                m_book.writeText(row, start, record.value(QStringLiteral("ReferenceTime")).toString(), RIGHT);
            if (penalty)
                m_book.writeText(row, start + 1, record.value(QStringLiteral("EventPenalty")).toString(), RIGHT);
            // Rank, gap and average speed need a lap time; the radio speed below is written
            // without one.
            if (lap) {
                writeTimeFormula(row, start + 2, record.value(QStringLiteral("LapTime")).toString());
                m_book.writeNumber(row, start + 3, standing.lapRank);
                m_book.writeNumber(row, start + 4, standing.penaltyGap);
                if (a)
                    number(start + 5, "LapAverageSpeedValue");
            }
            if (radio)
                number(start + 5 + a, "RadioSpeedValue");
        } else {
            // The same arithmetic as in writeLapHeaders, so the two have to change together. Group
            // 1 has no columns for a split, hence the test of g below besides the one of k.
            const int splitColumn = first + (6 + 2 * a + radio) * (g - 1) - a - 3;
            const int lapColumn = splitColumn + a + 3;
            // The first record of the list has no split of its own.
            if (split && k > 0 && g > 1) {
                writeTimeFormula(row, splitColumn, record.value(QStringLiteral("SplitTime")).toString());
                m_book.writeNumber(row, splitColumn + 1, standing.splitRank);
                writeTimeFormula(row, splitColumn + 2, DateTime::displayTimeGap(standing.splitGap));
                if (a)
                    number(splitColumn + 3, "AverageSpeedValue");
            }
            if (lap) {
                writeTimeFormula(row, lapColumn, record.value(QStringLiteral("LapTime")).toString());
                m_book.writeNumber(row, lapColumn + 1, standing.lapRank);
                writeTimeFormula(row, lapColumn + 2, DateTime::displayTimeGap(standing.lapGap));
                if (a)
                    number(lapColumn + 3, "LapAverageSpeedValue");
            }
            if (radio)
                number(lapColumn + 3 + a, "RadioSpeedValue");
        }
    }
}

void ResultsWorkbook::writeClimateCells(int row, int column, int bib, int run)
{
    Clima::Readings readings;
    Clima::getClimaData(bib, run, Vek3Enum::QSTOP, readings);
    // An unset reading leaves its cell empty, and the fixed offset keeps the others in their
    // columns. The cells are texts, so that one decimal always shows: 4 reads 4.0.
    const auto decimal = [&](int offset, const boost::optional<float> &value) {
        if (value)
            m_book.writeText(row, column + offset, QString::number(double(*value), 'f', 1));
    };
    const auto whole = [&](int offset, const boost::optional<int> &value) {
        if (value)
            m_book.writeText(row, column + offset, QString::number(*value));
    };
    // The offsets follow the order of the climate captions in writeHeader, from air temperature at
    // 0 to pressure at 6.
    decimal(0, readings.temperature);
    decimal(1, readings.snowTemperature);
    decimal(2, readings.dewpoint);
    decimal(3, readings.windSpeed);
    whole(4, readings.windDirection);
    whole(5, readings.humidity);
    whole(6, readings.pressure);
}

void ResultsWorkbook::writeRow(int sheetRow, int r, const ExportRow &row, const std::vector<Lead> &leads)
{
    const qint64 flags = row.ticks("Flag");
    const bool out = (flags & OUT_OF_RACE) != 0;
    const QVariant penalty = penaltyOf(row);
    // The ok flags tell a value that does not convert from a real 0: such a value neither sets the
    // leader nor yields a gap.
    bool timeOk = false;
    const qint64 runTime = row.value("RunTime").toLongLong(&timeOk);
    bool penaltyOk = false;
    const double penaltyValue = penalty.toDouble(&penaltyOk);
    // The proxy is sorted, so row 0 leads the block and its own gap is 0. If that row is out of
    // the race no leader is set, and the whole block stays without gaps. Rows have to be written
    // from 0 upwards for this to work.
    if (r == 0 && !out) {
        if (timeOk)
            m_leaderTime = runTime;
        if (penaltyOk)
            m_leaderPenalty = penaltyValue;
    }
    const int bib = row.integer("BibNumber");
    const int run = row.integer("Run");

    int column = 1;
    for (const Lead lead : leads) {
        switch (lead) {
        case Lead::Rank:
            // A row out of the race (DNF, DNS, DSQ, deleted) keeps no rank.
            if (!out)
                m_book.writeNumber(sheetRow, column, r + 1);
            break;
        case Lead::Bib:
            m_book.writeNumber(sheetRow, column, bib);
            break;
        case Lead::Run:
            m_book.writeNumber(sheetRow, column, run);
            break;
        case Lead::Surname:
            m_book.writeText(sheetRow, column, row.text("Surname"));
            break;
        case Lead::Name:
            m_book.writeText(sheetRow, column, row.text("Name"));
            break;
        }
        // Counts on for a blank rank too, so that the leads after it keep their columns.
        ++column;
    }
    // With the five leads of the first sheet the time is in column 5 + 4 = 9, or 5 + 3 = 8 in a
    // vintage race.
    const int time = timeColumn(leads);
    if (m_vintage) {
        m_book.writeText(sheetRow, column, row.text("GroupName"));
        if (penalty.isValid() && !out)
            m_book.writeText(sheetRow, column + 1, penalty.toString());
        writeTimeFormula(sheetRow, time, row.text("RunTimeString"));
        // A vintage gap is a difference of penalties, written as a number: 12.5 behind a leader
        // with 10 gives 2.5.
        if (penaltyOk && m_leaderPenalty && !out)
            m_book.writeNumber(sheetRow, time + 1, penaltyValue - *m_leaderPenalty);
    } else {
        m_book.writeText(sheetRow, column, row.text("Info"));
        m_book.writeText(sheetRow, column + 1, row.text("GroupName"));
        m_book.writeText(sheetRow, column + 2,
                         (flags & Vek3Enum::QRANK_JG) ? QStringLiteral("X") : QString());
        writeTimeFormula(sheetRow, time, row.text("RunTimeString"));
        if (timeOk && m_leaderTime && !out)
            writeTimeFormula(sheetRow, time + 1, DateTime::displayTimeGap(runTime - *m_leaderTime));
    }
    if (!(flags & NO_EXTRA_CELLS)) {
        if (m_climate)
            writeClimateCells(sheetRow, time + 2, bib, run);
        writeLapCells(sheetRow, lapColumn(leads), r, bib, run);
    }
}

void ResultsWorkbook::endSheet()
{
    // Autosizing comes first, or it would replace the fixed widths of the time columns.
    m_book.autosizeColumns();
    for (const int column : qAsConst(m_timeColumns))
        m_book.setColumnWidth(column, column, TIME_COLUMN_WIDTH);
    // The time stands elsewhere on each sheet, outside a vintage race in columns 9, 8 and 6 in
    // turn, so no noted column may carry over to the next.
    m_timeColumns.clear();
}

void ResultsWorkbook::writeTimes()
{
    // The sheet that is already current becomes the first one; the other two are added.
    m_book.renameSheet(m_book.currentSheetName(), QStringLiteral("Times"));
    const std::vector<Lead> leads{Lead::Rank, Lead::Bib, Lead::Run, Lead::Surname, Lead::Name};
    writeHeader(1, leads);
    startBlock();
    for (int r = 0; r < m_proxy.count(); ++r) {
        const ExportRow row(m_proxy, r);
        const int bib = row.integer("BibNumber");
        // A bib comes up once for each of its listed runs but is kept a single time, so
        // writeAthletes makes one block of it.
        if (!m_bibs.contains(bib))
            m_bibs.append(bib);
        // Row 1 holds the header, so proxy row 0 goes to sheet row 2.
        writeRow(r + 2, r, row, leads);
        if (r % 10 == 0)
            keepAlive();
    }
    endSheet();
}

void ResultsWorkbook::writeRuns(int runs)
{
    m_book.addSheet(QStringLiteral("Runs"));
    const std::vector<Lead> leads{Lead::Rank, Lead::Bib, Lead::Surname, Lead::Name};
    int top = 1;
    for (int run = 1; run <= runs; ++run) {
        // The filter numbers the proxy's rows from 0 again, which gives each run its own ranks and
        // its own leader.
        m_proxy.setRun(run);
        // A run without rows gets no title or header and takes no space on the sheet.
        if (m_proxy.count() > 0) {
            m_book.writeText(top, 1, tr("Run") + QLatin1Char(' ') + QString::number(run), TITLE);
            writeHeader(top + 2, leads);
            startBlock();
            // Declared outside the loop, as the number of rows written moves top on: from top 1,
            // three rows fill 4 to 6 and the next title goes to 1 + 3 + 3 + 2 = 9.
            int r = 0;
            for (; r < m_proxy.count(); ++r) {
                writeRow(top + 3 + r, r, ExportRow(m_proxy, r), leads);
                if (r % 5 == 0)
                    keepAlive();
            }
            // Two empty rows below the last.
            top += 3 + r + 2;
        }
        keepAlive();
    }
    endSheet();
}

void ResultsWorkbook::writeAthletes()
{
    m_book.addSheet(QStringLiteral("Athletes"));
    // The proxy still holds the last run set by writeRuns; the empty value lifts that filter, so
    // that an athlete's block covers all runs.
    m_proxy.setRun(QVariant());
    const std::vector<Lead> leads{Lead::Rank, Lead::Run};
    // The bibs were collected in ranking order; sorted, the blocks follow each other by number.
    std::sort(m_bibs.begin(), m_bibs.end());
    // Blocks laid out as: last data row, two empty rows, title, one empty
    // row, header.
    int current = 1;
    for (const int bib : qAsConst(m_bibs)) {
        // The first header lands in row 3 with its title in row 1. Three results then fill rows 4
        // to 6 and current ends at 9, so the next title goes to row 9 and the next header to row
        // 11.
        current += 2;
        const int header = current;
        writeHeader(header, leads);
        m_proxy.setBibNumber(bib);
        startBlock();
        current = header + 1;
        for (int r = 0; r < m_proxy.count(); ++r, ++current) {
            const ExportRow row(m_proxy, r);
            // The title is written with the first row, because the athlete's name is read from it.
            if (r == 0)
                m_book.writeText(header - 2, 1,
                                 QStringLiteral("#") + QString::number(bib) + QLatin1Char(' ')
                                     + row.text("CompleteName"),
                                 TITLE);
            writeRow(current, r, row, leads);
            if (r % 5 == 0)
                keepAlive();
        }
        current += 2;
        keepAlive();
    }
    endSheet();
    // Column 1 holds the block titles as well as the ranks, so its width is set after endSheet has
    // autosized the columns.
    m_book.setColumnWidth(1, 1, ATHLETE_RANK_WIDTH);
    m_book.selectSheet(QStringLiteral("Times"));
}

} // namespace

QString timeFormula(const QString &text)
{
    QString time = text.trimmed();
    // A quote inside the string literal would end it: doubled, it reads as one.
    time.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // MID(1/2,2,1) is the second character of one half written as text, 0.5 or 0,5, and so the
    // decimal separator in use where the sheet is opened. Commas and points in the time both
    // become that character: 1:02.50 shows as 1:02,50 under a decimal comma.
    return QStringLiteral("=SUBSTITUTE(SUBSTITUTE(\"%1\",\",\",MID(1/2,2,1)),\".\",MID(1/2,2,1))")
        .arg(time, 0, QLatin1Char(' '));
}

// The result stored beside the formula, as it comes out under a decimal point: 1:02,50 gives
// 1:02.50. Quotes are not doubled, since this is the text itself and not a literal within a
// formula.
QString timeFormulaResult(const QString &text)
{
    return text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
}

bool writeResultsWorkbook(const QString &path)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    const QSharedPointer<Application> application = applicationPointer;
    if (!race || !application || !race->eventsModel) {
        qWarning().noquote() << "No open race to export the results of";
        return false;
    }
    // Both counts are read once, so the run loop and the lap columns stay fixed while events are
    // processed during the export.
    const int runs = race->eventsModel->getMaxRunFromDatabase(boost::none);
    const int laps = race->eventsModel->getMaxLapNumber();
    // Declared before the proxy and therefore destroyed after it, so the proxy does not outlive
    // its source model.
    OwnResults results(race.data());
    results.model.resetModel(false);

    ResultsListsProxyModel proxy;
    // writeRow ranks by position, so this order is the ranking itself: the smallest penalty first
    // in a vintage race, the shortest run time otherwise.
    proxy.setSortRoleName(race->isVintageCarsRace() ? (race->useAveragePenalty() ? "AvgPenalty" : "TotalPenalty")
                                                    : "RunTime");
    proxy.setSortOrder(Qt::AscendingOrder);
    proxy.setOrEventFlag(LISTED_EVENT_FLAGS);
    proxy.setSource(&results.model);
    // The QML engine makes this call for objects it creates itself; a proxy built in C++ needs it
    // made by hand.
    proxy.componentComplete();
    QQmlEngine::setContextForObject(&proxy, application->rootContext());

    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelResults", &proxy, path, [&](SheetExport &course) {
        Utils::processEvents(1, 0);
        ResultsWorkbook workbook(course, proxy, race, laps);
        workbook.writeTimes();
        workbook.writeRuns(runs);
        workbook.writeAthletes();
        // The old file stays until the new one is whole; a target that is
        // no file cannot be replaced at all.
        const QFileInfo target(path);
        // A directory at path, for example, exists without being a file and raises this exception.
        if (target.exists() && !target.isFile())
            throw std::runtime_error(QStringLiteral("Failed to remove %1").arg(path).toStdString());
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
